// CSV lines: RFC 4180 quoting at both ends of what a field may hold, and the rows of a disk part in
// tree order with their paths.
#include "EngineFixtures.h"
#include "SearchEvents.h"

#include "engine/CsvExport.h"
#include "engine/CsvExporter.h"
#include "storage/SqliteHandle.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace fixtures;

// Each private slot is run by Qt Test as a case of its own, and a slot with a _data partner runs
// once per row of that table. The static CsvExport functions are driven through a QBuffer, so
// exact bytes can be compared. CsvExporter is started as a thread writing a real file, and its
// results are read only after wait() has returned. Each disk test builds its own Catalogue, so no
// disks are shared between cases.
class TestCsvExport : public QObject
{
    Q_OBJECT

private slots:
    void field_data();
    void field();
    void line();
    void diskPart_data();
    void diskPart();
    void cancelAndRefusedWrite();
    void unreadableContentFile_data();
    void unreadableContentFile();
    void exporterWritesWholeOrNothing();
    void exporterRefusedByAFullDisk();
    void exporterBuildsHitRows();
    void entryHitRows();
    void detailFields_data();
    void detailFields();
    void detailColumnsOfADisk_data();
    void detailColumnsOfADisk();
    void detailsOfAnUnreadableMediaTable();
};

// Quoting is tested from both sides: values that must be quoted, and near misses that must stay
// bare. A field that gains needless quotes fails here just as one that lacks them.
void TestCsvExport::field_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // An empty text gives no bytes at all, not a pair of quotes.
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("plain") << "report.txt" << QByteArray("report.txt");
    // One quote becomes four: the opening one, the quote doubled, and the closing one.
    QTest::newRow("only a quote") << "\"" << QByteArray("\"\"\"\"");
    // Quotes inside force quotes around the whole field and are each doubled, so 8 characters
    // become 12 bytes.
    QTest::newRow("quotes inside") << "say \"hi\"" << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("comma") << "a,b" << QByteArray("\"a,b\"");
    QTest::newRow("only a comma") << "," << QByteArray("\",\"");
    // Line breaks are kept as they are inside the quotes, neither escaped nor turned into CR LF. A
    // reader that splits on bare line ends would therefore cut such a row in two.
    QTest::newRow("LF") << "a\nb" << QByteArray("\"a\nb\"");
    QTest::newRow("CR") << "a\rb" << QByteArray("\"a\rb\"");
    QTest::newRow("CR LF at the end") << "a\r\n" << QByteArray("\"a\r\n\"");
    // A blank at either end forces quotes, although it is no separator. The row "space and tab
    // inside" below shows that the same characters between letters do not.
    QTest::newRow("leading space") << " a" << QByteArray("\" a\"");
    QTest::newRow("trailing space") << "a " << QByteArray("\"a \"");
    QTest::newRow("only a space") << " " << QByteArray("\" \"");
    QTest::newRow("trailing tab") << "a\t" << QByteArray("\"a\t\"");
    QTest::newRow("space and tab inside") << "a b\tc" << QByteArray("a b\tc");
    // Only the comma separates fields, so a semicolon is ordinary text.
    QTest::newRow("semicolon") << "a;b" << QByteArray("a;b");
    QTest::newRow("non-ASCII as UTF-8")
        << QString::fromUtf8("Данные ё") << QString::fromUtf8("Данные ё").toUtf8();
}

void TestCsvExport::field()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(vdEngine::CsvExport::field(text), expected);
}

