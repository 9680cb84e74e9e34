// The disk set dialog against a simulated drive whose discs are real temporary folders: the whole
// run of three discs, Stop in each state, closing mid-scan, refused names and a refused store.
#include "dialogs/CAddDiskEvent.h"
#include "dialogs/CNewDiskSetDlg.h"
#include "platform/LinuxFileSystem.h"
#include "tests/TarBytes.h"
#include "tests/dialogs/DialogFixtures.h"
#include "tests/dialogs/GeneratedFileSystem.h"
#include "tests/platform/SimulatedDrive.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>

using namespace dialogtest;

// The tests work the dialog through its own buttons and fields, while Rig plays the drive, the
// file system and the main window. A typical run clicks Run, calls insertDisc, waits with
// waitForPending, calls discEjected, and stores the disc with the next Run or with Finish.
class TestDiskSetDlg : public QObject
{
    Q_OBJECT

private slots:
    void numberedNames();
    void noDrive();
    void threeDiscs();
    void stopWhileLoading();
    void stopWhileChecking();
    void stopWhileScanning();
    void closingMidScan();
    void noDiscEjects();
    void refusedNameKeepsDiscPending_data();
    void refusedNameKeepsDiscPending();
    void failedStoreKeepsDiscPending();
    void unlabelledDiscDoesNotInheritName();
    void unreadableFoldersReported();
    void givingUpSaveKeepsDiscPending_data();
    void givingUpSaveKeepsDiscPending();
    void checksumsOfEachDisc();
};

namespace {

// A drive whose disc, once mounted, is the folder `disc`; a check can be held back.
class DiscDrive : public SimulatedDrive
{
public:
    QString disc;
    // Atomic so that a test can change the delay while control() reads it on another thread.
    std::atomic_int checkDelayMs{0};

    // Only the drive status request is delayed; the simulated drive still gives the answer. This
    // holds the check open long enough for a test to press Stop in the middle of it.
    int control(int fd, unsigned long request, long argument) override
    {
        if (request == CDROM_DRIVE_STATUS && checkDelayMs > 0)
            QThread::msleep(checkDelayMs);
        return SimulatedDrive::control(fd, request, argument);
    }
    // The simulated drive decides whether mounting works, an empty path meaning that it did not.
    // On success its path is replaced by the test's folder.
    QString mountMedium(const QString& device) override
    {
        return SimulatedDrive::mountMedium(device).isEmpty() ? QString() : disc;
    }
};

// The real file system, but every scanned folder is an optical disc with the label given for it.
class DiscFileSystem : public vdPlatform::IFileSystem
{
public:
    // Keyed by the path makeDisc() returned. A path without an entry yields an empty label, which
    // is how a test gets an unlabelled disc.
    QHash<QString, QString> labels;
    QByteArray refusedFolder;  // a folder path (with "/") that reads as one that cannot be opened
    QByteArray unreadableFile; // a file name whose reading fails as on a scratched disc

