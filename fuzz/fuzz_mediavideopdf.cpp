// Feeds arbitrary bytes to the video reader (first byte even) or the PDF reader (odd) as a file
// behind a descriptor, the way the media reading process hands files over, and checks what they
// say: a problem exactly when they fail, capped and trimmed texts, sane numbers, and a preview
// that is a JPEG within the preview size.

#include "platform/media/MediaReaders.h"

#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

using vdPlatform::MediaDetails;
using vdPlatform::MediaLimits;

namespace {

void checkText(const QString& text)
{
    if (text.size() > 1000 || text != text.trimmed())
        std::abort();
    // Valid UTF-16: no lone surrogate, so the text turns into valid UTF-8.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                std::abort();
            ++i;
        } else if (text.at(i).isLowSurrogate()) {
            std::abort();
        }
    }
}

bool writeAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool pdf = (data[0] & 1) != 0;
    const int fd = ::memfd_create("media", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    if (!writeAll(fd, data + 1, size - 1))
        std::abort();

    MediaLimits limits;
    limits.previews = true;
    limits.previewSide = 128;
    // Small enough that a decoded picture stays far below the fuzzer's memory limit.
    limits.largestPicture = 4096 * 4096;
    MediaDetails details;
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    const bool ok = pdf ? vdPlatform::media::readPdf(path, limits, &details)
                        : vdPlatform::media::readVideo(path, limits, &details);
    ::close(fd);

    if (details.kind != (pdf ? MediaDetails::Kind::Pdf : MediaDetails::Kind::Video))
        std::abort();
    if (ok != details.problem.isEmpty())
        std::abort();
    for (const QString* text : {&details.title, &details.created, &details.author, &details.videoCodec,
                                &details.audioCodec, &details.problem})
        checkText(*text);
    if (details.width < 0 || details.height < 0 || details.durationMs < 0 || details.pages < 0 ||
        details.bitRate < 0 || !std::isfinite(details.frameRate) || details.frameRate < 0)
        std::abort();
    if (!ok && !details.preview.isEmpty())
        std::abort();
    if (!details.preview.isEmpty()) {
        QImage preview;
        if (!preview.loadFromData(details.preview, "JPEG") || preview.width() < 1 || preview.height() < 1 ||
            preview.width() > limits.previewSide || preview.height() > limits.previewSide)
            std::abort();
    }
    return 0;
}
