/*
 * Builds the short English texts and the icons that lists show for disks, files and notes. The
 * summaries pick a wording by count and leave the formatting of byte totals to sizeText. Icons for
 * disks come from the shared icon set, while those for files are found through the MIME database
 * once per extension and then kept in a cache for the life of the program. The cache has no lock,
 * so calls to the file icon functions must not overlap between threads.
 */
#include "views/SummaryTexts.h"

#include "engine/SizeText.h"
#include "shell/IconSet.h"

#include <QFileIconProvider>
#include <QHash>
#include <QMimeDatabase>

using vdEngine::sizeText;

QString diskCountText(int count)
{
    if (count == 0)
        return QStringLiteral("There are no disk in base");
    return QStringLiteral("Total Disks in base: %1").arg(count);
}

QString folderSummaryText(int count, qint64 size)
{
    if (count == 0)
        return QStringLiteral("There are No files");
    if (count == 1)
        return QStringLiteral("file: 1, size: %1").arg(sizeText(size));
    return QStringLiteral("file: %1, size: %2").arg(count).arg(sizeText(size));
}

QString comparisonSummaryText(int count, qint64 size, int unmatchedCount, qint64 unmatchedSize)
{
    if (count == 0)
        return QStringLiteral("There are No files");
    QString text = count == 1 ? QStringLiteral("file: 1 with size: %1").arg(sizeText(size))
                              : QStringLiteral("files: %1 with size: %2").arg(count).arg(sizeText(size));
    // The two open cases name what is not archived: the files a user still has to save.
    if (unmatchedCount == 0)
        text += QStringLiteral(" and All of them are archived");
    else if (unmatchedCount == 1)
        text += QStringLiteral(" and archived 1 file with size %1").arg(sizeText(unmatchedSize));
    else if (unmatchedCount == count)
        text += QStringLiteral(" and No one is archived");
    else
        text += QStringLiteral(" and archived files: %1 with size: %2")
                    .arg(unmatchedCount)
                    .arg(sizeText(unmatchedSize));
    return text;
}

QString notePreview(const QString& note)
{
    QString kept = note;
    bool cut = false;
    // The cut is at the last line break, so earlier breaks stay: "a\nb\nc" gives "a\nb ...", and a
    // note that merely ends in a break gets the dots too.
    const qsizetype lastBreak = kept.lastIndexOf(QLatin1Char('\n'));
    if (lastBreak >= 0) {
        kept.truncate(lastBreak);
        cut = true;
    }
    if (kept.size() > 40) {
        kept.truncate(40);
        // Backs up to the last blank so that no word is split; a word ending exactly at character
        // 40 goes as well. Without a blank all 40 characters stay, so the result has at most 44
        // with the dots.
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
    // An icon not loaded yet, a null pointer in the set, gives an empty QIcon instead of a crash.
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
    // "a.tar.gz" gives ".gz" and "Makefile" stays whole. Case is kept, so ".TXT" and ".txt" are
    // separate entries.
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
