// What a scan found inside a disk's archives: stored with the disk's rows by either saver, read
// back column for column, and a disk scanned without looking inside archives stored as before.
#include "EngineFixtures.h"

#include "storage/Base.h"
#include "tests/ExecSql.h"

#include <QTest>

using namespace fixtures;
using vdEngine::IDiskItem;

namespace {

// In the folder "pics": photos.zip (file 0) holds 2019/ IMG_0001.jpg and 2019/inner.zip, a damaged
// archive of its own with a.txt; old.tar.gz (file 1) was cut short.
vdBase::ArchiveContent sampleArchives()
{
    vdBase::ArchiveContent content;
    vdBase::vdArchiveEntryData folder;
    folder.id = 0;
    folder.fileId = 0;
    folder.parentId = -1;
    folder.name = QStringLiteral("2019");
    folder.kind = 1;
    vdBase::vdArchiveEntryData photo;
    photo.id = 1;
    photo.fileId = 0;
    photo.parentId = 0;
    photo.name = QString::fromUtf8("IMG_0001 — Пример.jpg");
    photo.size = (qint64(5) << 32) + 7; // beyond 32 bits
    photo.packedSize = 4096;
    photo.dateModify = QDateTime(QDate(2019, 7, 1), QTime(10, 20, 30));
    photo.note = QStringLiteral("the lake");
    vdBase::vdArchiveEntryData lost;
    lost.id = 2;
    lost.fileId = 1;
    lost.parentId = -1;
    lost.name = QStringLiteral("../escape\x01");
    lost.size = 0;
    vdBase::vdArchiveEntryData inner;
    inner.id = 3;
    inner.fileId = 0;
    inner.parentId = 0;
    inner.name = QStringLiteral("inner.zip");
    vdBase::vdArchiveEntryData text;
    text.id = 4;
    text.fileId = 0;
    text.parentId = 3;
    text.name = QStringLiteral("a.txt");
    content.entries = {folder, photo, lost, inner, text};
    content.states = {{0, 0, 0, QString()},
                      {1, 3, 0, QStringLiteral("truncated gzip input")},
                      {0, 3, 0, QStringLiteral("bad central directory"), 3}};
    return content;
}

IDiskItem* addDisk(Catalogue& c, const QString& name, bool streamed, const vdBase::ArchiveContent* archives)
{
    return addScannedDisk(c, name, streamed,
                          {folder("pics", {file("photos.zip", 100), file("old.tar.gz", 50)})},
                          [archives](vdEngine::IDiskSaver* saver) {
                              if (archives)
                                  saver->setArchives(*archives);
                          });
}

vdBase::Base::ArchiveTables load(Catalogue& c, const QString& name, vdBase::ArchiveContent* out)
{
    vdBase::vdDiskData record;
    record.name = name;
    return c.base->loadArchives(&record, out);
}

QString entryText(const vdBase::vdArchiveEntryData& e)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(e.id)
        .arg(e.fileId)
        .arg(e.parentId)
        .arg(e.name, e.note)
        .arg(e.size)
        .arg(e.packedSize)
        .arg(e.dateModify.toString(Qt::ISODate))
        .arg(e.kind);
}

} // namespace

class TestDiskArchives : public QObject
{
    Q_OBJECT

private slots:
    void storedAndReadBack_data();
    void storedAndReadBack();
    void withoutArchivesTheFileIsAsBefore();
    void damagedTable();
    void entriesAsItems_data();
    void entriesAsItems();
    void noteOfAnEntry();
    void misplacedEntriesAreLeftOut();
    void notesOfEntriesOutliveAnUpdate_data();
    void notesOfEntriesOutliveAnUpdate();
};

void TestDiskArchives::storedAndReadBack_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::newRow("written as the scan runs") << true;
    QTest::newRow("held in memory, then written") << false;
}

