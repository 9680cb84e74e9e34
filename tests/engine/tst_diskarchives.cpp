// What a scan found inside a disk's archives: stored with the disk's rows by either saver, read
// back column for column, and a disk scanned without looking inside archives stored as before.
#include "EngineFixtures.h"

#include "storage/Base.h"
#include "tests/ExecSql.h"

#include <QTest>

using namespace fixtures;
using vdEngine::IDiskItem;

namespace {

// photos.zip (file 0) holds 2019/ IMG_0001.jpg; old.tar.gz (file 1) was cut short.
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
    content.entries = {folder, photo, lost};
    content.states = {{0, 0, 0, QString()}, {1, 3, 0, QStringLiteral("truncated gzip input")}};
    return content;
}

IDiskItem* addDisk(Catalogue& c, const QString& name, bool streamed, const vdBase::ArchiveContent* archives)
{
    IDiskItem* disk = c.engine->createDisk();
    vdEngine::IDiskSaver* saver = streamed ? c.engine->createStreamingSaver() : c.engine->createDiskSaver();
    feed(saver, {file("photos.zip", 100), file("old.tar.gz", 50)});
    if (archives)
        saver->setArchives(*archives);
    disk->setName(name);
    c.engine->applyScan(disk, &saver);
    if (!streamed) {
        std::unique_ptr<vdEngine::IDiskWriter> writer(c.engine->createDiskWriter(disk));
        writer->start();
        writer->wait();
        if (!writer->isWritten())
            return nullptr;
    }
    return c.engine->addRootDisk(disk) >= 0 ? disk : nullptr;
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
    QCOMPARE(read.states.size(), size_t(2));
    QCOMPARE(read.states[1].fileId, 1);
    QCOMPARE(read.states[1].status, 3);
    QCOMPARE(read.states[1].problem, QStringLiteral("truncated gzip input"));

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

QTEST_GUILESS_MAIN(TestDiskArchives)
#include "tst_diskarchives.moc"
