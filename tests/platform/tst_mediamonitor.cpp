/*
 * Checks how udev events become notices about discs in optical drives, at three levels: the plain
 * mapping from an action and its properties to a notice, the signals that come out of a series of
 * events, and the start of the live monitor. The mapping is driven by a table and its rows do not
 * depend on each other. The signal test feeds one monitor in a fixed order, because what it
 * reports depends on what it was told before. These two need no drive, as their events are made up
 * as property hashes.
 */
#include "platform/MediaMonitor.h"

#include <QSignalSpy>
#include <QTest>

using vdPlatform::MediaMonitor;
using Properties = QHash<QByteArray, QByteArray>;

// The alias is needed here: the comma in QHash<QByteArray, QByteArray> would split the macro's
// argument in two.
Q_DECLARE_METATYPE(Properties)

class tst_MediaMonitor : public QObject
{
    Q_OBJECT

private slots:
    void interpret_data();
    void interpret();
    void oneNoticePerChange();
    void startsOrStaysSilent();
};

void tst_MediaMonitor::interpret_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<Properties>("properties");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("drive");

    const Properties disc{
        {"SUBSYSTEM", "block"}, {"DEVNAME", "/dev/sr0"}, {"DEVTYPE", "disk"}, {"ID_CDROM_MEDIA", "1"}};
    // Each variant is a copy of disc with one property changed, so a different result in its row
    // comes from that property alone.
    Properties empty = disc;
    empty.remove("ID_CDROM_MEDIA");
    Properties ejectRequest = disc;
    ejectRequest.insert("DISK_EJECT_REQUEST", "1");
    Properties second = disc;
    second.insert("DEVNAME", "/dev/sr1");
    Properties hardDisk = disc;
    hardDisk.insert("DEVNAME", "/dev/sdb");
    Properties bareName = disc;
    bareName.insert("DEVNAME", "sr0");
    Properties otherSubsystem = disc;
    otherSubsystem.insert("SUBSYSTEM", "scsi_generic");

    QTest::newRow("medium inserted") << QByteArray("change") << disc << int(MediaMonitor::Notice::Arrival)
                                     << "sr0";
    QTest::newRow("medium gone") << QByteArray("change") << empty << int(MediaMonitor::Notice::Removal)
                                 << "sr0";
    // ID_CDROM_MEDIA is still set in this row, so the eject request has to win over it.
    QTest::newRow("eject button") << QByteArray("change") << ejectRequest << int(MediaMonitor::Notice::None)
                                  << "";
    QTest::newRow("second drive") << QByteArray("change") << second << int(MediaMonitor::Notice::Arrival)
                                  << "sr1";
    QTest::newRow("bare device name")
        << QByteArray("change") << bareName << int(MediaMonitor::Notice::Arrival) << "sr0";
    QTest::newRow("drive unplugged") << QByteArray("remove") << empty << int(MediaMonitor::Notice::Removal)
                                     << "sr0";
    QTest::newRow("drive plugged with disc")
        << QByteArray("add") << disc << int(MediaMonitor::Notice::Arrival) << "sr0";
    // A drive that appears empty had no medium to lose, so this is None, while a change with the
    // same properties is a Removal.
    QTest::newRow("drive plugged empty")
        << QByteArray("add") << empty << int(MediaMonitor::Notice::None) << "";
    QTest::newRow("usb stick") << QByteArray("change") << hardDisk << int(MediaMonitor::Notice::None) << "";
    QTest::newRow("other subsystem") << QByteArray("change") << otherSubsystem
                                     << int(MediaMonitor::Notice::None) << "";
    QTest::newRow("bind") << QByteArray("bind") << disc << int(MediaMonitor::Notice::None) << "";
}

void tst_MediaMonitor::interpret()
{
    QFETCH(QByteArray, action);
    QFETCH(Properties, properties);
    QFETCH(int, kind);
    QFETCH(QString, drive);
    const MediaMonitor::Notice notice = MediaMonitor::interpret(action, properties);
    QCOMPARE(int(notice.kind), kind);
    QCOMPARE(notice.drive, drive);
}

void tst_MediaMonitor::oneNoticePerChange()
{
    MediaMonitor monitor;
    QSignalSpy arrived(&monitor, &MediaMonitor::sigMediaArrived);
    QSignalSpy removed(&monitor, &MediaMonitor::sigMediaRemoved);
    const Properties disc{{"SUBSYSTEM", "block"}, {"DEVNAME", "/dev/sr0"}, {"ID_CDROM_MEDIA", "1"}};
    const Properties empty{{"SUBSYSTEM", "block"}, {"DEVNAME", "/dev/sr0"}};
    const Properties otherDisc{{"SUBSYSTEM", "block"}, {"DEVNAME", "/dev/sr1"}, {"ID_CDROM_MEDIA", "1"}};

    monitor.handleEvent("change", disc);
    monitor.handleEvent("change", disc); // the same medium again, e.g. after a media poll
    QCOMPARE(arrived.size(), 1);
    QCOMPARE(arrived.at(0).at(0).toString(), QStringLiteral("sr0"));
    // A disc in sr1 is news although sr0 is loaded already: repeats are judged per drive.
    monitor.handleEvent("change", otherDisc);
    QCOMPARE(arrived.size(), 2);
    QCOMPARE(arrived.at(1).at(0).toString(), QStringLiteral("sr1"));

    monitor.handleEvent("change", empty);
    monitor.handleEvent("change", empty);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), QStringLiteral("sr0"));
    // After the removal the same disc counts as new again: sr0, sr1 and sr0 make 3 arrivals.
    monitor.handleEvent("change", disc);
    QCOMPARE(arrived.size(), 3);
    // An event without a subsystem, for a disk that is no optical drive, adds nothing: 3 arrivals
    // + 1 removal stay 4.
    monitor.handleEvent("change", {{"DEVNAME", "/dev/sda"}});
    QCOMPARE(arrived.size() + removed.size(), 4);
}

void tst_MediaMonitor::startsOrStaysSilent()
{
    // Without udev events here, starting must not fail loudly nor emit anything.
    MediaMonitor monitor;
    QSignalSpy arrived(&monitor, &MediaMonitor::sigMediaArrived);
    const bool started = monitor.start();
    // Whether start() succeeds depends on the machine, so only the repeat is checked: a second
    // call must report the same as the first.
    QCOMPARE(monitor.start(), started);
    // qWait runs the event loop, so a signal that start() caused indirectly would reach the spy
    // before the check.
    QTest::qWait(50);
    QCOMPARE(arrived.size(), 0);
}

QTEST_GUILESS_MAIN(tst_MediaMonitor)
#include "tst_mediamonitor.moc"
