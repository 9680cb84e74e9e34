/*
 * Controls an optical drive through one descriptor, held from constructor to destructor: tray and
 * status requests go through it, while mounting and unmounting go to the mounter by device path. A
 * refused name or failed open leaves it negative, and the member functions then return early. The
 * static functions work from names alone and need no open drive.
 */
#include "platform/OpticalDrive.h"

#include "platform/IDeviceIo.h"
#include "platform/LinuxDeviceIo.h"
#include "platform/MountTable.h"
#include "platform/UDisksMounter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <linux/cdrom.h>

namespace vdPlatform {

OpticalDrive::OpticalDrive(const QString& name, IDeviceIo* io, IMediaMounter* mounter)
    : m_name(name), m_io(io ? io : LinuxDeviceIo::instance()),
      m_mounter(mounter ? mounter : UDisksMounter::instance())
{
    if (isDriveName(name))
        m_fd = m_io->open(QFile::encodeName(devicePath(name)), O_RDONLY | O_NONBLOCK);
}

OpticalDrive::~OpticalDrive()
{
    if (m_fd >= 0)
        m_io->close(m_fd);
}

void OpticalDrive::load()
{
    if (m_fd >= 0)
        m_io->control(m_fd, CDROMCLOSETRAY, 0);
}

void OpticalDrive::eject()
{
    if (m_fd < 0)
        return;
    m_mounter->unmountMedium(devicePath(m_name));
    m_io->control(m_fd, CDROMEJECT, 0);
}

int OpticalDrive::check()
{
    if (m_fd < 0)
        return 0;
    // Any answer other than CDS_DISC_OK, an error code included, counts as no disc.
    return m_io->control(m_fd, CDROM_DRIVE_STATUS, CDSL_CURRENT) == CDS_DISC_OK ? 1 : 0;
}

QString OpticalDrive::devicePath(const QString& name)
{
    return QStringLiteral("/dev/") + name;
}

bool OpticalDrive::isDriveName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^sr[0-9]+$"));
    return pattern.match(name).hasMatch();
}

QStringList OpticalDrive::list(const QString& sysClassBlock)
{
    QStringList names;
    const QStringList entries =
        QDir(sysClassBlock).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (isDriveName(entry))
            names.append(entry);
    }
    // Compares the number after "sr", so sr2 comes before sr10; as text, sr10 would come first.
    // The filter above guarantees the two-letter prefix that mid(2) drops.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QStringView(a).mid(2).toInt() < QStringView(b).mid(2).toInt();
    });
    return names;
}

QString OpticalDrive::mountPoint(const QString& name)
{
    return MountTable::read().mountPointOf(devicePath(name));
}

QString OpticalDrive::mediumPath()
{
    if (m_fd < 0)
        return QString();
    return m_mounter->mountMedium(devicePath(m_name));
}

} // namespace vdPlatform
