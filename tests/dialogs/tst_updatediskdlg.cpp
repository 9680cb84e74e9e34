// The Update Disk dialog over real folders: the scan on its worker, the differences with their
// counts, filter and CSV export, the notes of removed items with their tick boxes, and the tick
// another disc needs before Accept.
#include "DialogFixtures.h"

#include "acquisition/CFolderScaner.h"
#include "dialogs/CUpdateDiskDlg.h"
#include "engine/IDiskSaver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>

using namespace dialogtest;

namespace {

// Stores a real temporary folder as a disk, changes the folder, opens the update dialog on both
// and checks what it reports and writes. Building the dialog starts the scan, so each test first
// waits for its end and only then works the controls. The dialogs are not shown or run with
// exec(): buttons are clicked directly and visibility is asked with isVisibleTo(). Accept writes
// the new state into the stored disk, while reject() leaves it as it was. Folder times are set by
// hand, because adding or removing an entry moves them to the current time.
void setFolderTime(const QString& path, qint64 seconds)
{
    // The first entry is the access time, the second the modification time, both in whole seconds.
    const timespec when[2] = {{seconds, 0}, {seconds, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), when, 0), 0);
}

// The filters hide rows instead of removing them, so hidden ones are skipped. Each result is the
// change and the path, such as "Removed top.bin".
QStringList shownPaths(QTreeWidget* list)
{
    QStringList paths;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (!list->topLevelItem(i)->isHidden())
            paths << list->topLevelItem(i)->text(0) + " " + list->topLevelItem(i)->text(1);
    }
    return paths;
}

} // namespace

// Each test has its own catalogue and folder. The dialog is declared after them and so is
// destroyed first, while its disk still exists.
class TestUpdateDiskDlg : public QObject
{
    Q_OBJECT

private slots:
    void differencesFilterAndNotes_data();
    void differencesFilterAndNotes();
    void exportWritesTheShownRows();
    void otherDiscNeedsATick();
    void upToDateDiskSaysSo();
    void checksumsStayWithTheDisk_data();
    void checksumsStayWithTheDisk();

private:
    // A folder with docs/a.txt, docs/b.txt and top.bin, stored as the disk "Disk" with a note on
    // each file; then b.txt and top.bin go and new.txt comes.
    vdEngine::IDiskItem* prepare(Catalogue& c, const QTemporaryDir& dir);
};

// The order matters: the folder is stored and its notes saved before anything in it changes.
// Returns null when the scan gave no disk, so callers check the result first.
vdEngine::IDiskItem* TestUpdateDiskDlg::prepare(Catalogue&, const QTemporaryDir& dir)
{
    const QString root = dir.path();
    QDir().mkpath(root + "/docs");
    writeFile(root + "/docs/a.txt", "a");
    writeFile(root + "/docs/b.txt", "bb");
    writeFile(root + "/top.bin", "ttt");
    // Comes after the files are written, since each new entry would move the time again.
    setFolderTime(root + "/docs", 1600000000);
    vdEngine::IDiskItem* disk = addScanned("Disk", root);
    if (!disk)
        return nullptr;
    disk->setNote("mine");
    engine->saveNoteOfDisk(disk);
    for (int id = 0; id < disk->filesCount(); ++id) {
        vdEngine::IFileItem* file = engine->fileAt(disk, id);
        file->setNote("about " + file->name());
        // The note is set on the item first and then saved by id, so that it is in the catalogue
        // before the update.
        engine->saveFileNote(disk, id);
    }
    QFile::remove(root + "/docs/b.txt");
    QFile::remove(root + "/top.bin");
    writeFile(root + "/docs/new.txt", "n");
    // 60 seconds past the stored time and set after the last change in docs, so that docs/ itself
    // is sure to count as changed.
    setFolderTime(root + "/docs", 1600000060);
    return disk;
}

void TestUpdateDiskDlg::differencesFilterAndNotes_data()
{
    QTest::addColumn<bool>("keepNotes");
    QTest::newRow("notes ticked") << true;
    QTest::newRow("notes unticked") << false;
}

