// Groups and disks in the catalogue file, and the content files that follow a disk's name.
#include "StorageFixtures.h"

#include <QFile>
#include <QTest>

using namespace vdBase;
using namespace proBase;

// Runs the catalogue's database class against real files in temporary folders, checking both the
// values it returns and what is left on disk. Qt Test calls the private slots one by one, and a
// slot with a matching _data slot runs once per row. The tests build their own catalogue, so none
// depends on ids or files left by another. Several close and reopen the base before reading, which
// proves that the data came from the file and not from memory.
class TestCatalogDatabase : public QObject
{
    Q_OBJECT

private slots:
    void firstIdsAndReuseAfterRestart();
    void loadersReturnIdOrderUnderParent();
    void recordsRoundTrip_data();
    void recordsRoundTrip();
    void nullDatesAreEmptyText();
    void nameAndSerialChecksAreExact();
    void deleteDiskRemovesRowAndFile();
    void renameDiskFile_data();
    void renameDiskFile();
    void writesFailWithoutBaseFolder();
    void emptyFileIsANewCatalogue();
};

// Groups and disks are numbered separately from 1. Within a session the counter only moves on, but
// after a reopen it continues from what is stored: disks 3 and 4 are deleted, 1 and 2 remain, so
// the next disk gets 3.
void TestCatalogDatabase::firstIdsAndReuseAfterRestart()
{
    TempCatalog c;
    // Either state is accepted at the start: no catalogue file yet, or one that holds no disks.
    QVERIFY(!QFile::exists(c.basePath + "Verdalo.db_") || c.base->diskCount() == 0);
    vdGroupData g = makeGroup("g");
    QCOMPARE(c.base->insertGroup(&g), 1);
    QCOMPARE(g.id, 1);
    for (int expected = 1; expected <= 3; ++expected) {
        vdDiskData d = makeDisk(QString("d%1").arg(expected));
        QCOMPARE(c.base->insertDisk(&d), expected);
    }
    // The records inserted in the loop are gone by now, so the third is rebuilt with its id set by
    // hand.
    vdDiskData third = makeDisk("d3");
    third.id = 3;
    QVERIFY(c.base->deleteDisk(&third, nullptr));
    // While running, ids are not reused.
    vdDiskData d4 = makeDisk("d4");
    QCOMPARE(c.base->insertDisk(&d4), 4);
    QVERIFY(c.base->deleteDisk(&d4, nullptr));

    c.reopen();
    QCOMPARE(c.base->diskCount(), 2);
    vdDiskData again = makeDisk("again");
    QCOMPARE(c.base->insertDisk(&again), 3);
    vdGroupData g2 = makeGroup("g2");
    QCOMPARE(c.base->insertGroup(&g2), 2);
}

// Inserts a disk and a group per pair, so both tables get ids 1 to 4 in list order. Only y, with
// id 2, lies outside parent 2, so loading that parent must give 1, 3, 4, which is z, x, w.
void TestCatalogDatabase::loadersReturnIdOrderUnderParent()
{
    TempCatalog c;
    // Names in reverse alphabetical order so that an ORDER BY name would show.
    const QList<QPair<QString, int>> disks = {{"z", 2}, {"y", -1}, {"x", 2}, {"w", 2}};
    for (const auto& [name, parent] : disks) {
        vdDiskData d = makeDisk(name, parent);
        QVERIFY(c.base->insertDisk(&d) > 0);
        vdGroupData g = makeGroup(name, parent);
        QVERIFY(c.base->insertGroup(&g) > 0);
    }
    QList<vdDiskData*> out;
    c.base->loadDisks(2, &out);
    QCOMPARE(out.size(), 3);
    QList<int> ids;
    for (const vdDiskData* d : out) {
        ids << d->id;
        QCOMPARE(d->parentId, 2);
    }
    QCOMPARE(ids, (QList<int>{1, 3, 4}));
    // The loaders hand over heap records that the caller must delete.
    qDeleteAll(out);

    QList<vdGroupData*> groups;
    c.base->loadGroups(2, &groups);
    QCOMPARE(groups.size(), 3);
    QCOMPARE(groups[0]->name, QString("z"));
    QCOMPARE(groups[2]->name, QString("w"));
    QCOMPARE(groups[2]->parentId, 2);
    qDeleteAll(groups);
}

