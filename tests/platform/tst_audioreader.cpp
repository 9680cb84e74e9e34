// The audio reader on files ffmpeg makes here, with Cyrillic tags in every format and tag kind it
// writes, some with a cover picture, and on files that are empty, cut or not audio. Each is read through a
// descriptor, as the reading process gets its files.
#include "platform/media/MediaReaders.h"
#include "tests/platform/MediaFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

using vdPlatform::MediaDetails;
using vdPlatform::MediaLimits;

namespace {

// Previews are asked for on every read, so formats() can check that a file without a cover yields
// none, and coverArt() that a cover yields one.
MediaDetails readThroughDescriptor(const QString& path, bool* ok)
{
    MediaLimits limits;
    limits.previews = true;
    return mediaFixtures::readThroughDescriptor(vdPlatform::media::readAudio, path, limits, ok);
}

// makeAudio() writes these three strings and the tests compare against them. In UTF-8 they take 8,
// 23 and 12 bytes, so the row with nothing but ID3v1 gets them back uncut.
const QString artist = QStringLiteral("Кино");
const QString album = QStringLiteral("Группа крови");
// Short enough for ID3v1's 30 bytes in UTF-8.
const QString title = QStringLiteral("Звезда");

// Two seconds of a tone in the format `path` names, with the tags above; false when ffmpeg fails.
bool makeAudio(const QString& path, const QStringList& codecArgs, int seconds = 2)
{
    QStringList args = {
        "-hide_banner", "-loglevel",
        "error",        "-y",
        "-f",           "lavfi",
        "-i",           QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds)};
    // The order matters to ffmpeg: an option applies to the next file named. codecArgs may begin
    // with a second -i, so they follow the first input and come before the tags, and the output
    // path stays last.
    args += codecArgs;
    args += {"-metadata",      "artist=" + artist, "-metadata", "album=" + album, "-metadata",
             "title=" + title, "-metadata",        "track=3",   "-metadata",      "date=1988",
             "-metadata",      "genre=Rock",       path};
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    // waitForFinished() returns false both when ffmpeg cannot be started and when a minute has
    // passed; the exit checks then catch a crash or an error code.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << args << p.readAllStandardError();
        return false;
    }
    return true;
}

// A failed QVERIFY here marks the test as failed but returns from this helper alone; the calling
// test goes on. The macro's bare return is also why the helpers that use it return void.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    // WriteOnly truncates, which lets dropId3v2() write a shorter file over the longer one.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
}

// A file that cannot be opened looks like an empty one. The callers notice through their own
// checks, since empty bytes hold neither a tag nor a RIFF header.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The size of the ID3v2 tag `bytes` start with, header included; 0 when they start with none.
qsizetype id3v2Size(const QByteArray& bytes)
{
    if (bytes.size() < 10 || !bytes.startsWith("ID3"))
        return 0;
    // For size bytes 00 00 02 01 the loop gives 2 * 128 + 1 = 257. That count leaves out the
    // 10-byte header, so the function returns 267, the offset of the first byte after the tag.
    qsizetype size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (quint8(bytes[i]) & 0x7f); // "synchsafe": seven bits a byte
    return 10 + size;
}

// ffmpeg writes ID3v1 only beside ID3v2: the file without its ID3v2 tag.
void dropId3v2(const QString& path)
{
    const QByteArray bytes = readBytes(path);
    const qsizetype size = id3v2Size(bytes);
    // Without a tag to remove, the row would pass on ID3v2 data or test nothing, so a size of 0
    // fails. The ID3v1 tag sits at the end of the file and survives the cut.
    QVERIFY(size > 0);
    writeBytes(path, bytes.mid(size));
}

