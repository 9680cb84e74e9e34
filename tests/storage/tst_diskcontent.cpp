// A disk's content file: the writer, the readers, the note updates and the path loader.
#include "StorageFixtures.h"

#include <QFile>
#include <QTest>

using namespace vdBase;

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
};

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
    const vdDiskData d = makeDisk(QString::fromUtf8("Диск"));
    const SampleTree tree;
    QVERIFY(tree.write(*c.base, d));
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    c.base->loadAll(&d, &folders, &files);
    QCOMPARE(folders.size(), tree.folders.size());
    QCOMPARE(files.size(), tree.files.size());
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
    const SampleTree none = [] {
        SampleTree t;
        t.folders.clear();
        t.files.clear();
        t.details.clear();
        return t;
    }();
    QVERIFY(none.write(*c.base, d));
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
    c.base->loadDetails(&d, 2, &out);
    QCOMPARE(out.size(), 2);
    QCOMPARE(out[0].order, 0);
    QCOMPARE(out[0].fileId, 2);
    QCOMPARE(out[0].kind, (qint64(6) << 32) | 0x0409);
    QCOMPARE(out[0].text, QString("Setup program"));
    QCOMPARE(out[1].order, 1);
    QCOMPARE(out[1].text, QString::fromUtf8("1.2.3 бета"));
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
    tree.folders[2].note = QString::fromUtf8("папка\nwith two lines");
    tree.files[0].note = QString::fromUtf8("файл\r\n\tend");
    QVERIFY(c.base->saveFolderNote(&d, &tree.folders[2]));
    QVERIFY(c.base->saveFileNote(&d, &tree.files[0]));
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    c.base->loadAll(&d, &folders, &files);
    QCOMPARE(folders[2]->note, tree.folders[2].note);
    QCOMPARE(folders[0]->note, QString());
    QCOMPARE(files[0]->note, tree.files[0].note);
    QCOMPARE(files[1]->note, tree.files[1].note);
    qDeleteAll(folders);
    qDeleteAll(files);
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
    c.base->loadAll(&d, &folders, &files);
    c.base->loadChildren(&d, -1, &folders, &files);
    c.base->loadDetails(&d, 0, &details);
    QVERIFY(folders.isEmpty() && files.isEmpty() && details.isEmpty());
    vdFolderData f;
    QVERIFY(!c.base->saveFolderNote(&d, &f));
    QCOMPARE(c.base->createPathLoader(&d)->parentOf(3), 0);
    QVERIFY(!QFile::exists(c.base->contentPath(&d)));
}

void TestDiskContent::failedWritesAreReported()
{
    TempCatalog c;
    // Root writes through permissions, but not through a folder standing where the file must go.
    const vdDiskData blocked = makeDisk("blocked");
    QVERIFY(QDir().mkpath(c.basePath + "blocked.db"));
    QVERIFY(!SampleTree().write(*c.base, blocked));
    QVERIFY(QFileInfo(c.basePath + "blocked.db").isDir());

    // A name that would lead out of the base folder is never written.
    const vdDiskData escaping = makeDisk("../outside");
    QVERIFY(c.base->contentPath(&escaping).isEmpty());
    QVERIFY(!SampleTree().write(*c.base, escaping));
    QVERIFY(!QFile::exists(c.dir.path() + "/outside.db"));

    // A step that fails poisons the writer: nothing half-built is saved.
    const vdDiskData partial = makeDisk("partial");
    auto writer = c.base->createContentWriter();
    vdFolderData f;
    QVERIFY(!writer->nextFolder(&f)); // no statement was begun
    QVERIFY(writer->failed());
    QVERIFY(!c.base->saveContent(writer.get(), &partial));
    QVERIFY(!QFile::exists(c.basePath + "partial.db"));
}

void TestDiskContent::pathLoader()
{
    TempCatalog c;
    const vdDiskData d = makeDisk("loader");
    QVERIFY(SampleTree().write(*c.base, d));
    auto loader = c.base->createPathLoader(&d);
    QCOMPARE(loader->parentOf(2), 0);
    QCOMPARE(loader->parentOf(0), -1);
    QCOMPARE(loader->parentOf(42), 0);
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    loader->loadChildren(0, &folders, &files);
    QCOMPARE(folders.size(), 1);
    QCOMPARE(folders[0]->name, QString("A1"));
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0]->name, QString("a.exe"));
    qDeleteAll(folders);
    qDeleteAll(files);
}

QTEST_GUILESS_MAIN(TestDiskContent)
#include "tst_diskcontent.moc"
