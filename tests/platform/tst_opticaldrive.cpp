/*
 * Runs OpticalDrive against a SimulatedDrive, which is handed in twice, so that one object answers
 * both the device calls and the mount requests. The tests set its fields to describe the drive,
 * call the OpticalDrive methods, then read back the open flags, control requests, closed
 * descriptors and mount counts it recorded. The simulation is declared before the drive because it
 * has to outlive it: the destructor still closes the descriptor through it. The last case uses the
 * real UDisksMounter.
 */
#include "platform/OpticalDrive.h"
#include "platform/UDisksMounter.h"
#include "tests/platform/SimulatedDrive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <fcntl.h>

using vdPlatform::OpticalDrive;

class tst_OpticalDrive : public QObject
{
    Q_OBJECT

private slots:
    void opensReadOnlyNonBlocking();
    void check_data();
    void check();
    void loadClosesTheTray();
    void ejectUnmountsFirst();
    void unopenedDeviceDoesNothing();
    void refusesOtherDevices_data();
    void refusesOtherDevices();
    void mediumPath();
    void listsDrivesInNumberOrder();
    void udisksWithoutBusIsNotReadable();
};

void tst_OpticalDrive::opensReadOnlyNonBlocking()
{
    // The inner scope ends the drive's life, so that the close made by its destructor can be
    // checked: one descriptor, 7.
    SimulatedDrive sim;
    {
        OpticalDrive drive(QStringLiteral("sr0"), &sim, &sim);
        QVERIFY(drive.isOpen());
        // Linux refuses a plain open of a drive without a disc; O_NONBLOCK opens it regardless of
        // the medium.
        QCOMPARE(sim.openFlags, QList<int>({O_RDONLY | O_NONBLOCK}));
        QVERIFY(sim.closed.isEmpty());
    }
    QCOMPARE(sim.closed, QList<int>({7}));
}

void tst_OpticalDrive::check_data()
{
    QTest::addColumn<bool>("trayOpen");
    QTest::addColumn<bool>("hasDisc");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("readable");

    QTest::newRow("disc ready") << false << true << true << true;
    QTest::newRow("tray open, empty") << true << false << true << false;
    QTest::newRow("tray shut, empty") << false << false << true << false;
    QTest::newRow("disc spinning up") << false << true << false << false;
}

void tst_OpticalDrive::check()
{
    QFETCH(bool, trayOpen);
    QFETCH(bool, hasDisc);
    QFETCH(bool, ready);
    QFETCH(bool, readable);
    SimulatedDrive sim;
    sim.trayOpen = trayOpen;
    sim.hasDisc = hasDisc;
    sim.ready = ready;
    OpticalDrive drive(QStringLiteral("sr0"), &sim, &sim);
    QCOMPARE(drive.check() != 0, readable);
    // The count includes whatever the constructor sent, so opening sends no control request and
    // check() sends exactly one.
    QCOMPARE(sim.controls.size(), 1);
    QCOMPARE(sim.controls.at(0).request, (unsigned long)CDROM_DRIVE_STATUS);
    QCOMPARE(sim.controls.at(0).argument, long(CDSL_CURRENT));
}

void tst_OpticalDrive::loadClosesTheTray()
{
    SimulatedDrive sim;
    sim.trayOpen = true;
    sim.hasDisc = true;
    OpticalDrive drive(QStringLiteral("sr0"), &sim, &sim);
    QCOMPARE(drive.check(), 0);
    drive.load();
    QVERIFY(!sim.trayOpen);
    QVERIFY(drive.check() != 0);
}

void tst_OpticalDrive::ejectUnmountsFirst()
{
    SimulatedDrive sim;
    sim.hasDisc = true;
    OpticalDrive drive(QStringLiteral("sr0"), &sim, &sim);
    // Asking for the path mounts the disc, which gives eject() something to unmount.
    QCOMPARE(drive.mediumPath(), QStringLiteral("/media/user/DISC"));
    drive.eject();
    QCOMPARE(sim.unmountRequests, 1);
    QVERIFY(sim.trayOpen);
    QCOMPARE(drive.check(), 0);
}

