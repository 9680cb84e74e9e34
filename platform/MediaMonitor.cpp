/*
 * Listens to udev and turns its events about optical drives into arrival and removal signals.
 * start() opens the connection and has the event loop call readEvents() when the socket has data;
 * that copies each event for handleEvent(), which lets interpret() judge it and signals only a
 * change from the drive's last known state. Media already inserted at start() stay unknown until
 * an event names their drive.
 */
#include "platform/MediaMonitor.h"

#include "platform/OpticalDrive.h"

#include <QSocketNotifier>

#include <libudev.h>

namespace vdPlatform {

MediaMonitor::Notice MediaMonitor::interpret(const QByteArray& action,
                                             const QHash<QByteArray, QByteArray>& properties)
{
    Notice notice;
    const QByteArray subsystem = properties.value("SUBSYSTEM");
    if (!subsystem.isEmpty() && subsystem != "block")
        return notice;
    QByteArray devName = properties.value("DEVNAME");
    if (devName.startsWith("/dev/"))
        devName = devName.mid(5);
    const QString drive = QString::fromLatin1(devName);
    if (!OpticalDrive::isDriveName(drive))
        return notice;
    // The eject button was pressed: the medium is still there until the tray opens.
    if (properties.value("DISK_EJECT_REQUEST") == "1")
        return notice;

    // With DEVNAME=/dev/sr0 and ID_CDROM_MEDIA=1, a "change" gives Arrival for sr0; without the
    // medium property it gives Removal. An "add" without a medium gives no notice.
    const bool hasMedium = properties.value("ID_CDROM_MEDIA") == "1";
    if (action == "remove")
        notice.kind = Notice::Removal;
    else if (action == "change")
        notice.kind = hasMedium ? Notice::Arrival : Notice::Removal;
    else if (action == "add" && hasMedium)
        notice.kind = Notice::Arrival;
    if (notice.kind != Notice::None)
        notice.drive = drive;
    return notice;
}

MediaMonitor::MediaMonitor(QObject* parent) : QObject(parent) {}

MediaMonitor::~MediaMonitor()
{
    // The notifier goes first, while the descriptor it watches is still open; left to the QObject
    // parent, it would outlive the monitor.
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

bool MediaMonitor::start()
{
    if (m_notifier)
        return true;
    if (!m_udev)
        m_udev = udev_new();
    if (!m_udev)
        return false;
    // The "udev" source delivers events after the udev rules have run, so they carry properties
    // the rules add, such as ID_CDROM_MEDIA.
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor)
        return false;
    if (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "block", "disk") < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
        udev_monitor_unref(m_monitor);
        // Cleared so that the destructor does not release it a second time; m_udev is kept for
        // another start().
        m_monitor = nullptr;
        return false;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MediaMonitor::readEvents);
    return true;
}

void MediaMonitor::handleEvent(const QByteArray& action, const QHash<QByteArray, QByteArray>& properties)
{
    const Notice notice = interpret(action, properties);
    if (notice.kind == Notice::None)
        return;
    const bool present = notice.kind == Notice::Arrival;
    const auto known = m_hasMedium.constFind(notice.drive);
    if (known != m_hasMedium.constEnd() && *known == present)
        return;
    // Stored before the signal, so a slot that calls back in sees the new state. A drive not yet
    // known gets a signal for its first notice, even a removal.
    m_hasMedium.insert(notice.drive, present);
    if (present)
        emit sigMediaArrived(notice.drive);
    else
        emit sigMediaRemoved(notice.drive);
}

void MediaMonitor::readEvents()
{
    // The socket is non-blocking: take every event that is waiting.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        QHash<QByteArray, QByteArray> properties;
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_device_get_properties_list_entry(device))
        {
            properties.insert(QByteArray(udev_list_entry_get_name(entry)),
                              QByteArray(udev_list_entry_get_value(entry)));
        }
        const char* action = udev_device_get_action(device);
        const QByteArray actionText(action ? action : "");
        // The device owns the name, value and action strings, so they are copied before it is
        // released.
        udev_device_unref(device);
        handleEvent(actionText, properties);
    }
}

} // namespace vdPlatform