void TestDiskArchives::storedAndReadBack()
{
    QFETCH(bool, streamed);
    Catalogue c;
    const vdBase::ArchiveContent written = sampleArchives();
    QVERIFY(addDisk(c, "disk", streamed, &written));
    c.reopen();
    vdBase::ArchiveContent read;
    QCOMPARE(load(c, "disk", &read), vdBase::Base::ArchiveTables::Present);
    QCOMPARE(read.entries.size(), written.entries.size());
    for (size_t i = 0; i < read.entries.size(); ++i)
        QCOMPARE(entryText(read.entries[i]), entryText(written.entries[i]));
    // The file's own state before those of archives inside it.
    QCOMPARE(read.states.size(), size_t(3));
    QCOMPARE(read.states[1].fileId, 0);
    QCOMPARE(read.states[1].entryId, 3);
    QCOMPARE(read.states[1].problem, QStringLiteral("bad central directory"));
    QCOMPARE(read.states[2].fileId, 1);
    QCOMPARE(read.states[2].entryId, -1);
    QCOMPARE(read.states[2].status, 3);
    QCOMPARE(read.states[2].problem, QStringLiteral("truncated gzip input"));

    // A look that found no archive at all still says it looked.
    const vdBase::ArchiveContent none;
    QVERIFY(addDisk(c, "nothing inside", streamed, &none));
    vdBase::ArchiveContent empty;
    QCOMPARE(load(c, "nothing inside", &empty), vdBase::Base::ArchiveTables::Present);
    QVERIFY(empty.entries.empty() && empty.states.empty());
}

void TestDiskArchives::withoutArchivesTheFileIsAsBefore()
{
    for (const bool streamed : {true, false}) {
        Catalogue c;
        QVERIFY(addDisk(c, "plain", streamed, nullptr));
        vdBase::ArchiveContent read;
        QCOMPARE(load(c, "plain", &read), vdBase::Base::ArchiveTables::Absent);
        QCOMPARE(vdTest::tableNames(c.contentPath("plain")), (QStringList{"detail", "file", "folder"}));
    }
}

void TestDiskArchives::damagedTable()
{
    Catalogue c;
    const vdBase::ArchiveContent written = sampleArchives();
    QVERIFY(addDisk(c, "disk", true, &written));
    // The states table gone: the entries alone are no sound answer.
    vdTest::execSql(c.contentPath("disk"), "DROP TABLE [archive];");
    if (QTest::currentTestFailed())
        return;
    vdBase::ArchiveContent read;
    QCOMPARE(load(c, "disk", &read), vdBase::Base::ArchiveTables::Unreadable);
    QCOMPARE(load(c, "missing disk", &read), vdBase::Base::ArchiveTables::Unreadable);
}

void TestDiskArchives::entriesAsItems_data()
{
    storedAndReadBack_data();
}