    bool readFolder(const QByteArray& folder, QList<vdPlatform::FolderEntry>* entries) override
    {
        // The comparison is exact, so the path must end with the slash. The list is emptied so
        // that a failed read leaves no entries from an earlier folder behind.
        if (!refusedFolder.isEmpty() && folder == refusedFolder) {
            entries->clear();
            return false;
        }
        return vdPlatform::LinuxFileSystem::instance()->readFolder(folder, entries);
    }
    // Matches on the file name alone, in whichever folder it is. The error code is handed on so
    // that a test can compare the text shown to the user with that of EIO.
    vdPlatform::ChecksumReader::Result
    readChecksumIn(const OpenFolder& folder, const QByteArray& name, vdPlatform::ChecksumReader& reader,
                   const vdPlatform::ChecksumReader::Listed& listed) override
    {
        if (name == unreadableFile) {
            vdPlatform::ChecksumReader::Result failed;
            failed.error = EIO;
            return failed;
        }
        return IFileSystem::readChecksumIn(folder, name, reader, listed);
    }
    int driveType(const QString&) override { return DriveCdRom; }
    // Succeeds for every path, labelled or not, and gives all discs the same serial, so a test
    // cannot tell discs apart by it.
    bool readVolume(const QString& path, vdPlatform::VolumeInfo* info) override
    {
        info->label = labels.value(path);
        info->serial = QStringLiteral("1234abcd");
        return true;
    }
    bool readVersion(const QByteArray& file, vdPlatform::VersionStrings* out) override
    {
        return vdPlatform::LinuxFileSystem::instance()->readVersion(file, out);
    }
};

// The main window's side: stores each disk it is handed, unless told to refuse.
class Receiver : public QObject
{
public:
    // May be switched during a test, to refuse a disc first and take the same disc later.
    bool refuse = false;
    QStringList stored;

protected:
    // The answer travels back in the event's own stored field. A negative result of addDisk()
    // counts as a failure, and with refuse set addDisk() is not called at all, so the engine never
    // sees the disk.
    bool event(QEvent* e) override
    {
        if (e->type() != CAddDiskEvent::EventType)
            return QObject::event(e);
        auto* add = static_cast<CAddDiskEvent*>(e);
        add->stored = !refuse && engine->addDisk(add->group, add->disk) >= 0;
        // Noted in the order of arrival and under the name the disk finally got, which lets the
        // tests check both.
        if (add->stored)
            stored << add->disk->name();
        return true;
    }
};

// Everything a dialog needs besides the catalogue. The device set and the drive list hold pointers
// to members of this object, so a Rig must stay where it was built and outlive the dialog; the
// tests declare it first.
struct Rig
{
    Rig()
    {
        state.device = QStringLiteral("sr0");
        // In these tests 1 stands for a drive without a disc, 2 for a disc that has been reported,
        // and 0 for a drive that was never reported.
        state.state = 1;
        drives.append(&state);
        drive.trayOpen = true;
        // The one simulated drive fills the first two places, so the state of its tray and disc is
        // the same for both.
        devices = {&drive, &drive, &fileSystem};
    }
    // A disc with `files` files, or a wide tree that takes a while to scan.
    QString makeDisc(const QString& name, int files, bool wide = false)
    {
        // The returned path serves both as the disc to mount and as the key for its label.
        const QString path = folder.path() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        for (int i = 0; i < files; ++i) {
            QFile f(path + QStringLiteral("/f%1").arg(i));
            // Opening for writing is enough to create the file, which stays empty and is closed
            // when f goes out of scope.
            f.open(QIODevice::WriteOnly);
        }
        // Each pass makes three nested folders, so a wide disc has 1500 of them, enough for a test
        // to act while the scan still runs.
        for (int i = 0; wide && i < 500; ++i)
            QDir().mkpath(path + QStringLiteral("/d%1/e/f").arg(i));
        return path;
    }
    // What the main window does when the kernel reports the disc in the tray.
    void insertDisc(CNewDiskSetDlg& dlg, const QString& disc)
    {
        // The dialog closes the tray after Run, so waiting for that makes sure that the disc is
        // not put in before the drive is ready for it.
        QVERIFY(waitFor([&] { return !drive.trayOpen; }));
        // Disc, drive and reported state are all set before the notice, as the dialog may look at
        // them as soon as it is told.
        drive.disc = disc;
        drive.hasDisc = true;
        state.state = 2;
        // Called by name, as the main window's notice would be. Both objects live in the same
        // thread, so the slot has run when this returns.
        QMetaObject::invokeMethod(&dlg, "on_mediaLoad");
    }
    void discEjected(CNewDiskSetDlg& dlg)
    {
        // The dialog opens the tray itself once a disc has been read; only then is the drive
        // reported empty.
        QVERIFY(waitFor([&] { return drive.trayOpen; }));
        state.state = 1;
        QMetaObject::invokeMethod(&dlg, "on_mediaEject");
    }
    bool waitForPending(CNewDiskSetDlg& dlg)
    {
        // A pending disc has been scanned and waits for its name. Run must be enabled too, so that
        // the caller can go on clicking at once.
        return waitFor([&] { return dlg.hasPendingDisc() && dlg.runButton()->isEnabled(); });
    }

    QTemporaryDir folder;
    DiscDrive drive;
    DiscFileSystem fileSystem;
    OpticalDriveState state;
    OpticalDriveList drives;
    DiskSetDevices devices;
    Receiver receiver;
};

QString message(CNewDiskSetDlg& dlg)
{
    return dlg.statusBar()->currentMessage();
}

} // namespace