void TestCsvExport::line()
{
    // The header is compared byte for byte, including its CR LF, so renaming or moving a column
    // fails here at once.
    QCOMPARE(vdEngine::CsvExport::header(), QByteArray("disk,path,name,kind,size,modified,note\r\n"));
    vdEngine::CsvRow row;
    row.disk = "Backup, 2020";
    row.path = "Docs/a.txt";
    row.name = "a.txt";
    row.kind = "file";
    row.size = 5000000000LL; // beyond 32 bits
    row.modified = QDateTime(QDate(2020, 9, 13), QTime(12, 26, 40));
    row.note = "two\nlines";
    // Only the disk and the note are quoted, one for its comma and the other for its line feed.
    // The date is written to the second with no zone, and the size in full digits.
    QCOMPARE(vdEngine::CsvExport::line(row),
             QByteArray(
                 "\"Backup, 2020\",Docs/a.txt,a.txt,file,5000000000,2020-09-13T12:26:40,\"two\nlines\"\r\n"));
    // A default row still has all seven columns, hence six commas. The size is written as 0 rather
    // than left blank, while an unset date leaves its column empty.
    row = vdEngine::CsvRow();
    QCOMPARE(vdEngine::CsvExport::line(row), QByteArray(",,,,0,,\r\n"));
}

// The expected lists fix the order: at each level folders come first, each followed at once by its
// own contents, and then the files of that level.
void TestCsvExport::diskPart_data()
{
    QTest::addColumn<QString>("start"); // folder path to start from, empty for the root
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<QStringList>("expected"); // "kind path" per row, in order
    QTest::newRow("whole disk") << "" << true
                                << QStringList{"folder A",     "folder A/A1", "file A/A1/deep.txt",
                                               "file A/a.txt", "folder B",    "file B/b.txt",
                                               "file top.txt"};
    QTest::newRow("root level only") << "" << false << QStringList{"folder A", "folder B", "file top.txt"};
    // The starting folder gets no row of its own, yet paths still begin at the disk's root: A1 is
    // listed as A/A1, not as A1.
    QTest::newRow("a folder with its sub-folders")
        << "A" << true << QStringList{"folder A/A1", "file A/A1/deep.txt", "file A/a.txt"};
    // Without recursion the sub-folder A1 still has its row, but nothing inside it is listed.
    QTest::newRow("a folder only") << "A" << false << QStringList{"folder A/A1", "file A/a.txt"};
    QTest::newRow("deepest folder") << "A/A1" << true << QStringList{"file A/A1/deep.txt"};
}

void TestCsvExport::diskPart()
{
    QFETCH(QString, start);
    QFETCH(bool, recursive);
    QFETCH(QStringList, expected);
    Catalogue c;
    // Only deep.txt gets this date. It is checked below with leading zeros in month, day and time.
    const QDateTime when(QDate(2021, 1, 2), QTime(3, 4, 5));
    vdEngine::IDiskItem* disk =
        addDisk(*c.engine, nullptr, "Disk",
                {folder("A", {folder("A1", {file("deep.txt", 7, when)}), file("a.txt", 3)}),
                 folder("B", {withNote(file("b.txt", 4), "note, with comma")}), file("top.txt", 1)});
    QVERIFY(disk);

    // Folder ids are scan positions, breadth first: A 0, B 1, A1 2.
    vdEngine::CsvDiskPart part = vdEngine::CsvExport::diskPart(disk,
                                                               start.isEmpty() ? -1
                                                               : start == "A"  ? 0
                                                                               : 2,
                                                               recursive);
    QCOMPARE(part.diskName, QString("Disk"));
    // The name to show is changed apart from the disk the part refers to. The rows must carry the
    // new name while the content is still found.
    part.diskName = "Shown name";

    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    QList<qint64> progress;
    QVERIFY(vdEngine::CsvExport::writeDisk(*c.base, part, &out, nullptr,
                                           [&](qint64 done, qint64) { progress.append(done); }));
    QVERIFY(!progress.isEmpty());
    // Progress counts rows, and the last call reports them all: 7 for the whole disk, 1 for the
    // deepest folder.
    QCOMPARE(progress.last(), qint64(expected.size()));
    // Splitting at line feeds works because no field in this tree holds one. Each piece keeps its
    // CR, which is checked and cut off in the loop.
    QList<QByteArray> lines = out.data().split('\n');
    QCOMPARE(lines.takeLast(), QByteArray()); // the last line ends too
    QStringList got;
    for (const QByteArray& l : lines) {
        QVERIFY(l.endsWith('\r'));
        // No field here needs quotes but the note, which is last.
        const QList<QByteArray> f = l.chopped(1).split(',');
        // The note of b.txt contains a comma, so this plain split breaks it into extra pieces.
        // They come after the sixth field, so the indexes used here stay right.
        QCOMPARE(f.at(0), QByteArray("Shown name"));
        QVERIFY(f.at(1).endsWith(f.at(2)));
        got << QString::fromUtf8(f.at(3) + ' ' + f.at(1));
        if (f.at(2) == "deep.txt") {
            QCOMPARE(f.at(4), QByteArray("7"));
            QCOMPARE(f.at(5), QByteArray("2021-01-02T03:04:05"));
        }
        // The first quote in the line opens the note, so everything from there to the CR is the
        // quoted field.
        if (f.at(2) == "b.txt")
            QCOMPARE(l.mid(l.indexOf("\"")), QByteArray("\"note, with comma\"\r"));
    }
    QCOMPARE(got, expected);
}

