// The photo reader on pictures the test makes: ImageMagick's convert draws them in every format,
// exiftool (an independent writer) sets their EXIF and XMP, and the damaged ones are bytes written
// here. Each is read through a descriptor, as the reading process gets its files.
#include "platform/media/MediaReaders.h"
#include "tests/platform/MediaFixtures.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using vdPlatform::MediaDetails;
using vdPlatform::MediaLimits;

namespace {

// Binds the shared fixture helper to readPhoto, so the tests below name only a path and limits.
// Tests that leave `ok` out notice a bad read through the fields they compare.
MediaDetails readThroughDescriptor(const QString& path, const MediaLimits& limits, bool* ok = nullptr)
{
    return mediaFixtures::readThroughDescriptor(vdPlatform::media::readPhoto, path, limits, ok);
}

// Runs a tool; false (with its error output said) when it is missing or fails.
bool tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A program that cannot be started makes waitForFinished fail too, so a missing tool and one
    // still running after 60 seconds take the same way out as a crash or a non-zero exit code.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << program << args << p.readAllStandardError();
        return false;
    }
    return true;
}

bool haveTool(const char* name)
{
    // Looks the program up in PATH without running it.
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

// A picture of `size` in the format its name's extension gives: light at the top, with a red
// mark in its top left corner, a fifth of each side, to tell where a turn put it.
bool drawPicture(const QString& path, const QSize& size)
{
    // For 320 x 200 this is "rectangle 0,0 64,40". Scaling with the picture keeps the mark large
    // enough for markedCorner() after the picture has been reduced to a preview.
    const QString mark = QStringLiteral("rectangle 0,0 %1,%2").arg(size.width() / 5).arg(size.height() / 5);
    return tool(QStringLiteral("convert"),
                {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                 QStringLiteral("gradient:white-navy"), QStringLiteral("-fill"), QStringLiteral("red"),
                 QStringLiteral("-draw"), mark, path});
}

// The corner of `image` the red mark is in: "top left", "top right", "bottom left", "bottom right",
// or "" when it is in none or in several.
QString markedCorner(const QImage& image)
{
    // decodedPreview() gives a null image when there is no preview. Returning "" makes the
    // caller's comparison fail instead of reading pixels that do not exist.
    if (image.isNull())
        return {};
    // The samples lie two pixels in from the edges, clear of blurred borders: in a 160 x 256
    // preview, x is 2 or 157 and y is 2 or 253. The picture must be at least 3 pixels each way for
    // them to fall inside it.
    const int w = image.width(), h = image.height();
    const struct
    {
        const char* name;
        int x, y;
    } corners[] = {{"top left", 2, 2},
                   {"top right", w - 3, 2},
                   {"bottom left", 2, h - 3},
                   {"bottom right", w - 3, h - 3}};
    QString found;
    for (const auto& corner : corners) {
        const QRgb pixel = image.pixel(corner.x, corner.y);
        // The bounds are loose because JPEG shifts colours. The background cannot pass: from white
        // to navy its red and green are equal, so red above 180 and green below 90 never meet
        // there.
        if (qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90) {
            if (!found.isEmpty())
                return {};
            found = QString::fromLatin1(corner.name);
        }
    }
    return found;
}

bool setTags(const QString& path, const QStringList& tags)
{
    // -m lets exiftool go on past minor errors, and -overwrite_original stops it leaving a backup
    // copy beside the picture. The arguments go to the process without a shell, so tag values need
    // no quoting.
    return tool(QStringLiteral("exiftool"), QStringList{QStringLiteral("-q"), QStringLiteral("-m"),
                                                        QStringLiteral("-overwrite_original")} +
                                                tags + QStringList{path});
}

// Must return void, since QVERIFY and QCOMPARE leave with a bare return. A failed check marks the
// test as failed but leaves only this helper; the calling test goes on. An existing file of that
// name is replaced.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
}

// Returns a fresh object each time, so a test may tighten its copy further, as largestPicture()
// does, without touching the others.
MediaLimits withPreviews()
{
    MediaLimits limits;
    limits.previews = true;
    return limits;
}

// Names the format instead of letting Qt detect it, so preview bytes that are not JPEG give a null
// image, as empty ones do, and fail the callers' size or null checks.
QImage decodedPreview(const MediaDetails& details)
{
    QImage image;
    image.loadFromData(details.preview, "JPEG");
    return image;
}

