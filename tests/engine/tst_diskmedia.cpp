// The media details a scan read: stored with the disk's rows by either saver and read back whole,
// one file at a time, or all of a disk at once into the table the views keep (dropped when the
// content changes), with the previews of some files in one read; a disk scanned without them stored
// as before.
#include "EngineFixtures.h"

#include "storage/Base.h"

#include <QFile>
#include <QTest>

using namespace fixtures;
using vdEngine::IDiskItem;

namespace {

// clip.mp4 (file 0) with a preview, song.mp3 (file 1) whose details were read only in part.
vdBase::MediaContent sampleMedia()
{
    vdBase::MediaContent media;
    vdBase::vdMediaData clip;
    clip.fileId = 0;
    clip.kind = 3;
    clip.title = QString::fromUtf8("Отпуск");
    clip.width = 1920;
    clip.height = 1080;
    clip.durationMs = 61000;
    clip.frameRate = 25;
    clip.videoCodec = QStringLiteral("h264");
    vdBase::vdMediaData song;
    song.fileId = 1;
    song.kind = 2;
    song.problem = QStringLiteral("truncated");
    song.artist = QStringLiteral("Band");
    media.details = {clip, song};
    media.previews = {{0, QByteArray("\xff\xd8 a preview", 11)}};
    return media;
}

IDiskItem* addDisk(Catalogue& c, const QString& name, bool streamed, const vdBase::MediaContent* media)
{
    return addScannedDisk(c, name, streamed, {file("clip.mp4", 100), file("song.mp3", 50)},
                          [media](vdEngine::IDiskSaver* saver) {
                              if (media)
                                  saver->setMedia(*media);
                          });
}

} // namespace

class TestDiskMedia : public QObject
{
    Q_OBJECT

private slots:
    void storedAndReadBack_data();
    void storedAndReadBack();
    void oneFileAtATime_data();
    void oneFileAtATime();
    void wholeDiskAtOnce_data();
    void wholeDiskAtOnce();
    void tableOfRowsInAnyOrder_data();
    void tableOfRowsInAnyOrder();
};

void TestDiskMedia::storedAndReadBack_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::addColumn<bool>("withMedia");
    QTest::newRow("kept in memory") << false << true;
    QTest::newRow("streamed") << true << true;
    QTest::newRow("kept in memory, no media") << false << false;
    QTest::newRow("streamed, no media") << true << false;
}

void TestDiskMedia::storedAndReadBack()
{
    QFETCH(bool, streamed);
    QFETCH(bool, withMedia);
    Catalogue c;
    const vdBase::MediaContent media = sampleMedia();
    QVERIFY(addDisk(c, QStringLiteral("clips"), streamed, withMedia ? &media : nullptr));
    vdBase::vdDiskData record;
    record.name = QStringLiteral("clips");
    std::vector<vdBase::vdMediaData> read;
    QCOMPARE(c.base->loadMedia(&record, &read),
             withMedia ? vdBase::Base::MediaTables::Present : vdBase::Base::MediaTables::Absent);
    if (withMedia) {
        QCOMPARE(read.size(), media.details.size());
        for (size_t i = 0; i < read.size(); ++i)
            QVERIFY(read[i] == media.details[i]);
    } else {
        QVERIFY(read.empty());
    }
    QByteArray jpeg;
    QVERIFY(c.base->loadPreview(&record, 0, &jpeg));
    QCOMPARE(jpeg, withMedia ? media.previews[0].jpeg : QByteArray());
}

void TestDiskMedia::oneFileAtATime_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::newRow("kept in memory") << false;
    QTest::newRow("streamed") << true;
}

// What the property dialog asks: the first and the last file with details, and a file id past them.
void TestDiskMedia::oneFileAtATime()
{
    QFETCH(bool, streamed);
    Catalogue c;
    const vdBase::MediaContent media = sampleMedia();
    IDiskItem* disk = addDisk(c, QStringLiteral("clips"), streamed, &media);
    QVERIFY(disk);
    using State = vdEngine::IEngine::MediaOfFile::State;
    const vdEngine::IEngine::MediaOfFile clip = c.engine->mediaOf(disk, 0);
    QCOMPARE(clip.state, State::Read);
    QVERIFY(clip.details == media.details[0]);
    QCOMPARE(clip.preview, media.previews[0].jpeg);
    const vdEngine::IEngine::MediaOfFile song = c.engine->mediaOf(disk, 1);
    QCOMPARE(song.state, State::Read);
    QVERIFY(song.details == media.details[1]);
    QVERIFY(song.preview.isEmpty());
    QCOMPARE(c.engine->mediaOf(disk, 2).state, State::None);

    IDiskItem* plain = addDisk(c, QStringLiteral("plain"), streamed, nullptr);
    QVERIFY(plain);
    QCOMPARE(c.engine->mediaOf(plain, 0).state, State::None);

    // Unreadable content is told apart from none.
    QFile damaged(c.contentPath(QStringLiteral("clips")));
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(damaged.write("not a database"), qint64(14));
    damaged.close();
    QCOMPARE(c.engine->mediaOf(disk, 0).state, State::Unreadable);
}

void TestDiskMedia::wholeDiskAtOnce_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::newRow("kept in memory") << false;
    QTest::newRow("streamed") << true;
}

