// The video reader on files ffmpeg makes at test time in each container the reader is meant for,
// turned, cut short, of sound only, and on bytes that are no video at all. Each file is opened
// and handed over as a descriptor, as the media reading process does.
#include "platform/media/MediaReaders.h"
#include "tests/platform/MediaFixtures.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using vdPlatform::MediaDetails;
using vdPlatform::MediaLimits;

namespace {

// Binds the shared fixture to readVideo, so that each test here goes through the same descriptor
// hand-over. `ok` may be left null by callers that only look at the details and their `problem`.
MediaDetails readThroughDescriptor(const QString& path, const MediaLimits& limits, bool* ok = nullptr)
{
    return mediaFixtures::readThroughDescriptor(vdPlatform::media::readVideo, path, limits, ok);
}

int colourCount(const QImage& image)
{
    return mediaFixtures::colourCount(image, 4);
}

using mediaFixtures::previewImage;
using mediaFixtures::withPreviews;

// Runs ffmpeg quietly; false (with its error output said) when it fails.
bool ffmpeg(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-v", "error", "-nostdin", "-y"} + args);
    // waitForFinished gives false both when the two minutes run out and when the program never
    // started. The exit status is looked at before the exit code, since the code means nothing
    // after a crash.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << "ffmpeg" << args << p.readAllStandardError();
        return false;
    }
    return true;
}

// A test picture with moving parts and a tone, `seconds` long.
QStringList sources(const QString& size, const QString& rate, int seconds)
{
    // The picture is ffmpeg's input 0 and the tone input 1; whatever a caller appends comes after
    // both inputs and so applies to the output. The two-argument arg() fills %2 and %3 in one
    // pass: "320x240", "25" and 4 give testsrc=duration=4:size=320x240:rate=25.
    return {"-f", "lavfi", "-i", QString("testsrc=duration=%1:size=%2:rate=%3").arg(seconds).arg(size, rate),
            "-f", "lavfi", "-i", QString("sine=frequency=440:duration=%1").arg(seconds)};
}

// The mean distance between two pictures laid over each other on a coarse grid: small when they
// show the same scene the same way up.
double layoutDistance(const QImage& a, const QImage& b)
{
    // Both pictures are squeezed to 8 by 8 whatever their shape, so a 192x256 preview can be laid
    // over a 240x320 frame. Smooth scaling blends neighbouring pixels into each cell, which keeps
    // fine detail and compression noise from counting.
    const QImage small1 = a.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage small2 = b.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const QRgb p = small1.pixel(x, y);
            const QRgb q = small2.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Divided by 64 cells and 3 channels, the result is the mean difference of one channel: 0 for
    // equal pictures, 255 for black against white.
    return sum / (8 * 8 * 3);
}

} // namespace

// Qt Test calls the slots in the order they are declared, initTestCase first, and runs each test
// once for every row of the `_data` slot named after it. The rows share one folder of made files
// through make().
class TestVideoReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void containers_data();
    void containers();
    void streamed_data();
    void streamed();
    void previewSize_data();
    void previewSize();
    void turned();
    void pictureLimit_data();
    void pictureLimit();
    void notVideos_data();
    void notVideos();
    void cutShort();

private:
    QString make(const QString& name, const QStringList& args);

    // Lives as long as the test object and is removed with it, so a file made for one row can
    // still be used by a later row or test.
    QTemporaryDir m_dir;
    // Stays false until initTestCase has looked for the program; make() and streamed() rely on
    // that having run first.
    bool m_haveFfmpeg = false;
};

void TestVideoReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_haveFfmpeg = !QStandardPaths::findExecutable("ffmpeg").isEmpty();
}

// Makes `name` in the test folder once; empty (the row skipped) without ffmpeg.
QString TestVideoReader::make(const QString& name, const QStringList& args)
{
    const QString path = m_dir.filePath(name);
    // A file is known by its name alone and the arguments are not compared. A new row with other
    // arguments therefore needs a name of its own, or it would be handed the earlier row's file.
    if (QFile::exists(path))
        return path;
    if (!m_haveFfmpeg)
        return QString();
    // The path goes last because ffmpeg applies output options to the output file that follows
    // them. Unless the arguments name a format with -f, the extension of `name` also chooses the
    // container.
    if (!ffmpeg(args + QStringList{path}))
        return QString();
    return path;
}

