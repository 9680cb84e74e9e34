// A disk's content file: the writer, the readers, the note updates and the path loader.
#include "StorageFixtures.h"

#include "storage/ContentCheck.h"

#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vdBase;

// Each test builds its own temporary catalogue and writes a SampleTree as a disk, so no test
// depends on what another left behind. The expected names and numbers below come from that tree:
// folders A (0), B (1) and A1 (2, inside A), and three files. Changing the fixture means changing
// these values too.
class TestDiskContent : public QObject
{
    Q_OBJECT

private slots:
    void contentSchema();
    void everyFieldRoundTrips();
    void emptyDiskGetsEmptyTables();
    void loadChildren_data();
    void loadChildren();
    void detailsComeInOrder();
    void notesRoundTrip();
    void saveReplacesOldContent();
    void missingFileReadsEmptyAndStaysMissing();
    void failedWritesAreReported();
    void pathLoader();
    void nonRegularEntriesAreNeverOpened_data();
    void nonRegularEntriesAreNeverOpened();
    void fetchStartsAtTheBoundRow_data();
    void fetchStartsAtTheBoundRow();
    void thoroughCheckFindsDamageTheQuickOneMisses();
};

// The whole schema is compared as one text, so a changed type, column order or even spacing in a
// CREATE statement fails the tests that use it. It also shows that a disk saved without media gets
// just these three tables.
static const QString contentSchemaText = QStringLiteral(
    "CREATE TABLE [folder] ( [id] INT, [parentId] INT, [name] NCHAR(255), [note] NTEXT, [foldersCount] INT, "
    "[filesCount] INT, [firstFolder] INT, [firstFile] INT, [size] INTEGER, [dateCreation] NCHAR(20), "
    "[dateModify] "
    "NCHAR(20) );\n"
    "CREATE TABLE [file] ( [id] INT, [parentId] INT, [name] NCHAR(255), [note] NTEXT, [size] INTEGER, "
    "[dateCreation] "
    "NCHAR(20), [dateModify] NCHAR(20), [detailCount] INT );\n"
    "CREATE TABLE [detail] ( [fileId] INT, [order] INT, [kind] INTEGER, [text] NTEXT );\n");

void TestDiskContent::contentSchema()
{
    TempCatalog c;
    const vdDiskData d = makeDisk("schema");
    QVERIFY(SampleTree().write(*c.base, d));
    QCOMPARE(sqliteSchema(c.basePath + "schema.db"), contentSchemaText);
}

void TestDiskContent::everyFieldRoundTrips()
{
    TempCatalog c;
    // The Cyrillic disk name takes the content file's name through the same round trip as the
    // data.
    const vdDiskData d = makeDisk(QString::fromUtf8("Диск"));
    const SampleTree tree;
    QVERIFY(tree.write(*c.base, d));
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    // The lists are filled with heap objects that belong to the caller, hence the qDeleteAll calls
    // at the end of the tests.
    c.base->loadAll(&d, &folders, &files);
    QCOMPARE(folders.size(), tree.folders.size());
    QCOMPARE(files.size(), tree.files.size());
    // The sizes were compared first, and a failed QCOMPARE leaves the function, so the index is
    // valid in both lists. Rows are matched by position, which also requires them to come back in
    // the order they were written.
    for (int i = 0; i < folders.size(); ++i) {
        const vdFolderData& a = *folders[i];
        const vdFolderData& e = tree.folders[i];
        QCOMPARE(a.id, e.id);
        QCOMPARE(a.parentId, e.parentId);
        QCOMPARE(a.name, e.name);
        QCOMPARE(a.note, e.note);
        QCOMPARE(a.firstFolder, e.firstFolder);
        QCOMPARE(a.foldersCount, e.foldersCount);
        QCOMPARE(a.firstFile, e.firstFile);
        QCOMPARE(a.filesCount, e.filesCount);
        QCOMPARE(a.size, e.size);
        QCOMPARE(a.dateCreation, e.dateCreation);
        QCOMPARE(a.dateModify, e.dateModify);
    }
    for (int i = 0; i < files.size(); ++i) {
        const vdFileData& a = *files[i];
        const vdFileData& e = tree.files[i];
        QCOMPARE(a.id, e.id);
        QCOMPARE(a.parentId, e.parentId);
        QCOMPARE(a.name, e.name);
        QCOMPARE(a.note, e.note);
        QCOMPARE(a.size, e.size);
        QCOMPARE(a.dateCreation, e.dateCreation);
        QCOMPARE(a.dateModify, e.dateModify);
        QCOMPARE(a.detailCount, e.detailCount);
    }
    QVERIFY(files[1]->dateCreation.isNull()); // stored as empty text, read back as null
    qDeleteAll(folders);
    qDeleteAll(files);
}

