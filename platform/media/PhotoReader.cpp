// The photo reader: exiv2 for the header details and the embedded previews, QImageReader for a
// preview decoded from the picture itself. exiv2 reports every fault by throwing, so this file
// alone is built with exceptions, and every call into exiv2 is inside readExiv2Details' or
// embeddedPreview's catch.
#include "platform/media/MediaReaders.h"
#include "platform/media/PhotoPreview.h"
#include "platform/media/ReaderText.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <exception>
#include <exiv2/exiv2.hpp>
#include <mutex>
#include <new>
#include <optional>

namespace vdPlatform::media {

namespace {

// exiv2 prints its warnings to the standard error; the reading process has nobody reading it.
void setUpExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
#ifdef EXV_ENABLE_BMFF
        Exiv2::enableBMFF(true);
#endif
    });
}

const Exiv2::Exifdatum* exifOf(const Exiv2::ExifData& exif, const char* key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0)
        return nullptr;
    return &*it;
}

const Exiv2::Xmpdatum* xmpOf(const Exiv2::XmpData& xmp, const char* key)
{
    const auto it = xmp.findKey(Exiv2::XmpKey(key));
    if (it == xmp.end() || it->count() == 0)
        return nullptr;
    return &*it;
}

QString exifText(const Exiv2::ExifData& exif, const char* key)
{
    const Exiv2::Exifdatum* datum = exifOf(exif, key);
    if (!datum)
        return {};
    const std::string text = datum->toString();
    return textOfBytes(QByteArrayView(text.data(), qsizetype(text.size())));
}

QString xmpText(const Exiv2::XmpData& xmp, const char* key)
{
    const Exiv2::Xmpdatum* datum = xmpOf(xmp, key);
    if (!datum)
        return {};
    // A language alternative prints as 'lang="x-default" text'; its first value is the text.
    const std::string text =
        datum->typeId() == Exiv2::langAlt ? datum->value().toString(0) : datum->toString();
    return textOfBytes(QByteArrayView(text.data(), qsizetype(text.size())));
}

// The numbers of a rational value, as doubles; nothing when one has a zero denominator.
std::optional<double> rationalAt(const Exiv2::Value& value, long n)
{
    if (n >= value.count())
        return std::nullopt;
    if (value.typeId() == Exiv2::unsignedRational) {
        const Exiv2::URational r = static_cast<const Exiv2::URationalValue&>(value).value_.at(size_t(n));
        if (r.second == 0)
            return std::nullopt;
        return double(r.first) / double(r.second);
    }
    if (value.typeId() == Exiv2::signedRational) {
        const Exiv2::Rational r = static_cast<const Exiv2::RationalValue&>(value).value_.at(size_t(n));
        if (r.second == 0)
            return std::nullopt;
        return double(r.first) / double(r.second);
    }
    const double number = double(value.toFloat(n));
    if (!value.ok() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// "2019:07:04 12:30:05" (EXIF) or "2019-07-04T12:30:05[.123][+02:00|Z]" (XMP) as
// "2019-07-04T12:30:05", with the zone the text gives or, failing that, `offset` ("+02:00"). A
// date without a time, or one that is not a real day and time, is none.
QString isoDate(const QString& text, const QString& offset)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})[:-](\d{2})[:-](\d{2})[ T](\d{2}):(\d{2})(?::(\d{2}))?(?:[.,]\d+)?\s*(Z|[+-]\d{2}:?\d{2})?$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid() || date.year() < 1)
        return {};
    QString iso = date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
                  time.toString(QStringLiteral("HH:mm:ss"));
    static const QRegularExpression zoneForm(QStringLiteral(R"(^(Z)$|^([+-])(\d{2}):?(\d{2})$)"));
    const QString zone = m.captured(7).isEmpty() ? offset.trimmed() : m.captured(7);
    const QRegularExpressionMatch z = zoneForm.match(zone);
    if (!z.hasMatch())
        return iso;
    if (!z.captured(1).isEmpty())
        return iso + QLatin1Char('Z');
    if (z.captured(3).toInt() > 14 || z.captured(4).toInt() > 59)
        return iso;
    return iso + z.captured(2) + z.captured(3) + QLatin1Char(':') + z.captured(4);
}