void TestCsvExport::cancelAndRefusedWrite()
{
    Catalogue c;
    // 3000 rows are enough for a progress call to come at 1000 or later while rows are still left
    // to write. With a short list the run could end before the cancel had any effect.
    QList<Node> many;
    for (int i = 0; i < 3000; ++i)
        many.append(file(QString("f%1").arg(i)));
    vdEngine::IDiskItem* disk = addDisk(*c.engine, nullptr, "Many", many);
    QVERIFY(disk);
    vdEngine::CsvDiskPart part = vdEngine::CsvExport::diskPart(disk, -1, true);

    // A cancel set while the rows are written stops the run short.
    std::atomic_bool cancel{false};
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(!vdEngine::CsvExport::writeDisk(*c.base, part, &out, &cancel, [&](qint64 done, qint64 total) {
        // A failed QCOMPARE returns from the lambda only: the test is marked as failed, but the
        // export goes on.
        QCOMPARE(total, qint64(3000));
        if (done >= 1000)
            cancel = true;
    }));
    // The false result alone would not show that the work stopped early, so the rows written are
    // counted too.
    QVERIFY(out.data().count('\n') < 3000);

    // A device that takes nothing.
    QBuffer closed;
    // The buffer was never opened, so writes to it fail. The cancel flag and the progress callback
    // are left out here, as both are optional.
    QVERIFY(!vdEngine::CsvExport::writeDisk(*c.base, part, &closed));
    // A disk without a content file.
    part.disk.name = "Absent";
    QBuffer nowhere;
    QVERIFY(nowhere.open(QIODevice::WriteOnly));
    QVERIFY(!vdEngine::CsvExport::writeDisk(*c.base, part, &nowhere));
    // The failure must show before any row reaches the device.
    QVERIFY(nowhere.data().isEmpty());
}

void TestCsvExport::unreadableContentFile_data()
{
    // What is done to the disk's content file: none of it may pass for a disk without rows.
    QTest::addColumn<QString>("damage");
    // SQLite takes a file of 0 bytes for a valid empty database, so opening it is not enough to
    // notice the damage.
    QTest::newRow("0 bytes") << "empty";
    QTest::newRow("cut short") << "cut short";
    QTest::newRow("a folder in its place") << "folder";
    // The link leads to the intact content file, so what is refused is the link itself and not
    // what it holds.
    QTest::newRow("a link in its place") << "link";
    QTest::newRow("missing table") << "DROP TABLE [file];";
    QTest::newRow("missing column") << "ALTER TABLE [folder] DROP COLUMN [parentId];";
    QTest::newRow("locked by another connection") << "locked";
}