void TestDiskContent::emptyDiskGetsEmptyTables()
{
    TempCatalog c;
    const vdDiskData d = makeDisk("empty");
    // The sample tree comes filled, so an empty one is made by clearing its lists; the lambda lets
    // the result be const.
    const SampleTree none = [] {
        SampleTree t;
        t.folders.clear();
        t.files.clear();
        t.details.clear();
        return t;
    }();
    QVERIFY(none.write(*c.base, d));
    // With no row to insert, the tables must still be created, or the readers would find a file
    // without them.
    QCOMPARE(sqliteSchema(c.basePath + "empty.db"), contentSchemaText);
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    c.base->loadAll(&d, &folders, &files);
    QVERIFY(folders.isEmpty());
    QVERIFY(files.isEmpty());
}

void TestDiskContent::loadChildren_data()
{
    QTest::addColumn<int>("parent");
    QTest::addColumn<QStringList>("folderNames");
    QTest::addColumn<QStringList>("fileNames");
    // Top-level entries have parent -1, because 0 is the id of a real folder, A. An id that no
    // folder has (99) gives the same empty result as a folder with nothing in it.
    QTest::newRow("root") << -1 << QStringList{"A", "B"}
                          << QStringList{"f0.txt", QString::fromUtf8("Фото ñ.jpg")};
    QTest::newRow("A") << 0 << QStringList{"A1"} << QStringList{"a.exe"};
    QTest::newRow("empty folder") << 1 << QStringList{} << QStringList{};
    QTest::newRow("unknown folder") << 99 << QStringList{} << QStringList{};
}

void TestDiskContent::loadChildren()
{
    QFETCH(int, parent);
    QFETCH(QStringList, folderNames);
    QFETCH(QStringList, fileNames);
    TempCatalog c;
    const vdDiskData d = makeDisk("levels");
    QVERIFY(SampleTree().write(*c.base, d));
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    c.base->loadChildren(&d, parent, &folders, &files);
    QStringList gotFolders, gotFiles;
    for (const vdFolderData* f : folders) {
        gotFolders << f->name;
        // Checked for each row, as the right names alone would not show a parentId decoded from
        // the wrong column.
        QCOMPARE(f->parentId, parent);
    }
    for (const vdFileData* f : files) {
        gotFiles << f->name;
        QCOMPARE(f->parentId, parent);
    }
    QCOMPARE(gotFolders, folderNames);
    QCOMPARE(gotFiles, fileNames);
    qDeleteAll(folders);
    qDeleteAll(files);
}

void TestDiskContent::detailsComeInOrder()
{
    TempCatalog c;
    const vdDiskData d = makeDisk("details");
    SampleTree tree;
    std::swap(tree.details[0], tree.details[1]); // stored as order 1, then 0
    QVERIFY(tree.write(*c.base, d));
    QList<vdDetailData> out;
    // Asks for the details of file 2, which has two; reading must sort them by their order field,
    // since the rows now lie in the file the other way round.
    c.base->loadDetails(&d, 2, &out);
    QCOMPARE(out.size(), 2);
    QCOMPARE(out[0].order, 0);
    QCOMPARE(out[0].fileId, 2);
    // The value is 6 * 4294967296 + 1033 = 25769804809, too large for 32 bits, so reading the
    // column as an int would lose the upper half.
    QCOMPARE(out[0].kind, (qint64(6) << 32) | 0x0409);
    QCOMPARE(out[0].text, QString("Setup program"));
    QCOMPARE(out[1].order, 1);
    QCOMPARE(out[1].text, QString::fromUtf8("1.2.3 бета"));
    // Emptied so that the check below speaks only of the second call: file 0 has no details and
    // must add none.
    out.clear();
    c.base->loadDetails(&d, 0, &out);
    QVERIFY(out.isEmpty());
}