void TestDiskSetDlg::numberedNames()
{
    Catalogue c;
    c.addDisk("Backup");
    // A taken name gets the first number that is free, counting from 1.
    QCOMPARE(CNewDiskSetDlg::numberedFreeName("Backup"), QString("Backup (1)"));
    c.addDisk("Backup (1)");
    QCOMPARE(CNewDiskSetDlg::numberedFreeName("Backup"), QString("Backup (2)"));
    // Built from the name each time, never from a numbered one.
    c.addDisk("Backup (2)");
    QCOMPARE(CNewDiskSetDlg::numberedFreeName("Backup"), QString("Backup (3)"));
    // Differs from the stored name only in case, counts as free and comes back unchanged.
    QCOMPARE(CNewDiskSetDlg::numberedFreeName("backup"), QString("backup"));
    // A stray file counts like a disk.
    QFile stray(c.contentPath("Other"));
    // Creates only the file, with no disk in the engine, so the name is refused for the file
    // alone.
    QVERIFY(stray.open(QIODevice::WriteOnly));
    stray.close();
    QCOMPARE(CNewDiskSetDlg::numberedFreeName("Other"), QString("Other (1)"));
}

void TestDiskSetDlg::noDrive()
{
    Catalogue c;
    OpticalDriveList none;
    Receiver receiver;
    // An empty drive list leaves Run nothing to work with, but Finish must still close the dialog
    // normally, with no disk added.
    CNewDiskSetDlg dlg(&receiver, &none, nullptr, nullptr);
    QCOMPARE(dlg.windowTitle(), QString("Add some new Disks"));
    QCOMPARE(message(dlg), QString("A CD/DVD device not found"));
    QVERIFY(!dlg.runButton()->isEnabled());
    QVERIFY(dlg.finishButton()->isEnabled());
    dlg.finishButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.disksAdded(), 0);
}

void TestDiskSetDlg::threeDiscs()
{
    Catalogue c;
    vdEngine::IGroupItem* group = c.addGroup("Set");
    Rig rig;
    const QString one = rig.makeDisc("one", 2);
    rig.fileSystem.labels[one] = "LABEL_A";
    const QString two = rig.makeDisc("two", 3);
    const QString three = rig.makeDisc("three", 1);
    CNewDiskSetDlg dlg(&rig.receiver, &rig.drives, nullptr, group, rig.devices);
    dlg.show();
    QCOMPARE(dlg.driveBox()->currentText(), QString("/dev/sr0"));
    QCOMPARE(message(dlg), QString());
    QVERIFY(dlg.runButton()->isEnabled());
    QVERIFY(!dlg.stopButton()->isEnabled());

    const QStringList discs = {one, two, three};
    // The first name is left empty on purpose: that disc has to be stored under its label,
    // LABEL_A. The other two have no label and need the typed names.
    const QStringList names = {"", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(clickAndWaitForSave(dlg, dlg.runButton())); // stores the disc before, then loads the tray
        QCOMPARE(message(dlg), QString("Try to read the disk sr0:"));
        QVERIFY(!dlg.runButton()->isEnabled());
        QVERIFY(dlg.stopButton()->isEnabled());
        // While a disc is awaited or read the only way on is Stop. Once the disc is pending the
        // states are reversed, as checked further down.
        QVERIFY(!dlg.finishButton()->isEnabled());
        rig.insertDisc(dlg, discs.at(i));
        QVERIFY(rig.waitForPending(dlg));
        QCOMPARE(message(dlg), QString("Fill the Disk name, change it on the tray and press \"Run\""));
        QCOMPARE(dlg.progressBar()->value(), 100);
        QVERIFY(dlg.finishButton()->isEnabled());
        QVERIFY(!dlg.stopButton()->isEnabled());
        rig.discEjected(dlg);
        if (i == 0)
            QCOMPARE(dlg.defaultNameField()->text(), QString("LABEL_A"));
        dlg.nameField()->setText(names.at(i));
        // The Run of this second pass has stored the first disc, so exactly one is counted by now.
        if (i == 1) {
            QCOMPARE(dlg.totalField()->text(), QString("1"));
            QCOMPARE(dlg.doneField()->text(), QString("LABEL_A"));
        }
    }
    // No Run follows the third disc, so Finish has to store it before the dialog closes.
    QVERIFY(clickAndWaitForSave(dlg, dlg.finishButton()));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.disksAdded(), 3);
    // The newest disk stands first, whereas the receiver lists them in the order they came and the
    // engine's iterator returns them by name.
    QCOMPARE(dlg.doneField()->text(), QString("C,  B,  LABEL_A"));
    QCOMPARE(dlg.totalField()->text(), QString("3"));
    QCOMPARE(rig.receiver.stored, QStringList({"LABEL_A", "B", "C"}));
    QCOMPARE(fixtures::namesOf(engine->diskIterator(group)), QStringList({"B", "C", "LABEL_A"}));
    QVERIFY(QFileInfo::exists(c.contentPath("B")));
    QVERIFY(!dlg.isBusy());
}

