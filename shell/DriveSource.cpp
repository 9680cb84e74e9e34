#include "shell/DriveSource.h"

#include "platform/MediaMonitor.h"
#include "platform/OpticalDrive.h"

DriveSource DriveSource::system()
{
    DriveSource source;
    source.drives = vdPlatform::OpticalDrive::list();
    source.startMonitor = [](vdPlatform::MediaMonitor& monitor) { return monitor.start(); };
    return source;
}
