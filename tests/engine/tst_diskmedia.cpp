// The media details a scan read: stored with the disk's rows by either saver and read back whole,
// and a disk scanned without them stored as before.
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

QTEST_GUILESS_MAIN(TestDiskMedia)
#include "tst_diskmedia.moc"
