/*
 * Picks the kind of a media file from its name and carries media details between two processes as
 * a compact byte string. One list of fields drives three visitors: one appends each field to the
 * bytes, one takes it back while checking it, and one forces it into the range that check accepts.
 * The sending side calls fitMedia() and then encodeMedia(); decodeMedia() on the other side fills
 * a local object and hands it over only when its checks have passed.
 */
#include "platform/MediaDetails.h"

#include <QHash>
#include <QStringDecoder>
#include <QtEndian>

#include <bit>
#include <cmath>

namespace vdPlatform {

MediaDetails::Kind MediaDetails::kindOfName(const QString& name)
{
    // The formats the readers are built for; a name without a dot, or ending with one, is none.
    static const QHash<QString, Kind> kinds = [] {
        // Built once, on the first call. The keys are lower case because the lookup lowers the
        // extension.
        QHash<QString, Kind> map;
        for (const char* ext : {"jpg",  "jpeg", "jpe", "tif", "tiff", "png", "webp", "heic", "heif",
                                "avif", "gif",  "bmp", "cr2", "cr3",  "crw", "nef",  "nrw",  "arw",
                                "sr2",  "srf",  "dng", "orf", "rw2",  "raf", "pef",  "srw",  "mrw"})
            map.insert(QString::fromLatin1(ext), Kind::Photo);
        for (const char* ext : {"mp3", "flac", "ogg", "oga", "opus", "m4a", "m4b", "aac", "wav", "aif",
                                "aiff", "ape", "wv", "wma", "mpc"})
            map.insert(QString::fromLatin1(ext), Kind::Audio);
        for (const char* ext : {"mp4", "m4v", "mov", "mkv", "webm", "avi", "wmv", "mpg", "mpeg", "ts", "m2ts",
                                "mts", "flv", "3gp", "ogv", "vob"})
            map.insert(QString::fromLatin1(ext), Kind::Video);
        map.insert(QStringLiteral("pdf"), Kind::Pdf);
        return map;
    }();
    // Only the part after the last dot counts: "IMG.001.JPG" has it at index 7, so "JPG" is
    // lowered to "jpg" and gives Photo. A name that is all extension, ".jpg", is a Photo too.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot + 1 >= name.size())
        return Kind::None;
    return kinds.value(name.mid(dot + 1).toLower(), Kind::None);
}

namespace {

// The version byte that starts every encoding; a reader and the program of different builds
// refuse each other's details rather than misread them.
constexpr quint8 formatVersion = 1;
// The highest kind number accepted. A kind added to the enum must raise it, or Reader refuses that
// kind and fitMedia() turns it into None.
constexpr quint8 lastKind = quint8(MediaDetails::Kind::Pdf);
// UTF-8 takes at most 4 bytes a character.
constexpr quint32 longestTextBytes = quint32(MediaDetails::longestText) * 4;

// Calls `visit` on every field in the order of the encoding, so that writing, reading and fitting
// cannot disagree on it.
template <typename Details, typename Visit> void eachField(Details& d, Visit&& visit)
{
    // A field of MediaDetails without a line here is lost on the way with no error. Moving, adding
    // or retyping one changes the byte layout, so formatVersion has to change with it. The field's
    // type picks the visitor's overload, and with it the checks.
    visit(d.kind);
    visit(d.problem);
    visit(d.title);
    visit(d.created);
    visit(d.width);
    visit(d.height);
    visit(d.durationMs);
    visit(d.cameraMake);
    visit(d.cameraModel);
    visit(d.lens);
    visit(d.orientation);
    visit(d.hasGps);
    visit(d.latitude);
    visit(d.longitude);
    visit(d.exposureTime);
    visit(d.aperture);
    visit(d.iso);
    visit(d.artist);
    visit(d.album);
    visit(d.track);
    visit(d.year);
    visit(d.genre);
    visit(d.bitRate);
    visit(d.sampleRate);
    visit(d.frameRate);
    visit(d.videoCodec);
    visit(d.audioCodec);
    visit(d.author);
    visit(d.pages);
    visit(d.preview);
}

struct Writer
{
    QByteArray bytes;

    template <typename T> void put(T value)
    {
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        bytes.append(raw, sizeof(T));
    }
    void operator()(MediaDetails::Kind kind) { put(quint8(kind)); }
    void operator()(bool value) { put(quint8(value ? 1 : 0)); }
    void operator()(int value) { put(qint32(value)); }
    void operator()(qint64 value) { put(value); }
    void operator()(double value) { put(std::bit_cast<quint64>(value)); }
    void operator()(const QByteArray& value)
    {
        // The length counts bytes, not characters: the text "é" arrives here as UTF-8 and is
        // written as 2, 0, 0, 0, 0xC3, 0xA9.
        put(quint32(value.size()));
        bytes.append(value);
    }
    void operator()(const QString& value) { (*this)(value.toUtf8()); }
};

// Reads fields from untrusted bytes; the first fault clears `ok` and every later field is skipped.
struct Reader
{
    const QByteArray& bytes;
    qsizetype at = 0;
    bool ok = true;