void TestDiskContent::notesRoundTrip()
{
    TempCatalog c;
    const vdDiskData d = makeDisk("notes");
    SampleTree tree;
    QVERIFY(tree.write(*c.base, d));
    // The tree is changed in memory after it was written, so the new notes can reach the file only
    // through the two save calls below.
    tree.folders[2].note = QString::fromUtf8("папка\nwith two lines");
    // Line ends and the tab must come back unchanged, with no CR LF turned into LF and no
    // trimming.
    tree.files[0].note = QString::fromUtf8("файл\r\n\tend");
    QVERIFY(c.base->saveFolderNote(&d, &tree.folders[2]));
    QVERIFY(c.base->saveFileNote(&d, &tree.files[0]));
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    c.base->loadAll(&d, &folders, &files);
    QCOMPARE(folders[2]->note, tree.folders[2].note);
    // Rows next to the updated ones are checked too, because an update that missed its id
    // condition would put the note on all of them.
    QCOMPARE(folders[0]->note, QString());
    QCOMPARE(files[0]->note, tree.files[0].note);
    QCOMPARE(files[1]->note, tree.files[1].note);
    qDeleteAll(folders);
    qDeleteAll(files);
    // No file has id 500. An update that matches no row must report failure, or the caller would
    // take the note as saved.
    vdFileData ghost;
    ghost.id = 500;
    QVERIFY(!c.base->saveFileNote(&d, &ghost));
}

void TestDiskContent::saveReplacesOldContent()
{
    TempCatalog c;
    const vdDiskData d = makeDisk("again");
    QVERIFY(SampleTree().write(*c.base, d));
    SampleTree smaller;
    // Only folder 0 and the first file remain. The folder's child range is reset as well, so that
    // it does not point at the subfolder that is gone.
    smaller.folders.resize(1);
    smaller.folders[0].firstFolder = -1;
    smaller.folders[0].foldersCount = 0;
    smaller.files.resize(1);
    smaller.details.clear();
    QVERIFY(smaller.write(*c.base, d));
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    c.base->loadAll(&d, &folders, &files);
    QCOMPARE(folders.size(), 1);
    QCOMPARE(files.size(), 1);
    qDeleteAll(folders);
    qDeleteAll(files);
    QList<vdDetailData> details;
    // File 2 had details in the first save; finding any here would mean that old rows outlived the
    // second one.
    c.base->loadDetails(&d, 2, &details);
    QVERIFY(details.isEmpty());
}

void TestDiskContent::missingFileReadsEmptyAndStaysMissing()
{
    TempCatalog c;
    const vdDiskData d = makeDisk("never written");
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    QList<vdDetailData> details;
    // Each reader is called in turn on a disk that has no file; all must leave the lists empty.
    c.base->loadAll(&d, &folders, &files);
    c.base->loadChildren(&d, -1, &folders, &files);
    c.base->loadDetails(&d, 0, &details);
    QVERIFY(folders.isEmpty() && files.isEmpty() && details.isEmpty());
    vdFolderData f;
    // Saving a note only updates existing content, so without a file it fails and does not create
    // one.
    QVERIFY(!c.base->saveFolderNote(&d, &f));
    // The loader is handed out even without a file, and then answers 0 for a folder it cannot
    // find.
    QCOMPARE(c.base->createPathLoader(&d)->parentOf(3), 0);
    // Checked after all the calls, because SQLite can create a missing database when it opens it;
    // one reader that opened the file that way would leave it behind.
    QVERIFY(!QFile::exists(c.base->contentPath(&d)));
}