void TestUpdateDiskDlg::differencesFilterAndNotes()
{
    QFETCH(bool, keepNotes);
    Catalogue c;
    QTemporaryDir dir;
    vdEngine::IDiskItem* disk = prepare(c, dir);
    QVERIFY(disk);

    CUpdateDiskDlg dlg(disk, dir.path());
    // Accept is enabled once the scan is done, so it serves as the signal for its end.
    QVERIFY(waitFor([&] { return dlg.acceptButton()->isEnabled(); }));
    QVERIFY(!dlg.scanCancelButton()->isEnabled());

    // One row for each difference, in the order of the paths; a.txt is absent because it did not
    // change.
    const QStringList all = shownPaths(dlg.list());
    // The folder's own time moved with its entries.
    QCOMPARE(all,
             (QStringList{"Changed docs/", "Removed docs/b.txt", "Added docs/new.txt", "Removed top.bin"}));
    QVERIFY2(dlg.countsLabel()->text().contains("Added: folders 0, files 1"),
             qPrintable(dlg.countsLabel()->text()));
    QVERIFY(dlg.countsLabel()->text().contains("Removed: folders 0, files 2"));
    QVERIFY(dlg.countsLabel()->text().contains("Changed: folders 1, files 0"));

    dlg.kindFilter()->setCurrentIndex(2); // removed
    QCOMPARE(shownPaths(dlg.list()), (QStringList{"Removed docs/b.txt", "Removed top.bin"}));
    // The path filter ignores case and works together with the kind filter: of the two removed
    // files only docs/b.txt is left.
    dlg.pathFilter()->setText("DOCS");
    QCOMPARE(shownPaths(dlg.list()), QStringList{"Removed docs/b.txt"});
    dlg.kindFilter()->setCurrentIndex(0);
    dlg.pathFilter()->clear();
    QCOMPARE(shownPaths(dlg.list()), all);

    QCOMPARE(dlg.notesList()->count(), 2);
    QCOMPARE(dlg.notesList()->item(0)->text(), QStringLiteral("docs/b.txt: about b.txt"));
    // Notes of removed files start ticked, so they are kept unless the user unticks them.
    QCOMPARE(dlg.notesList()->item(1)->checkState(), Qt::Checked);
    if (!keepNotes)
        dlg.notesList()->item(1)->setCheckState(Qt::Unchecked);
    QVERIFY(!dlg.confirmBox()->isVisibleTo(&dlg));

    dlg.acceptButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Each ticked note becomes a line "path: note" after the disk's own note; the unticked one of
    // top.bin is left out.
    const QString expectedNote = keepNotes
                                     ? QStringLiteral("mine\ndocs/b.txt: about b.txt\ntop.bin: about top.bin")
                                     : QStringLiteral("mine\ndocs/b.txt: about b.txt");
    QCOMPARE(disk->note(), expectedNote);
    QCOMPARE(disk->filesCount(), 2);
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(engine->rootDiskIterator());
    disks->first();
    // Fetched again after reopening, so the checks below see what was saved and not the object the
    // dialog changed.
    disk = disks->current();
    QCOMPARE(disk->note(), expectedNote);
    QStringList notes;
    for (int id = 0; id < disk->filesCount(); ++id)
        notes << engine->fileAt(disk, id)->name() + "=" + engine->fileAt(disk, id)->note();
    // Sorted, so the check does not depend on the order of the ids. The file that stayed keeps its
    // note and the new one has none.
    notes.sort();
    QCOMPARE(notes, (QStringList{"a.txt=about a.txt", "new.txt="}));
}