void TestVideoReader::containers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("codecs"); // ffmpeg's codec options
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("videoCodec");
    QTest::addColumn<QString>("audioCodec");
    QTest::addColumn<double>("frameRate");
    QTest::addColumn<QString>("created"); // empty where the container keeps no creation time

    // testsrc produces RGB, which libx264 would by default keep at full colour resolution; the
    // pixel format is named here to get the usual 4:2:0 film. The Matroska row leaves the choice
    // to ffmpeg.
    const QStringList h264aac{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"};
    QTest::newRow("mp4 h264 aac") << "a.mp4" << h264aac << "25"
                                  << "Летний фильм"
                                  << "h264"
                                  << "aac" << 25.0 << "2019-07-04T12:30:05Z";
    QTest::newRow("mkv h264 vorbis") << "a.mkv" << QStringList{"-c:v", "libx264", "-c:a", "libvorbis"} << "25"
                                     << "Concert"
                                     << "h264"
                                     << "vorbis" << 25.0 << "2019-07-04T12:30:05Z";
    QTest::newRow("webm vp8 opus") << "a.webm" << QStringList{"-c:v", "libvpx", "-c:a", "libopus"} << "30"
                                   << "Прогулка по парку"
                                   << "vp8"
                                   << "opus" << 30.0 << "2019-07-04T12:30:05Z";
    QTest::newRow("avi mpeg4 mp3") << "a.avi" << QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame"} << "25"
                                   << "Старое видео"
                                   << "mpeg4"
                                   << "mp3" << 25.0 << "";
    // 30000/1001 is about 29.970. The test allows a difference below 0.01, so a reader that
    // rounded the rate to 30 would be 0.03 off and fail.
    QTest::newRow("mov mpeg4 aac, NTSC rate")
        << "a.mov" << QStringList{"-c:v", "mpeg4", "-c:a", "aac"} << "30000/1001"
        << "Holiday"
        << "mpeg4"
        << "aac" << 30000.0 / 1001 << "2019-07-04T12:30:05Z";
    // The stream's header comes with its first packets: the reader must probe them.
    QTest::newRow("ts mpeg2 mp2") << "a.ts" << QStringList{"-c:v", "mpeg2video", "-c:a", "mp2"} << "25"
                                  << ""
                                  << "mpeg2video"
                                  << "mp2" << 25.0 << "";
}

void TestVideoReader::containers()
{
    QFETCH(QString, name);
    QFETCH(QStringList, codecs);
    QFETCH(QString, rate);
    QFETCH(QString, title);
    QFETCH(QString, videoCodec);
    QFETCH(QString, audioCodec);
    QFETCH(double, frameRate);
    QFETCH(QString, created);
    // A transport stream keeps neither: its title is the channel's name.
    const QString path =
        make(name, sources("320x240", rate, 4) + codecs +
                       QStringList{"-metadata", "title=" + (title.isEmpty() ? "Канал" : title), "-metadata",
                                   "creation_time=2019-07-04T12:30:05Z"});
    if (path.isEmpty())
        QSKIP("ffmpeg could not make the file");

    bool ok = false;
    const MediaDetails details = readThroughDescriptor(path, withPreviews(), &ok);
    QVERIFY2(ok, qPrintable(details.problem));
    QCOMPARE(details.kind, MediaDetails::Kind::Video);
    QVERIFY(details.problem.isEmpty());
    // A tenth of a second of slack, because a track ends on a whole codec frame. The tone's 4 s at
    // 44100 Hz are 176400 samples, or 172.27 AAC frames of 1024, so the length cannot come out
    // exact.
    QVERIFY2(std::abs(details.durationMs - 4000) <= 100, qPrintable(QString::number(details.durationMs)));
    QCOMPARE(details.width, 320);
    QCOMPARE(details.height, 240);
    QVERIFY2(std::abs(details.frameRate - frameRate) < 0.01, qPrintable(QString::number(details.frameRate)));
    QCOMPARE(details.videoCodec, videoCodec);
    QCOMPARE(details.audioCodec, audioCodec);
    QCOMPARE(details.title, title);
    QCOMPARE(details.created, created);
    // The whole stream's rate: about the file's bits over its length.
    const double expectedKbits = QFileInfo(path).size() * 8.0 / 4.0 / 1000.0;
    // The 4.0 above is the length given to sources() and must change with it. The rate is in
    // thousands of bits per second: a file of 500000 bytes gives 1000, and anything between 800
    // and 1200 passes, which leaves room for the container's own bytes.
    QVERIFY2(details.bitRate > expectedKbits * 0.8 && details.bitRate < expectedKbits * 1.2,
             qPrintable(QString::number(details.bitRate)));

    const QImage preview = previewImage(details);
    QVERIFY(!preview.isNull());
    // 320x240 scaled by 256/320 = 0.8, with the shape kept.
    QCOMPARE(preview.size(), QSize(256, 192));
    QVERIFY2(colourCount(preview) >= 4, "the preview shows one colour");

    // Without previews asked for, none is made and the details are the same.
    MediaDetails plain = readThroughDescriptor(path, MediaLimits());
    QVERIFY(plain.preview.isEmpty());
    // The preview is the one field that may differ, so it is copied across and the two structures
    // can then be compared whole instead of field by field.
    plain.preview = details.preview;
    QCOMPARE(plain, details);
}

