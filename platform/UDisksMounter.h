#pragma once

#include "platform/IMediaMounter.h"

namespace vdPlatform {

// Mounts media the way desktop file managers do: through the UDisks2 service on the system bus,
// which mounts under /media (or /run/media) for the user without further rights.
//
// Threads: any; the D-Bus call blocks the calling thread for at most the timeout.
class UDisksMounter : public IMediaMounter
{
public:
    static UDisksMounter* instance();

    QString mountMedium(const QString& device) override;
    bool unmountMedium(const QString& device) override;

    // How long a mount request may take; a disc may need a few seconds to spin up.
    static const int timeoutMs = 15000;
};

} // namespace vdPlatform