void tst_OpticalDrive::unopenedDeviceDoesNothing()
{
    SimulatedDrive sim;
    sim.present = false;
    sim.hasDisc = true;
    {
        OpticalDrive drive(QStringLiteral("sr0"), &sim, &sim);
        QVERIFY(!drive.isOpen());
        drive.load();
        drive.eject();
        QCOMPARE(drive.check(), 0);
        QVERIFY(drive.mediumPath().isEmpty());
    }
    QVERIFY(sim.controls.isEmpty());
    // Nothing was opened, so the destructor must not close anything either.
    QVERIFY(sim.closed.isEmpty());
    QCOMPARE(sim.mountRequests + sim.unmountRequests, 0);
}

void tst_OpticalDrive::refusesOtherDevices_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("hard disk") << "sda";
    QTest::newRow("partition") << "sr0p1";
    QTest::newRow("path") << "../sda";
    QTest::newRow("letter") << "D";
    QTest::newRow("empty") << "";
}

void tst_OpticalDrive::refusesOtherDevices()
{
    QFETCH(QString, name);
    SimulatedDrive sim;
    // The node is set to the path this name leads to, so a refusal has to come from the name
    // itself. sr0p1 shows that beginning like a drive is not enough.
    sim.nodePath = QFile::encodeName(OpticalDrive::devicePath(name));
    sim.hasDisc = true;
    OpticalDrive drive(name, &sim, &sim);
    drive.eject();
    QCOMPARE(drive.check(), 0);
    QVERIFY(sim.openFlags.isEmpty());
    QVERIFY(sim.controls.isEmpty());
    QVERIFY(!sim.trayOpen);
}

void tst_OpticalDrive::mediumPath()
{
    SimulatedDrive sim;
    sim.hasDisc = true;
    sim.mountable = false; // e.g. an audio disc
    OpticalDrive drive(QStringLiteral("sr0"), &sim, &sim);
    QVERIFY(drive.mediumPath().isEmpty());
    // A failed mount is not remembered: the second call asks again, which makes two requests.
    sim.mountable = true;
    QCOMPARE(drive.mediumPath(), QStringLiteral("/media/user/DISC"));
    QCOMPARE(sim.mountRequests, 2);
}

void tst_OpticalDrive::listsDrivesInNumberOrder()
{
    QTemporaryDir sys;
    QDir root(sys.path());
    // Only sr followed by digits alone counts, which drops sr1x. Sorting is by number; as text,
    // sr10 would come before sr2.
    for (const char* name : {"sda", "sda1", "sr10", "sr2", "sr0", "loop0", "sr1x"})
        QVERIFY(root.mkdir(QLatin1String(name)));
    QCOMPARE(OpticalDrive::list(sys.path()),
             QStringList({QStringLiteral("sr0"), QStringLiteral("sr2"), QStringLiteral("sr10")}));
    QVERIFY(OpticalDrive::list(sys.filePath(QStringLiteral("missing"))).isEmpty());
}

void tst_OpticalDrive::udisksWithoutBusIsNotReadable()
{
    if (QFile::exists(QStringLiteral("/run/dbus/system_bus_socket")))
        QSKIP("a system bus runs here; this case is about machines without one");
    QElapsedTimer timer;
    timer.start();
    // Without a bus the call has to fail at once; waiting out timeoutMs could also end in an empty
    // path, so the time is checked too.
    QVERIFY(vdPlatform::UDisksMounter::instance()->mountMedium(QStringLiteral("/dev/sr9")).isEmpty());
    QVERIFY(timer.elapsed() < vdPlatform::UDisksMounter::timeoutMs);
}

QTEST_GUILESS_MAIN(tst_OpticalDrive)
#include "tst_opticaldrive.moc"