// A film written to a pipe has no length in its header; the reader finds it from the packets.
void TestVideoReader::streamed_data()
{
    QTest::addColumn<QString>("name");
    // The format has to be named in each row, since output to "-" has no extension for ffmpeg to
    // choose a container by.
    QTest::addColumn<QStringList>("format"); // ffmpeg's codec and format options
    QTest::addColumn<QString>("videoCodec");
    QTest::newRow("flv") << "streamed.flv" << QStringList{"-c:v", "flv1", "-f", "flv"} << "flv1";
    // A plain MP4 is finished by going back in the file, which a pipe does not allow. With these
    // flags ffmpeg writes an index without samples first and then self-contained fragments.
    QTest::newRow("fragmented mp4") << "streamed.mp4"
                                    << QStringList{"-c:v", "libx264", "-movflags", "frag_keyframe+empty_moov",
                                                   "-f",   "mp4"}
                                    << "h264";
    QTest::newRow("ogg") << "streamed.ogv" << QStringList{"-c:v", "libtheora", "-f", "ogg"} << "theora";
}

// Does not use make(), which would give ffmpeg a real file name and let it seek back to fill in
// the length. A failed run here fails the row instead of skipping it.
void TestVideoReader::streamed()
{
    QFETCH(QString, name);
    QFETCH(QStringList, format);
    QFETCH(QString, videoCodec);
    if (!m_haveFfmpeg)
        QSKIP("ffmpeg is missing");
    const QString path = m_dir.filePath(name);
    QProcess p;
    // ffmpeg treats "-" as a pipe and does not seek in it, even though its standard output is in
    // fact this file. The redirection must be set before start() to take effect.
    p.setStandardOutputFile(path);
    p.start("ffmpeg", QStringList{"-v", "error", "-nostdin", "-f", "lavfi", "-i",
                                  "testsrc=duration=4:size=320x240:rate=25"} +
                          format + QStringList{"-"});
    QVERIFY(p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0);
    const MediaDetails details = readThroughDescriptor(path, withPreviews());
    QVERIFY2(details.problem.isEmpty(), qPrintable(details.problem));
    QVERIFY2(std::abs(details.durationMs - 4000) <= 100, qPrintable(QString::number(details.durationMs)));
    QCOMPARE(details.videoCodec, videoCodec);
    QCOMPARE(details.frameRate, 25.0);
    QCOMPARE(previewImage(details).size(), QSize(256, 192));
}

void TestVideoReader::previewSize_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("side");
    QTest::addColumn<QSize>("preview");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("larger than the side") << "320x240" << 256 << QSize(256, 192) << QStringList();
    // 240 * 319 / 320 is 239.25, so the height comes to 239.
    QTest::newRow("side one short of the width") << "320x240" << 319 << QSize(319, 239) << QStringList();
    QTest::newRow("side the width") << "320x240" << 320 << QSize(320, 240) << QStringList();
    QTest::newRow("smaller than the side, not enlarged")
        << "320x240" << 1000 << QSize(320, 240) << QStringList();
    // The side bounds the longer edge, here the height: 360 becomes 90 and 120 becomes 30.
    QTest::newRow("portrait") << "120x360" << 90 << QSize(30, 90) << QStringList();
    // Pixels twice as wide as they are high make the stored 200x200 a picture shown at 400x200,
    // which fits a side of 100 as 100x50. Going by the stored size alone would give a square.
    QTest::newRow("wide pixels") << "200x200" << 100 << QSize(100, 50)
                                 << QStringList{"-vf", "setsar=2", "-c:v", "libx264"};
    // 8 * 100 / 1000 is 0.8; the height must come out as 1, since a height of 0 would leave no
    // picture at all.
    QTest::newRow("very wide") << "1000x8" << 100 << QSize(100, 1) << QStringList{"-c:v", "mpeg4"};
}