// The tags most rows share: Cyrillic texts, a zone, the southern and western hemispheres.
const QStringList cameraTags = {
    QStringLiteral("-Make=  Зенит "),
    QStringLiteral("-Model=Зенит-ЕТ"),
    QStringLiteral("-LensModel=Гелиос-44-2 58mm f/2"),
    QStringLiteral("-DateTimeOriginal=2019:07:04 12:30:05"),
    QStringLiteral("-OffsetTimeOriginal=+02:00"),
    QStringLiteral("-GPSLatitude=33.8568"),
    QStringLiteral("-GPSLatitudeRef=S"),
    QStringLiteral("-GPSLongitude=151.2153"),
    QStringLiteral("-GPSLongitudeRef=W"),
    QStringLiteral("-Orientation#=6"),
    QStringLiteral("-ExposureTime=1/250"),
    QStringLiteral("-FNumber=2.8"),
    QStringLiteral("-ISO=400"),
};

} // namespace

// Most slots are table-driven: a _data slot lists tags or sizes with the expected details, and its
// partner draws a picture, tags it, reads it through a descriptor and compares. Each test makes
// its own files in the shared directory, so none depends on another having run.
class TestPhotoReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formats_data();
    void formats();
    void dates_data();
    void dates();
    void gps_data();
    void gps();
    void exposure_data();
    void exposure();
    void longText();
    void previewSize_data();
    void previewSize();
    void orientations_data();
    void orientations();
    void embeddedPreview_data();
    void embeddedPreview();
    void largestPicture_data();
    void largestPicture();
    void claimsHugeSize();
    void notPictures_data();
    void notPictures();

private:
    // A fresh copy of a 320 x 200 JPEG with `tags` set.
    QString taggedJpeg(const QString& name, const QStringList& tags);

    // Holds every file the tests make and is deleted with the test object. Rows of one test reuse
    // the same file name, so each row has to write its file anew.
    QTemporaryDir m_dir;
};

void TestPhotoReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A skip in initTestCase skips every test of the class, so a machine without the tools reports
    // skipped tests, not failed ones.
    if (!haveTool("convert"))
        QSKIP("convert (ImageMagick) is missing");
    if (!haveTool("exiftool"))
        QSKIP("exiftool is missing");
}

QString TestPhotoReader::taggedJpeg(const QString& name, const QStringList& tags)
{
    // Drawing comes first because it replaces the file of the previous row, and its tags with it;
    // only then are this row's tags set. If either tool fails the result is an empty path, which
    // callers must check before reading.
    const QString path = m_dir.filePath(name + QStringLiteral(".jpg"));
    if (!drawPicture(path, QSize(320, 200)) || !setTags(path, tags))
        return {};
    return path;
}

void TestPhotoReader::formats_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QByteArray>("qtFormat"); // the image plugin a preview decoded by Qt needs
    QTest::addColumn<bool>("tagsRead");
    QTest::newRow("jpeg") << "jpg" << QByteArray("jpeg") << true;
    QTest::newRow("png") << "png" << QByteArray("png") << true;
    QTest::newRow("tiff") << "tif" << QByteArray("tiff") << true;
    QTest::newRow("webp") << "webp" << QByteArray("webp") << true;
    // exiv2 0.27 finds the size of a HEIF picture but not the EXIF item exiftool writes.
    QTest::newRow("heif") << "heic" << QByteArray("heic") << false;
}

