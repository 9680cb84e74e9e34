#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace vdPlatform {

// Tells when a medium arrives in an optical drive or leaves it, from the kernel's device events
// (udev), naming the drive (sr0). The main window turns the two signals into its media notices.
//
// Threads: lives on the thread that creates it (the GUI thread); its signals come from there.
class MediaMonitor : public QObject
{
    Q_OBJECT

public:
    struct Notice
    {
        enum Kind
        {
            None,
            Arrival,
            Removal,
        };
        Kind kind = None;
        QString drive;
    };

    // What one device event means for the optical drives: `action` is the udev action ("add",
    // "change", "remove"), `properties` the event's environment (DEVNAME, ID_CDROM_MEDIA, ...).
    static Notice interpret(const QByteArray& action, const QHash<QByteArray, QByteArray>& properties);

    explicit MediaMonitor(QObject* parent = nullptr);
    ~MediaMonitor() override;

    // Starts listening to the kernel's block device events; false when udev cannot be reached
    // (the object then stays silent).
    bool start();
    // Hands one event on: emits a signal when it changes what is known of a drive, so that repeated
    // events about the same medium make one notice.
    void handleEvent(const QByteArray& action, const QHash<QByteArray, QByteArray>& properties);

signals:
    void sigMediaArrived(const QString& drive);
    void sigMediaRemoved(const QString& drive);

private:
    void readEvents();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    QHash<QString, bool> m_hasMedium;
};

} // namespace vdPlatform