void TestUpdateDiskDlg::exportWritesTheShownRows()
{
    Catalogue c;
    QTemporaryDir dir;
    vdEngine::IDiskItem* disk = prepare(c, dir);
    QVERIFY(disk);
    CUpdateDiskDlg dlg(disk, dir.path());
    QVERIFY(waitFor([&] { return dlg.acceptButton()->isEnabled(); }));
    // Row 2 shows removed items only, which leaves two rows to export.
    dlg.kindFilter()->setCurrentIndex(2);
    QTemporaryDir out;
    QString error;
    QVERIFY(dlg.exportCsv(out.filePath("list.csv"), &error));
    QFile csv(out.filePath("list.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.value(0),
             QByteArray("change,kind,path,size before,size after,modified before,modified after\r"));
    // The size before is 2, from "bb"; the size after is empty because the file is gone.
    QVERIFY(lines.value(1).startsWith("removed,file,docs/b.txt,2,,"));
    QVERIFY(lines.value(2).startsWith("removed,file,top.bin,3,,"));
    // The header, two rows and the empty piece behind the last line break make 4.
    QCOMPARE(lines.size(), 4); // the last line ends the file
    // A folder that cannot take the file: the reason comes back.
    QVERIFY(!dlg.exportCsv(out.filePath("missing/list.csv"), &error));
    QVERIFY(!error.isEmpty());
    dlg.reject();
}

void TestUpdateDiskDlg::otherDiscNeedsATick()
{
    Catalogue c;
    QTemporaryDir dir;
    vdEngine::IDiskItem* disk = prepare(c, dir);
    QVERIFY(disk);
    // The disk was read from a disc; the folder has no serial.
    static_cast<vdEngine::DiskItem*>(disk)->vdBase::vdDiskData::serial = QStringLiteral("a4c01f3");
    CUpdateDiskDlg dlg(disk, dir.path());
    // Accept stays disabled in this case, so the end of the scan is read from the dialog's state
    // instead.
    QVERIFY(waitFor([&] { return !dlg.isScanning() && !dlg.differences().isEmpty(); }));
    QVERIFY(dlg.warningLabel()->isVisibleTo(&dlg));
    QVERIFY2(dlg.warningLabel()->text().contains("another disc") &&
                 dlg.warningLabel()->text().contains("a4c01f3"),
             qPrintable(dlg.warningLabel()->text()));
    QVERIFY(!dlg.acceptButton()->isEnabled());
    // A click on a disabled button does nothing, so the result stays 0.
    dlg.acceptButton()->click();
    QCOMPARE(dlg.result(), 0);
    dlg.confirmBox()->setChecked(true);
    QVERIFY(dlg.acceptButton()->isEnabled());
    dlg.confirmBox()->setChecked(false);
    QVERIFY(!dlg.acceptButton()->isEnabled());
    dlg.reject();
    // Still the three files stored by prepare().
    QCOMPARE(disk->filesCount(), 3); // nothing was written
}

void TestUpdateDiskDlg::upToDateDiskSaysSo()
{
    Catalogue c;
    QTemporaryDir dir;
    writeFile(dir.filePath("same.txt"), "s");
    // Nothing changes after this scan, so the list must be empty; Accept is enabled all the same.
    vdEngine::IDiskItem* disk = addScanned("Same", dir.path());
    QVERIFY(disk);
    CUpdateDiskDlg dlg(disk, dir.path());
    QVERIFY(waitFor([&] { return dlg.acceptButton()->isEnabled(); }));
    QCOMPARE(dlg.list()->topLevelItemCount(), 0);
    QVERIFY(dlg.countsLabel()->text().contains("up to date"));
    QVERIFY(!dlg.notesList()->isVisibleTo(&dlg));
    dlg.reject();
}

void TestUpdateDiskDlg::checksumsStayWithTheDisk_data()
{
    QTest::addColumn<bool>("had");
    QTest::newRow("a disk with checksums") << true;
    QTest::newRow("a disk without") << false;
}

// One file is stored with or without checksums and a second one added, so the update meets both a
// known and a new file.
void TestUpdateDiskDlg::checksumsStayWithTheDisk()
{
    // The update reads every file again for a disk that has checksums, and none for one without.
    QFETCH(bool, had);
    Catalogue c;
    QTemporaryDir dir;
    writeFile(dir.filePath("old.txt"), "old");
    // The last argument decides whether checksums are taken while the folder is stored.
    vdEngine::IDiskItem* disk = addScanned("Sums", dir.path(), had);
    QVERIFY(disk);
    QCOMPARE(engine->checksumSummary(disk).taken, had ? 1 : 0);
    writeFile(dir.filePath("new.txt"), "new");
    CUpdateDiskDlg dlg(disk, dir.path());
    QVERIFY(waitFor([&] { return dlg.acceptButton()->isEnabled(); }));
    dlg.acceptButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const vdEngine::ChecksumSummary summary = engine->checksumSummary(disk);
    QCOMPARE(summary.state, had ? vdEngine::ChecksumState::Present : vdEngine::ChecksumState::None);
    // Both old.txt and new.txt are counted after the update; a disk stored without checksums stays
    // at 0.
    QCOMPARE(summary.taken, had ? 2 : 0);
}

QTEST_MAIN(TestUpdateDiskDlg)
#include "tst_updatediskdlg.moc"