void TestPhotoReader::formats()
{
    QFETCH(QString, extension);
    QFETCH(QByteArray, qtFormat);
    QFETCH(bool, tagsRead);
    // ImageMagick picks the format to write from this extension.
    const QString path = m_dir.filePath(QStringLiteral("camera.") + extension);
    QVERIFY(drawPicture(path, QSize(320, 200)));
    QVERIFY(setTags(path, cameraTags));

    bool ok = false;
    const MediaDetails details = readThroughDescriptor(path, withPreviews(), &ok);
    QVERIFY2(ok, qPrintable(details.problem));
    QCOMPARE(details.kind, MediaDetails::Kind::Photo);
    QCOMPARE(details.problem, QString());
    QCOMPARE(details.width, 320);
    QCOMPARE(details.height, 200);
    // Without tags there is no orientation either, so the preview checks below, which expect a
    // turned picture, do not apply.
    if (!tagsRead)
        return;
    // The tag was set with two spaces before the name and one after it; the details must hold it
    // without them.
    QCOMPARE(details.cameraMake, QStringLiteral("Зенит"));
    QCOMPARE(details.cameraModel, QStringLiteral("Зенит-ЕТ"));
    QCOMPARE(details.lens, QStringLiteral("Гелиос-44-2 58mm f/2"));
    // Put together from two tags: the date "2019:07:04 12:30:05" and the offset "+02:00".
    QCOMPARE(details.created, QStringLiteral("2019-07-04T12:30:05+02:00"));
    QCOMPARE(details.orientation, 6);
    QVERIFY(details.hasGps);
    // The tags hold positive numbers with the letters S and W beside them, so the minus signs must
    // come from the letters. The tolerance covers the rounding of degrees stored as fractions; a
    // millionth of a degree of latitude is about 0.1 m.
    QVERIFY(qAbs(details.latitude - -33.8568) < 1e-6);
    QVERIFY(qAbs(details.longitude - -151.2153) < 1e-6);
    QCOMPARE(details.exposureTime, QStringLiteral("1/250"));
    QCOMPARE(details.aperture, 2.8);
    QCOMPARE(details.iso, 400);

    if (!QImageReader::supportedImageFormats().contains(qtFormat)) {
        // Without Qt's plugin for the format there is nothing to decode, and no preview.
        QCOMPARE(details.preview, QByteArray());
        qInfo("no Qt image plugin for %s here: its preview is not made", qtFormat.constData());
        return;
    }
    // Landscape on file, turned a quarter clockwise by its orientation: the preview stands upright.
    const QImage preview = decodedPreview(details);
    // 320 x 200 fitted into 256 is 256 x 160 (factor 0.8), and the quarter turn swaps the sides.
    QCOMPARE(preview.size(), QSize(160, 256));
    QCOMPARE(markedCorner(preview), QStringLiteral("top right"));
    // The same pixels uncompressed, at three bytes each, would take 122,880 bytes.
    QVERIFY(details.preview.size() < 16 * 1024);
}

void TestPhotoReader::dates_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("created");
    // Without an offset tag the text ends at the seconds: neither "Z" nor the zone of the machine
    // running the test may be added.
    QTest::newRow("taken, no zone") << QStringList{"-DateTimeOriginal=2019:07:04 12:30:05"}
                                    << "2019-07-04T12:30:05";
    QTest::newRow("taken, zone") << QStringList{"-DateTimeOriginal=2019:07:04 12:30:05",
                                                "-OffsetTimeOriginal=-05:30"}
                                 << "2019-07-04T12:30:05-05:30";
    // The order of the fields decides, not the dates in them. exiftool's CreateDate is EXIF's
    // DateTimeDigitized, and ModifyDate is its plain DateTime.
    QTest::newRow("taken before digitized")
        << QStringList{"-DateTimeOriginal=2019:07:04 12:30:05", "-CreateDate=2020:01:01 00:00:00",
                       "-ModifyDate=2021:01:01 00:00:00"}
        << "2019-07-04T12:30:05";
    // Each date goes with its own offset tag: +01:00 belongs to the missing DateTimeOriginal and
    // must not be attached to the digitized date. 29 February is a real day in 2020.
    QTest::newRow("digitized, its own zone")
        << QStringList{"-CreateDate=2020:02:29 23:59:59", "-OffsetTimeDigitized=+09:00",
                       "-OffsetTimeOriginal=+01:00", "-ModifyDate=2021:01:01 00:00:00"}
        << "2020-02-29T23:59:59+09:00";
    QTest::newRow("changed only") << QStringList{"-ModifyDate=2021:01:01 00:00:00"} << "2021-01-01T00:00:00";
    // 30 February has the right form but is not a calendar day, so the reader must pass over it
    // and try the next field instead of giving up.
    QTest::newRow("no such day, the next one")
        << QStringList{"-DateTimeOriginal=2019:02:30 12:30:05", "-CreateDate=2020:01:01 10:00:00"}
        << "2020-01-01T10:00:00";
    // The # makes exiftool take the value as it stands, without its usual conversion.
    QTest::newRow("zeros") << QStringList{"-DateTimeOriginal#=0000:00:00 00:00:00"} << "";
    QTest::newRow("xmp only, zone") << QStringList{"-XMP-exif:DateTimeOriginal=2018-05-06T07:08:09+03:00"}
                                    << "2018-05-06T07:08:09+03:00";
    // "Z" is kept as written and not turned into +00:00.
    QTest::newRow("xmp only, utc") << QStringList{"-XMP-xmp:CreateDate=2018-05-06T07:08:09Z"}
                                   << "2018-05-06T07:08:09Z";
    // The Make tag gives the file some EXIF to read, but no date.
    QTest::newRow("none") << QStringList{"-Make=A"} << "";
}