void TestDiskContent::failedWritesAreReported()
{
    TempCatalog c;
    // Root writes through permissions, but not through a folder standing where the file must go.
    const vdDiskData blocked = makeDisk("blocked");
    QVERIFY(QDir().mkpath(c.basePath + "blocked.db"));
    QVERIFY(!SampleTree().write(*c.base, blocked));
    // The failed save must also leave the folder as it was, not remove or replace it.
    QVERIFY(QFileInfo(c.basePath + "blocked.db").isDir());

    // A name that would lead out of the base folder is never written.
    const vdDiskData escaping = makeDisk("../outside");
    // An empty path is how a refused name is reported, and saving must then fail as well. The last
    // check looks one level above the base folder, where "../outside.db" would have ended up.
    QVERIFY(c.base->contentPath(&escaping).isEmpty());
    QVERIFY(!SampleTree().write(*c.base, escaping));
    QVERIFY(!QFile::exists(c.dir.path() + "/outside.db"));

    // A step that fails poisons the writer: nothing half-built is saved.
    const vdDiskData partial = makeDisk("partial");
    auto writer = c.base->createContentWriter();
    vdFolderData f;
    QVERIFY(!writer->nextFolder(&f)); // no statement was begun
    QVERIFY(writer->failed());
    // The writer remembers the failure, so saving refuses it even though the failed step was the
    // only one taken.
    QVERIFY(!c.base->saveContent(writer.get(), &partial));
    QVERIFY(!QFile::exists(c.basePath + "partial.db"));
}

void TestDiskContent::pathLoader()
{
    TempCatalog c;
    const vdDiskData d = makeDisk("loader");
    QVERIFY(SampleTree().write(*c.base, d));
    auto loader = c.base->createPathLoader(&d);
    // A1 (2) lies in A (0), and A lies at the top level (-1). The unknown id 42 gives 0, which is
    // also a real folder's id, so the answer alone does not tell a caller whether the folder
    // exists.
    QCOMPARE(loader->parentOf(2), 0);
    QCOMPARE(loader->parentOf(0), -1);
    QCOMPARE(loader->parentOf(42), 0);
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    // Must give the same children of A as the base's own loadChildren does in the test above.
    loader->loadChildren(0, &folders, &files);
    QCOMPARE(folders.size(), 1);
    QCOMPARE(folders[0]->name, QString("A1"));
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0]->name, QString("a.exe"));
    qDeleteAll(folders);
    qDeleteAll(files);
}

namespace {

// Puts an entry of the given kind at `path`: "fifo", "folder", "socket" or "link" (to `target`).
bool makeEntry(const QString& kind, const QString& path, const QString& target)
{
    // The system calls take bytes, so the path is converted with the encoding Qt uses for file
    // names.
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(name.constData(), 0644) == 0;
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("link"))
        return QFile::link(target, path);
    // Whatever is not one of the kinds above becomes a socket, so a misspelt kind in a data row
    // would quietly make one too.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed array; refusing a name that fills it exactly leaves room for the ending
    // zero, which the zeroed structure supplies.
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // Binding is what creates the entry in the folder, and closing the descriptor does not remove
    // it, so the test finds a socket that nobody listens on.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

} // namespace

void TestDiskContent::nonRegularEntriesAreNeverOpened_data()
{
    // A FIFO would block any open for good; the others are no files of ours.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("where"); // "content", "journal" (of the content file) or "catalogue"
    // Four kinds in two places make eight rows; the journal row below is the ninth.
    for (const char* kind : {"fifo", "folder", "socket", "link"}) {
        QTest::addRow("%s as the content file", kind) << kind << "content";
        QTest::addRow("%s as the catalogue", kind) << kind << "catalogue";
    }
    // SQLite looks by itself for a "-journal" file next to a database, so an odd entry there could
    // block the program though the content file is sound.
    QTest::newRow("fifo as the content file's journal") << "fifo"
                                                        << "journal";
}

