#pragma once

#include "platform/PeVersionInfo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace vdPlatform {

// Reads the version resource of a PE32 or PE32+ file (an .exe or .dll) the way
// GetFileVersionInfoW finds it: the resource directory named by the optional header, type
// RT_VERSION (16), name VS_VERSION_INFO (1), then the language neutral entry, else US English,
// else the first language listed.
//
// Files come from discs nobody vouches for. Every offset and length is checked against the size
// of the file before it is used, all offset arithmetic is 64-bit, and the resource directory is
// walked exactly three levels down, so a directory entry that points back at its parent cannot
// make the reader loop. Only the headers, the section table up to the section needed, the three
// directories and the version block (at most 64 KiB, the largest size its 16-bit length field
// can describe) are read, never the whole file. Anything malformed or truncated, and any file
// that is not PE (an .msi is an OLE compound file), gives an empty PeVersionInfo.
//
// Threads: all functions are static and reentrant, with no state outside their arguments; the
// scanner calls them on its own thread. readDevice() uses the device it is given, which no other
// thread may use meanwhile.
class PeVersionReader
{
public:
    // Opens only a regular file, never through a link and without blocking (a link, FIFO or
    // device node named like an executable gives an empty result rather than a hang or a read
    // outside the tree), reads with positioned reads and closes it again. The byte path is passed
    // to the system as it is, for names on discs that are not valid UTF-8.
    static PeVersionInfo readFile(const QByteArray& nativePath);
    static PeVersionInfo readFile(const QString& path);
    // The same for the file `name` in the open folder `folderFd` (AT_FDCWD: the working folder).
    static PeVersionInfo readFileAt(int folderFd, const QByteArray& name);
    // Reads from an open random-access device; a sequential device gives an empty result.
    static PeVersionInfo readDevice(QIODevice& device);
    // Reads from a file image in memory.
    static PeVersionInfo readBuffer(QByteArrayView data);
};

} // namespace vdPlatform
