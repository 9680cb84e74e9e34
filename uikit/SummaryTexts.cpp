#include "uikit/SummaryTexts.h"

#include "engine/SizeText.h"
#include "uikit/IconSet.h"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QHash>
#include <QMimeDatabase>

using vdEngine::sizeText;

// The texts belong to no class; their translation context is "SummaryTexts".
QLocale interfaceLocale()
{
    // The translation names its own language, so dates and numbers always match the texts shown.
    const QLocale chosen(
        QCoreApplication::translate("SummaryTexts", "en", "ru" /* locale name of this translation */));
    const QLocale system = QLocale::system();
    return system.language() == chosen.language() ? system : chosen;
}

QString dateText(const QDateTime& date)
{
    return date.isValid() ? interfaceLocale().toString(date, QLocale::LongFormat) : QString();
}

void applyInterfaceLanguage()
{
    vdEngine::SizeUnits units;
    units.names[0] = QCoreApplication::translate("SizeText", "b", "б");
    units.names[1] = QCoreApplication::translate("SizeText", "kb", "Кб");
    units.names[2] = QCoreApplication::translate("SizeText", "Mb", "Мб");
    units.names[3] = QCoreApplication::translate("SizeText", "Gb", "Гб");
    units.names[4] = QCoreApplication::translate("SizeText", "Tb", "Тб");
    units.names[5] = QCoreApplication::translate("SizeText", "Pb", "Пб");
    const QString point = interfaceLocale().decimalPoint();
    units.decimalPoint = point.size() == 1 ? point.at(0) : QLatin1Char('.');
    vdEngine::setSizeUnits(units);
    // Dates, numbers and the file type names the lists show follow the chosen language too.
    QLocale::setDefault(interfaceLocale());
}

QString diskCountText(int count)
{
    if (count == 0)
        return QCoreApplication::translate("SummaryTexts", "There are no disk in base", "В базе нет дисков");
    return QCoreApplication::translate("SummaryTexts", "Total Disks in base: %1", "Всего дисков в базе: %1")
        .arg(count);
}

QString folderSummaryText(int count, qint64 size)
{
    if (count == 0)
        return QCoreApplication::translate("SummaryTexts", "There are No files", "Файлов нет");
    if (count == 1)
        return QCoreApplication::translate("SummaryTexts", "file: 1, size: %1", "файл: 1, размер: %1")
            .arg(sizeText(size));
    return QCoreApplication::translate("SummaryTexts", "file: %1, size: %2", "файлов: %1, размер: %2")
        .arg(count)
        .arg(sizeText(size));
}

QString comparisonSummaryText(int count, qint64 size, int unmatchedCount, qint64 unmatchedSize)
{
    if (count == 0)
        return QCoreApplication::translate("SummaryTexts", "There are No files", "Файлов нет");
    QString text =
        count == 1
            ? QCoreApplication::translate("SummaryTexts", "file: 1 with size: %1", "файл: 1, размер: %1")
                  .arg(sizeText(size))
            : QCoreApplication::translate("SummaryTexts", "files: %1 with size: %2", "файлов: %1, размер: %2")
                  .arg(count)
                  .arg(sizeText(size));
    // Unmatched files have no copy on any disk: the ones a user still has to save. "All unmatched"
    // comes before "one unmatched", so that a single file without a copy reads as not archived.
    if (unmatchedCount == 0)
        text += QCoreApplication::translate("SummaryTexts", " and All of them are archived",
                                            " и все они в архиве");
    else if (unmatchedCount == count)
        text +=
            QCoreApplication::translate("SummaryTexts", " and No one is archived", " и ни один не в архиве");
    else if (unmatchedCount == 1)
        text += QCoreApplication::translate("SummaryTexts", " and 1 file with size %1 is not archived",
                                            " и 1 файл размером %1 не в архиве")
                    .arg(sizeText(unmatchedSize));
    else
        // The Russian forms for 1, 2-4 and 5 or more, as the translation file's plural forms.
        text += QCoreApplication::translate("SummaryTexts", " and %n files with size %1 are not archived",
                                            " и %n файл размером %1 не в архиве|"
                                            " и %n файла размером %1 не в архиве|"
                                            " и %n файлов размером %1 не в архиве",
                                            unmatchedCount)
                    .arg(sizeText(unmatchedSize));
    return text;
}

QString notePreview(const QString& note)
{
    QString kept = note;
    bool cut = false;
    const qsizetype lastBreak = kept.lastIndexOf(QLatin1Char('\n'));
    if (lastBreak >= 0) {
        kept.truncate(lastBreak);
        cut = true;
    }
    if (kept.size() > 40) {
        kept.truncate(40);
        const qsizetype blank = kept.lastIndexOf(QLatin1Char(' '));
        if (blank >= 0)
            kept.truncate(blank);
        cut = true;
    }
    if (cut)
        kept += QStringLiteral(" ...");
    return kept;
}

QIcon diskIcon(int sourceType)
{
    if (sourceType == 1 || sourceType == 3)
        return icons.drive ? *icons.drive : QIcon();
    return icons.cd16 ? *icons.cd16 : QIcon();
}

namespace {

QHash<QString, QIcon>& fileIconCache()
{
    static QHash<QString, QIcon> cache;
    return cache;
}

// The icon theme's picture for the extension's MIME type, falling back to its generic type and then
// to the plain file icon; no file is touched.
QIcon lookUpFileIcon(const QString& key)
{
    static const QMimeDatabase mimeDatabase;
    // A key is an extension (".txt") or a whole name without a dot ("Makefile").
    const QString probe = key.startsWith(QLatin1Char('.')) ? QStringLiteral("x") + key : key;
    const QMimeType type = mimeDatabase.mimeTypeForFile(probe, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = QFileIconProvider().icon(QFileIconProvider::File);
    return icon;
}

} // namespace

QIcon fileIcon(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString key = dot >= 0 ? name.mid(dot) : name;
    QHash<QString, QIcon>& cache = fileIconCache();
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();
    const QIcon icon = lookUpFileIcon(key);
    cache.insert(key, icon);
    return icon;
}

int fileIconCacheSize()
{
    return int(fileIconCache().size());
}
