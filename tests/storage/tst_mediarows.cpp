// The media tables of a content file: every column of a details row and a preview come back as
// written, through both writers (the one a saved disk uses and the one a running scan streams to),
// and a content file without them reads as such.

#include "StorageFixtures.h"
#include "storage/MediaRows.h"
#include "storage/ScanContentFile.h"

#include <QFile>
#include <QTest>

using namespace vdBase;

namespace {

// A row of each kind with every column used, extreme numbers and texts a file may hold.
MediaContent sampleMedia()
{
    MediaContent media;
    vdMediaData photo;
    photo.fileId = 0;
    photo.kind = 1;
    photo.created = QStringLiteral("2019-07-04T12:30:05");
    photo.width = 6000;
    photo.height = 4000;
    photo.cameraMake = QString::fromUtf8("Зенит");
    photo.cameraModel = QStringLiteral("X100V");
    photo.lens = QStringLiteral("23mm F2");
    photo.orientation = 8;
    photo.gps = 1;
    // Both coordinates are negative and the longitude lies just short of -180, so a lost sign or a
    // value rounded to fewer places shows up.
    photo.latitude = -33.8568;
    photo.longitude = -179.999999;
    photo.exposureTime = QStringLiteral("1/250");
    photo.aperture = 2.8;
    photo.iso = 102400;
    media.details.push_back(photo);

    vdMediaData song;
    song.fileId = 1;
    song.kind = 2;
    // Both kinds of quote mark are in the title, since they would break a statement put together
    // by pasting the text in.
    song.title = QString::fromUtf8("Песня 'о' \"тебе\"");
    // 2 to the 40th is 1099511627776, which only a 64-bit column read keeps whole.
    song.durationMs = qint64(1) << 40;
    song.artist = QStringLiteral("A");
    song.album = QStringLiteral("B");
    song.track = 99;
    song.year = 1969;
    song.genre = QStringLiteral("Jazz");
    song.bitRate = 320;
    song.sampleRate = 192000;
    media.details.push_back(song);

    vdMediaData clip;
    clip.fileId = 2;
    clip.kind = 3;
    clip.created = QStringLiteral("2024-01-31T23:59:59Z");
    clip.width = 3840;
    clip.height = 2160;
    clip.durationMs = 600001;
    // About 29.97, with no short decimal form, so storing it as rounded text would change it.
    clip.frameRate = 30000.0 / 1001.0;
    clip.videoCodec = QStringLiteral("h264");
    clip.audioCodec = QStringLiteral("aac");
    media.details.push_back(clip);

    vdMediaData broken;
    broken.fileId = 3;
    broken.kind = 4;
    broken.problem = QStringLiteral("truncated");
    broken.author = QStringLiteral("Someone");
    broken.pages = 1;
    media.details.push_back(broken);

    // The length is 10: four bytes and the six characters of " first". The space is needed, as an
    // f straight after \xe0 would be read as one more hex digit.
    media.previews.push_back({0, QByteArray("\xff\xd8\xff\xe0 first", 10)});
    media.previews.push_back({2, QByteArray(64 * 1024, '\0')}); // a zero byte and a large blob
    return media;
}

// A failed check leaves only this function, not the test that called it, so callers do nothing
// further after it.
void checkReadBack(const Base& base, const vdDiskData& disk, const MediaContent& written)
{
    std::vector<vdMediaData> read;
    QCOMPARE(base.loadMedia(&disk, &read), Base::MediaTables::Present);
    // The sizes must match before the loop uses one index for both vectors.
    QCOMPARE(read.size(), written.details.size());
    for (size_t i = 0; i < read.size(); ++i)
        QVERIFY2(read[i] == written.details[i], qPrintable(QStringLiteral("row %1").arg(i)));
    for (const vdPreviewData& preview : written.previews) {
        QByteArray jpeg;
        QVERIFY(base.loadPreview(&disk, preview.fileId, &jpeg));
        QCOMPARE(jpeg, preview.jpeg);
    }
    // File 1 has no preview. That counts as success, but the array must be emptied, or the caller
    // would go on showing the picture it held before.
    QByteArray none("left over");
    QVERIFY(base.loadPreview(&disk, 1, &none));
    QVERIFY(none.isEmpty());
}

} // namespace