void TestDiskSetDlg::stopWhileLoading()
{
    Catalogue c;
    Rig rig;
    CNewDiskSetDlg dlg(&rig.receiver, &rig.drives, nullptr, nullptr, rig.devices);
    dlg.show();
    dlg.runButton()->click();
    // Stop comes before any notice of a disc, so there is no scan to wind down and the dialog is
    // ready again at once.
    dlg.stopButton()->click();
    QCOMPARE(message(dlg), QString("The disk sr0: scaning has been aborted"));
    QVERIFY(dlg.runButton()->isEnabled());
    QVERIFY(dlg.finishButton()->isEnabled());
    // A load notice that comes late starts nothing.
    rig.insertDisc(dlg, rig.makeDisc("late", 1));
    // Time for a wrongly started scan to show itself; the disc must still not be pending
    // afterwards.
    QTest::qWait(100);
    QVERIFY(!dlg.hasPendingDisc());
    QCOMPARE(message(dlg), QString("The disk sr0: scaning has been aborted"));
}

void TestDiskSetDlg::stopWhileChecking()
{
    Catalogue c;
    Rig rig;
    rig.state.state = 0; // never reported: straight to the check
    rig.drive.trayOpen = false;
    rig.drive.hasDisc = true;
    rig.drive.disc = rig.makeDisc("d", 1);
    // Holds the status request for 300 ms, so that Stop surely falls within the check.
    rig.drive.checkDelayMs = 300;
    CNewDiskSetDlg dlg(&rig.receiver, &rig.drives, nullptr, nullptr, rig.devices);
    dlg.show();
    dlg.runButton()->click();
    // The dialog answers at once although the check is held back, so the waiting does not take
    // place in the window's own thread.
    QCOMPARE(message(dlg), QString("Try to read the disk sr0:"));
    dlg.stopButton()->click();
    QCOMPARE(message(dlg), QString("The disk sr0: scaning has been aborted"));
    QVERIFY(dlg.runButton()->isEnabled());
    QVERIFY(dlg.finishButton()->isEnabled());
    // The check's late answer is ignored: no scan starts.
    QVERIFY(waitFor([&] { return !dlg.isBusy(); }));
    QTest::qWait(50);
    QVERIFY(!dlg.hasPendingDisc());
    QCOMPARE(message(dlg), QString("The disk sr0: scaning has been aborted"));
    // And the next Run goes through.
    rig.drive.checkDelayMs = 0;
    dlg.runButton()->click();
    QVERIFY(rig.waitForPending(dlg));
}

void TestDiskSetDlg::stopWhileScanning()
{
    Catalogue c;
    Rig rig;
    // The disc is in the closed drive and already reported, so Run goes on to reading without a
    // notice from insertDisc.
    rig.state.state = 2;
    rig.drive.trayOpen = false;
    rig.drive.hasDisc = true;
    rig.drive.disc = rig.makeDisc("wide", 1, true);
    CNewDiskSetDlg dlg(&rig.receiver, &rig.drives, nullptr, nullptr, rig.devices);
    dlg.show();
    dlg.runButton()->click();
    // While scanning, the status shows either the opening text or the folder being read, which
    // starts with a slash. Either one proves that the scan is under way.
    QVERIFY(waitFor([&] { return message(dlg) == "Scaning the disk sr0:" || message(dlg).startsWith('/'); }));
    dlg.stopButton()->click();
    // Unlike a stop during loading or checking, this one has two steps: the scan is asked to end,
    // and Run stays disabled until it really has.
    QCOMPARE(message(dlg), QString("The disk sr0: scaning aborting"));
    QVERIFY(!dlg.runButton()->isEnabled());
    QVERIFY(waitFor([&] { return dlg.runButton()->isEnabled(); }));
    QCOMPARE(message(dlg), QString("The disk sr0: scaning has been aborted"));
    QVERIFY(dlg.finishButton()->isEnabled());
    QCOMPARE(dlg.progressBar()->value(), 0);
    QVERIFY(!dlg.hasPendingDisc());
    // Nothing is pending after the abort, so Finish closes the dialog without storing and there is
    // no save to wait for.
    dlg.finishButton()->click();
    QCOMPARE(dlg.disksAdded(), 0);
    QCOMPARE(engine->diskCount(), 0);
}

