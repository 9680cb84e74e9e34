// The window's Export commands: a disk page's folder (with or without its sub-folders), the whole
// disk and the search results, written through the save dialog or directly, and a refused target.
#include "engine/CsvExport.h"
#include "shell/MainWindow.h"
#include "tests/shell/CsvReader.h"
#include "tests/shell/ShellFixtures.h"
#include "views/CDiskPage.h"
#include "views/CSearchPage.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QTimer>

using namespace fixtures;

namespace {

// Drives the window's CSV export and reads the written file back with parseCsv to compare paths
// and columns. A test makes its ShellCatalogue first, fills it through the fixtures' engine, then
// makes the window and opens a page, since what canExport allows depends on the page shown. Being
// declared before the window, the catalogue also outlives it. Two tests meet a modal dialog, and
// they queue a timer beforehand because the call that opens the dialog doesn't return until it is
// closed. The language and the export detail setting are globals shared by the tests.
std::unique_ptr<MainWindow> makeWindow()
{
    // Set before the window is built. The tests compare English messages, such as the one in
    // refusedTarget.
    uiLanguage = 1;
    DriveSource source;
    // Replaces the start of the media monitor with a stub that leaves the monitor untouched and
    // answers false.
    source.startMonitor = [](vdPlatform::MediaMonitor&) { return false; };
    return std::make_unique<MainWindow>(source);
}

// The path column of every data row, in file order.
QStringList pathsIn(const QString& file)
{
    // Problems come back as a marker in the list, so the caller's comparison fails and shows the
    // reason in place of the paths.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {"<no file>"};
    // takeFirst both checks and removes the header, leaving the data rows. The seven names must
    // match exactly, so this helper suits exports without the media detail columns.
    QList<QStringList> rows = parseCsv(f.readAll());
    if (rows.isEmpty() ||
        rows.takeFirst() != QStringList{"disk", "path", "name", "kind", "size", "modified", "note"})
        return {"<no header>"};
    QStringList paths;
    for (const QStringList& row : rows)
        paths << row.value(1);
    return paths;
}

// The sizes add up to 7 (4 + 2 + 1). The comma in the file name and the comma and line break in
// the note are there to make the CSV need quoting.
vdEngine::IDiskItem* addSampleDisk()
{
    return addDisk(
        *engine, nullptr, "Sample",
        {folder("Docs", {folder("Deep", {file("d.txt", 4)}), withNote(file("a,1.txt", 2), "line\nnote, p")}),
         file("top.txt", 1)});
}

} // namespace

class TestWindowExport : public QObject
{
    Q_OBJECT

private slots:
    void diskScopes_data();
    void diskScopes();
    void searchResults();
    void throughTheSaveDialog();
    void refusedTarget();
    void mediaDetailsTick();
};

void TestWindowExport::diskScopes_data()
{
    // A folder export lists direct children; the tree export puts each folder's content right
    // behind it. The last row shows that the disk scope ignores which folder is open.
    QTest::addColumn<int>("scope");
    QTest::addColumn<bool>("inDocs"); // the page shows Docs rather than the disk's root
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("folder") << int(MainWindow::ExportFolder) << true
                            << QStringList{"Docs/Deep", "Docs/a,1.txt"};
    QTest::newRow("folder with sub-folders") << int(MainWindow::ExportFolderTree) << true
                                             << QStringList{"Docs/Deep", "Docs/Deep/d.txt", "Docs/a,1.txt"};
    QTest::newRow("root folder") << int(MainWindow::ExportFolder) << false << QStringList{"Docs", "top.txt"};
    QTest::newRow("whole disk from a folder")
        << int(MainWindow::ExportDisk) << true
        << QStringList{"Docs", "Docs/Deep", "Docs/Deep/d.txt", "Docs/a,1.txt", "top.txt"};
}

