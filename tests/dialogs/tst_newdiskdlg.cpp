// The new disk dialog over real folders: its states, the Save checks in order, the stored source
// path, closing or cancelling while a scan runs, and a large disk saved on a worker while the
// window goes on.
#include "dialogs/CNewDiskDlg.h"
#include "tests/TarBytes.h"
#include "tests/dialogs/DialogFixtures.h"
#include "tests/dialogs/GeneratedFileSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSettings>
#include <QTextEdit>

using namespace dialogtest;
using vdEngine::IDiskItem;

// Drives CNewDiskDlg from a scan to a Save, a refusal or a cancel, with a Catalogue object made
// first in each test and the disk item taken from the shared engine. Small cases scan real
// temporary folders; cases that need bulk, unreadable folders or unreadable files hand the dialog
// a GeneratedFileSystem instead. Most tests go through scanAndWait and then press Save, and
// without a store function the test itself may add the accepted disk to the engine. Each _data
// function supplies the rows for the test of the same name, which runs once per row. Tests that
// tick the checksum or archive box also touch the globals scanChecksums and scanArchives, so a
// scope guard puts those back.
class TestNewDiskDlg : public QObject
{
    Q_OBJECT

private slots:
    void opensReady();
    void emptyScanAreaIsRefused();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void storesScannedPathAndTree();
    void scanCancelKeepsSaveOff();
    void closingMidScanStopsIt_data();
    void closingMidScanStopsIt();
    void failedStoreKeepsDialogOpen();
    void largeScanIsWrittenAsItRuns();
    void unreadableFoldersReported_data();
    void unreadableFoldersReported();
    void givingUpSaveLeavesNothing_data();
    void givingUpSaveLeavesNothing();
    void checksumsWhenTicked_data();
    void checksumsWhenTicked();
    void archivesWhenTicked_data();
    void archivesWhenTicked();
    void tickIsRemembered_data();
    void tickIsRemembered();
    void unreadableFilesListedAfterScan();
};

namespace {

// Creates the folder with any missing parents, then file0.txt, file1.txt and so on, four bytes
// each. Calling it for a subfolder and then for its parent builds a nested tree.
void makeFiles(const QString& folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QFile f(folder + QStringLiteral("/file%1.txt").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write("data");
    }
}

// A tree wide enough that a scan is still running right after it started.
void makeWideTree(const QString& folder)
{
    // Each turn makes three nested folders, so the tree holds 1200 folders and no files.
    for (int i = 0; i < 400; ++i)
        QDir().mkpath(folder + QStringLiteral("/d%1/e/f").arg(i));
}

// Waits for two things, the end of the scan and an enabled Scan button, so that callers look at a
// dialog that has finished reacting. If the click starts no scan, both hold at once; callers
// therefore check the status line or the Save button as well.
bool scanAndWait(CNewDiskDlg& dlg, const QString& path)
{
    dlg.addScanArea(path);
    dlg.scanButton()->click();
    return waitFor([&] { return !dlg.isScanning() && dlg.scanButton()->isEnabled(); });
}

} // namespace

void TestNewDiskDlg::opensReady()
{
    Catalogue c;
    IDiskItem* disk = engine->createDisk();
    CNewDiskDlg dlg("Group", disk);
    QCOMPARE(dlg.windowTitle(), QString("New Disk"));
    QVERIFY(dlg.windowFlags() & Qt::Tool);
    QCOMPARE(dlg.statusBar()->currentMessage(), QString("READY"));
    QVERIFY(!dlg.statusBar()->isSizeGripEnabled());
    QVERIFY(dlg.scanButton()->isEnabled());
    QVERIFY(!dlg.scanCancelButton()->isEnabled());
    QVERIFY(!dlg.saveButton()->isEnabled());
    QVERIFY(dlg.pickButton()->isEnabled());
    // Compared with the machine's own list rather than a fixed number, so the test holds with no
    // optical drive mounted as well as with several.
    QCOMPARE(dlg.scanAreaBox()->count(), CNewDiskDlg::opticalMountPoints().size());
    QVERIFY(!dlg.scanAreaBox()->isEditable());
}

