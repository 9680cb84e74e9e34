#pragma once

#include "platform/IDeviceIo.h"
#include "platform/IMediaMounter.h"

#include <QList>
#include <QString>

#include <cerrno>
#include <linux/cdrom.h>

// An optical drive as the kernel would present it, for tests on machines without one: answers
// open, the tray ioctls and the drive status like the sr driver, and mounts its disc on request.
class SimulatedDrive : public vdPlatform::IDeviceIo, public vdPlatform::IMediaMounter
{
public:
    struct Control
    {
        int fd;
        unsigned long request;
        long argument;
    };

    QByteArray nodePath = "/dev/sr0";
    bool present = true; // the device node exists
    bool trayOpen = false;
    bool hasDisc = false;
    bool ready = true;     // the disc has spun up
    bool mountable = true; // the disc carries a file system the system can mount
    QString mountedAt;     // empty while not mounted

    QList<int> openFlags;
    QList<Control> controls;
    QList<int> closed;
    int mountRequests = 0;
    int unmountRequests = 0;

    int open(const QByteArray& path, int flags) override
    {
        openFlags.append(flags);
        if (!present || path != nodePath) {
            errno = ENOENT;
            return -1;
        }
        return 7;
    }
    int control(int fd, unsigned long request, long argument) override
    {
        controls.append({fd, request, argument});
        if (fd != 7) {
            errno = EBADF;
            return -1;
        }
        switch (request) {
        case CDROMCLOSETRAY:
            trayOpen = false;
            return 0;
        case CDROMEJECT:
            if (!mountedAt.isEmpty()) {
                errno = EBUSY; // the kernel keeps a busy drive shut
                return -1;
            }
            trayOpen = true;
            hasDisc = false;
            return 0;
        case CDROM_DRIVE_STATUS:
            if (trayOpen)
                return CDS_TRAY_OPEN;
            if (!hasDisc)
                return CDS_NO_DISC;
            return ready ? CDS_DISC_OK : CDS_DRIVE_NOT_READY;
        default:
            errno = ENOTTY;
            return -1;
        }
    }
    void close(int fd) override { closed.append(fd); }

    QString mountMedium(const QString& device) override
    {
        ++mountRequests;
        if (device != QString::fromLatin1(nodePath) || !hasDisc || trayOpen || !mountable)
            return QString();
        if (mountedAt.isEmpty())
            mountedAt = QStringLiteral("/media/user/DISC");
        return mountedAt;
    }
    bool unmountMedium(const QString& device) override
    {
        ++unmountRequests;
        if (device == QString::fromLatin1(nodePath))
            mountedAt.clear();
        return true;
    }

    int count(unsigned long request) const
    {
        int n = 0;
        for (const Control& c : controls)
            n += c.request == request ? 1 : 0;
        return n;
    }
};