void TestWindowExport::diskScopes()
{
    QFETCH(int, scope);
    QFETCH(bool, inDocs);
    QFETCH(QStringList, paths);
    ShellCatalogue cat;
    vdEngine::IDiskItem* disk = addSampleDisk();
    QVERIFY(disk);
    auto window = makeWindow();
    const auto exportScope = MainWindow::ExportScope(scope);
    QVERIFY(!window->canExport(exportScope)); // the start page has nothing to export
    window->openDisk(disk);
    if (inDocs) {
        // -1 stands for the root as parent, so this finds Docs, the sole folder there.
        const int docs = engine->folderFirstFolder(disk, -1);
        window->diskPage()->showDiskContent(disk, docs, nullptr);
        QCOMPARE(window->diskPage()->currentFolder(), docs);
    }
    QVERIFY(window->canExport(exportScope));
    // With a disk page shown, the search scope stays unavailable; searchResults checks the
    // opposite case.
    QVERIFY(!window->canExport(MainWindow::ExportSearchResults));
    const QString target = cat.dir.path() + "/out.csv";
    QVERIFY(window->exportToCsv(exportScope, target));
    QCOMPARE(pathsIn(target), paths);
    QVERIFY(window->statusText().contains("out.csv"));
}

void TestWindowExport::searchResults()
{
    ShellCatalogue cat;
    vdEngine::IDiskItem* disk = addSampleDisk();
    QVERIFY(disk);
    auto window = makeWindow();
    window->showSearch(QString());
    window->searchPage()->searchText("p");
    // Hits: the disk "Sample", the folder "Deep", the file "top.txt" and "a,1.txt" by its note.
    QTRY_COMPARE(window->searchPage()->list()->model()->rowCount(), 4);
    // The row count can reach four while the search is still running, so its end is awaited
    // separately before exporting.
    QTRY_VERIFY(!window->searchPage()->isSearching());
    QVERIFY(window->canExport(MainWindow::ExportSearchResults));
    QVERIFY(!window->canExport(MainWindow::ExportDisk));
    const QString target = cat.dir.path() + "/hits.csv";
    QVERIFY(window->exportToCsv(MainWindow::ExportSearchResults, target));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<QStringList> rows = parseCsv(f.readAll());
    QCOMPARE(rows.size(), 5);
    rows.removeFirst();
    // Sorting by path makes the checks independent of the order of the hits. Capitals sort before
    // small letters, so the order is "", "Docs/Deep", "Docs/a,1.txt", "top.txt".
    std::sort(rows.begin(), rows.end(),
              [](const QStringList& a, const QStringList& b) { return a[1] < b[1]; });
    // The disk itself has an empty path, and its size is the sum of its files. The slice leaves
    // out the date and the note.
    QCOMPARE(rows[0].mid(0, 5), (QStringList{"Sample", "", "Sample", "disk", "7"}));
    QCOMPARE(rows[1].mid(0, 5), (QStringList{"Sample", "Docs/Deep", "Deep", "folder", "4"}));
    // Compared in full: the comma in the name and the line break in the note have to survive
    // writing and parsing.
    QCOMPARE(rows[2], (QStringList{"Sample", "Docs/a,1.txt", "a,1.txt", "file", "2", "", "line\nnote, p"}));
    QCOMPARE(rows[3].mid(0, 5), (QStringList{"Sample", "top.txt", "top.txt", "file", "1"}));
}

void TestWindowExport::throughTheSaveDialog()
{
    ShellCatalogue cat;
    vdEngine::IDiskItem* disk = addSampleDisk();
    QVERIFY(disk);
    auto window = makeWindow();
    window->show();
    window->openDisk(disk);
    // The name is typed without its ending: the dialog adds ".csv".
    const QString typed = cat.dir.path() + "/typed";
    // Stays false if the export ran without showing a dialog.
    bool seen = false;
    QString offered;
    // Looks for the dialog every 10 ms until it is up. It is a std::function captured by reference
    // so that it can schedule itself again.
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, answer);
            return;
        }
        seen = true;
        offered = dialog->selectedFiles().value(0);
        dialog->selectFile(typed);
        // accept is protected in QFileDialog but public in QDialog. As it is virtual, the cast
        // changes the access and not the function that runs.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, which checks the name
    };
    // Must be queued before the trigger, which blocks in the dialog's own event loop; the timer
    // fires inside that loop.
    QTimer::singleShot(0, answer);
    window->exportAction(MainWindow::ExportDisk)->trigger();
    QVERIFY(seen);
    // The suggested name is made from the disk's name.
    QVERIFY2(offered.endsWith("/Sample.csv"), qPrintable(offered));
    QCOMPARE(pathsIn(typed + ".csv"),
             (QStringList{"Docs", "Docs/Deep", "Docs/Deep/d.txt", "Docs/a,1.txt", "top.txt"}));
}