void TestNewDiskDlg::emptyScanAreaIsRefused()
{
    Catalogue c;
    CNewDiskDlg dlg("Group", engine->createDisk());
    // The box may already list mounted discs, so it is emptied first; otherwise the click could
    // start a real scan.
    dlg.scanAreaBox()->clear();
    dlg.scanButton()->click();
    QVERIFY(!dlg.isScanning());
    QCOMPARE(dlg.statusBar()->currentMessage(), QString("Choose a drive or a folder to scan first"));
    QVERIFY(dlg.scanButton()->isEnabled());
    QVERIFY(!dlg.saveButton()->isEnabled());
}

void TestNewDiskDlg::saveChecksInOrder_data()
{
    QTest::addColumn<bool>("emptyFolder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("toolTip");
    // The part shared by both invalid-name tool tips. It has to be a QString, because the rows
    // below append it to a plain literal with +.
    const QString invalidTail = "</b> is incorrent. Symbols <pre> &lt;, &gt;, :, \", /, \\, |, ?, * </pre> "
                                "and special device name are dinied";
    // An empty scan is refused first, whatever the name.
    QTest::newRow("empty disk, empty name") << true << ""
                                            << "Insert a disc with data"
                                            << "This is an empty disk ";
    // LPT1 is refused for its own sake in a later row; here the empty scan must win over it.
    QTest::newRow("empty disk, bad name") << true << "LPT1"
                                          << "Insert a disc with data"
                                          << "This is an empty disk ";
    QTest::newRow("empty name") << false << ""
                                << "Enter the valid Disk name"
                                << "This field must be filled ";
    QTest::newRow("LPT1") << false << "LPT1"
                          << "Enter the valid Disk name"
                          << "The Disk name <b> LPT1" + invalidTail;
    QTest::newRow("colon, also taken") << false << "Ta:ken"
                                       << "Enter the valid Disk name"
                                       << "The Disk name <b> Ta:ken" + invalidTail;
    QTest::newRow("catalogued") << false << "Taken"
                                << "Enter the valid Disk name"
                                << "Disk with the name <b> Taken</b> already exists";
    // The path of the stray file is known only once the test has its Catalogue, so %1 stands in
    // for it until then.
    QTest::newRow("stray file in Base") << false << "Stray"
                                        << "Enter the valid Disk name"
                                        << "The file <b>%1</b> is in the way of this disk's content file";
    // An empty message marks the row in which Save must succeed.
    QTest::newRow("free") << false << "Fresh"
                          << ""
                          << "";
}

void TestNewDiskDlg::saveChecksInOrder()
{
    QFETCH(bool, emptyFolder);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, toolTip);
    Catalogue c;
    c.addDisk("Taken");
    // Every row gets this file, not just the one named Stray, so the other rows also show that it
    // blocks no name but its own.
    QFile stray(c.contentPath("Stray"));
    // Only one row carries the marker, and QString::arg logs a warning when there is nothing to
    // replace.
    if (toolTip.contains("%1"))
        toolTip = toolTip.arg(stray.fileName());
    QVERIFY(stray.open(QIODevice::WriteOnly));
    stray.close();
    QTemporaryDir source;
    const QString folder = source.path() + "/Source";
    QVERIFY(QDir().mkpath(folder));
    // For an empty disk the folder exists but has nothing in it, so the scan itself completes and
    // only Save refuses.
    if (!emptyFolder)
        makeFiles(folder, 3);
    IDiskItem* disk = engine->createDisk();
    CNewDiskDlg dlg("Group", disk);
    // The dialog has to be shown, since the refusal checks below ask for visibility and keyboard
    // focus.
    dlg.show();
    QVERIFY(scanAndWait(dlg, folder));
    QCOMPARE(dlg.statusBar()->currentMessage(), QString("Scaning has been completed"));
    QVERIFY(dlg.saveButton()->isEnabled());
    QCOMPARE(dlg.progressBar()->value(), dlg.progressBar()->maximum());
    // The empty field got the folder's name.
    QCOMPARE(dlg.nameField()->text(), QString("Source"));
    dlg.nameField()->setText(name);
    dlg.saveButton()->click();
    // No store function was passed, so the result is checked straight after the click without
    // waiting for a save.
    if (message.isEmpty()) {
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(disk->name(), name);
        return;
    }
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.statusBar()->currentMessage(), message);
    QCOMPARE(QToolTip::text(), toolTip);
    QVERIFY(dlg.nameField()->hasFocus());
    // A refused Save must not touch the disk item: its name is still empty even though the field
    // holds the rejected one.
    QCOMPARE(disk->name(), QString());
    QVERIFY(dlg.saveButton()->isEnabled());
}