void TestPhotoReader::dates()
{
    QFETCH(QStringList, tags);
    QFETCH(QString, created);
    const QString path = taggedJpeg(QStringLiteral("dates"), tags);
    QVERIFY(!path.isEmpty());
    bool ok = false;
    const MediaDetails details = readThroughDescriptor(path, MediaLimits(), &ok);
    // A picture without a usable date is still a successful read, so this holds for the rows that
    // expect an empty text too.
    QVERIFY2(ok, qPrintable(details.problem));
    QCOMPARE(details.created, created);
}

void TestPhotoReader::gps_data()
{
    QTest::addColumn<QStringList>("tags");
    // Where this is false the rows expect both coordinates to be 0, so a refused position must not
    // leave half of itself behind.
    QTest::addColumn<bool>("hasGps");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::newRow("north east") << QStringList{"-GPSLatitude=55.7558", "-GPSLatitudeRef=N",
                                               "-GPSLongitude=37.6173", "-GPSLongitudeRef=E"}
                                << true << 55.7558 << 37.6173;
    QTest::newRow("south west") << QStringList{"-GPSLatitude=22.9068", "-GPSLatitudeRef=S",
                                               "-GPSLongitude=43.1729", "-GPSLongitudeRef=W"}
                                << true << -22.9068 << -43.1729;
    // Both limits are inclusive: exactly 90 and 180 degrees are accepted, while the next two rows
    // go 0.01 degree past them.
    QTest::newRow("the poles and the date line")
        << QStringList{"-GPSLatitude=90", "-GPSLatitudeRef=S", "-GPSLongitude=180", "-GPSLongitudeRef=E"}
        << true << -90.0 << 180.0;
    // The longitude of 10 is valid here, but one bad coordinate discards the whole position.
    QTest::newRow("latitude past a pole")
        << QStringList{"-GPSLatitude=90.01", "-GPSLatitudeRef=N", "-GPSLongitude=10", "-GPSLongitudeRef=E"}
        << false << 0.0 << 0.0;
    QTest::newRow("longitude past the date line")
        << QStringList{"-GPSLatitude=10", "-GPSLatitudeRef=N", "-GPSLongitude=180.01", "-GPSLongitudeRef=W"}
        << false << 0.0 << 0.0;
    // exiftool itself writes 151.2 as 151 deg 11' 60": a part at 60 is a rounding, not damage.
    QTest::newRow("seconds rounded up to 60")
        << QStringList{"-GPSLatitude=33.85", "-GPSLatitudeRef=S", "-GPSLongitude=151.2", "-GPSLongitudeRef=E"}
        << true << -33.85 << 151.2;
    QTest::newRow("latitude only") << QStringList{"-GPSLatitude=10", "-GPSLatitudeRef=N"} << false << 0.0
                                   << 0.0;
}

void TestPhotoReader::gps()
{
    QFETCH(QStringList, tags);
    QFETCH(bool, hasGps);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    const QString path = taggedJpeg(QStringLiteral("gps"), tags);
    QVERIFY(!path.isEmpty());
    const MediaDetails details = readThroughDescriptor(path, MediaLimits());
    QCOMPARE(details.hasGps, hasGps);
    // The message prints eight decimals because QString::number's default of six significant
    // digits would show 55.7558 and 55.755802 alike.
    QVERIFY2(qAbs(details.latitude - latitude) < 1e-6, qPrintable(QString::number(details.latitude, 'f', 8)));
    QVERIFY2(qAbs(details.longitude - longitude) < 1e-6,
             qPrintable(QString::number(details.longitude, 'f', 8)));
}

