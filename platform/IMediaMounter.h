#pragma once

#include <QString>

namespace vdPlatform {

// Makes the medium in a drive readable as a folder.
class IMediaMounter
{
public:
    virtual ~IMediaMounter() = default;
    // The folder the medium in this device node (e.g. /dev/sr0) is mounted at, mounting it first
    // when it is not; empty when it cannot be mounted.
    virtual QString mountMedium(const QString& device) = 0;
    // Releases the medium so that the tray can open: a mounted medium keeps the drive busy. True
    // when it is not mounted (any more).
    virtual bool unmountMedium(const QString& device) = 0;
};

} // namespace vdPlatform