// ffmpeg's WAV has only RIFF INFO: the file with that list taken out and the ID3v2 tag of `mp3`
// added as the "id3 " chunk other writers use.
void moveToId3v2Chunk(const QString& wav, const QString& mp3)
{
    const QByteArray bytes = readBytes(wav);
    QVERIFY(bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE");
    // RIFF sizes are little-endian. The ID3v2 tag keeps its own synchsafe size, as it is copied
    // unchanged.
    auto le32 = [](quint32 n) {
        QByteArray b(4, 0);
        qToLittleEndian(n, b.data());
        return b;
    };
    // Keeps "RIFF", the size and "WAVE". The size is out of date from here until the last
    // replace().
    QByteArray rebuilt = bytes.left(12);
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const qsizetype size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        // A chunk is an 8-byte header, its data and a pad byte when the data length is odd. A
        // chunk at 12 with 5 bytes of data ends at 12 + 8 + 5 + 1 = 26. The pad byte is not
        // counted in the stored size, but skipping it keeps the walk on chunk boundaries.
        const qsizetype next = at + 8 + size + (size % 2);
        if (bytes.mid(at, 4) != "LIST")
            rebuilt += bytes.mid(at, next - at);
        at = next;
    }
    const QByteArray mp3Bytes = readBytes(mp3);
    // Empty when the MP3 is missing or has no ID3v2 tag. The MP3 comes from an earlier row of
    // formats(), so the WAV row cannot run by itself.
    QByteArray tag = mp3Bytes.left(id3v2Size(mp3Bytes));
    QVERIFY(!tag.isEmpty());
    rebuilt += "id3 " + le32(quint32(tag.size())) + tag;
    if (tag.size() % 2)
        rebuilt.append('\0');
    // The RIFF size counts everything after its own first 8 bytes, pad byte included, so it can be
    // set only once the last chunk is in place.
    rebuilt.replace(4, 4, le32(quint32(rebuilt.size() - 8)));
    writeBytes(wav, rebuilt);
}

// A 400 x 300 cover, navy with a red top left corner, as `format` ("JPEG", "PNG") gives it.
QByteArray coverBytes(const char* format)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    // The painter is a temporary and ends with this statement, so the image is no longer being
    // painted when it is saved.
    QPainter(&image).fillRect(0, 0, 80, 60, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A FLAC picture block holding `picture` as the front cover, as Vorbis and Opus comments carry it
// (base64 in METADATA_BLOCK_PICTURE).
QByteArray flacPictureBlock(const QByteArray& picture, const QByteArray& mime)
{
    QByteArray block;
    // Numbers in a FLAC picture block are big-endian, the reverse of the RIFF sizes above.
    auto be32 = [&block](quint32 n) {
        char b[4];
        qToBigEndian(n, b);
        block.append(b, 4);
    };
    be32(3); // front cover
    be32(quint32(mime.size()));
    block += mime;
    be32(0); // no description
    // Width, height, bits per pixel and palette size, 0 for an image without a palette. The first
    // two repeat the size drawn in coverBytes() and must change with it.
    for (quint32 n : {400u, 300u, 24u, 0u})
        be32(n);
    be32(quint32(picture.size()));
    block += picture;
    return block;
}

} // namespace

// Qt Test runs the slots in the order declared, and that order is needed: notAudio() cuts files
// that formats() has left in the shared folder. Run alone, its rows with a source fail at opening
// it.
class TestAudioReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formats_data();
    void formats();
    void coverArt_data();
    void coverArt();
    void notAudio_data();
    void notAudio();

private:
    // Shared by all rows, so file names must not clash; the cover tests use names of their own to
    // leave the files of formats() as they are.
    QTemporaryDir m_dir;
};

void TestAudioReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A skip in initTestCase() skips the whole class, including the rows of notAudio() that need
    // no ffmpeg.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        QSKIP("ffmpeg is missing");
}