void TestPhotoReader::exposure_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("exposureTime");
    // In this column and the next, 0 stands for a tag that is missing.
    QTest::addColumn<double>("aperture");
    QTest::addColumn<int>("iso");
    QTest::newRow("short") << QStringList{"-ExposureTime=1/4000", "-FNumber=1.4", "-ISO=100"} << "1/4000"
                           << 1.4 << 100;
    // A decimal 0.5 comes back as the fraction 1/2, the way shorter times are written; from one
    // second up the text is a plain number, as the next two rows show.
    QTest::newRow("half a second") << QStringList{"-ExposureTime=0.5", "-FNumber=22", "-ISO=6400"} << "1/2"
                                   << 22.0 << 6400;
    QTest::newRow("one second") << QStringList{"-ExposureTime=1"} << "1" << 0.0 << 0;
    QTest::newRow("long") << QStringList{"-ExposureTime=2.5"} << "2.5" << 0.0 << 0;
    // exiftool takes an f-number here and stores it on the APEX scale, 2 x log2(4) = 4. With no
    // FNumber tag in the file, the aperture must be worked out from that as 2^(4/2) = 4.
    QTest::newRow("aperture as APEX") << QStringList{"-ApertureValue=4"} << "" << 4.0 << 0;
}

void TestPhotoReader::exposure()
{
    QFETCH(QStringList, tags);
    QFETCH(QString, exposureTime);
    QFETCH(double, aperture);
    QFETCH(int, iso);
    const QString path = taggedJpeg(QStringLiteral("exposure"), tags);
    QVERIFY(!path.isEmpty());
    const MediaDetails details = readThroughDescriptor(path, MediaLimits());
    QCOMPARE(details.exposureTime, exposureTime);
    // The tolerance is wide because an aperture worked out from a rounded APEX value need not hit
    // the f-number exactly.
    QVERIFY2(qAbs(details.aperture - aperture) < 0.05, qPrintable(QString::number(details.aperture)));
    QCOMPARE(details.iso, iso);
}

void TestPhotoReader::longText()
{
    // 3,000 characters of Cyrillic, two bytes each in UTF-8: kept to the first 1,000.
    const QString make = QString(3000, QChar(0x0416));
    const QString path = taggedJpeg(QStringLiteral("long"), {QStringLiteral("-Make=") + make});
    QVERIFY(!path.isEmpty());
    const MediaDetails details = readThroughDescriptor(path, MediaLimits());
    // The limit counts characters, not bytes: the 1,000 kept take 2,000 bytes in UTF-8, and a
    // limit of 1,000 bytes would have left only 500.
    QCOMPARE(details.cameraMake, make.left(1000));
}

void TestPhotoReader::previewSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("preview");
    // The longer side becomes 256 and the other follows: 480 x 256 / 640 = 192.
    QTest::newRow("landscape, scaled") << QSize(640, 480) << QSize(256, 192);
    QTest::newRow("portrait, scaled") << QSize(300, 600) << QSize(128, 256);
    QTest::newRow("exactly the preview size") << QSize(256, 100) << QSize(256, 100);
    // 100 x 256 / 257 is 99.6, which must round to 100 and not be cut to 99.
    QTest::newRow("one past it") << QSize(257, 100) << QSize(256, 100);
    // Pictures that already fit are not enlarged.
    QTest::newRow("small, kept") << QSize(100, 50) << QSize(100, 50);
}

void TestPhotoReader::previewSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, preview);
    const QString path = m_dir.filePath(QStringLiteral("size.png"));
    QVERIFY(drawPicture(path, picture));
    const MediaDetails details = readThroughDescriptor(path, withPreviews());
    // Nothing has set an orientation on this PNG, and 0 is how the details say so. The mark must
    // then stay where it was drawn.
    QCOMPARE(details.orientation, 0);
    const QImage image = decodedPreview(details);
    QCOMPARE(image.size(), preview);
    QCOMPARE(markedCorner(image), QStringLiteral("top left"));
}