void TestVideoReader::previewSize()
{
    QFETCH(QString, size);
    QFETCH(int, side);
    QFETCH(QSize, preview);
    QFETCH(QStringList, filters);
    // Despite the column's name, a row that gives filters must give its codec too, as this default
    // is then not added.
    if (filters.isEmpty())
        filters = QStringList{"-c:v", "libx264"};
    // Several rows share the size 320x240, so the row's tag goes into the name to keep make() from
    // reusing another row's file. Spaces and commas become underscores: "side the width" gives
    // size-320x240-side_the_width.mkv.
    const QString path = make(
        QString("size-%1-%2.mkv").arg(size, QTest::currentDataTag()).replace(' ', '_').replace(',', '_'),
        QStringList{"-f", "lavfi", "-i", QString("testsrc=duration=2:size=%1:rate=10").arg(size)} + filters);
    if (path.isEmpty())
        QSKIP("ffmpeg could not make the file");
    const MediaDetails details = readThroughDescriptor(path, withPreviews(side));
    QVERIFY2(details.problem.isEmpty(), qPrintable(details.problem));
    // These films are made from a picture source alone, so no sound codec may be reported.
    QVERIFY(details.audioCodec.isEmpty());
    QCOMPARE(previewImage(details).size(), preview);
}

// Makes an upright film, copies its stream with a quarter turn noted beside it, and lets ffmpeg
// draw a frame of the copy as the reference. The coded pictures stay 320x240, so only a reader
// that heeds the turn can pass.
void TestVideoReader::turned()
{
    const QString plain =
        make("upright.mp4", sources("320x240", "25", 2) + QStringList{"-c:v", "libx264", "-an"});
    if (plain.isEmpty())
        QSKIP("ffmpeg could not make the file");
    // The display matrix is written from the rotate tag when the stream is copied.
    const QString path = make("turned.mp4", {"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=90"});
    const QString reference = make("turned.png", {"-ss", "0.2", "-i", path, "-frames:v", "1"});
    if (path.isEmpty() || reference.isEmpty())
        QSKIP("ffmpeg could not make the file");

    const MediaDetails details = readThroughDescriptor(path, withPreviews());
    QVERIFY2(details.problem.isEmpty(), qPrintable(details.problem));
    // Width and height are those of the picture as shown, after the turn, not the 320x240 that is
    // coded.
    QCOMPARE(details.width, 240);
    QCOMPARE(details.height, 320);
    const QImage preview = previewImage(details);
    QCOMPARE(preview.size(), QSize(192, 256));
    // ffmpeg turns the picture as players do; the preview must be the same way up.
    const QImage shown(reference);
    QCOMPARE(shown.size(), QSize(240, 320));
    const double same = layoutDistance(preview, shown);
    // A preview turned by a quarter the wrong way has the right size too, and differs from the
    // right one by half a turn. Only this comparison tells the two apart.
    const double upsideDown = layoutDistance(preview, shown.transformed(QTransform().rotate(180)));
    // The second condition asks for a clear difference, not just a small distance: 8 against 60
    // passes, while 8 against 15 fails because half of 15 is 7.5.
    QVERIFY2(same < 20 && same < upsideDown / 2, qPrintable(QString("%1 vs %2").arg(same).arg(upsideDown)));
}

void TestVideoReader::pictureLimit_data()
{
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<bool>("preview");
    // The limit counts pixels and includes its own value: 76800 still gives a preview, 76799 does
    // not. The casts are needed because Qt Test requires the type of a value to match its column
    // exactly.
    QTest::newRow("picture at the limit") << qint64(320 * 240) << true;
    QTest::newRow("picture one pixel over") << qint64(320 * 240 - 1) << false;
}