QString dateTaken(const Exiv2::ExifData& exif, const Exiv2::XmpData& xmp)
{
    static const char* const exifDates[][2] = {
        {"Exif.Photo.DateTimeOriginal", "Exif.Photo.OffsetTimeOriginal"},
        {"Exif.Photo.DateTimeDigitized", "Exif.Photo.OffsetTimeDigitized"},
        {"Exif.Image.DateTime", "Exif.Photo.OffsetTime"},
    };
    for (const auto& pair : exifDates) {
        const QString date = isoDate(exifText(exif, pair[0]), exifText(exif, pair[1]));
        if (!date.isEmpty())
            return date;
    }
    for (const char* key : {"Xmp.exif.DateTimeOriginal", "Xmp.photoshop.DateCreated", "Xmp.xmp.CreateDate",
                            "Xmp.exif.DateTimeDigitized", "Xmp.xmp.ModifyDate"}) {
        const QString date = isoDate(xmpText(xmp, key), QString());
        if (!date.isEmpty())
            return date;
    }
    return {};
}

// Degrees, minutes and seconds with a reference ("S", "W" negative) as signed degrees; nothing
// when a part is missing, negative, a minute or second past 60, or the result is past `largest`.
std::optional<double> exifCoordinate(const Exiv2::ExifData& exif, const char* key, const char* refKey,
                                     char negativeRef, char positiveRef, double largest)
{
    const Exiv2::Exifdatum* datum = exifOf(exif, key);
    if (!datum)
        return std::nullopt;
    double degrees = 0;
    double scale = 1;
    for (long n = 0; n < std::min(datum->count(), 3L); ++n) {
        const std::optional<double> part = rationalAt(datum->value(), n);
        // A minute or second of 60 is how writers round (151.2 deg becomes 151 11 60).
        if (!part || *part < 0 || (n > 0 && *part > 60))
            return std::nullopt;
        degrees += *part / scale;
        scale *= 60;
    }
    if (degrees > largest)
        return std::nullopt;
    const QString ref = exifText(exif, refKey).toUpper();
    if (ref.isEmpty() || ref.at(0) == QLatin1Char(positiveRef))
        return degrees;
    if (ref.at(0) == QLatin1Char(negativeRef))
        return -degrees;
    return std::nullopt;
}

// XMP's "33,52.128S" or "33,52,7.68S" as signed degrees.
std::optional<double> xmpCoordinate(const QString& text, char negativeRef, char positiveRef, double largest)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d+),(\d+(?:\.\d+)?)(?:,(\d+(?:\.\d+)?))?([NSEWnsew])$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const double minutes = m.captured(2).toDouble();
    const double seconds = m.captured(3).isEmpty() ? 0 : m.captured(3).toDouble();
    if (minutes >= 60 || seconds >= 60)
        return std::nullopt;
    const double degrees = m.captured(1).toDouble() + minutes / 60 + seconds / 3600;
    if (degrees > largest)
        return std::nullopt;
    const QChar ref = m.captured(4).at(0).toUpper();
    if (ref == QLatin1Char(negativeRef))
        return -degrees;
    if (ref == QLatin1Char(positiveRef))
        return degrees;
    return std::nullopt;
}