void TestNewDiskDlg::storesScannedPathAndTree()
{
    Catalogue c;
    QTemporaryDir source;
    // Two files in A/sub and one in A give the 3 files expected below. The only folder counted is
    // sub; the scanned folder A is not one of its own entries.
    makeFiles(source.path() + "/A/sub", 2);
    makeFiles(source.path() + "/A", 1);
    IDiskItem* disk = engine->createDisk();
    CNewDiskDlg dlg("Group", disk);
    dlg.show();
    // Typed before the scan, because the scan fills the name field only when it is empty.
    dlg.nameField()->setText("Typed");
    QVERIFY(scanAndWait(dlg, source.path() + "/A"));
    QCOMPARE(dlg.nameField()->text(), QString("Typed")); // a typed name is kept
    // Another entry chosen after the scan does not become the source.
    dlg.addScanArea(source.path());
    QTest::keyClicks(dlg.commentField(), "a comment");
    dlg.saveButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(disk->sourcePath(), source.path() + "/A");
    QCOMPARE(disk->note(), QString("a comment"));
    QCOMPARE(disk->foldersCount(), 1);
    QCOMPARE(disk->filesCount(), 3);
    // This dialog had no store function, so the accepted disk is not in the catalogue yet. Adding
    // it here shows that the dialog left it in a state the engine takes; a result of zero or more
    // means success.
    QVERIFY(engine->addDisk(nullptr, disk) >= 0);
}

void TestNewDiskDlg::scanCancelKeepsSaveOff()
{
    Catalogue c;
    QTemporaryDir source;
    // The tree must be large enough that the scan cannot be over before Cancel is pressed, or the
    // button states below would be those of a finished scan.
    makeWideTree(source.path());
    CNewDiskDlg dlg("Group", engine->createDisk());
    dlg.show();
    dlg.addScanArea(source.path());
    dlg.scanButton()->click();
    QVERIFY(!dlg.scanButton()->isEnabled());
    QVERIFY(dlg.scanCancelButton()->isEnabled());
    QVERIFY(!dlg.pickButton()->isEnabled());
    QVERIFY(!dlg.scanAreaBox()->isEnabled());
    dlg.scanCancelButton()->click();
    // This is the state in between: the stop has been asked for, but the dialog has not yet
    // reported the end. The final message is checked only after the wait below.
    QCOMPARE(dlg.statusBar()->currentMessage(), QString("Canceling"));
    QVERIFY(!dlg.scanCancelButton()->isEnabled());
    QVERIFY(waitFor([&] { return dlg.scanButton()->isEnabled(); }));
    QCOMPARE(dlg.statusBar()->currentMessage(), QString("Scaning has been canceled"));
    QVERIFY(!dlg.saveButton()->isEnabled());
    QCOMPARE(dlg.progressBar()->value(), 0);
    QVERIFY(dlg.pickButton()->isEnabled());
}

void TestNewDiskDlg::closingMidScanStopsIt_data()
{
    // The number picks the way of closing in the test: 0 clicks Cancel, 1 sends Escape, and any
    // other value calls close().
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel button") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("window close") << 2;
}

void TestNewDiskDlg::closingMidScanStopsIt()
{
    QFETCH(int, how);
    Catalogue c;
    QTemporaryDir source;
    makeWideTree(source.path());
    // Made on the heap and deleted at the end, after exec() has returned and the scan state has
    // been read from it.
    auto* dlg = new CNewDiskDlg("Group", engine->createDisk());
    dlg->addScanArea(source.path());
    bool wasScanning = false;
    // Set up before exec(), which does not return until the dialog closes. The callback starts the
    // scan and closes the dialog in one go, so the scan has no chance to finish in between.
    onNextModal([how, &wasScanning](QWidget* w) {
        auto* d = qobject_cast<CNewDiskDlg*>(w);
        d->scanButton()->click();
        wasScanning = d->isScanning();
        if (how == 0)
            d->cancelButton()->click();
        else if (how == 1)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->close();
    });
    QCOMPARE(dlg->exec(), int(QDialog::Rejected));
    // Stopped and waited for: nothing runs on once the dialog has closed.
    QVERIFY(wasScanning);
    QVERIFY(!dlg->isScanning());
    delete dlg;
}

