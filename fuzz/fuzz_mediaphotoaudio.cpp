// Feeds arbitrary bytes to the photo reader (first byte even) or the audio reader (odd) as a file
// behind a descriptor, the way the reading process gets its files, and checks what they give:
// texts kept short and clean, numbers in their ranges, a problem exactly when the read failed, and
// a preview that decodes within the preview size. VERDALO_FUZZ_ONLY=photo or =audio holds the
// fuzzer to one reader whatever the first byte.

#include "platform/media/MediaReaders.h"

#include <QImage>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

using vdPlatform::MediaDetails;
using vdPlatform::MediaLimits;

namespace {

int onlyReader = -1; // 0 photo, 1 audio, -1 as the first byte says

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkText(const QString& text)
{
    check(text.size() <= 1000);
    check(text == text.trimmed());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        check(c.unicode() >= 0x20 && c.unicode() != 0x7f);
        // Every surrogate is half of a pair: the text encodes as valid UTF-8.
        if (c.isHighSurrogate())
            check(i + 1 < text.size() && text.at(++i).isLowSurrogate());
        else
            check(!c.isLowSurrogate());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Qt's image handlers warn about every fault in a damaged picture; the writing costs more
    // than the reading.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    if (const char* only = std::getenv("VERDALO_FUZZ_ONLY"))
        onlyReader = std::strcmp(only, "audio") == 0 ? 1 : std::strcmp(only, "photo") == 0 ? 0 : -1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int reader = onlyReader >= 0 ? onlyReader : data[0] % 2;
    const int fd = memfd_create("fuzz", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    for (size_t done = 1; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            std::abort();
        done += size_t(n);
    }
    MediaLimits limits;
    limits.previews = true;
    // A small limit keeps each input quick; the limit's own path is reached all the more.
    limits.largestPicture = 4000000;
    MediaDetails details;
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    const bool ok = reader == 0 ? vdPlatform::media::readPhoto(path, limits, &details)
                                : vdPlatform::media::readAudio(path, limits, &details);
    ::close(fd);

    check(details.kind == (reader == 0 ? MediaDetails::Kind::Photo : MediaDetails::Kind::Audio));
    check(ok == details.problem.isEmpty());
    for (const QString* text :
         {&details.problem, &details.title, &details.created, &details.cameraMake, &details.cameraModel,
          &details.lens, &details.exposureTime, &details.artist, &details.album, &details.genre})
        checkText(*text);
    check(details.width >= 0 && details.height >= 0 && (details.width == 0) == (details.height == 0));
    check(details.orientation >= 0 && details.orientation <= 8);
    if (details.hasGps)
        check(std::abs(details.latitude) <= 90 && std::abs(details.longitude) <= 180);
    check(details.aperture >= 0 && details.iso >= 0);
    check(details.durationMs >= 0 && details.bitRate >= 0 && details.sampleRate >= 0);
    check(details.track >= 0 && details.year >= 0 && details.year <= 9999);
    if (!details.created.isEmpty())
        check(details.created.size() >= 19 && details.created.at(10) == QLatin1Char('T'));
    if (!details.preview.isEmpty()) {
        check(reader == 0);
        QImage preview;
        check(preview.loadFromData(details.preview, "JPEG"));
        check(preview.width() <= limits.previewSide && preview.height() <= limits.previewSide);
        check(!preview.isNull());
    }
    return 0;
}