// Corner and preview size together tell the eight orientations apart: 1 to 4 put the mark in four
// different corners of a 256 x 160 preview, and 5 to 8 do the same in a 160 x 256 one.
void TestPhotoReader::orientations_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("corner"); // where the top left corner of the file shows
    QTest::addColumn<QSize>("preview");
    QTest::newRow("1 upright") << 1 << "top left" << QSize(256, 160);
    QTest::newRow("2 mirrored") << 2 << "top right" << QSize(256, 160);
    QTest::newRow("3 half turn") << 3 << "bottom right" << QSize(256, 160);
    QTest::newRow("4 flipped") << 4 << "bottom left" << QSize(256, 160);
    // Mirroring across the diagonal through the top left corner leaves the mark in place, so only
    // the swapped sides tell this row from the upright one.
    QTest::newRow("5 transposed") << 5 << "top left" << QSize(160, 256);
    QTest::newRow("6 turned clockwise") << 6 << "top right" << QSize(160, 256);
    QTest::newRow("7 transversed") << 7 << "bottom right" << QSize(160, 256);
    QTest::newRow("8 turned anticlockwise") << 8 << "bottom left" << QSize(160, 256);
    // EXIF defines 1 to 8 only. Any other number is reported as 0 and the picture is left as it is
    // on file.
    QTest::newRow("9 not an orientation") << 9 << "top left" << QSize(256, 160);
}

void TestPhotoReader::orientations()
{
    QFETCH(int, orientation);
    QFETCH(QString, corner);
    QFETCH(QSize, preview);
    // The # lets the orientation be given as its number; without it exiftool expects its
    // description in words.
    const QString path =
        taggedJpeg(QStringLiteral("turned"), {QStringLiteral("-Orientation#=%1").arg(orientation)});
    QVERIFY(!path.isEmpty());
    const MediaDetails details = readThroughDescriptor(path, withPreviews());
    QCOMPARE(details.orientation, orientation <= 8 ? orientation : 0);
    const QImage image = decodedPreview(details);
    QCOMPARE(image.size(), preview);
    QCOMPARE(markedCorner(image), corner);
}

void TestPhotoReader::embeddedPreview_data()
{
    QTest::addColumn<QSize>("thumbnail"); // a green camera thumbnail in the EXIF
    QTest::addColumn<bool>("used");
    // The preview of the 320 x 200 picture is 256 x 160 before turning. A thumbnail of that size
    // can stand in for it; one a single pixel narrower would have to be enlarged, so the picture
    // itself is decoded.
    QTest::newRow("as large as the preview") << QSize(256, 160) << true;
    QTest::newRow("one short of it") << QSize(255, 160) << false;
}

void TestPhotoReader::embeddedPreview()
{
    QFETCH(QSize, thumbnail);
    QFETCH(bool, used);
    const QString thumb = m_dir.filePath(QStringLiteral("thumb.jpg"));
    QVERIFY(
        tool(QStringLiteral("convert"),
             {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(thumbnail.width()).arg(thumbnail.height()),
              QStringLiteral("xc:lime"), thumb}));
    // "<=" tells exiftool to take the tag's value from the named file.
    const QString path = taggedJpeg(QStringLiteral("thumbed"), {QStringLiteral("-ThumbnailImage<=") + thumb,
                                                                QStringLiteral("-Orientation#=6")});
    QVERIFY(!path.isEmpty());
    const QImage image = decodedPreview(readThroughDescriptor(path, withPreviews()));
    QVERIFY(!image.isNull());
    // Either source is turned upright.
    QVERIFY(image.height() > image.width());
    // The middle lies outside the red mark, so it is pure green when the thumbnail was used and a
    // greyish blue from the gradient when the picture was.
    const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
    const bool green = qGreen(middle) > 200 && qRed(middle) < 60 && qBlue(middle) < 60;
    QCOMPARE(green, used);
}

void TestPhotoReader::largestPicture_data()
{
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<bool>("preview");
    // The limit counts pixels and is inclusive: 320 x 200 = 64,000 passes, and a limit of 63,999
    // refuses the same picture.
    QTest::newRow("at the limit") << qint64(320 * 200) << true;
    QTest::newRow("one pixel over it") << qint64(320 * 200 - 1) << false;
}