void TestDiskSetDlg::closingMidScan()
{
    Catalogue c;
    Rig rig;
    rig.state.state = 2;
    rig.drive.trayOpen = false;
    rig.drive.hasDisc = true;
    rig.drive.disc = rig.makeDisc("wide", 1, true);
    CNewDiskSetDlg dlg(&rig.receiver, &rig.drives, nullptr, nullptr, rig.devices);
    // Records that the dialog was really busy when it was closed; without it the test could pass
    // on a scan that had already ended.
    bool wasScanning = false;
    // Set up before exec(), which does not return until the dialog closes. The steps therefore
    // have to run from inside its event loop.
    onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<CNewDiskSetDlg*>(w);
        d->runButton()->click();
        waitFor([&] { return message(*d) == "Scaning the disk sr0:" || message(*d).startsWith('/'); });
        wasScanning = d->isBusy();
        d->close();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    QVERIFY(wasScanning);
    // The scan has to be over when exec() returns, since the dialog and the rig it reads from are
    // destroyed soon after.
    QVERIFY(!dlg.isBusy());
    QCOMPARE(dlg.disksAdded(), 0);
    QCOMPARE(engine->diskCount(), 0);
}

void TestDiskSetDlg::noDiscEjects()
{
    Catalogue c;
    Rig rig;
    rig.state.state = 2;
    rig.drive.trayOpen = false;
    // The state reports a disc but the drive holds none, so the check has to find this out. The
    // tray is then opened for the user to put one in.
    rig.drive.hasDisc = false;
    CNewDiskSetDlg dlg(&rig.receiver, &rig.drives, nullptr, nullptr, rig.devices);
    dlg.show();
    dlg.runButton()->click();
    QVERIFY(waitFor([&] { return dlg.runButton()->isEnabled(); }));
    QCOMPARE(message(dlg), QString("A Disk sr0: not found. Put the disk on the tray and press \"Run\""));
    QVERIFY(waitFor([&] { return rig.drive.trayOpen; }));
    QVERIFY(!dlg.stopButton()->isEnabled());
}

void TestDiskSetDlg::refusedNameKeepsDiscPending_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // A label may hold anything; it must never become a path.
    QTest::newRow("label with a slash") << "../escape/x"
                                        << ""
                                        << "Enter the valid Disk name";
    QTest::newRow("typed reserved name") << "fine"
                                         << "NUL"
                                         << "Enter the valid Disk name";
    QTest::newRow("no name at all") << ""
                                    << ""
                                    << "Enter the valid Disk name";
    // The test stores a disk of this very name first, so a number is needed: 241 characters and "
    // (1)" make 245, which is refused although 241 was accepted.
    QTest::newRow("number makes it too long") << QString(241, QLatin1Char('x')) << ""
                                              << "Enter the valid Disk name";
}