void TestVideoReader::pictureLimit()
{
    QFETCH(qint64, largest);
    QFETCH(bool, preview);
    const QString path = make("limit.mp4", sources("320x240", "25", 2) + QStringList{"-c:v", "libx264"});
    if (path.isEmpty())
        QSKIP("ffmpeg could not make the file");
    MediaLimits limits = withPreviews();
    limits.largestPicture = largest;
    bool ok = false;
    const MediaDetails details = readThroughDescriptor(path, limits, &ok);
    // A picture too large for a preview still has its details.
    QVERIFY(ok);
    QCOMPARE(details.width, 320);
    QCOMPARE(!details.preview.isEmpty(), preview);
}

void TestVideoReader::notVideos_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("args"); // ffmpeg's, or empty for bytes the test writes
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("sound only, named mp4")
        << "sound.mp4" << QStringList{"-f", "lavfi", "-i", "sine=duration=2", "-c:a", "aac"} << QByteArray();
    // The picture is the album's cover, not a film.
    QTest::newRow("sound with a cover picture")
        << "cover.mp4"
        << QString("-f lavfi -i sine=duration=2 -f lavfi -i testsrc=size=64x64:rate=1:duration=1 -map 0:a "
                   "-map 1:v "
                   "-c:a aac -c:v png -disposition:v attached_pic")
               .split(' ')
        << QByteArray();
    // JPEG data under a film's name: -f mjpeg overrides the extension, so the name must not be
    // what the reader goes by.
    QTest::newRow("JPEG picture") << "picture.mp4"
                                  << QStringList{"-f",        "lavfi", "-i", "testsrc=size=64x64",
                                                 "-frames:v", "1",     "-f", "mjpeg"}
                                  << QByteArray();
    QTest::newRow("zero length") << "empty.mp4" << QStringList() << QByteArray();
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator generator(20190704);
    for (char& c : noise)
        c = char(generator.bounded(256));
    QTest::newRow("random bytes") << "noise.mkv" << QStringList() << noise;
    QTest::newRow("text") << "notes.avi" << QStringList()
                          << QByteArray("Just a few lines of text\nthat are not a film.\n").repeated(50);
}

void TestVideoReader::notVideos()
{
    QFETCH(QString, name);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, bytes);
    QString path;
    // Rows without ffmpeg arguments have their bytes written here and run even where ffmpeg is
    // missing. The file is closed before reading so that nothing is left in QFile's buffer.
    if (args.isEmpty()) {
        path = m_dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
    } else {
        path = make(name, args);
        if (path.isEmpty())
            QSKIP("ffmpeg could not make the file");
    }
    // Starts as true, the opposite of the expected outcome, so the check below also shows that the
    // reader really set it. The tests that expect success start from false for the same reason.
    bool ok = true;
    const MediaDetails details = readThroughDescriptor(path, withPreviews(), &ok);
    QVERIFY(!ok);
    QCOMPARE(details.kind, MediaDetails::Kind::Video);
    QVERIFY(!details.problem.isEmpty());
    QVERIFY(details.preview.isEmpty());
    // This holds for the cover and JPEG rows as well: the size of a still picture must not be
    // passed off as a film's.
    QCOMPARE(details.width, 0);
}

// A file cut at half: an MP4 whose index comes last is no video any more; a Matroska file keeps
// its header and says what it can.
void TestVideoReader::cutShort()
{
    // Both files go through one function without rows, so a skip or failure on the first ends the
    // test before the second.
    for (const QString& name : {QString("cut.mp4"), QString("cut.mkv")}) {
        const QString whole =
            make("whole-" + name, sources("320x240", "25", 4) + QStringList{"-c:v", "libx264"});
        if (whole.isEmpty())
            QSKIP("ffmpeg could not make the file");
        QFile in(whole);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        const QString path = m_dir.filePath(name);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The half is rounded down on both sides of the comparison, so an odd size such as 101
        // bytes gives 50 on each.
        QCOMPARE(out.write(bytes.left(bytes.size() / 2)), bytes.size() / 2);
        out.close();

        bool ok = false;
        const MediaDetails details = readThroughDescriptor(path, withPreviews(), &ok);
        if (name.endsWith(".mp4")) {
            QVERIFY(!ok);
            QVERIFY(!details.problem.isEmpty());
        } else {
            // Only what the header at the front of the file holds is checked; the length and the
            // preview are left open for a film that breaks off.
            QVERIFY2(ok, qPrintable(details.problem));
            QCOMPARE(details.width, 320);
            QCOMPARE(details.videoCodec, QString("h264"));
        }
    }
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the code moc
// generates for it has to be included after it.
QTEST_MAIN(TestVideoReader)
#include "tst_videoreader.moc"