void TestNewDiskDlg::failedStoreKeepsDialogOpen()
{
    Catalogue c;
    QTemporaryDir source;
    makeFiles(source.path() + "/S", 2);
    IDiskItem* disk = engine->createDisk();
    bool refuse = true;
    int calls = 0;
    // While refuse is set, the && stops before addDisk, so the engine is not asked at all and the
    // first failure leaves no trace there. The counter later proves one call per Save.
    CNewDiskDlg dlg("Group", disk, nullptr, [&](IDiskItem* d) {
        ++calls;
        return !refuse && engine->addDisk(nullptr, d) >= 0;
    });
    dlg.show();
    QVERIFY(scanAndWait(dlg, source.path() + "/S"));
    QString boxText;
    // Arranged before the click because the box appears during the save, and the box's text is
    // collected for the check that follows.
    acceptNextMessageBox(&boxText, &dlg);
    QVERIFY(clickAndWaitForSave(dlg, dlg.saveButton()));
    QCOMPARE(boxText, QString("The disk could not be written to the catalogue."));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.nameField()->text(), QString("S"));
    // The second Save runs without another scan, so it shows that a failed store keeps both the
    // scanned tree and the name.
    refuse = false;
    QVERIFY(clickAndWaitForSave(dlg, dlg.saveButton()));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(calls, 2);
    QCOMPARE(disk->filesCount(), 2);
    QVERIFY(QFileInfo::exists(c.contentPath("S")));
}

namespace {

// The files of the Base folder: the catalogue, the content files and anything staged.
QStringList baseFiles()
{
    // Sorted by name, so a test can compare the whole list and notice any extra file as well as a
    // missing one.
    return QDir(basePath).entryList(QDir::Files, QDir::Name);
}

// Stores a disk at the top level of the catalogue, nullptr being no parent group. A negative
// result from addDisk becomes false, which the dialog treats as a failed store.
StoreDisk storeAtRoot()
{
    return [](IDiskItem* d) { return engine->addDisk(nullptr, d) >= 0; };
}

} // namespace

void TestNewDiskDlg::largeScanIsWrittenAsItRuns()
{
    Catalogue c;
    // 200 folders with 999 files each: 200 * (999 + 1) = 200000 entries, of which 199800 are
    // files.
    GeneratedFileSystem tree(200, 999);
    QCOMPARE(tree.entries(), 200000);
    IDiskItem* disk = engine->createDisk();
    CNewDiskDlg dlg("Group", disk, nullptr, storeAtRoot(), &tree);
    dlg.show();

    // What the event loop sees while the scan writes its rows: its timer's turns.
    int turnsWhileScanning = 0;
    QTimer timer;
    timer.setInterval(2);
    connect(&timer, &QTimer::timeout, [&] {
        if (dlg.isScanning())
            ++turnsWhileScanning;
    });
    timer.start();
    QVERIFY(scanAndWait(dlg, GeneratedFileSystem::root()));
    timer.stop();
    QVERIFY2(turnsWhileScanning >= 10, qPrintable(QString::number(turnsWhileScanning)));
    // The rows are in the scan's own file already, before Save.
    const QStringList scanFiles = QDir(basePath).entryList({"*.scan.saving"}, QDir::Files);
    QCOMPARE(scanFiles.size(), 1);
    // More than 4 MiB before Save means the bulk of the rows has reached the disk, not just the
    // start of a new file.
    QVERIFY(QFileInfo(basePath + scanFiles.first()).size() > 4 * 1024 * 1024);

    dlg.nameField()->setText("Large");
    QVERIFY(clickAndWaitForSave(dlg, dlg.saveButton()));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Row and file, and nothing staged left behind; the catalogue reads it back after a restart.
    QCOMPARE(baseFiles(), QStringList({"Large.db", "Verdalo.db_"}));
    // Reopening makes the counts below come from the stored files rather than from the objects the
    // dialog filled.
    c.reopen();
    QCOMPARE(fixtures::namesOf(engine->rootDiskIterator()), QStringList({"Large"}));
    // The caller owns the iterator, hence the unique_ptr, and first() has to come before
    // current().
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(engine->rootDiskIterator());
    disks->first();
    QCOMPARE(disks->current()->foldersCount(), 200);
    QCOMPARE(disks->current()->filesCount(), 199800);
    // The last file of the last folder. Indexes start at zero: 199 full folders * 999 + 998 =
    // 199799, which is file_000998.dat.
    QCOMPARE(engine->fileAt(disks->current(), 199799)->name(), QString("file_000998.dat"));
}

