/*
 * Turns one record of media details into display text in two ways: a full list of labelled lines,
 * and single fields for list columns with a number to sort by. Both ways share the same small
 * formatters, in which an empty string stands for a missing detail, so the full list drops a line
 * simply by testing for empty text. Nothing is kept between calls.
 */
#include "uikit/MediaDetailsText.h"

#include <QLocale>

namespace {

// "2019-05-01 10:20:30" from the ISO text the file gives.
QString dateText(const QString& created)
{
    // The copy is needed because replace() edits in place. An empty date stays empty, which the
    // callers read as no date.
    return QString(created).replace(QLatin1Char('T'), QLatin1Char(' '));
}

QString camera(const vdBase::vdMediaData& d)
{
    // The join leaves a stray blank when the make or the model is empty; trimming removes it, and
    // two empty parts give an empty text.
    return QStringList{d.cameraMake, d.cameraModel}.join(QLatin1Char(' ')).trimmed();
}

QString dimensions(const vdBase::vdMediaData& d)
{
    return d.width > 0 && d.height > 0 ? QStringLiteral("%1 × %2").arg(d.width).arg(d.height) : QString();
}

} // namespace

QString MediaDetailsText::kindName(int kind)
{
    switch (kind) {
    case 1:
        return tr("Photo", "Фотография");
    case 2:
        return tr("Audio", "Аудио");
    case 3:
        return tr("Video", "Видео");
    case 4:
        return tr("PDF", "PDF");
    default:
        return QString();
    }
}