void TestCatalogDatabase::recordsRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("note");
    QTest::newRow("ascii") << "Disk 1"
                           << "";
    QTest::newRow("cyrillic") << QString::fromUtf8("Диск Фото") << QString::fromUtf8("заметка");
    // Mixes \r\n with a bare \n and ends in a line break, so any newline conversion or trimming on
    // the way to the file and back would fail the comparison.
    QTest::newRow("multi-line note") << "notes" << QString::fromUtf8("line one\r\nline two\nтри\n");
    // These characters take four bytes in UTF-8 and a surrogate pair in QString, so a text path
    // limited to single 16-bit units would damage them.
    QTest::newRow("outside the BMP") << QString::fromUtf8("music \xF0\x9F\x8E\xB5")
                                     << QString::fromUtf8("\xF0\x9F\x92\xBF");
}

// Gives the fields distinct values, so two swapped columns would show up, then reads them back
// after a reopen. Parent 7 has no group behind it: a disk can be stored without its parent
// existing.
void TestCatalogDatabase::recordsRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, note);
    TempCatalog c;
    vdDiskData d = makeDisk(name, 7);
    d.note = note;
    // Far above the 32-bit limit of about 4.29 billion, so a size narrowed to int anywhere would
    // come back different.
    d.size = 5'000'000'000'123LL;
    d.sourceType = 5;
    d.sourcePath = "/media/cd/";
    d.label = QString::fromUtf8("МЕТКА");
    d.serial = "abcd1234";
    d.rootFoldersCount = 2;
    d.rootFilesCount = 3;
    d.foldersCount = 40;
    d.filesCount = 500;
    QVERIFY(c.base->insertDisk(&d) > 0);
    vdGroupData g = makeGroup(name);
    g.note = note;
    g.groupsCount = 1;
    g.disksCount = 2;
    QVERIFY(c.base->insertGroup(&g) > 0);

    c.reopen();
    QList<vdDiskData*> disks;
    c.base->loadDisks(7, &disks);
    QCOMPARE(disks.size(), 1);
    const vdDiskData& r = *disks[0];
    QCOMPARE(r.name, name);
    QCOMPARE(r.note, note);
    QCOMPARE(r.size, d.size);
    QCOMPARE(r.sourceType, 5);
    QCOMPARE(r.sourcePath, d.sourcePath);
    QCOMPARE(r.label, d.label);
    QCOMPARE(r.serial, d.serial);
    QCOMPARE(r.rootFoldersCount, 2);
    QCOMPARE(r.rootFilesCount, 3);
    QCOMPARE(r.foldersCount, 40);
    QCOMPARE(r.filesCount, 500);
    qDeleteAll(disks);
    // qDeleteAll leaves dangling pointers in the list. It is emptied so that disks[0] is the newly
    // loaded record when the list is filled again below.
    disks.clear();

    QList<vdGroupData*> groups;
    c.base->loadGroups(-1, &groups);
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups[0]->name, name);
    QCOMPARE(groups[0]->note, note);
    QCOMPARE(groups[0]->groupsCount, 1);
    QCOMPARE(groups[0]->disksCount, 2);
    qDeleteAll(groups);

    d.note = QStringLiteral("changed\nnote");
    QVERIFY(c.base->saveNoteOfDisk(&d));
    c.base->loadDisks(7, &disks);
    QCOMPARE(disks[0]->note, d.note);
    qDeleteAll(disks);
}