void TestDiskContent::nonRegularEntriesAreNeverOpened()
{
    QFETCH(QString, kind);
    QFETCH(QString, where);
    // A blocked open ends the program here rather than hang the run.
    ::alarm(60);
    TempCatalog c;
    const vdDiskData real = makeDisk("real");
    QVERIFY(SampleTree().write(*c.base, real));
    if (where == QLatin1String("catalogue")) {
        // The base is let go first, so that it does not hold the catalogue while the file is
        // renamed and replaced.
        c.base.reset();
        const QString catalogue = c.basePath + QLatin1String(Base::catalogFileName);
        // The sound catalogue is kept under another name as the link's target: a link must be
        // refused even when it leads to a valid file.
        QVERIFY(QFile::rename(catalogue, c.basePath + "real catalogue"));
        QVERIFY(makeEntry(kind, catalogue, c.basePath + "real catalogue"));
        // Both kinds of access must refuse the entry, and a base asked for writing must still say
        // it is read-only, so that callers do not try to change it.
        for (const Base::Access access : {Base::Access::ReadWrite, Base::Access::ReadOnly}) {
            const Base base(c.basePath, access);
            QCOMPARE(base.openState(), Base::OpenState::NotRegularFile);
            QVERIFY(!base.isReadable());
            QVERIFY(base.isReadOnly());
        }
        // The link's target is a regular file, so the answer Other also shows that the entry
        // itself is judged, not what it leads to.
        QCOMPARE(proBase::entryKind(catalogue), proBase::EntryKind::Other); // left as it was
        ::alarm(0);
        // The checks below need c.base, which is gone in this case.
        return;
    }
    const vdDiskData odd = makeDisk("odd");
    const QString path = c.basePath + "odd.db";
    if (where == QLatin1String("journal")) {
        // Here the content file is written properly and only its journal is odd; the checks below
        // still expect the whole disk to be refused.
        QVERIFY(SampleTree().write(*c.base, odd));
        QVERIFY(makeEntry(kind, path + "-journal", QString()));
    } else {
        QVERIFY(makeEntry(kind, path, c.basePath + "real.db"));
    }
    // The kind of entry must be found before anything is opened, so the quick and the thorough
    // check give the same answer.
    for (const bool thorough : {false, true}) {
        const ContentCheck check = checkContentFile(path, thorough);
        QCOMPARE(check.problem, ContentProblem::NotRegularFile);
        QCOMPARE(check.detail, QStringLiteral("not a regular file"));
    }
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    c.base->loadAll(&odd, &folders, &files);
    c.base->loadChildren(&odd, -1, &folders, &files);
    QVERIFY(folders.isEmpty() && files.isEmpty());
    // Starting from -1 shows that the call sets both counts: left untouched, they would add up to
    // -2 and not 0.
    int folderCount = -1;
    int fileCount = -1;
    c.base->countContentRows(&odd, &folderCount, &fileCount);
    QCOMPARE(folderCount + fileCount, 0);
    // Searching and comparing open the content themselves, so each must refuse it by its own
    // result; the path loader falls back to 0, as for a missing file.
    QVERIFY(!c.base->openSearchContent(&odd));
    QVERIFY(!c.base->openCompareContent(&odd));
    QVERIFY(c.base->createPathLoader(&odd)->parentOf(0) == 0);
    // The sound disk beside it reads as ever.
    c.base->loadAll(&real, &folders, &files);
    // The lists were still empty before this load, so the three folders are those of the sound
    // disk.
    QCOMPARE(folders.size(), 3);
    qDeleteAll(folders);
    qDeleteAll(files);
    ::alarm(0);
}

void TestDiskContent::fetchStartsAtTheBoundRow_data()
{
    // The statement reads on from the rowid bound to it: the bound row itself comes first.
    QTest::addColumn<QList<qint64>>("rowids");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    // Rowids count from 1 in the order of writing, while the tree's ids start at 0: rowid 3 is the
    // folder with id 2, A1.
    QTest::newRow("first row") << QList<qint64>{1} << QStringList{"f0.txt"} << QStringList{"A"};
    QTest::newRow("a middle row") << QList<qint64>{2} << QStringList{QString::fromUtf8("Фото ñ.jpg")}
                                  << QStringList{"B"};
    QTest::newRow("last row") << QList<qint64>{3} << QStringList{"a.exe"} << QStringList{"A1"};
    // Row 2 lies between the two wanted ones and must not be delivered, although the statement
    // could read on into it from row 1.
    QTest::newRow("first and last") << QList<qint64>{1, 3} << QStringList{"f0.txt", "a.exe"}
                                    << QStringList{"A", "A1"};
    // A rowid beyond the last row is no error: the fetch still succeeds and just delivers nothing.
    QTest::newRow("past the end") << QList<qint64>{4} << QStringList() << QStringList();
}

