/*
 * Runs CDeviceControl against a simulated drive and checks both what it signals and what state it
 * leaves the drive in. A test sets the drive's tray, disc or presence, builds a control for one
 * operation, and has runControl start the thread and wait for it. The drive is passed for both of
 * the control's last two parameters, so device requests and mounts are recorded in one object and
 * can be asserted together. It is declared before the controls that use it and so outlives them.
 */
#include "acquisition/CDeviceControl.h"
#include "tests/platform/SimulatedDrive.h"

#include <QSignalSpy>
#include <QTest>

#include <mutex>

class tst_DeviceControl : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void loadAndEject();
    void otherOperationsDoNothing_data();
    void otherOperationsDoNothing();
    void driveThatCannotBeOpened();
    void opensAtConstructionClosesAtDestruction();
};

namespace {

// Runs the control to its end and returns the values of sigCheck.
QList<int> runControl(CDeviceControl& control)
{
    // The results cross from the control's thread under a lock of their own: QThread::wait() hands
    // over through Qt's own locks, which ThreadSanitizer cannot see in an uninstrumented Qt.
    std::mutex lock;
    QList<int> results;
    // A direct connection runs the lambda in the thread that emits, so the value arrives without
    // an event loop, which this thread does not run while it waits. The lambda refers to locals of
    // this function, so a control goes through here only once.
    QObject::connect(
        &control, &CDeviceControl::sigCheck, &control,
        [&lock, &results](int res) {
            std::lock_guard<std::mutex> locker(lock);
            results.append(res);
        },
        Qt::DirectConnection);
    control.start();
    control.wait(30000);
    std::lock_guard<std::mutex> locker(lock);
    return results;
}

} // namespace

void tst_DeviceControl::check_data()
{
    QTest::addColumn<bool>("trayOpen");
    QTest::addColumn<bool>("hasDisc");
    QTest::addColumn<bool>("mountable");
    QTest::addColumn<bool>("readable");

    QTest::newRow("data disc") << false << true << true << true;
    // mountable is true in both empty tray rows, so a result of 0 there comes from the absent disc
    // and not from a refused mount.
    QTest::newRow("open empty tray") << true << false << true << false;
    QTest::newRow("closed empty tray") << false << false << true << false;
    QTest::newRow("disc without file system") << false << true << false << false;
}

void tst_DeviceControl::check()
{
    QFETCH(bool, trayOpen);
    QFETCH(bool, hasDisc);
    QFETCH(bool, mountable);
    QFETCH(bool, readable);
    SimulatedDrive drive;
    drive.trayOpen = trayOpen;
    drive.hasDisc = hasDisc;
    drive.mountable = mountable;
    CDeviceControl control(QStringLiteral("sr0"), CDeviceControl::CheckMedium, &drive, &drive);
    const QList<int> results = runControl(control);
    QCOMPARE(results.size(), 1);
    // Only zero and non-zero are told apart here; loadAndEject pins the value for a readable disc
    // to 1.
    QCOMPARE(results.at(0) != 0, readable);
    QCOMPARE(drive.trayOpen, trayOpen);
    // A readable disc is mounted by the check, so that the scan can read it at once.
    QCOMPARE(drive.mountedAt.isEmpty(), !readable);
}

void tst_DeviceControl::loadAndEject()
{
    SimulatedDrive drive;
    drive.trayOpen = true;
    {
        CDeviceControl load(QStringLiteral("sr0"), CDeviceControl::LoadTray, &drive, &drive);
        QVERIFY(runControl(load).isEmpty());
    }
    QVERIFY(!drive.trayOpen);
    QCOMPARE(drive.count(CDROMCLOSETRAY), 1);

    // The same drive goes through the three controls in turn, so the eject below meets the mount
    // that the check leaves behind.
    drive.hasDisc = true;
    {
        CDeviceControl check(QStringLiteral("sr0"), CDeviceControl::CheckMedium, &drive, &drive);
        QCOMPARE(runControl(check), QList<int>({1}));
    }
    // The disc was mounted by the check; ejecting must still open the tray.
    {
        CDeviceControl eject(QStringLiteral("sr0"), CDeviceControl::EjectTray, &drive, &drive);
        QVERIFY(runControl(eject).isEmpty());
    }
    QVERIFY(drive.trayOpen);
    QVERIFY(drive.mountedAt.isEmpty());
    QCOMPARE(drive.count(CDROMEJECT), 1);
}

void tst_DeviceControl::otherOperationsDoNothing_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
    QTest::newRow("large") << 0x2D4808;
}

void tst_DeviceControl::otherOperationsDoNothing()
{
    QFETCH(int, operation);
    SimulatedDrive drive;
    drive.trayOpen = true;
    CDeviceControl control(QStringLiteral("sr0"), operation, &drive, &drive);
    QVERIFY(runControl(control).isEmpty());
    QVERIFY(drive.controls.isEmpty());
    QVERIFY(drive.trayOpen);
    QCOMPARE(drive.mountRequests + drive.unmountRequests, 0);
}

void tst_DeviceControl::driveThatCannotBeOpened()
{
    SimulatedDrive drive;
    drive.present = false;
    drive.hasDisc = true;
    // Operations 0 and 1 stay silent when the drive cannot be opened, while the check below still
    // answers, with 0, so a caller waiting for sigCheck gets a result.
    for (int operation : {0, 1}) {
        CDeviceControl control(QStringLiteral("sr0"), operation, &drive, &drive);
        QVERIFY(runControl(control).isEmpty());
    }
    CDeviceControl check(QStringLiteral("sr0"), CDeviceControl::CheckMedium, &drive, &drive);
    QCOMPARE(runControl(check), QList<int>({0}));
    QVERIFY(drive.controls.isEmpty());

    // A name that is not an optical drive is never opened, so a hard disk cannot be ejected.
    SimulatedDrive disk;
    disk.nodePath = "/dev/sda";
    CDeviceControl eject(QStringLiteral("sda"), CDeviceControl::EjectTray, &disk, &disk);
    QVERIFY(runControl(eject).isEmpty());
    QVERIFY(disk.openFlags.isEmpty());
    QVERIFY(!disk.trayOpen);
}

void tst_DeviceControl::opensAtConstructionClosesAtDestruction()
{
    SimulatedDrive drive;
    // On the heap, so that the test decides when the destructor runs and can look at the drive
    // before and after it.
    auto* control = new CDeviceControl(QStringLiteral("sr0"), CDeviceControl::CheckMedium, &drive, &drive);
    QCOMPARE(drive.openFlags.size(), 1);
    runControl(*control);
    // The end of the thread must leave the drive open; the single entry after the delete shows
    // that the destructor closes it, once.
    QVERIFY(drive.closed.isEmpty());
    delete control;
    QCOMPARE(drive.closed, QList<int>({7}));
}

QTEST_GUILESS_MAIN(tst_DeviceControl)
#include "tst_devicecontrol.moc"