// The levels a page lists, the paths through the archive files and how each look went, for a
// disk read back from its file and for one whose scan is still in memory.
void TestDiskArchives::entriesAsItems()
{
    QFETCH(bool, streamed);
    Catalogue c;
    const vdBase::ArchiveContent written = sampleArchives();
    IDiskItem* disk = addDisk(c, "disk", streamed, &written);
    QVERIFY(disk);
    if (streamed) {
        c.reopen();
        disk = c.diskNamed("disk");
        QVERIFY(disk);
    }
    vdEngine::IEngine* engine = c.engine.get();
    QVERIFY(engine->hasArchiveEntries(disk));
    auto names = [&](int fileId, int parent) {
        QStringList out;
        for (vdEngine::IArchiveEntryItem* e : engine->archiveLevel(disk, fileId, parent))
            out << e->name() + (e->holdsEntries() ? "/" : "");
        return out;
    };
    QCOMPARE(names(0, -1), QStringList{"2019/"});
    QCOMPARE(names(0, 0), (QStringList{QString::fromUtf8("IMG_0001 — Пример.jpg"), "inner.zip/"}));
    QCOMPARE(names(0, 3), QStringList{"a.txt"});
    QCOMPARE(names(1, -1), QStringList{QStringLiteral("../escape\x01")});
    QVERIFY(names(0, 1).isEmpty());  // a file holds nothing
    QVERIFY(names(1, 0).isEmpty());  // a folder of another archive
    QVERIFY(names(2, -1).isEmpty()); // not an archive

    vdEngine::IArchiveEntryItem* photo = engine->archiveEntryAt(disk, 1);
    QVERIFY(photo);
    QCOMPARE(photo->type(), int(vdEngine::IViewItem::EntryType));
    QCOMPARE(photo->size(), (qint64(5) << 32) + 7);
    QCOMPARE(photo->packedSize(), qint64(4096));
    QCOMPARE(photo->note(), QStringLiteral("the lake"));
    QCOMPARE(engine->itemPath(disk, photo), QString::fromUtf8("pics/photos.zip/2019/IMG_0001 — Пример.jpg"));
    QCOMPARE(engine->itemPath(disk, engine->archiveEntryAt(disk, 4)),
             QStringLiteral("pics/photos.zip/2019/inner.zip/a.txt"));
    // A hostile name stays one name: the path only shows it.
    QCOMPARE(engine->itemPath(disk, engine->archiveEntryAt(disk, 2)),
             QStringLiteral("pics/old.tar.gz/../escape\x01"));
    QVERIFY(!engine->archiveEntryAt(disk, -1));
    QVERIFY(!engine->archiveEntryAt(disk, 5)); // one past the last

    using State = vdEngine::IEngine::ArchiveLook::State;
    const vdEngine::IEngine::ArchiveLook listed = engine->archiveLook(disk, 0);
    QCOMPARE(listed.state, State::Looked);
    QCOMPARE(listed.status, 0);
    const vdEngine::IEngine::ArchiveLook damaged = engine->archiveLook(disk, 1);
    QCOMPARE(damaged.status, 3);
    QCOMPARE(damaged.problem, QStringLiteral("truncated gzip input"));
    const vdEngine::IEngine::ArchiveLook nested = engine->archiveLook(disk, 0, 3);
    QCOMPARE(nested.state, State::Looked);
    QCOMPARE(nested.problem, QStringLiteral("bad central directory"));
    QCOMPARE(engine->archiveLook(disk, 0, 1).state, State::NotLooked);
    QCOMPARE(engine->archiveLook(disk, 2).state, State::NotLooked);
}

void TestDiskArchives::noteOfAnEntry()
{
    Catalogue c;
    const vdBase::ArchiveContent written = sampleArchives();
    QVERIFY(addDisk(c, "disk", true, &written));
    c.reopen();
    IDiskItem* disk = c.diskNamed("disk");
    QVERIFY(disk);
    vdEngine::IArchiveEntryItem* text = c.engine->archiveEntryAt(disk, 4);
    QVERIFY(text);
    text->setNote(QString::fromUtf8("заметка"));
    QVERIFY(c.engine->saveArchiveEntryNote(disk, 4));
    QVERIFY(!c.engine->saveArchiveEntryNote(disk, 5));
    c.reopen();
    disk = c.diskNamed("disk");
    QCOMPARE(c.engine->archiveEntryAt(disk, 4)->note(), QString::fromUtf8("заметка"));
    QCOMPARE(c.engine->archiveEntryAt(disk, 1)->note(), QStringLiteral("the lake"));
}