// The first two tests write the same sample through the two writers and read it back with the same
// helper, so both must produce files the one reader understands. The third covers content with no
// previews, with and without the details table.
class TestMediaRows : public QObject
{
    Q_OBJECT

private slots:
    void savedDiskRoundTrips();
    void scanFileRoundTrips();
    void contentWithoutMediaTables_data();
    void contentWithoutMediaTables();
};

void TestMediaRows::savedDiskRoundTrips()
{
    TempCatalog c;
    const vdDiskData d = makeDisk(QStringLiteral("media"));
    const MediaContent media = sampleMedia();
    auto writer = c.base->createContentWriter();
    // The tree goes in first, then the media, and nothing reaches the disk's file before
    // saveContent.
    SampleTree().fill(writer.get());
    QVERIFY(writer->writeMedia(media));
    QVERIFY(c.base->saveContent(writer.get(), &d));
    checkReadBack(*c.base, d, media);
}

void TestMediaRows::scanFileRoundTrips()
{
    TempCatalog c;
    const MediaContent media = sampleMedia();
    ScanContentFile scan(c.basePath);
    QVERIFY2(!scan.failed(), qPrintable(scan.error()));
    const SampleTree tree;
    for (const vdFolderData& folder : tree.folders)
        QVERIFY(scan.appendFolder(folder));
    for (const vdFileData& file : tree.files)
        QVERIFY(scan.appendFile(file));
    QVERIFY(scan.appendMedia(media));
    QVERIFY(!scan.appendMedia(media)); // once only
    // The refused second call must not count as a failure of the scan: the commit still has to
    // succeed with the first media rows in it.
    QVERIFY(scan.commit());
    // Copied only after the commit, when the rows are in the file. The new name is that of a disk
    // called "scanned", so the base finds it as that disk's content.
    QVERIFY(QFile::copy(scan.path(), c.basePath + QStringLiteral("scanned.db")));
    checkReadBack(*c.base, makeDisk(QStringLiteral("scanned")), media);
}

void TestMediaRows::contentWithoutMediaTables_data()
{
    QTest::addColumn<bool>("withDetails");
    QTest::newRow("no media tables") << false;
    QTest::newRow("details without previews") << true;
}

void TestMediaRows::contentWithoutMediaTables()
{
    QFETCH(bool, withDetails);
    TempCatalog c;
    const vdDiskData d = makeDisk(QStringLiteral("plain"));
    MediaContent media = sampleMedia();
    // Cleared for both rows: writing media with no previews must not create the preview table, as
    // the schema check below shows.
    media.previews.clear();
    auto writer = c.base->createContentWriter();
    SampleTree().fill(writer.get());
    if (withDetails)
        QVERIFY(writer->writeMedia(media));
    QVERIFY(c.base->saveContent(writer.get(), &d));
    QVERIFY(!sqliteSchema(c.basePath + QStringLiteral("plain.db")).contains(QStringLiteral("[preview]")));
    std::vector<vdMediaData> read;
    // Present and Absent tell "no media tables" from "tables read". Without details the result is
    // Absent and no rows; with them it is Present and the four sample rows.
    QCOMPARE(c.base->loadMedia(&d, &read),
             withDetails ? Base::MediaTables::Present : Base::MediaTables::Absent);
    QCOMPARE(read.size(), withDetails ? media.details.size() : size_t(0));
    QByteArray jpeg("left over");
    // A missing preview table is treated like a missing preview: the call succeeds and empties the
    // array.
    QVERIFY(c.base->loadPreview(&d, 0, &jpeg));
    QVERIFY(jpeg.isEmpty());
}

QTEST_GUILESS_MAIN(TestMediaRows)
#include "tst_mediarows.moc"
