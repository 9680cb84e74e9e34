#pragma once

// What the media reader tests share: reading a fixture as the reading process does, and looking at
// a preview.

#include "platform/MediaServer.h"

#include <QFile>
#include <QImage>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

namespace mediaFixtures {

// Reads `path` with `reader` as the reading process does: through a descriptor opened without
// following links, named "/proc/self/fd/N".
inline vdPlatform::MediaDetails readThroughDescriptor(vdPlatform::MediaReader reader, const QString& path,
                                                      const vdPlatform::MediaLimits& limits,
                                                      bool* ok = nullptr)
{
    vdPlatform::MediaDetails details;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        details.problem = QStringLiteral("test could not open the fixture");
        if (ok)
            *ok = false;
        return details;
    }
    const bool read = reader(QStringLiteral("/proc/self/fd/%1").arg(fd), limits, &details);
    ::close(fd);
    if (ok)
        *ok = read;
    return details;
}

inline vdPlatform::MediaLimits withPreviews(int side = 256)
{
    vdPlatform::MediaLimits limits;
    limits.previews = true;
    limits.previewSide = side;
    return limits;
}

// The preview as an image; null when it is not a JPEG.
inline QImage previewImage(const vdPlatform::MediaDetails& details)
{
    QImage image;
    if (!details.preview.startsWith("\xFF\xD8") || !image.loadFromData(details.preview, "JPEG"))
        return QImage();
    return image;
}

// How many clearly different colours a picture shows (JPEG noise aside), sampling every `step`
// pixels.
inline int colourCount(const QImage& image, int step)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += step) {
        for (int x = 0; x < image.width(); x += step) {
            const QRgb c = image.pixel(x, y);
            colours.insert(qRgb(qRed(c) & 0xC0, qGreen(c) & 0xC0, qBlue(c) & 0xC0));
        }
    }
    return int(colours.size());
}

} // namespace mediaFixtures