void TestAudioReader::formats_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("codecArgs");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("bitRate"); // kbit/s; 0 for "some"
    QTest::addColumn<bool>("hasTrack");
    QTest::addColumn<QString>("afterwards"); // "drop ID3v2", "ID3v2 from a.mp3", or nothing
    QTest::newRow("mp3, ID3v2.4 in UTF-8")
        << "a.mp3" << QStringList{"-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "4"} << 44100 << 128
        << true << "";
    QTest::newRow("mp3, ID3v2.3 in UTF-16")
        << "b.mp3" << QStringList{"-c:a", "libmp3lame", "-b:a", "96k", "-id3v2_version", "3"} << 44100 << 96
        << true << "";
    QTest::newRow("mp3, ID3v1 only") << "c.mp3"
                                     << QStringList{"-c:a", "libmp3lame", "-b:a", "64k", "-write_id3v1", "1"}
                                     << 44100 << 64 << true << "drop ID3v2";
    QTest::newRow("flac") << "d.flac" << QStringList{"-c:a", "flac"} << 44100 << 0 << true << "";
    QTest::newRow("ogg vorbis") << "e.ogg" << QStringList{"-c:a", "libvorbis"} << 44100 << 0 << true << "";
    // Opus works at 48 kHz, so the tone made at 44100 Hz is expected back as 48000.
    QTest::newRow("opus") << "f.opus" << QStringList{"-c:a", "libopus", "-b:a", "64k"} << 48000 << 0 << true
                          << "";
    QTest::newRow("m4a") << "g.m4a" << QStringList{"-c:a", "aac", "-b:a", "128k"} << 44100 << 0 << true << "";
    // One channel of 16-bit samples at 44100 Hz is 705,600 bits a second, hence 705.
    QTest::newRow("wav, RIFF INFO") << "h.wav" << QStringList{"-c:a", "pcm_s16le"} << 44100 << 705 << true
                                    << "";
    QTest::newRow("wav, ID3v2") << "i.wav" << QStringList{"-c:a", "pcm_s16le"} << 44100 << 705 << true
                                << "ID3v2 from a.mp3";
}

void TestAudioReader::formats()
{
    QFETCH(QString, file);
    QFETCH(QStringList, codecArgs);
    QFETCH(int, sampleRate);
    QFETCH(int, bitRate);
    QFETCH(bool, hasTrack);
    QFETCH(QString, afterwards);
    const QString path = m_dir.filePath(file);
    QVERIFY(makeAudio(path, codecArgs));
    if (afterwards == QLatin1String("drop ID3v2"))
        dropId3v2(path);
    else if (afterwards == QLatin1String("ID3v2 from a.mp3"))
        moveToId3v2Chunk(path, m_dir.filePath(QStringLiteral("a.mp3")));

    // Starts as the opposite of the expected result, so a reader that never sets it fails the
    // test; notAudio() starts from true for the same reason.
    bool ok = false;
    const MediaDetails details = readThroughDescriptor(path, &ok);
    QVERIFY2(ok, qPrintable(details.problem));
    QCOMPARE(details.kind, MediaDetails::Kind::Audio);
    QCOMPARE(details.problem, QString());
    QCOMPARE(details.artist, artist);
    QCOMPARE(details.album, album);
    QCOMPARE(details.title, title);
    QCOMPARE(details.genre, QStringLiteral("Rock"));
    QCOMPARE(details.year, 1988);
    QCOMPARE(details.track, hasTrack ? 3 : 0);
    // Encoders work in whole frames, about 26 ms for MP3 at 44100 Hz (1152 samples), so the length
    // is not exactly 2000 ms.
    QVERIFY2(qAbs(details.durationMs - 2000) <= 100, qPrintable(QString::number(details.durationMs)));
    QCOMPARE(details.sampleRate, sampleRate);
    if (bitRate > 0)
        QVERIFY2(qAbs(details.bitRate - bitRate) <= 2, qPrintable(QString::number(details.bitRate)));
    else
        QVERIFY2(details.bitRate > 8 && details.bitRate < 2000, qPrintable(QString::number(details.bitRate)));
    QCOMPARE(details.preview, QByteArray());
}

void TestAudioReader::coverArt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("codecArgs");     // "COVER" stands for the cover file
    QTest::addColumn<QByteArray>("pictureComment"); // a Vorbis comment's picture, if any
    // Takes the sound from the tone and the picture from the second input, copies the JPEG without
    // encoding it again, and marks it as a cover instead of a video track.
    const QStringList attached = {"-i",   "COVER", "-map",           "0:a",         "-map", "1:v",
                                  "-c:v", "copy",  "-disposition:v", "attached_pic"};
    QTest::newRow("mp3, APIC") << "cover.mp3" << attached + QStringList{"-c:a", "libmp3lame"} << QByteArray();
    QTest::newRow("flac, picture block")
        << "cover.flac" << attached + QStringList{"-c:a", "flac"} << QByteArray();
    QTest::newRow("m4a, covr") << "cover.m4a" << attached + QStringList{"-c:a", "aac"} << QByteArray();
    const QByteArray png = coverBytes("PNG");
    QTest::newRow("ogg vorbis, PNG picture comment")
        << "cover.ogg" << QStringList{"-c:a", "libvorbis"} << flacPictureBlock(png, "image/png");
    QTest::newRow("opus, PNG picture comment")
        << "cover.opus" << QStringList{"-c:a", "libopus"} << flacPictureBlock(png, "image/png");
}