void TestDiskSetDlg::refusedNameKeepsDiscPending()
{
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(QString, message);
    Catalogue c;
    // Present in every row, but it only matters for the row whose label is the same 241
    // characters. It also accounts for the single .db file counted below.
    c.addDisk(QString(241, QLatin1Char('x')));
    Rig rig;
    rig.state.state = 2;
    rig.drive.trayOpen = false;
    rig.drive.hasDisc = true;
    rig.drive.disc = rig.makeDisc("d", 2);
    rig.fileSystem.labels[rig.drive.disc] = label;
    CNewDiskSetDlg dlg(&rig.receiver, &rig.drives, nullptr, nullptr, rig.devices);
    dlg.show();
    dlg.runButton()->click();
    QVERIFY(rig.waitForPending(dlg));
    dlg.nameField()->setText(name);
    dlg.finishButton()->click();
    // A refused name must leave the dialog open with the focus in the name field, ready to be
    // corrected, and the scanned disc untouched.
    QVERIFY(dlg.isVisible());
    // The fetched column hides the function of the same name, hence the leading colons.
    QCOMPARE(::message(dlg), message);
    QVERIFY(dlg.nameField()->hasFocus());
    QVERIFY(dlg.hasPendingDisc());
    QCOMPARE(dlg.disksAdded(), 0);
    QCOMPARE(dlg.totalField()->text(), QString());
    // Run does not move on either.
    dlg.runButton()->click();
    QVERIFY(dlg.hasPendingDisc());
    QVERIFY(dlg.runButton()->isEnabled());
    // Only the disk added at the start has a file, so neither Finish nor Run wrote anything for
    // the refused disc.
    QCOMPARE(QDir(basePath).entryList({"*.db"}, QDir::Files).size(), 1);
    // A good name then stores the very scan.
    dlg.nameField()->setText("Good");
    QVERIFY(clickAndWaitForSave(dlg, dlg.finishButton()));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(rig.receiver.stored, QStringList({"Good"}));
    std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(engine->rootDiskIterator());
    // Two disks are stored by now. The new one must have the 2 files made for the disc, although
    // Run did not read it a second time.
    for (disks->first(); disks->isValid(); disks->next())
        if (disks->current()->name() == "Good")
            QCOMPARE(disks->current()->filesCount(), 2);
}

void TestDiskSetDlg::failedStoreKeepsDiscPending()
{
    Catalogue c;
    Rig rig;
    rig.state.state = 2;
    rig.drive.trayOpen = false;
    rig.drive.hasDisc = true;
    rig.drive.disc = rig.makeDisc("d", 2);
    // The name is acceptable here; it is the receiver that turns the disk down, so the failure
    // comes only after the saving.
    rig.receiver.refuse = true;
    CNewDiskSetDlg dlg(&rig.receiver, &rig.drives, nullptr, nullptr, rig.devices);
    dlg.show();
    dlg.runButton()->click();
    QVERIFY(rig.waitForPending(dlg));
    dlg.nameField()->setText("Kept");
    QString boxText;
    // Has to be armed before the click, because the message box appears while the call below is
    // still waiting.
    acceptNextMessageBox(&boxText, &dlg);
    QVERIFY(clickAndWaitForSave(dlg, dlg.runButton()));
    QCOMPARE(boxText, QString("The disk could not be written to the catalogue."));
    // After a failed store everything must be as before the click: the disc pending, the counters
    // empty, the typed name kept and both buttons usable.
    QVERIFY(dlg.hasPendingDisc());
    QCOMPARE(dlg.disksAdded(), 0);
    QCOMPARE(dlg.totalField()->text(), QString());
    QCOMPARE(dlg.doneField()->text(), QString());
    QCOMPARE(dlg.nameField()->text(), QString("Kept"));
    QVERIFY(dlg.runButton()->isEnabled());
    QVERIFY(dlg.finishButton()->isEnabled());
    rig.receiver.refuse = false;
    // The second try takes the pending disc as it is, without another Run, and must count it once.
    QVERIFY(clickAndWaitForSave(dlg, dlg.finishButton()));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.disksAdded(), 1);
    QCOMPARE(dlg.totalField()->text(), QString("1"));
    QCOMPARE(rig.receiver.stored, QStringList({"Kept"}));
}

