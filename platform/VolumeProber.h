#pragma once

#include "platform/VolumeInfo.h"

#include <QString>

namespace vdPlatform {

// Reads the label and the serial of the file system on a block device, or in an image file. The
// serial is the one Windows reports for the same volume where Windows reads the file system (see
// VolumeSerialReader), else the UUID without dashes.
//
// Threads: all functions are static and reentrant; the folder scanner's owner calls them.
class VolumeProber
{
public:
    // Probes the device or file itself. False with `info->error` set when it cannot be opened or
    // holds no file system that tells a label or UUID. A volume of a known file system whose
    // serial cannot be read (short or damaged) gets an empty serial.
    static bool probe(const QString& deviceOrFile, VolumeInfo* info);
    // For a device that cannot be opened: the names of the links under `diskDir`/by-label and
    // `diskDir`/by-uuid that point at it.
    static bool probeByLinks(const QString& device, VolumeInfo* info,
                             const QString& diskDir = QStringLiteral("/dev/disk"));
    // Both in turn: the device first, then the links. The error is the device's.
    static bool read(const QString& device, VolumeInfo* info);
    // The volume serial told by a UUID in libblkid's form, in lower-case hexadecimal without
    // leading zeros: the 32-bit number Windows reports where the UUID carries it (FAT's and
    // exFAT's 0A4C-01F3 gives a4c01f3, NTFS's 16 digits their last 8), else the UUID in lower
    // case without dashes, as no Windows serial is known to match.
    static QString serialFromUuid(const QString& uuid);
};

} // namespace vdPlatform