void TestNewDiskDlg::unreadableFoldersReported_data()
{
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << 0 << "Scaning has been completed";
    QTest::newRow("one") << 1 << "Scaning has been completed; folders that could not be read: 1";
    // The tree has five folders, so in this row not one of them can be read, and the scan still
    // counts as completed.
    QTest::newRow("all") << 5 << "Scaning has been completed; folders that could not be read: 5";
}

void TestNewDiskDlg::unreadableFoldersReported()
{
    QFETCH(int, unreadable);
    QFETCH(QString, message);
    Catalogue c;
    GeneratedFileSystem tree(5, 3);
    // Set before the scan starts, since the dialog reads the tree through this object.
    tree.unreadableFolders = unreadable;
    IDiskItem* disk = engine->createDisk();
    CNewDiskDlg dlg("Group", disk, nullptr, storeAtRoot(), &tree);
    dlg.show();
    QVERIFY(scanAndWait(dlg, GeneratedFileSystem::root()));
    QCOMPARE(dlg.statusBar()->currentMessage(), message);
    // The folders are still there to save, empty.
    QVERIFY(dlg.saveButton()->isEnabled());
}

void TestNewDiskDlg::givingUpSaveLeavesNothing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("scan row's Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("window close") << 2;
}

void TestNewDiskDlg::givingUpSaveLeavesNothing()
{
    QFETCH(int, how);
    Catalogue c;
    // 100 folders of 999 files give 99900 files, enough for the save to be still running when it
    // is given up.
    GeneratedFileSystem tree(100, 999);
    IDiskItem* disk = engine->createDisk();
    CNewDiskDlg dlg("Group", disk, nullptr, storeAtRoot(), &tree);
    dlg.show();
    QVERIFY(scanAndWait(dlg, GeneratedFileSystem::root()));
    // Clicked directly instead of through clickAndWaitForSave, because the test has to get control
    // back in the middle of the save.
    dlg.saveButton()->click();
    QVERIFY(dlg.isSaving());
    // The scan row's Cancel button also serves a running save. It only stops the save, while
    // Escape and close() end the dialog as well.
    if (how == 0)
        dlg.scanCancelButton()->click();
    else if (how == 1)
        QTest::keyClick(&dlg, Qt::Key_Escape);
    else
        dlg.close();
    QVERIFY(waitFor([&] { return !dlg.isSaving(); }));
    // No disk's file: only the scan's own, which the dialog keeps for another Save.
    QCOMPARE(QDir(basePath).entryList({"*.db"}, QDir::Files), QStringList());
    QCOMPARE(QDir(basePath).entryList({"*.scan.saving"}, QDir::Files).size(), 1);
    // Giving up must leave no row in the catalogue either, not just no content file.
    QCOMPARE(engine->diskCount(), 0);
    if (how != 0) {
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // Given up, as the main window does once the dialog is closed: nothing is left.
        engine->dropScan(disk);
        QCOMPARE(baseFiles(), QStringList({"Verdalo.db_"}));
        return;
    }
    // Cancelled, the dialog keeps its scan; the next Save stores it.
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.statusBar()->currentMessage(), QString("Saving has been canceled"));
    QVERIFY(dlg.saveButton()->isEnabled());
    QVERIFY(dlg.nameField()->isEnabled());
    QCOMPARE(dlg.focusWidget(), dlg.nameField());
    // Unlike right after a scan, the Scan button is off here, while Save and the name field can be
    // used again.
    QVERIFY(!dlg.scanButton()->isEnabled());
    QCOMPARE(dlg.progressBar()->value(), 0);
    QVERIFY(clickAndWaitForSave(dlg, dlg.saveButton()));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // No name was typed in this test, so the content file takes the name that the scan put in the
    // empty field.
    QCOMPARE(baseFiles(), QStringList({"GENERATED.db", "Verdalo.db_"}));
    QCOMPARE(disk->filesCount(), 99900);
}