void TestDiskSetDlg::unlabelledDiscDoesNotInheritName()
{
    Catalogue c;
    Rig rig;
    const QString first = rig.makeDisc("first", 1);
    rig.fileSystem.labels[first] = "FIRST";
    CNewDiskSetDlg dlg(&rig.receiver, &rig.drives, nullptr, nullptr, rig.devices);
    dlg.show();
    dlg.runButton()->click();
    rig.insertDisc(dlg, first);
    QVERIFY(rig.waitForPending(dlg));
    QCOMPARE(dlg.defaultNameField()->text(), QString("FIRST"));
    rig.discEjected(dlg);
    // Storing the disc also has to clear its label from the dialog, before the next disc has even
    // been put in.
    QVERIFY(clickAndWaitForSave(dlg, dlg.runButton())); // stores FIRST
    QCOMPARE(dlg.defaultNameField()->text(), QString());
    // No label is set for this folder, so the volume reads as unlabelled and the default name must
    // stay empty.
    rig.insertDisc(dlg, rig.makeDisc("second", 1));
    QVERIFY(rig.waitForPending(dlg));
    QCOMPARE(dlg.defaultNameField()->text(), QString());
    // With no name at all the disc stays; it is not stored as a second FIRST.
    dlg.finishButton()->click();
    QVERIFY(dlg.isVisible());
    QCOMPARE(rig.receiver.stored, QStringList({"FIRST"}));
    // A typed name is all that was missing; the same pending disc is then stored.
    dlg.nameField()->setText("SECOND");
    QVERIFY(clickAndWaitForSave(dlg, dlg.finishButton()));
    QCOMPARE(rig.receiver.stored, QStringList({"FIRST", "SECOND"}));
}

void TestDiskSetDlg::unreadableFoldersReported()
{
    // A disc folder that cannot be read is stored empty; the status says how many there were.
    Catalogue c;
    Rig rig;
    const QString disc = rig.makeDisc("damaged", 2);
    // The inner folder can only be found by reading the one above it, so a single refused folder
    // is reported as 1 and not as 2.
    QVERIFY(QDir().mkpath(disc + "/bad/inner"));
    // Encoded in the same way as the paths readFolder() is given, with the closing slash its
    // comparison expects.
    rig.fileSystem.refusedFolder = QFile::encodeName(disc) + "/bad/";
    CNewDiskSetDlg dlg(&rig.receiver, &rig.drives, nullptr, nullptr, rig.devices);
    dlg.show();
    QVERIFY(clickAndWaitForSave(dlg, dlg.runButton()));
    rig.insertDisc(dlg, disc);
    QVERIFY(rig.waitForPending(dlg));
    QCOMPARE(message(dlg),
             QString("Folders that could not be read: 1. Fill the Disk name, change it on the tray "
                     "and press \"Run\""));
}

void TestDiskSetDlg::givingUpSaveKeepsDiscPending_data()
{
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("Stop") << false;
    QTest::newRow("window close") << true;
}

void TestDiskSetDlg::givingUpSaveKeepsDiscPending()
{
    QFETCH(bool, closeWindow);
    Catalogue c;
    Rig rig;
    // Takes the place of the rig's own file system. It is declared after the rig but before the
    // dialog, so the dialog that uses it is destroyed first.
    GeneratedFileSystem disc(100, 999, vdPlatform::IFileSystem::DriveCdRom);
    rig.devices.fileSystem = &disc;
    rig.state.state = 2;
    rig.drive.trayOpen = false;
    rig.drive.hasDisc = true;
    rig.drive.disc = GeneratedFileSystem::root();
    CNewDiskSetDlg dlg(&rig.receiver, &rig.drives, nullptr, nullptr, rig.devices);
    dlg.show();
    dlg.runButton()->click();
    QVERIFY(rig.waitForPending(dlg));
    // A plain click, not clickAndWaitForSave(), because the test has to step in while the save is
    // running.
    dlg.finishButton()->click();
    QVERIFY(dlg.isSaving());
    QCOMPARE(message(dlg), QString("Save the Disk GENERATED"));
    QVERIFY(!dlg.runButton()->isEnabled());
    QVERIFY(!dlg.finishButton()->isEnabled());
    QVERIFY(!dlg.nameField()->isEnabled());
    QVERIFY(dlg.stopButton()->isEnabled());
    // The other buttons and the name field have just been disabled, so the focus must have moved
    // to the one button that still works.
    QCOMPARE(dlg.focusWidget(), dlg.stopButton());
    if (closeWindow)
        dlg.close();
    else
        dlg.stopButton()->click();
    // Giving up is not immediate, so the files may only be counted once the save has ended.
    QVERIFY(waitFor([&] { return !dlg.isSaving(); }));
    // No disk's file; the scan's own stays while the disc is pending, and goes with the dialog.
    QCOMPARE(QDir(basePath).entryList({"*.db"}, QDir::Files), QStringList());
    QCOMPARE(dlg.disksAdded(), 0);
    QVERIFY(rig.receiver.stored.isEmpty());
    // Closing drops the disc along with the dialog, so only the catalogue's own file may remain.
    // After Stop the disc is kept and the test goes on below.
    if (closeWindow) {
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isBusy());
        QCOMPARE(QDir(basePath).entryList(QDir::Files), QStringList({"Verdalo.db_"}));
        return;
    }
    // The scan's file is what a later save starts from, so cancelling must not remove it.
    QCOMPARE(QDir(basePath).entryList({"*.scan.saving"}, QDir::Files).size(), 1);
    QCOMPARE(message(dlg), QString("Saving has been canceled"));
    QVERIFY(dlg.hasPendingDisc());
    QVERIFY(dlg.finishButton()->isEnabled());
    QVERIFY(dlg.nameField()->isEnabled());
    QVERIFY(clickAndWaitForSave(dlg, dlg.finishButton()));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(rig.receiver.stored, QStringList({"GENERATED"}));
    // The second Finish succeeds without another scan. The scan's file is gone, and the disk's
    // file stands beside the catalogue's.
    QCOMPARE(QDir(basePath).entryList(QDir::Files), QStringList({"GENERATED.db", "Verdalo.db_"}));
}