void TestAudioReader::coverArt()
{
    QFETCH(QString, file);
    QFETCH(QStringList, codecArgs);
    QFETCH(QByteArray, pictureComment);
    const QString cover = m_dir.filePath(QStringLiteral("cover.jpg"));
    writeBytes(cover, coverBytes("JPEG"));
    // Done before the picture comment is added, so the search cannot touch its base64 text.
    codecArgs.replaceInStrings(QStringLiteral("COVER"), cover);
    if (!pictureComment.isEmpty())
        codecArgs << "-metadata"
                  << "METADATA_BLOCK_PICTURE=" + QString::fromLatin1(pictureComment.toBase64());
    const QString path = m_dir.filePath(file);
    QVERIFY(makeAudio(path, codecArgs));

    bool ok = false;
    const MediaDetails details = readThroughDescriptor(path, &ok);
    QVERIFY2(ok, qPrintable(details.problem));
    QCOMPARE(details.artist, artist);
    QImage preview;
    // Naming the format makes loading fail on anything but JPEG, so the rows with a PNG cover also
    // show that the preview was encoded anew.
    QVERIFY(preview.loadFromData(details.preview, "JPEG"));
    // The longer side comes down from 400 to 256, and the shorter follows in proportion: 300 * 256
    // / 400 = 192.
    QCOMPARE(preview.size(), QSize(256, 192));
    // Scaled down, the 80 x 60 red corner covers about 51 x 38 pixels, so (5, 5) lies well inside
    // it. The limits leave room for JPEG loss.
    const QRgb corner = preview.pixel(5, 5);
    QVERIFY(qRed(corner) > 180 && qBlue(corner) < 90);
}

void TestAudioReader::notAudio_data()
{
    QTest::addColumn<QString>("source"); // a file of formats() cut to `keep` bytes; empty for `bytes`
    QTest::addColumn<int>("keep");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    QTest::newRow("zero length") << "" << 0 << QByteArray() << "empty file";
    QTest::newRow("text named .mp3") << "" << 0 << QByteArray("just some words, not a song\n")
                                     << "not an audio file";
    QTest::newRow("zeros") << "" << 0 << QByteArray(8192, '\0') << "not an audio file";
    // The "fLaC" marker and the first block's header take 8 bytes, which leaves 12 of the 34 bytes
    // of STREAMINFO.
    QTest::newRow("flac cut in its header") << "d.flac" << 20 << QByteArray() << "not an audio file";
    // A tag with no frame after it is no MP3.
    QTest::newRow("mp3 cut after its tag") << "a.mp3" << 200 << QByteArray() << "not an audio file";
    QTest::newRow("m4a cut in its header") << "g.m4a" << 40 << QByteArray() << "not an audio file";
}

void TestAudioReader::notAudio()
{
    QFETCH(QString, source);
    QFETCH(int, keep);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    if (!source.isEmpty()) {
        QFile whole(m_dir.filePath(source));
        QVERIFY2(whole.open(QIODevice::ReadOnly), "formats() makes the file cut here");
        bytes = whole.read(keep);
    }
    // Every row reuses this name, so the FLAC and M4A pieces also lie under .mp3.
    const QString path = m_dir.filePath(QStringLiteral("bad.mp3"));
    writeBytes(path, bytes);
    bool ok = true;
    const MediaDetails details = readThroughDescriptor(path, &ok);
    QVERIFY(!ok);
    // A refused file still carries the kind Audio, with the reason in `problem`.
    QCOMPARE(details.kind, MediaDetails::Kind::Audio);
    QCOMPARE(details.problem, problem);
}

QTEST_GUILESS_MAIN(TestAudioReader)
#include "tst_audioreader.moc"