void TestPhotoReader::largestPicture()
{
    QFETCH(qint64, largest);
    QFETCH(bool, preview);
    const QString path = taggedJpeg(QStringLiteral("limit"), {QStringLiteral("-Make=Зоркий")});
    QVERIFY(!path.isEmpty());
    MediaLimits limits = withPreviews();
    limits.largestPicture = largest;
    bool ok = false;
    const MediaDetails details = readThroughDescriptor(path, limits, &ok);
    // The details are read either way.
    QVERIFY(ok);
    // The limit stops only the decoding for a preview; tags and size are read without it.
    QCOMPARE(details.cameraMake, QStringLiteral("Зоркий"));
    QCOMPARE(details.width, 320);
    QCOMPARE(!details.preview.isEmpty(), preview);
}

void TestPhotoReader::claimsHugeSize()
{
    // A baseline JPEG whose frame header claims 60000 x 60000 pixels, with a scrap of scan data:
    // decoding it would take 10 GiB.
    QByteArray bytes =
        QByteArray::fromHex("ffd8"
                            "ffe000104a46494600010100000100010000" // JFIF
                            "ffdb004300" +
                            QByteArray(64, '\x01').toHex() +         // quantisation
                            "ffc0001108ea60ea6003012200021101031101" // 60000 x 60000
                            "ffc4001f0000010501010101010100000000000000000102030405060708090a0b"
                            "ffda000c03010002110311003f00");
    // The filler contains no 0xFF byte, so nothing in it can be taken for a marker before the
    // closing ffd9.
    bytes += QByteArray(4096, '\x55');
    bytes += QByteArray::fromHex("ffd9");
    const QString path = m_dir.filePath(QStringLiteral("huge.jpg"));
    writeBytes(path, bytes);

    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    const MediaDetails details = readThroughDescriptor(path, withPreviews(), &ok);
    // Only the read is timed. The bound is generous for reading headers, and is there to catch an
    // attempt to decode the whole picture.
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY2(ok, qPrintable(details.problem));
    // 0xea60 in the frame header is 60000. The product, 3,600,000,000 pixels, does not fit a
    // signed 32-bit integer, so a comparison with the pixel limit needs 64-bit arithmetic.
    QCOMPARE(details.width, 60000);
    QCOMPARE(details.height, 60000);
    QCOMPARE(details.preview, QByteArray());
}

void TestPhotoReader::notPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: the row's bytes are a cut or spoilt real JPEG
    QTest::addColumn<int>("keep");         // with `bytes` empty: how many bytes of the real JPEG to keep
    QTest::addColumn<QString>("problem");
    QTest::newRow("zero length") << "empty.jpg" << QByteArray() << 0 << "empty file";
    // The name says JPEG, but the content decides.
    QTest::newRow("text named .jpg") << "text.jpg" << QByteArray("hello, not a picture\n") << 0
                                     << "not a picture";
    // These two bytes are enough to recognise a JPEG, so the problem is that it is cut short, not
    // that it is no picture.
    QTest::newRow("only the start marker") << "start.jpg" << QByteArray("\xff\xd8", 2) << 0 << "truncated";
    // The camera tags take up far more than 60 bytes, so the cut falls before their end.
    QTest::newRow("cut inside its EXIF") << "cut.jpg" << QByteArray() << 60 << "truncated";
}

void TestPhotoReader::notPictures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, keep);
    QFETCH(QString, problem);
    const QString path = m_dir.filePath(name);
    // Only the cut row comes here. The real JPEG is made under another name, and its first `keep`
    // bytes replace the empty ones from the table.
    if (keep > 0) {
        const QString whole = taggedJpeg(QStringLiteral("whole"), cameraTags);
        QVERIFY(!whole.isEmpty());
        QFile file(whole);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes = file.read(keep);
    }
    writeBytes(path, bytes);
    // Starts as true, unlike in the other tests, so that the check below passes only if the read
    // really reports failure.
    bool ok = true;
    const MediaDetails details = readThroughDescriptor(path, withPreviews(), &ok);
    QVERIFY(!ok);
    // Even a failed read says which kind of file was tried, next to the problem.
    QCOMPARE(details.kind, MediaDetails::Kind::Photo);
    QCOMPARE(details.problem, problem);
    QCOMPARE(details.preview, QByteArray());
}

// QImage and its format plugins need no display, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestPhotoReader)
#include "tst_photoreader.moc"