// Looks at the row with plain SQL first, because a NULL and an empty text could both load as a
// null date. typeof tells them apart: it gives "text" here and would give "null" for a NULL.
void TestCatalogDatabase::nullDatesAreEmptyText()
{
    TempCatalog c;
    vdDiskData d = makeDisk("nodates");
    QVERIFY(c.base->insertDisk(&d) > 0);
    Statement st = prepare(c.base->connection(),
                           "SELECT typeof([dateCreation]), [dateCreation], [dateModify] FROM [disk];");
    QVERIFY(st);
    QCOMPARE(sqlite3_step(st.get()), SQLITE_ROW);
    QCOMPARE(columnText(st.get(), 0), QString("text"));
    QCOMPARE(columnText(st.get(), 1), QString(""));
    QCOMPARE(columnText(st.get(), 2), QString(""));
    QList<vdDiskData*> out;
    c.base->loadDisks(-1, &out);
    QVERIFY(out[0]->dateCreation.isNull());
    QVERIFY(out[0]->dateModify.isNull());
    qDeleteAll(out);
}

// Name and serial lookups must respect case and trailing spaces, so "disk" and "Disk " do not
// match a stored "Disk".
void TestCatalogDatabase::nameAndSerialChecksAreExact()
{
    TempCatalog c;
    vdDiskData d = makeDisk("Disk");
    d.serial = "ABCD1234";
    QVERIFY(c.base->insertDisk(&d) > 0);
    QVERIFY(c.base->diskNameExists("Disk"));
    QVERIFY(!c.base->diskNameExists("disk"));
    QVERIFY(!c.base->diskNameExists("Disk "));
    QVERIFY(c.base->diskSerialExists("ABCD1234"));
    QVERIFY(!c.base->diskSerialExists("abcd1234"));
    // Two names differing only in case are both accepted, each with its own content file.
    vdDiskData lower = makeDisk("disk");
    QVERIFY(c.base->insertDisk(&lower) > 0);
    QVERIFY(SampleTree().write(*c.base, d));
    QVERIFY(SampleTree().write(*c.base, lower));
    QVERIFY(QFile::exists(c.basePath + "Disk.db"));
    QVERIFY(QFile::exists(c.basePath + "disk.db"));
}

void TestCatalogDatabase::deleteDiskRemovesRowAndFile()
{
    TempCatalog c;
    vdDiskData d = makeDisk("gone");
    QVERIFY(c.base->insertDisk(&d) > 0);
    QVERIFY(SampleTree().write(*c.base, d));
    QVERIFY(QFile::exists(c.base->contentPath(&d)));
    QVERIFY(c.base->deleteDisk(&d, nullptr));
    QCOMPARE(c.base->diskCount(), 0);
    // The path can still be asked for after the delete, since the caller's record keeps its name.
    QVERIFY(!QFile::exists(c.base->contentPath(&d)));
    // A disk whose content file is already gone still deletes cleanly.
    vdDiskData noFile = makeDisk("nofile");
    QVERIFY(c.base->insertDisk(&noFile) > 0);
    QVERIFY(c.base->deleteDisk(&noFile, nullptr));
    QCOMPARE(c.base->diskCount(), 0);
}

// Rows combine a disk with or without content, something already standing at the new name, and
// whether the rename must be accepted.
void TestCatalogDatabase::renameDiskFile_data()
{
    QTest::addColumn<bool>("withContent");
    QTest::addColumn<QString>("occupant"); // "", "file" or "folder" at the new name
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("moves the file") << true << ""
                                    << "new" << true;
    QTest::newRow("missing content file") << false << ""
                                          << "new" << true;
    // On a file system that ignores case, OLD.db already exists as the disk's own file, so a check
    // for a taken name must not refuse this row.
    QTest::newRow("only the case changes") << true << ""
                                           << "OLD" << true;
    QTest::newRow("file of the new name exists") << true << "file"
                                                 << "new" << false;
    QTest::newRow("folder stands at the new name") << true << "folder"
                                                   << "new" << false;
    // Refused although there is nothing to move: otherwise the disk would take over a foreign file
    // as its content.
    QTest::newRow("no content file, new name taken") << false << "file"
                                                     << "new" << false;
    // Joined to the base path, this name would lead to a file outside the base folder.
    QTest::newRow("name with a separator") << true << ""
                                           << "../escape" << false;
}