// A damaged file may name a parent after the entry, the entry itself, or one of another archive:
// such an entry is in no level and has no path, and what lies below it neither, so no walk loops.
void TestDiskArchives::misplacedEntriesAreLeftOut()
{
    const struct
    {
        const char* sql;
        QStringList top;  // level (0, -1)
        QStringList year; // level (0, 0)
    } cases[] = {
        {"UPDATE [archiveEntry] SET [parentId] = 4 WHERE [id] = 3;",
         {"2019/"},
         {QString::fromUtf8("IMG_0001 — Пример.jpg")}},
        {"UPDATE [archiveEntry] SET [parentId] = 3 WHERE [id] = 3;",
         {"2019/"},
         {QString::fromUtf8("IMG_0001 — Пример.jpg")}},
        {"UPDATE [archiveEntry] SET [parentId] = 2 WHERE [id] = 3;",
         {"2019/"},
         {QString::fromUtf8("IMG_0001 — Пример.jpg")}},
        {"UPDATE [archiveEntry] SET [id] = 7 WHERE [id] = 0;", {}, {}},
    };
    for (const auto& test : cases) {
        Catalogue c;
        const vdBase::ArchiveContent written = sampleArchives();
        QVERIFY(addDisk(c, "disk", true, &written));
        vdTest::execSql(c.contentPath("disk"), test.sql);
        c.reopen();
        IDiskItem* disk = c.diskNamed("disk");
        QVERIFY(disk);
        QStringList top, year;
        for (vdEngine::IArchiveEntryItem* e : c.engine->archiveLevel(disk, 0, -1))
            top << e->name() + (e->holdsEntries() ? "/" : "");
        for (vdEngine::IArchiveEntryItem* e : c.engine->archiveLevel(disk, 0, 0))
            year << e->name();
        QCOMPARE(top, test.top);
        QCOMPARE(year, test.year);
        QVERIFY2(!c.engine->archiveEntryAt(disk, 3) && !c.engine->archiveEntryAt(disk, 4), test.sql);
    }
}

void TestDiskArchives::notesOfEntriesOutliveAnUpdate_data()
{
    storedAndReadBack_data();
}

// An update renumbers the entries: a note goes with its entry's path, and the note of an entry
// that is gone is kept in the disk's note.
void TestDiskArchives::notesOfEntriesOutliveAnUpdate()
{
    QFETCH(bool, streamed);
    Catalogue c;
    vdBase::ArchiveContent before = sampleArchives();
    before.entries[4].note = QString::fromUtf8("заметка"); // pics/photos.zip/2019/inner.zip/a.txt
    IDiskItem* disk = addDisk(c, "disk", true, &before);
    QVERIFY(disk);
    disk->setNote("own note");
    QVERIFY(c.engine->saveNoteOfDisk(disk));

    // The new scan: a new folder first, so every id moves; a.txt is gone from inner.zip.
    vdBase::ArchiveContent after;
    after.entries = {archiveEntry(0, 0, -1, "2020", 1), archiveEntry(1, 0, -1, "2019", 1),
                     archiveEntry(2, 0, 1, QString::fromUtf8("IMG_0001 — Пример.jpg")),
                     archiveEntry(3, 0, 1, "inner.zip"), archiveEntry(4, 0, 3, "b.txt")};
    after.states = {{0, 0, 0, QString()}};
    vdEngine::IDiskSaver* saver = streamed ? c.engine->createStreamingSaver() : c.engine->createDiskSaver();
    feed(saver, {folder("pics", {file("photos.zip", 120), file("old.tar.gz", 50)})});
    saver->setArchives(after);
    QVERIFY(c.engine->updateDisk(disk, &saver, disk->note(), QString()));

    c.reopen();
    disk = c.diskNamed("disk");
    QVERIFY(disk);
    QCOMPARE(c.engine->archiveEntryAt(disk, 2)->note(), QStringLiteral("the lake"));
    QVERIFY(c.engine->archiveEntryAt(disk, 1)->note().isEmpty());
    QVERIFY(c.engine->archiveEntryAt(disk, 4)->note().isEmpty());
    QCOMPARE(disk->note(), QString::fromUtf8("own note\npics/photos.zip/2019/inner.zip/a.txt: заметка"));
}

QTEST_GUILESS_MAIN(TestDiskArchives)
#include "tst_diskarchives.moc"
