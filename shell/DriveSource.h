#pragma once

#include "acquisition/MountedMedia.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace vdPlatform {
class MediaMonitor;
}

// Where the main window takes its optical drives and its media notices from. The program uses
// system(); tests hand in a fixed drive list and a monitor that is fed by hand.
struct DriveSource
{
    // Kernel names of the optical drives ("sr0"), in device order.
    QStringList drives;
    // Starts the window's monitor; false when the notices cannot be received.
    std::function<bool(vdPlatform::MediaMonitor&)> startMonitor;
    // The mounted volumes with a serial, read at start and on every media notice to mark the
    // connected disks; none marked without it.
    std::function<QList<mountedMedia::Volume>()> volumes;

    // The machine's optical drives and the kernel's device events.
    static DriveSource system();
};