void TestNewDiskDlg::checksumsWhenTicked_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("ticked") << true;
    QTest::newRow("not ticked") << false;
}

void TestNewDiskDlg::checksumsWhenTicked()
{
    QFETCH(bool, ticked);
    Catalogue c;
    // A failed QCOMPARE or QVERIFY returns from the test at once, so the reset sits in a guard
    // that runs on every way out. Otherwise the tick would carry over into later tests.
    auto restore = qScopeGuard([] { scanChecksums = false; });
    QTemporaryDir source;
    makeFiles(source.path() + "/A/sub", 2);
    makeFiles(source.path() + "/A", 1);
    IDiskItem* disk = engine->createDisk();
    CNewDiskDlg dlg("Group", disk, nullptr, storeAtRoot());
    dlg.show();
    dlg.checksumsBox()->setChecked(ticked);
    QVERIFY(scanAndWait(dlg, source.path() + "/A"));
    QCOMPARE(dlg.statusBar()->currentMessage(), QString("Scaning has been completed"));
    // The box with the list of unreadable files is found by its object name; with all files
    // readable it must not exist at all.
    QVERIFY(!dlg.findChild<QMessageBox*>("unreadableFiles"));
    dlg.nameField()->setText("Sums");
    dlg.saveButton()->click();
    QVERIFY(waitFor([&] { return dlg.result() == QDialog::Accepted; }));
    const vdEngine::ChecksumSummary summary = engine->checksumSummary(disk);
    QCOMPARE(summary.state, ticked ? vdEngine::ChecksumState::Present : vdEngine::ChecksumState::None);
    // Two files in A/sub and one in A, so three sums when ticked. Unticked, the state is None and
    // the count zero.
    QCOMPARE(summary.taken, ticked ? 3 : 0);
    QCOMPARE(summary.unreadable, 0);
}

void TestNewDiskDlg::archivesWhenTicked_data()
{
    // The same two rows, ticked and not ticked. Qt Test finds a data function by the test's name,
    // so this test needs one of its own.
    checksumsWhenTicked_data();
}

void TestNewDiskDlg::archivesWhenTicked()
{
    QFETCH(bool, ticked);
    Catalogue c;
    auto restore = qScopeGuard([] { scanArchives = false; });
    QTemporaryDir source;
    QVERIFY(QDir().mkpath(source.path() + "/A"));
    QFile tar(source.path() + "/A/photos.tar");
    // The archive holds a single entry two levels deep, with no separate entry for the folder
    // 2019. The top level read back below must still show 2019, so the folder is derived from the
    // entry's path.
    const QByteArray bytes = vdTest::tarArchive({{"2019/IMG_1.jpg", "jpeg"}});
    QVERIFY(tar.open(QIODevice::WriteOnly) && tar.write(bytes) == bytes.size());
    tar.close();
    IDiskItem* disk = engine->createDisk();
    CNewDiskDlg dlg("Group", disk, nullptr, storeAtRoot());
    dlg.show();
    dlg.archivesBox()->setChecked(ticked);
    QVERIFY(scanAndWait(dlg, source.path() + "/A"));
    dlg.nameField()->setText("Inside");
    dlg.saveButton()->click();
    QVERIFY(waitFor([&] { return dlg.result() == QDialog::Accepted; }));
    QCOMPARE(engine->hasArchiveEntries(disk), ticked);
    QStringList top;
    // The archive is the only file scanned, hence index 0, and -1 asks for the top level inside
    // it.
    for (vdEngine::IArchiveEntryItem* entry : engine->archiveLevel(disk, 0, -1))
        top << entry->name();
    QCOMPARE(top, ticked ? QStringList{"2019"} : QStringList{});
}

