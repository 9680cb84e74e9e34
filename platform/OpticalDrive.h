#pragma once

#include <QString>
#include <QStringList>

namespace vdPlatform {

class IDeviceIo;
class IMediaMounter;

// One optical drive, named as the kernel names it (sr0), opened for tray and medium control.
// Names that are not of the form srN are refused, so that no other kind of disk is ever ejected.
//
// Threads: the object may be created on one thread and used on another, one at a time.
class OpticalDrive
{
public:
    // Opens /dev/<name> read-only and non-blocking (so that an empty drive opens too). `io` null:
    // the kernel; `mounter` null: UDisks2.
    explicit OpticalDrive(const QString& name, IDeviceIo* io = nullptr, IMediaMounter* mounter = nullptr);
    ~OpticalDrive();
    OpticalDrive(const OpticalDrive&) = delete;
    OpticalDrive& operator=(const OpticalDrive&) = delete;

    const QString& name() const { return m_name; }
    bool isOpen() const { return m_fd >= 0; }

    // Close and open the tray; nothing happens when the device is not open or has no motor. A
    // mounted medium is unmounted first, since the kernel keeps the tray of a busy drive shut.
    void load();
    void eject();
    // Nonzero when a disc is in the drive and ready; 0 for no disc, an open tray, a drive not
    // ready or a device that is not open.
    int check();

    // The device node of a drive name: /dev/sr0.
    static QString devicePath(const QString& name);
    static bool isDriveName(const QString& name);
    // The optical drives of the system in number order, from the block devices sysfs lists.
    static QStringList list(const QString& sysClassBlock = QStringLiteral("/sys/class/block"));
    // Where the medium in the drive is mounted now; empty when it is not.
    static QString mountPoint(const QString& name);
    // Where the medium can be read: its mount point, the medium mounted first when need be.
    // Empty when the disc cannot be read as a folder.
    QString mediumPath();

private:
    QString m_name;
    IDeviceIo* m_io;
    IMediaMounter* m_mounter;
    int m_fd = -1;
};

} // namespace vdPlatform