QString MediaDetailsText::duration(qint64 milliseconds)
{
    if (milliseconds <= 0)
        return QString();
    // Rounds before splitting, so that the carry reaches the minutes: 59600 ms becomes 60 s and
    // shows as "1:00", never "0:60". A length below 500 ms shows as "0:00".
    const qint64 seconds = (milliseconds + 500) / 1000;
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // For 3723 s: 3723 / 3600 = 1, 62 % 60 = 2 and 3723 % 60 = 3, padded to "1:02:03".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString MediaDetailsText::position(const vdBase::vdMediaData& details)
{
    // The flag decides, not the numbers, because 0, 0 is a valid position.
    if (!details.gps)
        return QString();
    // Always with a point and a comma between, whatever the language: this is what people paste.
    return QStringLiteral("%1, %2").arg(details.latitude, 0, 'f', 6).arg(details.longitude, 0, 'f', 6);
}

QList<QPair<QString, QString>> MediaDetailsText::lines(const vdBase::vdMediaData& d)
{
    QList<QPair<QString, QString>> out;
    // Drops a detail without text, so the calls below pass empty strings freely; their order is
    // the order shown.
    auto add = [&out](const QString& label, const QString& text) {
        if (!text.isEmpty())
            out.append({label, text});
    };
    auto number = [](qint64 value) { return value > 0 ? QLocale().toString(value) : QString(); };
    // No return here: whatever was read in spite of the problem is still listed after it.
    if (!d.problem.isEmpty())
        out.append({tr("Problem", "Неполадка"),
                    tr("details unreadable: %1", "сведения не прочитаны: %1").arg(d.problem)});
    add(tr("Kind", "Вид"), kindName(d.kind));
    add(tr("Title", "Название"), d.title);
    add(d.kind == 1 ? tr("Date taken", "Дата съёмки") : tr("Created", "Создан"), dateText(d.created));
    add(tr("Camera", "Камера"), camera(d));
    add(tr("Lens", "Объектив"), d.lens);
    add(tr("Dimensions", "Размеры"), dimensions(d));
    add(tr("Position", "Место"), position(d));
    // The unit joins only a text that exists; a lone " s" would pass the empty test in add.
    add(tr("Exposure", "Выдержка"), d.exposureTime.isEmpty() ? QString() : d.exposureTime + tr(" s", " с"));
    add(tr("Aperture", "Диафрагма"),
        d.aperture > 0 ? QStringLiteral("f/%1").arg(d.aperture, 0, 'g', 3) : QString());
    add(tr("ISO", "ISO"), number(d.iso));
    add(tr("Artist", "Исполнитель"), d.artist);
    add(tr("Album", "Альбом"), d.album);
    add(tr("Track", "Дорожка"), number(d.track));
    // Not through number(), since a locale may group the digits and show 2019 as "2,019".
    add(tr("Year", "Год"), d.year > 0 ? QString::number(d.year) : QString());
    add(tr("Genre", "Жанр"), d.genre);
    add(tr("Duration", "Длительность"), duration(d.durationMs));
    add(tr("Frame rate", "Частота кадров"),
        d.frameRate > 0 ? tr("%1 fps", "%1 кадр/с").arg(QLocale().toString(d.frameRate, 'g', 4)) : QString());
    add(tr("Video codec", "Видеокодек"), d.videoCodec);
    add(tr("Audio codec", "Аудиокодек"), d.audioCodec);
    add(tr("Bit rate", "Битрейт"),
        d.bitRate > 0 ? tr("%1 kbit/s", "%1 кбит/с").arg(QLocale().toString(d.bitRate)) : QString());
    add(tr("Sample rate", "Частота дискретизации"),
        d.sampleRate > 0 ? tr("%1 Hz", "%1 Гц").arg(QLocale().toString(d.sampleRate)) : QString());
    add(tr("Author", "Автор"), d.author);
    add(tr("Pages", "Страниц"), number(d.pages));
    return out;
}

QString MediaDetailsText::fieldName(Field field)
{
    // Without a default case a compiler can warn when a new field has no title; the return below
    // catches a number cast to Field that names none.
    switch (field) {
    case Field::DateTaken:
        return tr("Date taken", "Дата съёмки");
    case Field::Camera:
        return tr("Camera", "Камера");
    case Field::Dimensions:
        return tr("Dimensions", "Размеры");
    case Field::Duration:
        return tr("Duration", "Длительность");
    case Field::Artist:
        return tr("Artist", "Исполнитель");
    case Field::Album:
        return tr("Album", "Альбом");
    case Field::Title:
        return tr("Title", "Название");
    case Field::Pages:
        return tr("Pages", "Страниц");
    }
    return QString();
}

QString MediaDetailsText::fieldText(Field field, const vdBase::vdMediaData& d)
{
    switch (field) {
    case Field::DateTaken:
        // Photos and videos are taken; an audio file's or a PDF's date is only when it was made.
        return d.kind == 1 || d.kind == 3 ? dateText(d.created) : QString();
    case Field::Camera:
        return camera(d);
    case Field::Dimensions:
        return dimensions(d);
    case Field::Duration:
        return duration(d.durationMs);
    case Field::Artist:
        return d.artist;
    case Field::Album:
        return d.album;
    case Field::Title:
        return d.title;
    case Field::Pages:
        // No pages gives an empty cell rather than "0".
        return d.pages > 0 ? QLocale().toString(d.pages) : QString();
    }
    return QString();
}

bool MediaDetailsText::isNumericField(Field field)
{
    // Keep in step with the cases of fieldNumber: a field named only here would compare as 0 for
    // every file.
    return field == Field::Dimensions || field == Field::Duration || field == Field::Pages;
}

qint64 MediaDetailsText::fieldNumber(Field field, const vdBase::vdMediaData& d)
{
    switch (field) {
    case Field::Dimensions:
        // Compares by area, so 4000 × 3000 counts as 12000000. The cast comes before the
        // multiplication because 50000 × 50000 no longer fits 32 bits.
        return d.width > 0 && d.height > 0 ? qint64(d.width) * d.height : 0;
    case Field::Duration:
        // A negative length sorts with the missing ones, just as duration() shows no text for it.
        return qMax<qint64>(0, d.durationMs);
    case Field::Pages:
        return qMax(0, d.pages);
    default:
        return 0;
    }
}