void TestWindowExport::refusedTarget()
{
    ShellCatalogue cat;
    vdEngine::IDiskItem* disk = addSampleDisk();
    QVERIFY(disk);
    auto window = makeWindow();
    window->openDisk(disk);
    QString shown;
    // The same polling as for the save dialog, here for the message box. If no box came, shown
    // would stay empty and the check of its text would fail.
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, answer);
            return;
        }
        shown = box->text();
        box->accept();
    };
    QTimer::singleShot(0, answer);
    // The folders in between don't exist, so the file can't be created.
    const QString target = cat.dir.path() + "/no/such/folder/x.csv";
    QVERIFY(!window->exportToCsv(MainWindow::ExportDisk, target));
    QVERIFY2(shown.startsWith("The list could not be written to"), qPrintable(shown));
    QVERIFY(!QFile::exists(target));
}

// The menu's tick adds the media detail columns to a disk's export, and is remembered.
void TestWindowExport::mediaDetailsTick()
{
    ShellCatalogue cat;
    // A process-wide setting, cleared so that the tick starts unchecked whichever test ran before.
    exportDetails = false;
    vdBase::MediaContent media;
    vdBase::vdMediaData photo;
    // Belongs to the first file fed, a.jpg; b.txt gets no details, which gives the export a row of
    // each sort.
    photo.fileId = 0;
    photo.kind = 1;
    photo.width = 640;
    media.details = {photo};
    vdEngine::IDiskItem* disk = engine->createDisk();
    vdEngine::IDiskSaver* saver = engine->createStreamingSaver();
    // The files are fed and the media data handed over before applyScan takes the saver; the disk
    // joins the catalogue last.
    feed(saver, {file("a.jpg", 5), file("b.txt", 1)});
    saver->setMedia(media);
    disk->setName("Photos");
    engine->applyScan(disk, &saver);
    QVERIFY(engine->addDisk(nullptr, disk) >= 0);
    auto window = makeWindow();
    window->openDisk(disk);
    QAction* tick = window->exportDetailsAction();
    QVERIFY(tick && tick->isCheckable() && !tick->isChecked());
    const QString target = cat.dir.path() + "/out.csv";
    // Opens the file anew at each call, so it sees the latest export. An empty file gives an empty
    // header instead of a failed access.
    auto header = [&target] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? parseCsv(f.readAll()).value(0) : QStringList{"<no file>"};
    };
    QVERIFY(window->exportToCsv(MainWindow::ExportDisk, target));
    QCOMPARE(header().size(), 7);

    tick->setChecked(true);
    QVERIFY(window->exportToCsv(MainWindow::ExportDisk, target));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = parseCsv(f.readAll());
    QCOMPARE(rows.size(), 3);
    const QStringList columns = rows.at(0);
    // The detail columns follow the seven basic ones, which keep their places.
    QCOMPARE(columns.mid(7), vdEngine::CsvExport::detailHeader());
    QCOMPARE(rows.at(1).value(columns.indexOf("media")), QString("photo"));
    QCOMPARE(rows.at(1).value(columns.indexOf("width")), QString("640"));
    QCOMPARE(rows.at(2).value(columns.indexOf("media")), QString());
    // value() also returns an empty text for a cell that isn't there, so the check above can't
    // tell an empty cell from a short row. This one can.
    QCOMPARE(rows.at(2).size(), columns.size());

    // Remembered for the next start.
    QSettings settings(cat.dir.path() + "/Verdalo.ini", QSettings::IniFormat);
    // Read from the settings file itself, while the window is still open: ticking the entry is
    // enough to store it.
    QCOMPARE(settings.value("State/ExportDetails").toBool(), true);
    exportDetails = false;
}

// Widgets and modal dialogs need a QApplication, which this macro provides.
QTEST_MAIN(TestWindowExport)
#include "tst_windowexport.moc"
