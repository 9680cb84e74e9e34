// Feeds arbitrary bytes to the decoder of media details, as a subverted reading process could send
// them, and checks what it accepts: within every bound, already as fitMedia would leave it, and
// encoded and decoded again to the same details.
//
// With VERDALO_FUZZ_SEEDS naming a folder, the first run writes sound encodings there as seeds.

#include "platform/MediaDetails.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using vdPlatform::MediaDetails;

namespace {

// Writes five encodings, seed-0 to seed-4: a default MediaDetails, then one each for photo, audio,
// video and pdf. They give the fuzzer inputs with real structure to mutate. The names are fixed,
// so a later run into the same folder overwrites them.
void writeSeeds(const QString& folder)
{
    MediaDetails photo;
    photo.kind = MediaDetails::Kind::Photo;
    photo.created = QStringLiteral("2019-07-04T12:30:05");
    photo.width = 6000;
    photo.height = 4000;
    photo.cameraMake = QStringLiteral("Камера");
    photo.orientation = 6;
    photo.hasGps = true;
    photo.latitude = 55.75;
    photo.longitude = -37.61;
    photo.exposureTime = QStringLiteral("1/250");
    photo.aperture = 2.8;
    photo.iso = 200;
    photo.preview = QByteArray("\xff\xd8\xff\xe0", 4);
    MediaDetails audio;
    audio.kind = MediaDetails::Kind::Audio;
    audio.title = QStringLiteral("Песня \U0001F3B5");
    audio.artist = QStringLiteral("Артист");
    audio.durationMs = 215000;
    audio.track = 3;
    audio.year = 1999;
    audio.bitRate = 320;
    audio.sampleRate = 44100;
    MediaDetails video;
    video.kind = MediaDetails::Kind::Video;
    video.problem = QStringLiteral("truncated");
    video.frameRate = 29.97;
    video.videoCodec = QStringLiteral("h264");
    MediaDetails pdf;
    pdf.kind = MediaDetails::Kind::Pdf;
    pdf.author = QStringLiteral("Автор");
    pdf.pages = 12;
    int n = 0;
    QDir().mkpath(folder);
    for (const MediaDetails& d : {MediaDetails(), photo, audio, video, pdf}) {
        QFile file(QStringLiteral("%1/seed-%2").arg(folder).arg(n++));
        // A file that cannot be opened is skipped, but its number is already used up.
        if (file.open(QIODevice::WriteOnly))
            file.write(vdPlatform::encodeMedia(d));
    }
}

// Counts code points rather than UTF-16 units by skipping the low half of each surrogate pair: the
// audio seed's title has 8 units but counts as 7. A stray low surrogate adds nothing, so the
// caller also checks isValidUtf16.
qsizetype characters(const QString& text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

} // namespace

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* seeds = std::getenv("VERDALO_FUZZ_SEEDS"))
        writeSeeds(QString::fromLocal8Bit(seeds));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    MediaDetails d;
    // Refusing the input is a correct outcome; only what the decoder accepts is checked below.
    if (!vdPlatform::decodeMedia(bytes, &d))
        return 0;
    for (const QString* text :
         {&d.problem, &d.title, &d.created, &d.cameraMake, &d.cameraModel, &d.lens, &d.exposureTime,
          &d.artist, &d.album, &d.genre, &d.videoCodec, &d.audioCodec, &d.author}) {
        if (characters(*text) > MediaDetails::longestText || !text->isValidUtf16())
            std::abort();
    }
    // Pdf is taken as the highest kind, so a kind added after it must be named here instead.
    if (d.preview.size() > MediaDetails::largestPreview || d.kind > MediaDetails::Kind::Pdf)
        std::abort();
    // A NaN passes these comparisons, and the isfinite loop below catches it. Without hasGps,
    // coordinates need only be finite.
    if (d.hasGps && (std::fabs(d.latitude) > 90 || std::fabs(d.longitude) > 180))
        std::abort();
    for (const double value : {d.latitude, d.longitude, d.aperture, d.frameRate}) {
        if (!std::isfinite(value))
            std::abort();
    }
    // Fitting works on a copy, so d stays as decoded for both comparisons.
    MediaDetails fitted = d;
    vdPlatform::fitMedia(&fitted);
    if (!(fitted == d))
        std::abort();
    // Details are compared, not bytes, so the input need not match the encoder's own output.
    MediaDetails again;
    if (!vdPlatform::decodeMedia(vdPlatform::encodeMedia(d), &again) || !(again == d))
        std::abort();
    return 0;
}