void TestDiskContent::fetchStartsAtTheBoundRow()
{
    QFETCH(QList<qint64>, rowids);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    TempCatalog c;
    const vdDiskData d = makeDisk("rows");
    QVERIFY(SampleTree().write(*c.base, d));
    // The fetches name no disk; they read the content opened here, so they belong between this
    // call and closeSearchContent.
    QVERIFY(c.base->openSearchContent(&d));
    const std::vector<qint64> wanted(rowids.cbegin(), rowids.cend());
    QStringList fileNames;
    // The name is copied during the callback, so the test does not rely on the row living longer
    // than the call.
    QVERIFY(c.base->fetchFileRows(wanted, [&fileNames](const vdFileData* f) {
        fileNames << f->name;
        return true;
    }));
    QStringList folderNames;
    QVERIFY(c.base->fetchFolderRows(wanted, [&folderNames](const vdFolderData* f) {
        folderNames << f->name;
        return true;
    }));
    c.base->closeSearchContent();
    QCOMPARE(fileNames, files);
    QCOMPARE(folderNames, folders);
}

void TestDiskContent::thoroughCheckFindsDamageTheQuickOneMisses()
{
    // Damage on a page that no table the program reads lives on: only SQLite's check of every page
    // finds it.
    TempCatalog c;
    const vdDiskData d = makeDisk("extra");
    QVERIFY(SampleTree().write(*c.base, d));
    const QString path = c.basePath + "extra.db";
    // Both numbers are needed to find the damaged byte's place in the file, and only SQLite can
    // tell them. The inner block closes the connection before the file is changed behind its back.
    int rootPage = 0;
    int pageSize = 0;
    {
        proBase::Connection db = proBase::openConnection(path, SQLITE_OPEN_READWRITE);
        QVERIFY(db);
        // An extra table that the content readers do not know gets a page of its own, which can be
        // damaged without touching folders, files or details.
        QVERIFY(proBase::execute(db.get(), "CREATE TABLE [spare] ([x]);"));
        QVERIFY(proBase::execute(db.get(), "INSERT INTO [spare] VALUES (1), (2), (3);"));
        proBase::Statement st =
            proBase::prepare(db.get(), "SELECT [rootpage] FROM sqlite_master WHERE [name] = 'spare';");
        QVERIFY(st && sqlite3_step(st.get()) == SQLITE_ROW);
        rootPage = sqlite3_column_int(st.get(), 0);
        st = proBase::prepare(db.get(), "PRAGMA page_size;");
        QVERIFY(st && sqlite3_step(st.get()) == SQLITE_ROW);
        pageSize = sqlite3_column_int(st.get(), 0);
    }
    // Page 1 holds the database header and the schema; damage there would stop every reader, not
    // just the thorough check.
    QVERIFY(rootPage > 1 && pageSize > 0);
    // Taken before the damage: the extra table alone is no problem, so the later failure can only
    // come from the changed byte.
    QCOMPARE(checkContentFile(path, true).problem, ContentProblem::None);
    {
        // The block closes the file, which flushes the byte to disk before the checks read it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Pages are numbered from 1, so with a page size of 4096, page 5 starts at 4 * 4096 =
        // 16384. The first byte of a table's page gives its type, and 0 is not a valid one.
        QVERIFY(file.seek(qint64(rootPage - 1) * pageSize));
        QVERIFY(file.write(QByteArray(1, '\x00')) == 1); // no page type
    }
    // The quick check still reads every folder and file, which shows that the damage lies outside
    // them.
    const ContentCheck quick = checkContentFile(path, false);
    QCOMPARE(quick.problem, ContentProblem::None);
    QCOMPARE(quick.folders.size(), size_t(3));
    QCOMPARE(quick.files.size(), size_t(3));
    const ContentCheck thorough = checkContentFile(path, true);
    QCOMPARE(thorough.problem, ContentProblem::Damaged);
    QVERIFY(!thorough.detail.isEmpty());
}

QTEST_GUILESS_MAIN(TestDiskContent)
#include "tst_diskcontent.moc"
