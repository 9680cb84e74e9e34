// The saved files create dialog over a real catalogue and a real folder: its states, the progress
// by disk, repeated runs, Stop, closing while it works, and reopening.
#include "dialogs/CSavedFilesCreateDlg.h"
#include "engine/IComparer.h"
#include "tests/dialogs/DialogFixtures.h"

#include <QComboBox>
#include <QProgressBar>

using namespace dialogtest;

// Takes the dialog from Ready through Listing and ReadyToCompare to Comparing and Done, with the
// engine's comparer doing the work. chooseFolder and the run button start that work and return
// before it ends, so the tests wait for a state before reading results. The file list and the
// comparison stay with the comparer, which outlives the dialogs, so a second dialog on it
// continues from there. The expected numbers come from the helpers: makeFolder writes two files of
// five bytes, and addDisks catalogues a match for one of them.
class TestSavedFilesDlg : public QObject
{
    Q_OBJECT

private slots:
    void listCompareAndReopen();
    void stopIsNotDone();
    void closingWhileComparing();
    void folderWithoutFiles();
    void sameNameFoldersReplaceEachOther();
};

namespace {

// Shared by the real files and the catalogued ones, so copy.txt agrees with its catalogue entry in
// name, time and size, which is 5 bytes on both sides.
const QDateTime stamp = QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9));