void TestCatalogDatabase::renameDiskFile()
{
    QFETCH(bool, withContent);
    QFETCH(QString, occupant);
    QFETCH(QString, newName);
    QFETCH(bool, accepted);
    TempCatalog c;
    vdDiskData d = makeDisk("old");
    QVERIFY(c.base->insertDisk(&d) > 0);
    if (withContent)
        QVERIFY(SampleTree().write(*c.base, d));
    const QString target = c.basePath + newName + ".db";
    if (occupant == "file") {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("someone else's");
    } else if (occupant == "folder") {
        QVERIFY(QDir().mkpath(target));
    }

    QCOMPARE(c.base->renameDiskFile(&d, newName), accepted);
    // The record's name changes only together with an accepted rename; after a refusal it must
    // still be "old", or it would no longer lead to its content.
    QCOMPARE(d.name, accepted ? newName : QString("old"));
    if (!withContent)
        return;
    const QString held = accepted ? target : c.basePath + "old.db";
    QList<vdFolderData*> folders;
    QList<vdFileData*> files;
    // Loading through the record shows that name and file still belong together, whether the
    // rename was accepted or refused. The sample tree has three folders and three files.
    c.base->loadAll(&d, &folders, &files);
    QCOMPARE(folders.size(), 3);
    QCOMPARE(files.size(), 3);
    qDeleteAll(folders);
    qDeleteAll(files);
    QVERIFY(QFile::exists(held));
    // A refused rename must leave the occupying file's bytes untouched.
    if (occupant == "file") {
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("someone else's"));
    }
}

// With its folder missing, the base stays closed and calls report failure by their return value:
// -1 where an id or count is expected, false elsewhere. The group's id stays 0, so a failed insert
// does not look stored.
void TestCatalogDatabase::writesFailWithoutBaseFolder()
{
    QTemporaryDir dir;
    Base base(dir.path() + "/missing/Base/");
    QVERIFY(!base.isOpen());
    vdGroupData g = makeGroup("g");
    QCOMPARE(base.insertGroup(&g), -1);
    QCOMPARE(g.id, 0);
    vdDiskData d = makeDisk("d");
    QCOMPARE(base.insertDisk(&d), -1);
    QVERIFY(!base.updateDisk(&d));
    QVERIFY(!base.saveNoteOfDisk(&d));
    QVERIFY(!base.deleteDisk(&d, nullptr));
    QCOMPARE(base.deleteGroup(&g, nullptr), -1);
    QVERIFY(!SampleTree().write(base, d));
    // Neither opening the base nor the failed writes may create the missing folder.
    QVERIFY(!QDir(dir.path() + "/missing").exists());
}

// SQLite treats a zero-byte file as an empty database, so the base must open it and set up its
// tables as for a new catalogue.
void TestCatalogDatabase::emptyFileIsANewCatalogue()
{
    QTemporaryDir dir;
    const QString basePath = dir.path() + "/";
    QFile empty(basePath + "Verdalo.db_");
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    {
        // The inner block destroys the writer and then the base, so the file is closed before it
        // is opened again below.
        Base base(basePath);
        QVERIFY(base.isOpen());
        vdGroupData g = makeGroup("g");
        QCOMPARE(base.addGroup(&g, nullptr), 1);
        vdDiskData d = makeDisk("d");
        auto writer = base.createContentWriter();
        // The content is filled in before the disk has an id; addDisk then stores the row and the
        // content together.
        SampleTree().fill(writer.get());
        QCOMPARE(base.addDisk(&d, &g, writer.get()), 1);
    }
    Base again(basePath);
    QList<vdGroupData*> groups;
    again.loadGroups(-1, &groups);
    QCOMPARE(groups.size(), 1);
    // Read from the reopened file, this shows that addDisk also saved the parent group's raised
    // disk count.
    QCOMPARE(groups.first()->disksCount, 1);
    qDeleteAll(groups);
    QCOMPARE(again.diskCount(), 1);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCatalogDatabase)
#include "tst_catalogdatabase.moc"
