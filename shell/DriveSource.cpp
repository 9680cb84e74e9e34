/*
 * Builds the machine's own drive source: drive names are read at once, while each later volumes()
 * call reads the mount table afresh.
 */
#include "shell/DriveSource.h"

#include "platform/MediaMonitor.h"
#include "platform/MountTable.h"
#include "platform/OpticalDrive.h"

DriveSource DriveSource::system()
{
    DriveSource source;
    source.drives = vdPlatform::OpticalDrive::list();
    source.startMonitor = [](vdPlatform::MediaMonitor& monitor) { return monitor.start(); };
    source.volumes = [] { return mountedMedia::volumesOf(vdPlatform::MountTable::read()); };
    return source;
}
