#pragma once

#include "platform/MediaDetails.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QImageReader;

namespace vdPlatform::media {

// A preview a photo file carries (a camera's JPEG), as exiv2 gave it.
struct EmbeddedPreview
{
    QByteArray bytes;         // JPEG; empty when the file has none
    bool largeEnough = false; // at least the preview size on its longest side
};

// The photo's preview as a JPEG of at most `limits.previewSide` on its longest side, turned as the
// EXIF `orientation` (1..8) says: from the embedded preview when it is large enough, else decoded
// from the picture at `path`, else from the embedded preview however small. Empty when none can be
// made, or the picture claims more than `limits.largestPicture` pixels.
QByteArray makePhotoPreview(const QString& path, const EmbeddedPreview& embedded, int orientation,
                            const MediaLimits& limits);

// What `reader` decodes, scaled down to `side` on its longest side while it is decoded (so a JPEG
// is never decoded whole); a null image when the picture's size is unknown or over
// `largestPicture`, or it cannot be decoded.
QImage readScaledImage(QImageReader& reader, int side, qint64 largestPicture);

// `image` turned and mirrored as an EXIF orientation says, so that it shows upright.
QImage orientedImage(const QImage& image, int orientation);

// `image` (transparent parts on white) as a small JPEG; empty when it cannot be encoded.
QByteArray previewJpeg(const QImage& image);

} // namespace vdPlatform::media
