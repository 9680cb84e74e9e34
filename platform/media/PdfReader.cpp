// PDF details with poppler: the document information dictionary, the page count and the first
// page drawn small for the preview.
#include "platform/media/MediaReaders.h"
#include "platform/media/PhotoPreview.h"
#include "platform/media/ReaderText.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QTime>
#include <QVariant>

#include <poppler-qt6.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace vdPlatform::media {

namespace {

using Clock = std::chrono::steady_clock;

// Drawing a page is the slow part; past this the preview is given up (the parent kills the process
// on a longer wait).
constexpr auto RenderTime = std::chrono::seconds(4);
// Pages outside these sides, in points, are not drawn: nothing real is smaller than a point or
// larger than a few hundred metres, and such sides only come from a damaged or hostile file.
constexpr double SmallestPageSide = 1.0;
constexpr double LargestPageSide = 1e6;
// A reader looks for the header within the first kilobyte, as poppler does.
constexpr qint64 HeaderWindow = 1024;

void quietly(const QString&, const QVariant&) {}

// Reads `count` digits at `*at` into `*value`, moving past them; false when they are not there.
bool takeDigits(const QString& text, qsizetype* at, int count, int* value)
{
    if (*at + count > text.size())
        return false;
    int result = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(*at + i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        result = result * 10 + (c.unicode() - '0');
    }
    *at += count;
    *value = result;
    return true;
}

// A PDF date, "D:YYYYMMDDHHmmSSOHH'mm'" where everything after the year may be left out, as ISO
// text: the parts left out are the earliest, and the zone is kept only when the date names one.
// Anything else is no date.
QString isoDateOfPdf(const QString& raw)
{
    const QString text = raw.trimmed();
    qsizetype at = text.startsWith(QLatin1String("D:")) ? 2 : 0;
    int year = 0;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!takeDigits(text, &at, 4, &year))
        return QString();
    // Each part is there only when the one before it is.
    if (takeDigits(text, &at, 2, &month) && takeDigits(text, &at, 2, &day) &&
        takeDigits(text, &at, 2, &hour) && takeDigits(text, &at, 2, &minute))
        takeDigits(text, &at, 2, &second);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return QString();
    QString result =
        date.toString(QStringLiteral("yyyy-MM-dd")) + 'T' + time.toString(QStringLiteral("HH:mm:ss"));
    if (at >= text.size())
        return result;
    const QChar sign = text.at(at++);
    if (sign == 'Z')
        return result + 'Z';
    int zoneHours = 0;
    int zoneMinutes = 0;
    if ((sign != '+' && sign != '-') || !takeDigits(text, &at, 2, &zoneHours) || zoneHours > 14)
        return result;
    if (at < text.size() && text.at(at) == '\'')
        ++at;
    if (!takeDigits(text, &at, 2, &zoneMinutes) || zoneMinutes > 59)
        zoneMinutes = 0;
    return result + sign +
           QStringLiteral("%1:%2")
               .arg(zoneHours, 2, 10, QLatin1Char('0'))
               .arg(zoneMinutes, 2, 10, QLatin1Char('0'));
}

bool renderTooLong(const QVariant& until)
{
    return Clock::now().time_since_epoch().count() > until.toLongLong();
}

// The first page drawn so that its longest side is the preview size.
QByteArray makePreview(const Poppler::Document& document, const MediaLimits& limits)
{
    if (limits.previewSide <= 0)
        return QByteArray();
    const std::unique_ptr<Poppler::Page> page = document.page(0);
    if (!page)
        return QByteArray();
    const QSizeF size = page->pageSizeF(); // points, turned as the page is shown
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() < SmallestPageSide ||
        size.height() < SmallestPageSide || size.width() > LargestPageSide || size.height() > LargestPageSide)
        return QByteArray();
    const double longest = std::max(size.width(), size.height());
    const double dpi = limits.previewSide * 72.0 / longest;
    const qint64 until = (Clock::now() + RenderTime).time_since_epoch().count();
    QImage image = page->renderToImage(dpi, dpi, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr,
                                       renderTooLong, QVariant(until));
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return QByteArray();
    // Rounding in the renderer may give a pixel more than asked.
    if (image.width() > limits.previewSide || image.height() > limits.previewSide)
        image = image.scaled(limits.previewSide, limits.previewSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    return previewJpeg(image);
}

// Whether the file starts as a PDF does: "%PDF-" within its first kilobyte.
bool looksLikePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(HeaderWindow).contains("%PDF-");
}

} // namespace

bool readPdf(const QString& path, const MediaLimits& limits, MediaDetails* out)
{
    out->kind = MediaDetails::Kind::Pdf;
    static std::once_flag quiet;
    std::call_once(quiet, [] { Poppler::setDebugErrorFunction(quietly, QVariant()); });

    if (!looksLikePdf(path)) {
        out->problem = QStringLiteral("not a PDF");
        return false;
    }
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document) {
        out->problem = QStringLiteral("damaged");
        return false;
    }
    // A locked document has no catalogue to ask: its pages and texts need the password.
    if (document->isLocked()) {
        out->problem = QStringLiteral("encrypted");
        return false;
    }
    out->pages = std::max(document->numPages(), 0);
    if (out->pages == 0) {
        out->problem = QStringLiteral("damaged");
        return false;
    }
    out->title = keptText(document->info(QStringLiteral("Title")));
    out->author = keptText(document->info(QStringLiteral("Author")));
    out->created = isoDateOfPdf(document->info(QStringLiteral("CreationDate")));
    if (limits.previews) {
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        out->preview = makePreview(*document, limits);
    }
    return true;
}

} // namespace vdPlatform::media