void TestCsvExport::unreadableContentFile()
{
    QFETCH(QString, damage);
    Catalogue c;
    vdEngine::IDiskItem* disk = addDisk(*c.engine, nullptr, "Disk", {folder("A", {file("a.txt", 3)})});
    QVERIFY(disk);
    const vdEngine::CsvDiskPart part = vdEngine::CsvExport::diskPart(disk, -1, true);
    const QString path = c.contentPath("Disk");
    // From here on this variable hides the fixtures' file() function, which the line building the
    // disk still needs.
    QFile file(path);
    // Declared outside the branches so that the connection, and with it the exclusive transaction,
    // lasts until the export has been tried. Inside its branch it would close and release the lock
    // too early.
    proBase::Connection lock;
    if (damage == "empty") {
        QVERIFY(file.resize(0));
    } else if (damage == "cut short") {
        QVERIFY(file.resize(file.size() / 2));
    } else if (damage == "folder") {
        // The file has to go first, since mkdir() fails where something of that name exists.
        QVERIFY(file.remove());
        QVERIFY(QDir().mkdir(path));
    } else if (damage == "link") {
        // rename() also changes the name the QFile holds, so the link is made with the saved path.
        QVERIFY(file.rename(c.dir.path() + "/elsewhere"));
        QVERIFY(QFile::link(c.dir.path() + "/elsewhere", path));
    } else if (damage == "locked") {
        lock = proBase::openConnection(path, SQLITE_OPEN_READWRITE);
        QVERIFY(lock && proBase::execute(lock.get(), "BEGIN EXCLUSIVE;"));
    } else {
        // The damage text itself is the SQL to run. The connection closes at the end of this
        // branch, so the export meets the changed schema and not a lock.
        proBase::Connection db = proBase::openConnection(path, SQLITE_OPEN_READWRITE);
        QVERIFY(db && proBase::execute(db.get(), damage));
    }
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(!vdEngine::CsvExport::writeDisk(*c.base, part, &out));
}