void TestNewDiskDlg::tickIsRemembered_data()
{
    QTest::addColumn<bool>("archives");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("checksums") << false << "State/Checksums"
                               << "Checksums of all files";
    QTest::newRow("archives") << true << "State/Archives"
                              << "Look inside archives";
}

void TestNewDiskDlg::tickIsRemembered()
{
    QFETCH(bool, archives);
    QFETCH(QString, key);
    QFETCH(QString, text);
    Catalogue c;
    auto restore = qScopeGuard([] { scanChecksums = scanArchives = false; });
    // Both start unticked whatever earlier tests left behind, since a new dialog takes its ticks
    // from these globals.
    scanChecksums = scanArchives = false;
    // The same test body serves both boxes: box is the one under test, other is the one that must
    // not change with it.
    auto box = [archives](CNewDiskDlg& dlg) { return archives ? dlg.archivesBox() : dlg.checksumsBox(); };
    auto other = [archives](CNewDiskDlg& dlg) { return archives ? dlg.checksumsBox() : dlg.archivesBox(); };
    {
        // The first dialog lives only in this block, so the tick seen in the next one can only
        // come from what was remembered, not from a shared widget. It is never accepted, so
        // ticking alone must be enough.
        CNewDiskDlg dlg("Group", engine->createDisk());
        QVERIFY(!box(dlg)->isChecked());
        QVERIFY(box(dlg)->isEnabled());
        QCOMPARE(box(dlg)->text(), text);
        box(dlg)->setChecked(true);
    }
    // Written at once, so that it holds however the program ends; the other tick stays off.
    QSettings settings(dataPath + "Verdalo.ini", QSettings::IniFormat);
    QCOMPARE(settings.value(key).toBool(), true);
    CNewDiskDlg again("Group", engine->createDisk());
    QVERIFY(box(again)->isChecked());
    QVERIFY(!other(again)->isChecked());
    box(again)->setChecked(false);
    // The settings object has already loaded the file, so it has to be synchronised before it can
    // be relied on to show the change.
    settings.sync();
    QCOMPARE(settings.value(key).toBool(), false);
}

void TestNewDiskDlg::unreadableFilesListedAfterScan()
{
    // The generated tree has no files on the disk to read: every one is unreadable, listed with
    // the system's reason, and the disk can still be saved.
    Catalogue c;
    auto restore = qScopeGuard([] { scanChecksums = false; });
    // Two folders of two files each give the 4 unreadable files counted in the status line, the
    // box and the summary.
    GeneratedFileSystem tree(2, 2);
    IDiskItem* disk = engine->createDisk();
    CNewDiskDlg dlg("Group", disk, nullptr, storeAtRoot(), &tree);
    dlg.show();
    dlg.checksumsBox()->setChecked(true);
    QVERIFY(scanAndWait(dlg, GeneratedFileSystem::root()));
    QCOMPARE(dlg.statusBar()->currentMessage(),
             QString("Scaning has been completed; files that could not be read for their checksums: 4"));
    auto* box = dlg.findChild<QMessageBox*>("unreadableFiles");
    QVERIFY(box);
    // The box is open while the test goes on, so it does not block the dialog's caller; accept()
    // below closes it.
    QVERIFY(box->isVisible());
    QVERIFY2(box->text().startsWith("4 files could not be read"), qPrintable(box->text()));
    // One line per file and no trailing line break, which would make a fifth, empty part.
    QCOMPARE(box->detailedText().split('\n').size(), 4);
    QVERIFY2(box->detailedText().startsWith("folder_000000/file_000000.dat: No such file or directory"),
             qPrintable(box->detailedText()));
    box->accept();
    QVERIFY(dlg.saveButton()->isEnabled());
    dlg.nameField()->setText("Generated");
    dlg.saveButton()->click();
    QVERIFY(waitFor([&] { return dlg.result() == QDialog::Accepted; }));
    const vdEngine::ChecksumSummary summary = engine->checksumSummary(disk);
    // Present says that checksums were asked for in this scan, not that there are any: here none
    // was taken and all 4 failed.
    QCOMPARE(summary.state, vdEngine::ChecksumState::Present);
    QCOMPARE(summary.taken, 0);
    QCOMPARE(summary.unreadable, 4);
}

QTEST_MAIN(TestNewDiskDlg)
#include "tst_newdiskdlg.moc"