    template <typename T> bool take(T* value)
    {
        // Comparing with what is left, rather than adding to `at`, leaves no sum that could
        // overflow. On failure `*value` keeps what it had.
        if (!ok || bytes.size() - at < qsizetype(sizeof(T)))
            return ok = false;
        *value = qFromLittleEndian<T>(bytes.constData() + at);
        at += qsizetype(sizeof(T));
        return true;
    }
    // A length-prefixed run of at most `largest` bytes.
    bool takeRun(quint32 largest, QByteArrayView* run)
    {
        quint32 length = 0;
        if (!take(&length))
            return false;
        // The limit is tested first, so a length such as 0xFFFFFFFF is refused before the cast and
        // before memory is taken for it.
        if (length > largest || bytes.size() - at < qsizetype(length))
            return ok = false;
        *run = QByteArrayView(bytes.constData() + at, qsizetype(length));
        at += qsizetype(length);
        return true;
    }
    void operator()(MediaDetails::Kind& kind)
    {
        quint8 raw = 0;
        if (take(&raw) && raw > lastKind)
            ok = false;
        kind = MediaDetails::Kind(raw);
    }
    void operator()(bool& value)
    {
        quint8 raw = 0;
        if (take(&raw) && raw > 1)
            ok = false;
        value = raw == 1;
    }
    // Every count and size in the details is 0 or more.
    void operator()(int& value)
    {
        qint32 raw = 0;
        if (take(&raw) && raw < 0)
            ok = false;
        value = raw;
    }
    void operator()(qint64& value)
    {
        if (take(&value) && value < 0)
            ok = false;
    }
    // A negative value passes here because latitude and longitude may be below zero; decodeMedia()
    // tests the aperture and the frame rate itself.
    void operator()(double& value)
    {
        quint64 raw = 0;
        take(&raw);
        value = std::bit_cast<double>(raw);
        if (!std::isfinite(value))
            ok = false;
    }
    void operator()(QByteArray& value)
    {
        QByteArrayView run;
        if (takeRun(quint32(MediaDetails::largestPreview), &run))
            value = run.toByteArray();
    }
    void operator()(QString& value)
    {
        QByteArrayView run;
        if (!takeRun(longestTextBytes, &run))
            return;
        // A leading byte order mark is a character of the text, kept like any other.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
        // The conversion runs on this assignment, so hasError() tells something only after it.
        value = decoder.decode(run);
        if (decoder.hasError() || characters(value) > MediaDetails::longestText)
            ok = false;
    }

    // Counts code points: a surrogate pair is two QChars but counts once, by its high half. A text
    // of 1000 such pairs is 2000 QChars and 4000 bytes of UTF-8, which just meets both limits.
    static qsizetype characters(const QString& text)
    {
        qsizetype count = 0;
        for (const QChar c : text)
            count += c.isLowSurrogate() ? 0 : 1;
        return count;
    }
};

// Both ends of each range are valid. A NaN fails the comparisons and so is out of range.
bool gpsInRange(const MediaDetails& d)
{
    return d.latitude >= -90 && d.latitude <= 90 && d.longitude >= -180 && d.longitude <= 180;
}

// What `fitMedia` does to each field.
struct Fitter
{
    void operator()(MediaDetails::Kind&) {}
    void operator()(bool&) {}
    void operator()(int& value) { value = qMax(value, 0); }
    void operator()(qint64& value) { value = qMax(value, qint64(0)); }
    void operator()(double& value)
    {
        if (!std::isfinite(value))
            value = 0;
    }
    void operator()(QByteArray& value)
    {
        // Dropped whole, since a JPEG cut short would be a damaged picture.
        if (value.size() > MediaDetails::largestPreview)
            value.clear();
    }
    void operator()(QString& value)
    {
        qsizetype count = 0;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value.at(i).isLowSurrogate())
                continue;
            if (++count > MediaDetails::longestText) {
                // Here `i` is the first unit of character number 1001, so the cut does not split a
                // surrogate pair.
                value.truncate(i);
                return;
            }
        }
    }
};

} // namespace

QByteArray encodeMedia(const MediaDetails& details)
{
    Writer writer;
    writer.put(formatVersion);
    eachField(details, writer);
    return writer.bytes;
}

bool decodeMedia(const QByteArray& bytes, MediaDetails* out)
{
    Reader reader{bytes};
    quint8 version = 0;
    if (!reader.take(&version) || version != formatVersion)
        return false;
    MediaDetails details;
    eachField(details, reader);
    if (!reader.ok || reader.at != bytes.size())
        return false;
    // Reader has already refused a negative orientation, so only the upper bound is left to test.
    if (details.orientation > 8 || details.aperture < 0 || details.frameRate < 0)
        return false;
    if (!gpsInRange(details)) {
        details.hasGps = false;
        details.latitude = 0;
        details.longitude = 0;
    }
    *out = std::move(details);
    return true;
}

void fitMedia(MediaDetails* details)
{
    // Has to run first: a NaN would pass through the qMax() calls below, and a negative
    // orientation is already 0 when its upper bound is tested.
    eachField(*details, Fitter());
    if (details->kind > MediaDetails::Kind(lastKind))
        details->kind = MediaDetails::Kind::None;
    if (details->orientation > 8)
        details->orientation = 0;
    details->aperture = qMax(details->aperture, 0.0);
    details->frameRate = qMax(details->frameRate, 0.0);
    if (!gpsInRange(*details)) {
        details->hasGps = false;
        details->latitude = 0;
        details->longitude = 0;
    }
}

} // namespace vdPlatform