void TestCsvExport::exporterWritesWholeOrNothing()
{
    Catalogue c;
    vdEngine::IDiskItem* disk = addDisk(*c.engine, nullptr, "Disk", {folder("A", {file("a.txt", 3)})});
    QVERIFY(disk);
    const QString target = c.dir.path() + "/list.csv";
    {
        // The inner block closes the file, so its bytes are on disk before an exporter looks at
        // the target.
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    auto readTarget = [&] {
        // A missing file gives a marker of its own, so it cannot be mistaken for an empty one.
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };

    // Cancelled: the earlier file stays as it was.
    {
        vdEngine::CsvExporter exporter(*c.base, target);
        exporter.setDiskPart(vdEngine::CsvExport::diskPart(disk, -1, true));
        QSignalSpy finished(&exporter, &vdEngine::CsvExporter::finishFromExport);
        // Cancelling before start() makes the outcome certain, with no race against the thread.
        // The request must survive the start and still end in one finish signal carrying false.
        exporter.cancel();
        exporter.start();
        QVERIFY(exporter.wait(20000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
    }
    QCOMPARE(readTarget(), QByteArray("earlier"));

    // Given rows first, then a disk part: one header, then both.
    vdEngine::CsvRow given;
    given.disk = "Given";
    given.kind = "disk";
    // This exporter uses the same target, so a successful run must replace the text "earlier"
    // completely and not append to it.
    vdEngine::CsvExporter exporter(*c.base, target);
    exporter.setRows({given});
    exporter.setDiskPart(vdEngine::CsvExport::diskPart(disk, -1, true));
    QSignalSpy finished(&exporter, &vdEngine::CsvExporter::finishFromExport);
    QSignalSpy progress(&exporter, &vdEngine::CsvExporter::progressFromExport);
    exporter.start();
    QVERIFY(exporter.wait(20000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toInt(), 100);
    // The given row shows its empty fields and a size of 0. Folder A has size 3, that of the one
    // file in it.
    QCOMPARE(readTarget(), vdEngine::CsvExport::header() + "Given,,,disk,0,,\r\n" +
                               "Disk,A,A,folder,3,,\r\nDisk,A/a.txt,a.txt,file,3,,\r\n");

    // A folder that does not exist: nothing written, and said so.
    vdEngine::CsvExporter nowhere(*c.base, c.dir.path() + "/absent/list.csv");
    QSignalSpy refused(&nowhere, &vdEngine::CsvExporter::finishFromExport);
    nowhere.start();
    QVERIFY(nowhere.wait(20000));
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.at(0).at(0).toBool(), false);
}

void TestCsvExport::exporterRefusedByAFullDisk()
{
    Catalogue c;
    // A row such as "Disk,file number 0.txt,file number 0.txt,file,0,," takes 51 bytes with its
    // line end, so 50 rows pass 2500 bytes. The disk is added before the limit is set, because its
    // own files have to be written in full.
    QList<Node> files;
    for (int i = 0; i < 50; ++i)
        files.append(file(QString("file number %1.txt").arg(i), i));
    vdEngine::IDiskItem* disk = addDisk(*c.engine, nullptr, "Disk", files);
    QVERIFY(disk);
    const QString target = c.dir.path() + "/list.csv";

    // Files of this process may not grow past a few hundred bytes while the export runs; with
    // SIGXFSZ ignored a write past them fails as on a full disk. The rows are far more.
    rlimit before{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    limited.rlim_cur = 300;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    vdEngine::CsvExporter exporter(*c.base, target);
    exporter.setDiskPart(vdEngine::CsvExport::diskPart(disk, -1, true));
    QSignalSpy finished(&exporter, &vdEngine::CsvExporter::finishFromExport);
    exporter.start();
    // The result is kept and checked later. A failing QVERIFY returns at once and would leave the
    // limit and the ignored signal in force for the tests that follow.
    const bool ended = exporter.wait(20000);
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, previousHandler);

    QVERIFY(ended);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    // Not a part of the list under its name, nor a temporary file beside it.
    QVERIFY(!QFile::exists(target));
    // The pattern matches every name that begins with the target's, hidden ones included, so a
    // leftover with an added suffix would be found.
    QCOMPARE(QDir(c.dir.path()).entryList({"list.csv*"}, QDir::Files | QDir::Hidden), QStringList());
}

// This main creates a QCoreApplication, so the tests run without a display. The slots defined
// further down belong to the same class and run as well.
QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"

void TestCsvExport::exporterBuildsHitRows()
{
    // Search hits are handed over as items; the export's thread builds their rows and paths.
    Catalogue c;
    addDisk(*c.engine, nullptr, "Disk x",
            {folder("A", {folder("B", {file("x deep.txt", 5)}), folder("x folder")}), file("x top.txt", 2)},
            "note");
    // The searcher is fetched from the engine after this call, so the hits come from the reopened
    // catalogue.
    c.reopen();
    QList<vdEngine::CsvHit> hits;
    // The lambda runs in the thread of this object, which is the test's own, so the list needs no
    // lock. Declared after the list, it is destroyed first and takes the connection with it.
    QObject context;
    QObject::connect(c.engine->searcher(), &vdEngine::ISearcher::progressFromSearch, &context,
                     [&hits](vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, const QString&) {
                         hits.append({disk, item});
                     });
    vdEngine::SearchOptions options;
    options.text = "x";
    QCOMPARE(searchEvents(*c.engine, options, true).size(), 5); // four hits and the end
    QCOMPARE(hits.size(), 4);

    const QString target = c.dir.path() + "/hits.csv";
    vdEngine::CsvExporter exporter(*c.base, target);
    // The hits hold pointers to items, so the engine has to stay alive and unchanged until wait()
    // has returned.
    exporter.setHits(c.engine.get(), hits);
    QSignalSpy finished(&exporter, &vdEngine::CsvExporter::finishFromExport);
    QSignalSpy progress(&exporter, &vdEngine::CsvExporter::progressFromExport);
    exporter.start();
    QVERIFY(exporter.wait(20000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(progress.last().at(0).toInt(), 100);
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The disk's own row has an empty path, its note, and the size 7, which is 5 + 2 from its
    // files. The deeper hits carry their full path, though the search handed over only the item.
    QCOMPARE(f.readAll(), vdEngine::CsvExport::header() + "Disk x,,Disk x,disk,7,,note\r\n" +
                              "Disk x,x top.txt,x top.txt,file,2,,\r\n" +
                              "Disk x,A/B/x deep.txt,x deep.txt,file,5,,\r\n" +
                              "Disk x,A/x folder,x folder,folder,0,,\r\n");
    // Closed here because the same QFile is opened again below, and open() fails on a file that is
    // already open.
    f.close();

    // Cancelled before its first row: the file written before stays as it was.
    vdEngine::CsvExporter cancelled(*c.base, target);
    cancelled.setHits(c.engine.get(), hits);
    QSignalSpy refused(&cancelled, &vdEngine::CsvExporter::finishFromExport);
    cancelled.cancel();
    cancelled.start();
    QVERIFY(cancelled.wait(20000));
    QCOMPARE(refused.at(0).at(0).toBool(), false);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("A/B/x deep.txt"));
}

void TestCsvExport::entryHitRows()
{
    // An entry inside an archive is exported with its path through the archive file, as a file
    // or, when it is one, a folder, with its own size, date and note.
    Catalogue c;
    vdBase::ArchiveContent content;
    const QDateTime modified(QDate(2019, 7, 1), QTime(10, 20, 30));
    // The second entry lies inside the first, which is a folder. Its size is 5 * 4294967296 + 7 =
    // 21474836487, too large for 32 bits; the cast comes before the shift because an int cannot be
    // shifted by 32.
    content.entries = {
        archiveEntry(0, 0, -1, "in x", 1),
        archiveEntry(1, 0, 0, "x, \"quoted\".jpg", 0, (qint64(5) << 32) + 7, modified, "lake")};
    content.states = {{0, 0, 0, QString()}};
    QVERIFY(addArchiveDisk(*c.engine, nullptr, "Disk", {folder("A", {file("p.zip", 9)})}, content));
    c.reopen();
    QList<vdEngine::CsvHit> hits;
    QObject context;
    QObject::connect(c.engine->searcher(), &vdEngine::ISearcher::progressFromSearch, &context,
                     [&hits](vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, const QString&) {
                         hits.append({disk, item});
                     });
    vdEngine::SearchOptions options;
    options.text = "x";
    options.noDisks = true;
    // Neither A nor p.zip contains an x, so the three events are the two entries and the end of
    // the search.
    QCOMPARE(searchEvents(*c.engine, options, true).size(), 3);
    QCOMPARE(hits.size(), 2);
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The output starts directly with a row: writeHits() adds no header, unlike a run of the
    // exporter.
    QVERIFY(vdEngine::CsvExport::writeHits(*c.engine, hits, &out));
    // The comma and quotes of the name force quotes in two columns, since the path ends in the
    // name. The path is quoted as a whole, not piece by piece.
    QCOMPARE(out.data(),
             QByteArray("Disk,A/p.zip/in x,in x,folder,0,,\r\n"
                        "Disk,\"A/p.zip/in x/x, \"\"quoted\"\".jpg\",\"x, \"\"quoted\"\".jpg\",file,"
                        "21474836487,2019-07-01T10:20:30,lake\r\n"));
}

void TestCsvExport::detailFields_data()
{
    // One column, what the details hold, what the column says.
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("which"); // which change is made to an empty photo row
    QTest::addColumn<QString>("expected");
    QTest::newRow("no duration") << "duration" << 0 << "";
    QTest::newRow("one millisecond") << "duration" << 1 << "0.001";
    QTest::newRow("one second") << "duration" << 2 << "1.000";
    // 3723004 ms is 1 h 2 min 3.004 s, that is 3600 + 120 + 3.004 seconds. The column holds plain
    // seconds with three decimals, never hours and minutes.
    QTest::newRow("hours") << "duration" << 3 << "3723.004";
    QTest::newRow("aperture with a decimal") << "aperture" << 4 << "2.8";
    QTest::newRow("whole frame rate") << "framerate" << 5 << "25";
    QTest::newRow("frame rate with decimals") << "framerate" << 6 << "29.97";
    // Number 7 has no case in the switch below: the coordinates are filled in but gps stays unset,
    // and the column must be empty.
    QTest::newRow("no position") << "latitude" << 7 << "";
    // Coordinates are written with six decimals, so -0.1275 is padded to -0.127500.
    QTest::newRow("a position") << "longitude" << 8 << "-0.127500";
    QTest::newRow("no width") << "width" << 0 << "";
    QTest::newRow("kind") << "media" << 0 << "photo";
    QTest::newRow("Cyrillic text") << "artist" << 9 << QString::fromUtf8("Кино");
}

void TestCsvExport::detailFields()
{
    QFETCH(QString, column);
    QFETCH(int, which);
    QFETCH(QString, expected);
    vdBase::vdMediaData media;
    media.kind = 1;
    // Every row starts with a position filled in, so it is gps alone that decides whether the
    // columns show it.
    media.latitude = 51.5;
    media.longitude = -0.1275;
    switch (which) {
    case 1:
        media.durationMs = 1;
        break;
    case 2:
        media.durationMs = 1000;
        break;
    case 3:
        media.durationMs = 3723004;
        break;
    case 4:
        media.aperture = 2.8;
        break;
    case 5:
        media.frameRate = 25;
        break;
    case 6:
        media.frameRate = 29.97;
        break;
    case 8:
        media.gps = 1;
        break;
    case 9:
        media.artist = QString::fromUtf8("Кино");
        break;
    default:
        break;
    }
    const QStringList header = vdEngine::CsvExport::detailHeader();
    const QStringList fields = vdEngine::CsvExport::detailFields(&media);
    QCOMPARE(fields.size(), header.size());
    // Checked before the lookup, as indexOf() would give -1 for an unknown column and at() must
    // not be called with that.
    QVERIFY(header.contains(column));
    QCOMPARE(fields.at(header.indexOf(column)), expected);
    // A file without details has every column, all empty.
    const QStringList none = vdEngine::CsvExport::detailFields(nullptr);
    QCOMPARE(none.size(), header.size());
    QVERIFY(std::all_of(none.begin(), none.end(), [](const QString& f) { return f.isEmpty(); }));
}

void TestCsvExport::detailColumnsOfADisk_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::addColumn<bool>("withMedia");
    QTest::newRow("kept in memory") << false << true;
    QTest::newRow("streamed") << true << true;
    // Here setMedia() is never called. The export must still succeed, with the detail columns
    // empty.
    QTest::newRow("a disk without media") << true << false;
}

void TestCsvExport::detailColumnsOfADisk()
{
    QFETCH(bool, streamed);
    QFETCH(bool, withMedia);
    Catalogue c;
    // Files get ids in scan order: photo.jpg 0, song.mp3 1, readme.txt 2.
    vdBase::MediaContent media;
    vdBase::vdMediaData photo;
    // The details are tied to a file by this id, not by name or by their place in the list.
    photo.fileId = 0;
    photo.kind = 1;
    photo.created = "2019-07-04T12:30:05";
    photo.width = 4000;
    photo.height = 3000;
    photo.cameraMake = "Fujifilm";
    photo.cameraModel = "X100, V";
    vdBase::vdMediaData song;
    song.fileId = 1;
    song.kind = 2;
    song.durationMs = 185250;
    song.artist = QString::fromUtf8("Кино");
    song.problem = "truncated";
    media.details = {photo, song};
    vdEngine::IDiskItem* disk =
        addScannedDisk(c, "Disk", streamed,
                       {folder("Pics", {file("photo.jpg", 10), file("song.mp3", 20), file("readme.txt", 1)})},
                       [&](vdEngine::IDiskSaver* saver) {
                           if (withMedia)
                               saver->setMedia(media);
                       });
    QVERIFY(disk);
    vdEngine::CsvDiskPart part = vdEngine::CsvExport::diskPart(disk, -1, true);
    // Details are off unless asked for, and must be set before writing.
    part.details = true;
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(vdEngine::CsvExport::writeDisk(*c.base, part, &out));

    const QStringList header = vdEngine::CsvExport::detailHeader();
    QCOMPARE(vdEngine::CsvExport::header(true),
             "disk,path,name,kind,size,modified,note," + header.join(',').toLatin1() + "\r\n");
    // Every row has every column; a folder and a file without details leave them empty.
    const QByteArray empty(header.size(), ',');
    // Builds the detail part of a row from the named columns only and leaves the rest empty. Each
    // name must be in the header, as its index is used unchecked. fieldsLine() adds the quotes, as
    // for "X100, V", and the line end, so no CR LF is appended after it.
    auto columns = [&header](std::initializer_list<std::pair<const char*, QString>> values) {
        QStringList fields(header.size());
        for (const auto& [name, value] : values)
            fields[header.indexOf(QLatin1String(name))] = value;
        return vdEngine::CsvExport::fieldsLine(fields);
    };
    // The folder's size is what it holds.
    QByteArray expected = "Disk,Pics,Pics,folder,31,,," + empty.chopped(1) + "\r\n";
    if (withMedia) {
        expected += "Disk,Pics/photo.jpg,photo.jpg,file,10,,," + columns({{"media", "photo"},
                                                                          {"created", "2019-07-04T12:30:05"},
                                                                          {"width", "4000"},
                                                                          {"height", "3000"},
                                                                          {"make", "Fujifilm"},
                                                                          {"model", "X100, V"}});
        // 185250 ms becomes 185.250, and kind 2 reads "audio". The problem text has a column of
        // its own and does not keep the other details from being written.
        expected += "Disk,Pics/song.mp3,song.mp3,file,20,,," + columns({{"media", "audio"},
                                                                        {"duration", "185.250"},
                                                                        {"artist", QString::fromUtf8("Кино")},
                                                                        {"problem", "truncated"}});
    } else {
        expected += "Disk,Pics/photo.jpg,photo.jpg,file,10,,," + empty.chopped(1) + "\r\n";
        expected += "Disk,Pics/song.mp3,song.mp3,file,20,,," + empty.chopped(1) + "\r\n";
    }
    expected += "Disk,Pics/readme.txt,readme.txt,file,1,,," + empty.chopped(1) + "\r\n";
    QCOMPARE(out.data(), expected);
}

void TestCsvExport::detailsOfAnUnreadableMediaTable()
{
    // Without the details the rest reads; asked for them, a damaged media table fails the export
    // rather than passing for files without details.
    Catalogue c;
    vdBase::MediaContent media;
    vdBase::vdMediaData photo;
    photo.kind = 1;
    media.details = {photo};
    vdEngine::IDiskItem* disk = addScannedDisk(c, "Disk", true, {file("photo.jpg", 10)},
                                               [&](vdEngine::IDiskSaver* saver) { saver->setMedia(media); });
    QVERIFY(disk);
    {
        // The inner block closes this connection before the export, so a failure below comes from
        // the missing column and not from a lock.
        proBase::Connection db = proBase::openConnection(c.contentPath("Disk"), SQLITE_OPEN_READWRITE);
        QVERIFY(db && proBase::execute(db.get(), "ALTER TABLE [media] DROP COLUMN [kind];"));
    }
    vdEngine::CsvDiskPart part = vdEngine::CsvExport::diskPart(disk, -1, true);
    QBuffer plain;
    QVERIFY(plain.open(QIODevice::WriteOnly));
    // This success shows that the content file is otherwise readable, so the failure below can
    // only come from asking for the details.
    QVERIFY(vdEngine::CsvExport::writeDisk(*c.base, part, &plain));
    part.details = true;
    QBuffer withDetails;
    QVERIFY(withDetails.open(QIODevice::WriteOnly));
    QVERIFY(!vdEngine::CsvExport::writeDisk(*c.base, part, &withDetails));
}