void TestDiskMedia::wholeDiskAtOnce()
{
    QFETCH(bool, streamed);
    Catalogue c;
    const vdBase::MediaContent media = sampleMedia();
    IDiskItem* disk = addDisk(c, QStringLiteral("clips"), streamed, &media);
    QVERIFY(disk);
    using State = vdEngine::DiskMediaRows::State;
    // Nothing is read before a view asks.
    QVERIFY(!c.engine->mediaRowsOf(disk));
    const std::shared_ptr<const vdEngine::DiskMediaRows> rows = c.engine->mediaRowsJob(disk)();
    QVERIFY(rows);
    QCOMPARE(rows->state(), State::Read);
    QCOMPARE(rows->size(), size_t(2));
    QVERIFY(rows->find(0) && *rows->find(0) == media.details[0]);
    QVERIFY(rows->find(1) && *rows->find(1) == media.details[1]);
    QVERIFY(!rows->find(2));
    QVERIFY(!rows->find(-1));
    // Kept: the next view takes the same table without a read.
    QCOMPARE(c.engine->mediaRowsOf(disk), rows);
    QCOMPARE(c.engine->mediaRowsJob(disk)(), rows);

    // The previews of some files in one read: the files without one, or outside the disk, are left out.
    const std::vector<vdBase::vdPreviewData> previews = c.engine->previewJob(disk, {1, 0, 7})();
    QCOMPARE(previews.size(), size_t(1));
    QVERIFY(previews[0] == media.previews[0]);
    QVERIFY(c.engine->previewJob(disk, {})().empty());

    // A disk without media has an empty table, and no preview.
    IDiskItem* plain = addDisk(c, QStringLiteral("plain"), streamed, nullptr);
    QVERIFY(plain);
    const std::shared_ptr<const vdEngine::DiskMediaRows> none = c.engine->mediaRowsJob(plain)();
    QCOMPARE(none->state(), State::None);
    QCOMPARE(none->size(), size_t(0));
    QVERIFY(c.engine->previewJob(plain, {0, 1})().empty());

    // New content drops the table; a holder's copy stays as it was.
    vdBase::MediaContent other = sampleMedia();
    other.details[1].artist = QStringLiteral("Other band");
    vdEngine::IDiskSaver* saver = streamed ? c.engine->createStreamingSaver() : c.engine->createDiskSaver();
    feed(saver, {file("clip.mp4", 100), file("song.mp3", 50)});
    saver->setMedia(other);
    QVERIFY(c.engine->updateDisk(disk, &saver, QString(), QString()));
    QVERIFY(!c.engine->mediaRowsOf(disk));
    QCOMPARE(rows->find(1)->artist, QStringLiteral("Band")); // a holder's table stays as it was
    QCOMPARE(c.engine->mediaRowsJob(disk)()->find(1)->artist, QStringLiteral("Other band"));

    // Unreadable content is told apart from none, and gives no preview.
    IDiskItem* broken = addDisk(c, QStringLiteral("broken"), streamed, &media);
    QVERIFY(broken);
    QFile damaged(c.contentPath(QStringLiteral("broken")));
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(damaged.write("not a database"), qint64(14));
    damaged.close();
    QCOMPARE(c.engine->mediaRowsJob(broken)()->state(), State::Unreadable);
    QVERIFY(c.engine->previewJob(broken, {0})().empty());

    // A job made before its disk is deleted finds the disk gone and reads nothing.
    IDiskItem* gone = addDisk(c, QStringLiteral("gone"), streamed, &media);
    QVERIFY(gone);
    vdEngine::IEngine::MediaRowsJob late = c.engine->mediaRowsJob(gone);
    QVERIFY(c.engine->deleteDisk(gone));
    QCOMPARE(late()->size(), size_t(0));
}

void TestDiskMedia::tableOfRowsInAnyOrder_data()
{
    QTest::addColumn<QList<int>>("ids");  // the rows' file ids, in the order read
    QTest::addColumn<QList<int>>("kept"); // the ids the table finds, each with its first row's year
    QTest::addColumn<QList<int>>("years");
    QTest::newRow("in order") << QList<int>{0, 1, 5} << QList<int>{0, 1, 5} << QList<int>{0, 1, 2};
    QTest::newRow("out of order") << QList<int>{5, 0, 1} << QList<int>{0, 1, 5} << QList<int>{1, 2, 0};
    QTest::newRow("twice") << QList<int>{3, 3, 1} << QList<int>{1, 3} << QList<int>{2, 0};
    QTest::newRow("empty") << QList<int>{} << QList<int>{} << QList<int>{};
}

// A damaged or edited content file may hold the rows in any order, or one file twice.
void TestDiskMedia::tableOfRowsInAnyOrder()
{
    QFETCH(QList<int>, ids);
    QFETCH(QList<int>, kept);
    QFETCH(QList<int>, years);
    std::vector<vdBase::vdMediaData> rows;
    for (int i = 0; i < ids.size(); ++i) {
        vdBase::vdMediaData row;
        row.fileId = ids[i];
        row.year = i;
        rows.push_back(row);
    }
    const vdEngine::DiskMediaRows table(vdEngine::DiskMediaRows::State::Read, rows);
    QCOMPARE(table.size(), size_t(kept.size()));
    for (int i = 0; i < kept.size(); ++i) {
        QVERIFY(table.find(kept[i]));
        QCOMPARE(table.find(kept[i])->year, years[i]);
    }
    QVERIFY(!table.find(2));
    QVERIFY(!table.find(6));
}

QTEST_GUILESS_MAIN(TestDiskMedia)
#include "tst_diskmedia.moc"