// A folder with copy.txt (catalogued on disk C) and new.txt (nowhere).
void makeFolder(const QString& path)
{
    QDir().mkpath(path);
    for (const QString& name : {QStringLiteral("copy.txt"), QStringLiteral("new.txt")}) {
        QFile f(path + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("12345");
        // Written out first, or closing the file would stamp it again.
        QVERIFY(f.flush());
        QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
}

void addDisks(Catalogue& c, int count)
{
    // Index 2, DiskC, gets copy.txt and the others get other.txt. A count below 3 would leave
    // copy.txt without a match and raise the unmatched number from 1 to 2.
    for (int i = 0; i < count; ++i)
        c.addDisk(QStringLiteral("Disk%1").arg(QChar('A' + i)),
                  {fixtures::folder("f", {fixtures::file(i == 2 ? "copy.txt" : "other.txt", 5, stamp)})});
}

bool waitForState(CSavedFilesCreateDlg& dlg, int state)
{
    // A state that already holds ends the wait at once. Callers therefore depend on chooseFolder
    // and the run button leaving the old state before they return.
    return waitFor([&] { return dlg.dialogState() == state; });
}

} // namespace

void TestSavedFilesDlg::listCompareAndReopen()
{
    Catalogue c;
    addDisks(c, 4);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Photos";
    makeFolder(folder);
    vdEngine::IComparer* comparer = engine->comparer();
    {
        CSavedFilesCreateDlg dlg(comparer);
        dlg.show();
        QCOMPARE(dlg.dialogState(), int(CSavedFilesCreateDlg::Ready));
        QCOMPARE(dlg.stateLabel()->text(), QString("READY"));
        QVERIFY(!dlg.runButton()->isEnabled());
        QVERIFY(!dlg.acceptButton()->isEnabled());
        // A title of its own: an untitled window would show the program's file name.
        QCOMPARE(dlg.windowTitle(), QString("Saved Files"));

        dlg.chooseFolder(folder);
        QCOMPARE(dlg.dialogState(), int(CSavedFilesCreateDlg::Listing));
        QVERIFY(!dlg.pickButton()->isEnabled());
        QVERIFY(dlg.stopButton()->isEnabled());
        QVERIFY(waitForState(dlg, CSavedFilesCreateDlg::ReadyToCompare));
        QCOMPARE(dlg.stateLabel()->text(), QString("Ready to compare  "));
        QCOMPARE(dlg.infoLabel()->text(), folderSummaryText(2, 10));
        QCOMPARE(dlg.folderBox()->currentText(), QString("Photos"));
        QCOMPARE(dlg.pathField()->text(), folder);
        QVERIFY(dlg.runButton()->isEnabled());

        QList<QPair<QString, int>> progress;
        // Expects the label and bar to show the disk already when this lambda runs. Slots run in
        // the order they were connected, so connecting after the dialog is built matters. With dlg
        // as context, the connection ends with the dialog while the comparer lives on.
        connect(comparer, &vdEngine::IComparer::sig_nextDisk, &dlg, [&] {
            progress.append({dlg.infoLabel()->text(), dlg.progressBar()->value()});
        });
        QList<int> unmatched;
        for (int run = 0; run < 2; ++run) {
            progress.clear();
            dlg.runButton()->click();
            QCOMPARE(dlg.stateLabel()->text(), QString("Comparing"));
            QVERIFY(!dlg.acceptButton()->isEnabled());
            QVERIFY(waitForState(dlg, CSavedFilesCreateDlg::Done));
            // One signal per disk, the bar rising by 100 / 4 = 25 each time. progress is cleared
            // before a run, so leftovers of the first cannot show up in the second.
            QCOMPARE(progress, (QList<QPair<QString, int>>{{"Disk <b>1</b> of <b>4</b>", 25},
                                                           {"Disk <b>2</b> of <b>4</b>", 50},
                                                           {"Disk <b>3</b> of <b>4</b>", 75},
                                                           {"Disk <b>4</b> of <b>4</b>", 100}}));
            QCOMPARE(dlg.stateLabel()->text(), QString("DONE"));
            // Two files with 10 bytes in total, of which one, new.txt with 5 bytes, is on no disk.
            QCOMPARE(dlg.infoLabel()->text(), comparisonSummaryText(2, 10, 1, 5));
            QVERIFY(dlg.acceptButton()->isEnabled());
            // The second run finds the same copies, not twice as many.
            int copies = 0;
            for (int i = 0; i < comparer->entryCount(); ++i)
                copies += comparer->entry(i)->itemCount();
            QCOMPARE(copies, 1);
            unmatched.append(comparer->unmatchedCount());
        }
        QCOMPARE(unmatched, QList<int>({1, 1}));
        dlg.acceptButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    // Opened again: the previous folder and result, Accept at once.
    CSavedFilesCreateDlg again(comparer);
    // No waiting here: the new dialog takes its state from the comparer while it is being
    // constructed.
    QCOMPARE(again.dialogState(), int(CSavedFilesCreateDlg::Done));
    QCOMPARE(again.folderBox()->currentText(), QString("Photos"));
    QCOMPARE(again.pathField()->text(), folder);
    QVERIFY(again.acceptButton()->isEnabled());
    // Choosing the folder already listed changes nothing.
    again.chooseFolder(folder);
    QCOMPARE(again.dialogState(), int(CSavedFilesCreateDlg::Done));
}

void TestSavedFilesDlg::stopIsNotDone()
{
    Catalogue c;
    // Many disks make the run long enough for Stop to arrive before it ends.
    addDisks(c, 40);
    QTemporaryDir dir;
    makeFolder(dir.path() + "/F");
    vdEngine::IComparer* comparer = engine->comparer();
    CSavedFilesCreateDlg dlg(comparer);
    dlg.show();
    dlg.chooseFolder(dir.path() + "/F");
    QVERIFY(waitForState(dlg, CSavedFilesCreateDlg::ReadyToCompare));
    dlg.runButton()->click();
    dlg.stopButton()->click();
    // Waits for both sides, as the comparer can have stopped before the dialog has reacted to it.
    // Checking just one could read the labels too early.
    QVERIFY(waitFor(
        [&] { return !comparer->isRunning() && dlg.dialogState() != CSavedFilesCreateDlg::Comparing; }));
    QCOMPARE(dlg.dialogState(), int(CSavedFilesCreateDlg::ReadyToCompare));
    QCOMPARE(dlg.stateLabel()->text(), QString("Stopped"));
    QVERIFY(!dlg.acceptButton()->isEnabled());
    QVERIFY(dlg.runButton()->isEnabled());
    // The folder listing survives the stop, so the next run needs no new listing.
    QCOMPARE(comparer->state(), int(vdEngine::IComparer::Listed));
    // Ready to run again, and that run is a whole one.
    dlg.runButton()->click();
    QVERIFY(waitForState(dlg, CSavedFilesCreateDlg::Done));
    QVERIFY(dlg.acceptButton()->isEnabled());
    QCOMPARE(comparer->unmatchedCount(), 1);
}

void TestSavedFilesDlg::closingWhileComparing()
{
    Catalogue c;
    addDisks(c, 40);
    QTemporaryDir dir;
    makeFolder(dir.path() + "/F");
    vdEngine::IComparer* comparer = engine->comparer();
    {
        auto dlg = std::make_unique<CSavedFilesCreateDlg>(comparer);
        dlg->chooseFolder(dir.path() + "/F");
        QVERIFY(waitForState(*dlg, CSavedFilesCreateDlg::ReadyToCompare));
        // exec blocks, so the handler is set up beforehand. It starts a comparison inside the
        // running dialog and presses Escape, which QDialog turns into reject.
        onNextModal([](QWidget* w) {
            auto* d = qobject_cast<CSavedFilesCreateDlg*>(w);
            d->runButton()->click();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(dlg->exec(), int(QDialog::Rejected));
        // The comparison has ended by the time exec returns, so the dialog can be destroyed
        // without work still running for it.
        QVERIFY(!comparer->isRunning());
    }
    QCOMPARE(comparer->state(), int(vdEngine::IComparer::Listed));
    CSavedFilesCreateDlg again(comparer);
    // The dialog offers the folder listed earlier without chooseFolder. The interrupted comparison
    // does not count as a result, otherwise the state would be Done.
    QCOMPARE(again.dialogState(), int(CSavedFilesCreateDlg::ReadyToCompare));
    again.runButton()->click();
    QVERIFY(waitForState(again, CSavedFilesCreateDlg::Done));
    QCOMPARE(again.infoLabel()->text(), comparisonSummaryText(2, 10, 1, 5));
}

void TestSavedFilesDlg::folderWithoutFiles()
{
    Catalogue c;
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("Empty/sub"));
    CSavedFilesCreateDlg dlg(engine->comparer());
    dlg.chooseFolder(dir.path() + "/Empty");
    // Ready is also the state before the choice. The wait has meaning because chooseFolder moves
    // to Listing before it returns.
    QVERIFY(waitFor([&] { return dlg.dialogState() == CSavedFilesCreateDlg::Ready; }));
    QCOMPARE(dlg.infoLabel()->text(), QString("No files found"));
    QVERIFY(!dlg.runButton()->isEnabled());
    QVERIFY(!dlg.folderBox()->isEnabled());
    QCOMPARE(engine->comparer()->state(), int(vdEngine::IComparer::Empty));
}

void TestSavedFilesDlg::sameNameFoldersReplaceEachOther()
{
    Catalogue c;
    QTemporaryDir dir;
    makeFolder(dir.path() + "/A/Photos");
    makeFolder(dir.path() + "/B/Photos");
    makeFolder(dir.path() + "/Other");
    CSavedFilesCreateDlg dlg(engine->comparer());
    // The list has the latest folder first: Photos from A, then Other and Photos, then Photos from
    // B and Other. B's Photos replaces A's because the last part of the path is the same.
    for (const char* sub : {"/A/Photos", "/Other", "/B/Photos"}) {
        dlg.chooseFolder(dir.path() + sub);
        QVERIFY(waitForState(dlg, CSavedFilesCreateDlg::ReadyToCompare));
    }
    QCOMPARE(dlg.folderBox()->count(), 2);
    QCOMPARE(dlg.folderBox()->itemText(0), QString("Photos"));
    // The text shows the folder name alone; the full path is in the item data and tells which
    // Photos it is.
    QCOMPARE(dlg.folderBox()->itemData(0).toString(), dir.path() + "/B/Photos");
    // Choosing an entry of the list lists that folder.
    dlg.folderBox()->setCurrentIndex(1);
    QCOMPARE(engine->comparer()->folder(), dir.path() + "/Other");
    QVERIFY(waitForState(dlg, CSavedFilesCreateDlg::ReadyToCompare));
    // Choosing Other from the list moves it to the front, just as a newly picked folder would be.
    QCOMPARE(dlg.folderBox()->itemText(0), QString("Other"));
}

QTEST_MAIN(TestSavedFilesDlg)
#include "tst_savedfilesdlg.moc"