void readGps(const Exiv2::ExifData& exif, const Exiv2::XmpData& xmp, MediaDetails* out)
{
    std::optional<double> latitude =
        exifCoordinate(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", 'S', 'N', 90);
    std::optional<double> longitude =
        exifCoordinate(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", 'W', 'E', 180);
    if (!latitude || !longitude) {
        latitude = xmpCoordinate(xmpText(xmp, "Xmp.exif.GPSLatitude"), 'S', 'N', 90);
        longitude = xmpCoordinate(xmpText(xmp, "Xmp.exif.GPSLongitude"), 'W', 'E', 180);
    }
    if (!latitude || !longitude)
        return;
    out->hasGps = true;
    out->latitude = *latitude;
    out->longitude = *longitude;
}

// 1/250 s as "1/250", 1/1.3 s as "1/1.3", 2.5 s as "2.5": the way cameras show them.
QString exposureText(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > 1e6)
        return {};
    if (seconds < 1) {
        const double denominator = 1 / seconds;
        const double whole = std::round(denominator);
        if (std::abs(denominator - whole) < 0.05 * denominator || denominator >= 10)
            return QStringLiteral("1/") + QString::number(qint64(whole));
        return QStringLiteral("1/") + QString::number(denominator, 'f', 1);
    }
    QString text = QString::number(seconds, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

void readExposure(const Exiv2::ExifData& exif, const Exiv2::XmpData& xmp, MediaDetails* out)
{
    if (const Exiv2::Exifdatum* time = exifOf(exif, "Exif.Photo.ExposureTime")) {
        if (const std::optional<double> seconds = rationalAt(time->value(), 0))
            out->exposureTime = exposureText(*seconds);
    }
    if (out->exposureTime.isEmpty()) {
        static const QRegularExpression ratio(QStringLiteral(R"(^(\d+)/(\d+)$)"));
        const QRegularExpressionMatch m = ratio.match(xmpText(xmp, "Xmp.exif.ExposureTime"));
        if (m.hasMatch() && m.captured(2).toDouble() > 0)
            out->exposureTime = exposureText(m.captured(1).toDouble() / m.captured(2).toDouble());
    }

    std::optional<double> aperture;
    if (const Exiv2::Exifdatum* fNumber = exifOf(exif, "Exif.Photo.FNumber"))
        aperture = rationalAt(fNumber->value(), 0);
    if ((!aperture || *aperture <= 0)) {
        // The APEX aperture value: f = 2^(AV/2).
        if (const Exiv2::Exifdatum* apex = exifOf(exif, "Exif.Photo.ApertureValue")) {
            const std::optional<double> av = rationalAt(apex->value(), 0);
            if (av && *av >= 0 && *av < 64)
                aperture = std::round(std::pow(2.0, *av / 2) * 10) / 10;
        }
    }
    if (aperture && *aperture > 0 && *aperture < 1000)
        out->aperture = *aperture;

    const auto iso = Exiv2::isoSpeed(exif);
    if (iso != exif.end() && iso->count() > 0) {
        const long value = iso->toLong(0);
        if (value > 0 && value < 10000000)
            out->iso = int(value);
    }
}

QString lensName(const Exiv2::ExifData& exif, const Exiv2::XmpData& xmp)
{
    QString lens = exifText(exif, "Exif.Photo.LensModel");
    if (lens.isEmpty()) {
        // A maker note's lens, as exiv2 names it from its tables.
        const auto it = Exiv2::lensName(exif);
        if (it != exif.end() && it->count() > 0) {
            const std::string printed = it->print(&exif);
            lens = textOfBytes(QByteArrayView(printed.data(), qsizetype(printed.size())));
            // An unknown lens prints as its number in brackets, or as words saying so.
            if (lens.startsWith(QLatin1Char('(')) ||
                lens.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0 ||
                lens.compare(QLatin1String("n/a"), Qt::CaseInsensitive) == 0)
                lens.clear();
        }
    }
    for (const char* key : {"Xmp.exifEX.LensModel", "Xmp.aux.Lens"}) {
        if (lens.isEmpty())
            lens = xmpText(xmp, key);
    }
    return lens;
}

int positiveInt(const Exiv2::Exifdatum* datum)
{
    if (!datum)
        return 0;
    const long value = datum->toLong(0);
    return value > 0 && value <= 1000000000L ? int(value) : 0;
}

// A fault exiv2 met reading a file it took for a picture, in a few words: "truncated" where the
// data ended early, else its own message cut to a line.
QString problemOf(const Exiv2::AnyError& error)
{
    switch (error.code()) {
    case Exiv2::kerFailedToReadImageData:
    case Exiv2::kerInputDataReadFailed:
    // The same look at the first bytes that found the format, failing now: they ended early.
    case Exiv2::kerNotAJpeg:
    case Exiv2::kerNotAnImage:
        return QStringLiteral("truncated");
    default:
        break;
    }
    QString message = keptText(QString::fromUtf8(error.what()).section(QLatin1Char('\n'), 0, 0)).left(200);
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    return message.isEmpty() ? QStringLiteral("damaged") : message;
}

// The embedded preview to use: the smallest JPEG at least `previewSide` on its longest side, else
// (for a picture Qt cannot decode) the largest one there is. Never throws.
EmbeddedPreview bestEmbeddedPreview(const Exiv2::Image& image, const MediaLimits& limits)
{
    EmbeddedPreview best;
    try {
        Exiv2::PreviewManager manager(image);
        const Exiv2::PreviewPropertiesList list = manager.getPreviewProperties();
        const Exiv2::PreviewProperties* chosen = nullptr;
        const Exiv2::PreviewProperties* largest = nullptr;
        for (const Exiv2::PreviewProperties& p : list) {
            if (p.mimeType_ != "image/jpeg" || p.width_ == 0 || p.height_ == 0 ||
                qint64(p.width_) * qint64(p.height_) > limits.largestPicture)
                continue;
            largest = &p;
            if (!chosen && int(std::max(p.width_, p.height_)) >= limits.previewSide)
                chosen = &p;
        }
        const Exiv2::PreviewProperties* use = chosen ? chosen : largest;
        if (!use)
            return best;
        const Exiv2::PreviewImage image = manager.getPreviewImage(*use);
        best.bytes = QByteArray(reinterpret_cast<const char*>(image.pData()), qsizetype(image.size()));
        best.largeEnough = chosen != nullptr;
    } catch (const Exiv2::AnyError&) {
        return {};
    } catch (const std::exception&) {
        return {};
    }
    return best;
}

// What exiv2 reads from the file, and the embedded previews when asked for. False with
// out->problem set when it could not read the file at all.
bool readExiv2Details(const QString& path, const MediaLimits& limits, MediaDetails* out,
                      EmbeddedPreview* preview)
{
    setUpExiv2();
    if (QFileInfo(path).size() == 0) {
        out->problem = QStringLiteral("empty file");
        return false;
    }
    const std::string name = QFile::encodeName(path).toStdString();
    Exiv2::Image::AutoPtr image;
    try {
        // Finding the format reads a few bytes for each one exiv2 knows; a fault here means that
        // none of them matched.
        image = Exiv2::ImageFactory::open(name, false);
    } catch (const Exiv2::AnyError&) {
    } catch (const std::exception&) {
    }
    if (!image.get()) {
        out->problem = QStringLiteral("not a picture");
        return false;
    }
    try {
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        const Exiv2::XmpData& xmp = image->xmpData();

        out->created = dateTaken(exif, xmp);
        out->cameraMake = exifText(exif, "Exif.Image.Make");
        if (out->cameraMake.isEmpty())
            out->cameraMake = xmpText(xmp, "Xmp.tiff.Make");
        out->cameraModel = exifText(exif, "Exif.Image.Model");
        if (out->cameraModel.isEmpty())
            out->cameraModel = xmpText(xmp, "Xmp.tiff.Model");
        out->lens = lensName(exif, xmp);

        // The picture's own size from its header; the EXIF one, which editors leave stale,
        // only when the format gives none.
        out->width = image->pixelWidth() > 0 ? image->pixelWidth() : 0;
        out->height = image->pixelHeight() > 0 ? image->pixelHeight() : 0;
        if (out->width == 0 || out->height == 0) {
            out->width = positiveInt(exifOf(exif, "Exif.Photo.PixelXDimension"));
            out->height = positiveInt(exifOf(exif, "Exif.Photo.PixelYDimension"));
        }
        if (out->width == 0 || out->height == 0)
            out->width = out->height = 0;

        int orientation = positiveInt(exifOf(exif, "Exif.Image.Orientation"));
        if (orientation == 0)
            orientation = xmpText(xmp, "Xmp.tiff.Orientation").toInt();
        out->orientation = orientation >= 1 && orientation <= 8 ? orientation : 0;

        readGps(exif, xmp, out);
        readExposure(exif, xmp, out);

        if (preview && qint64(out->width) * qint64(out->height) <= limits.largestPicture)
            *preview = bestEmbeddedPreview(*image, limits);
    } catch (const Exiv2::AnyError& error) {
        out->problem = problemOf(error);
        return false;
    } catch (const std::bad_alloc&) {
        out->problem = QStringLiteral("out of memory");
        return false;
    } catch (const std::exception&) {
        // A container's range check inside exiv2, met on data it did not expect.
        out->problem = QStringLiteral("damaged");
        return false;
    }
    return true;
}

} // namespace

bool readPhoto(const QString& path, const MediaLimits& limits, MediaDetails* out)
{
    out->kind = MediaDetails::Kind::Photo;
    EmbeddedPreview embedded;
    if (!readExiv2Details(path, limits, out, limits.previews ? &embedded : nullptr))
        return false;
    if (!limits.previews)
        return true;
    // A header that claims more pixels than allowed is believed: nothing of it is decoded.
    if (qint64(out->width) * qint64(out->height) > limits.largestPicture)
        return true;
    out->preview = makePhotoPreview(path, embedded, out->orientation, limits);
    return true;
}

} // namespace vdPlatform::media
