#pragma once

#include "platform/VolumeInfo.h"

#include <QString>

namespace vdPlatform {

// Reads the label and the UUID of the file system on a block device, or in an image file.
class VolumeProber
{
public:
    // Probes the device or file itself. False with `info->error` set when it cannot be opened or
    // holds no file system that tells a label or UUID.
    static bool probe(const QString& deviceOrFile, VolumeInfo* info);
    // For a device that cannot be opened: the names of the links under `diskDir`/by-label and
    // `diskDir`/by-uuid that point at it.
    static bool probeByLinks(const QString& device, VolumeInfo* info,
                             const QString& diskDir = QStringLiteral("/dev/disk"));
    // Both in turn: the device first, then the links. The error is the device's.
    static bool read(const QString& device, VolumeInfo* info);
    // The volume serial as users know it: the UUID in lower case without dashes
    // (ABCD-1234 gives abcd1234).
    static QString serialFromUuid(const QString& uuid);
};

} // namespace vdPlatform
