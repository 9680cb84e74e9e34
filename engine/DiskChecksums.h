#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace vdEngine {

// Whether a disk's content holds the checksums its scan took.
enum class ChecksumState
{
    None,       // the disk was scanned without reading its files
    Present,    // the checksum table was read to its end
    Unreadable, // the content file, or its checksum table, could not be read (to its end)
};

// What a disk's properties show of its checksums.
struct ChecksumSummary
{
    ChecksumState state = ChecksumState::None;
    int taken = 0;      // files with a checksum
    int unreadable = 0; // files the scan could not read, or that changed while it read them
};

// One file's checksum with its path inside the disk: names joined by "/", the root's files bare.
struct PathChecksum
{
    QString path;
    QByteArray xxh3; // 16 bytes; empty for a file the scan could not read
    QString problem; // why it could not
};

} // namespace vdEngine
