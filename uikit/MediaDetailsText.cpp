#include "uikit/MediaDetailsText.h"

#include <QLocale>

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
    const qint64 seconds = (milliseconds + 500) / 1000;
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString MediaDetailsText::position(const vdBase::vdMediaData& details)
{
    if (!details.gps)
        return QString();
    // Always with a point and a comma between, whatever the language: this is what people paste.
    return QStringLiteral("%1, %2").arg(details.latitude, 0, 'f', 6).arg(details.longitude, 0, 'f', 6);
}

QList<QPair<QString, QString>> MediaDetailsText::lines(const vdBase::vdMediaData& d)
{
    QList<QPair<QString, QString>> out;
    auto add = [&out](const QString& label, const QString& text) {
        if (!text.isEmpty())
            out.append({label, text});
    };
    auto number = [](qint64 value) { return value > 0 ? QLocale().toString(value) : QString(); };
    if (!d.problem.isEmpty())
        out.append({tr("Problem", "Неполадка"),
                    tr("details unreadable: %1", "сведения не прочитаны: %1").arg(d.problem)});
    add(tr("Kind", "Вид"), kindName(d.kind));
    add(tr("Title", "Название"), d.title);
    add(d.kind == 1 ? tr("Date taken", "Дата съёмки") : tr("Created", "Создан"),
        QString(d.created).replace(QLatin1Char('T'), QLatin1Char(' ')));
    add(tr("Camera", "Камера"), QStringList{d.cameraMake, d.cameraModel}.join(QLatin1Char(' ')).trimmed());
    add(tr("Lens", "Объектив"), d.lens);
    if (d.width > 0 && d.height > 0)
        add(tr("Dimensions", "Размеры"), QStringLiteral("%1 × %2").arg(d.width).arg(d.height));
    add(tr("Position", "Место"), position(d));
    add(tr("Exposure", "Выдержка"), d.exposureTime.isEmpty() ? QString() : d.exposureTime + tr(" s", " с"));
    add(tr("Aperture", "Диафрагма"),
        d.aperture > 0 ? QStringLiteral("f/%1").arg(d.aperture, 0, 'g', 3) : QString());
    add(tr("ISO", "ISO"), number(d.iso));
    add(tr("Artist", "Исполнитель"), d.artist);
    add(tr("Album", "Альбом"), d.album);
    add(tr("Track", "Дорожка"), number(d.track));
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