void TestDiskSetDlg::checksumsOfEachDisc()
{
    // Ticked, each disc's files are read after its scan, and its archives looked into; one that
    // cannot be read is listed, and the disc is stored with the checksums of the others.
    Catalogue c;
    // The two flags are global and would carry over into whatever runs next. The guard resets them
    // even when a failing check leaves the function early.
    auto restore = qScopeGuard([] { scanChecksums = scanArchives = false; });
    Rig rig;
    // The disc holds f0, f1, f2 and the archive added below. With f1 made unreadable, 4 files give
    // 3 checksums taken and 1 failure.
    const QString disc = rig.makeDisc("sums", 3);
    writeFile(disc + "/f0", "zero");
    writeFile(disc + "/inner.tar", vdTest::tarArchive({{"deep.txt", "deep"}}));
    rig.fileSystem.unreadableFile = "f1";
    CNewDiskSetDlg dlg(&rig.receiver, &rig.drives, nullptr, nullptr, rig.devices);
    dlg.show();
    QVERIFY(dlg.checksumsBox()->isEnabled());
    dlg.checksumsBox()->setChecked(true);
    dlg.archivesBox()->setChecked(true);
    QVERIFY(clickAndWaitForSave(dlg, dlg.runButton()));
    // Not to be changed while a disc is read.
    QVERIFY(!dlg.checksumsBox()->isEnabled());
    QVERIFY(!dlg.archivesBox()->isEnabled());
    rig.insertDisc(dlg, disc);
    QVERIFY(rig.waitForPending(dlg));
    QCOMPARE(message(dlg), QString("Files that could not be read for their checksums: 1. Fill the Disk name, "
                                   "change it on the tray and press \"Run\""));
    // Found as a child of the dialog by its object name. The test carries on while the box is
    // open, so it must not block the dialog's caller.
    auto* box = dlg.findChild<QMessageBox*>("unreadableFiles");
    QVERIFY(box);
    // One line for each file, with the system's own text for the error that readChecksumIn()
    // returned.
    QCOMPARE(box->detailedText(), QString("f1: ") + QString::fromLocal8Bit(std::strerror(EIO)));
    box->accept();
    // The disc has been read, so the choice may be changed again for the next one.
    QVERIFY(dlg.checksumsBox()->isEnabled());
    dlg.nameField()->setText("Sums");
    QVERIFY(clickAndWaitForSave(dlg, dlg.finishButton()));
    QCOMPARE(rig.receiver.stored, QStringList{"Sums"});
    std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(engine->rootDiskIterator());
    // The catalogue started empty, so the first disk is the one just stored.
    disks->first();
    QVERIFY(disks->isValid());
    const vdEngine::ChecksumSummary summary = engine->checksumSummary(disks->current());
    QCOMPARE(summary.state, vdEngine::ChecksumState::Present);
    QCOMPARE(summary.taken, 3);
    QCOMPARE(summary.unreadable, 1);
    // The archive was looked into as well, in the same read of the disc.
    QVERIFY(engine->hasArchiveEntries(disks->current()));
}

QTEST_MAIN(TestDiskSetDlg)
#include "tst_disksetdlg.moc"
