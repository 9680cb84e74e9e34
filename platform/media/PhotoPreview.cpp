#include "platform/media/PhotoPreview.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace vdPlatform::media {

QImage readScaledImage(QImageReader& reader, int side, qint64 largestPicture)
{
    // Our own orientation is applied afterwards, the same for every source.
    reader.setAutoTransform(false);
    // Formats that cannot decode scaled (PNG, GIF) decode whole first; a picture within the pixel
    // limit fits this, 4 bytes a pixel, and nothing larger is tried.
    const qint64 limitMb = std::clamp<qint64>((largestPicture * 4 + (1 << 20) - 1) >> 20, 1, 1024);
    reader.setAllocationLimit(int(limitMb));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * qint64(size.height()) > largestPicture)
        return {};
    if (std::max(size.width(), size.height()) > side) {
        // Rounded, not cut as QSize::scaled does: 257 x 100 gives 256 x 100.
        const bool wide = size.width() >= size.height();
        const qint64 longSide = wide ? size.width() : size.height();
        const qint64 shortSide = wide ? size.height() : size.width();
        const int scaledShort = int(std::max<qint64>(1, (shortSide * side + longSide / 2) / longSide));
        reader.setScaledSize(wide ? QSize(side, scaledShort) : QSize(scaledShort, side));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // A handler that ignored the scaled size still gives no more than the preview size.
    if (std::max(image.width(), image.height()) > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage orientedImage(const QImage& image, int orientation)
{
    // EXIF orientation as a mirror, then a quarter turn clockwise, as the JPEG handler of Qt reads
    // it: 2 mirror, 3 half turn, 4 flip, 5 flip and turn, 6 turn, 7 mirror and turn, 8 three turns.
    bool mirror = false, flip = false, turn = false;
    switch (orientation) {
    case 2:
        mirror = true;
        break;
    case 3:
        mirror = flip = true;
        break;
    case 4:
        flip = true;
        break;
    case 5:
        flip = turn = true;
        break;
    case 6:
        turn = true;
        break;
    case 7:
        mirror = turn = true;
        break;
    case 8:
        mirror = flip = turn = true;
        break;
    default:
        return image;
    }
    QImage turned = (mirror || flip) ? image.mirrored(mirror, flip) : image;
    if (turn)
        turned = turned.transformed(QTransform().rotate(90));
    return turned;
}

QByteArray previewJpeg(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // A few kilobytes for 256 pixels: enough to know the picture again.
    writer.setQuality(75);
    writer.setOptimizedWrite(true);
    if (!writer.write(opaque))
        return {};
    return bytes;
}

QByteArray makePhotoPreview(const QString& path, const EmbeddedPreview& embedded, int orientation,
                            const MediaLimits& limits)
{
    const int side = std::max(1, limits.previewSide);
    auto fromEmbedded = [&] {
        QByteArray bytes = embedded.bytes;
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::ReadOnly))
            return QImage();
        QImageReader reader(&buffer, "jpeg");
        return readScaledImage(reader, side, limits.largestPicture);
    };
    QImage image;
    if (embedded.largeEnough)
        image = fromEmbedded();
    if (image.isNull()) {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        image = readScaledImage(reader, side, limits.largestPicture);
    }
    if (image.isNull() && !embedded.bytes.isEmpty() && !embedded.largeEnough)
        image = fromEmbedded();
    if (image.isNull())
        return {};
    return previewJpeg(orientedImage(image, orientation));
}

} // namespace vdPlatform::media
