// The command line's saved files comparison: which files of a real folder and its sub-folders
// have a copy on a catalogued disk, the question asked before wiping a drive. The same lister and
// comparer as the window's page, so both give the same answers.
#include "shell/CommandLine.h"
#include "shell/CommandLineLines.h"

#include "acquisition/CDir.h"
#include "engine/IComparer.h"
#include "engine/IEngine.h"
#include "platform/NativeName.h"
#include "uikit/AppCatalog.h"

#include <QCommandLineParser>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <sys/stat.h>

using namespace cli;

namespace {

// The copies of one file that share a disk name fold into one record, so a disk takes one field or
// one JSON object however many copies it holds.
struct Copy
{
    QString disk;
    bool byChecksum = true; // every copy on the disk was found by its checksum alone
    QStringList inside;     // the paths of the copies inside archives on the disk
};

// The disks holding a copy of the entry, each once, in the order the comparison met them; a disk
// deleted since is none.
QList<Copy> copiesOf(const vdEngine::IComparer::IEntry* entry)
{
    QList<Copy> copies;
    for (int k = 0; k < entry->itemCount(); ++k) {
        // A null item or one without a disk is passed over like a removed disk, so a file whose
        // copies are all of that sort counts as having none.
        const vdEngine::IComparer::IItem* item = entry->item(k);
        if (!item || !item->disk() || engine->isDiskRemoved(item->disk()))
            continue;
        const QString name = item->disk()->name();
        auto same =
            std::find_if(copies.begin(), copies.end(), [&name](const Copy& c) { return c.disk == name; });
        if (same == copies.end()) {
            copies.append({name, item->byChecksum(), {}});
            same = copies.end() - 1;
        } else {
            // One copy found by other means is enough to clear the flag, and it never comes back:
            // true, false, true over three copies of a disk ends as false, shown as "key" in the
            // JSON output.
            same->byChecksum = same->byChecksum && item->byChecksum();
        }
        // A negative entry id marks a copy that lies outside an archive. It adds no path, so
        // `inside` may be shorter than the number of copies.
        if (item->entryId() >= 0)
            same->inside.append(
                engine->itemPath(item->disk(), engine->archiveEntryAt(item->disk(), item->entryId())));
    }
    return copies;
}

} // namespace

// Works in two stages, the lister filling the comparer and the comparer then matching against the
// catalogue, and prints one line or JSON object per file. Bad input is refused before the comparer
// is touched.
int CommandLine::runSaved(const QCommandLineParser& parser, const QStringList& args)
{
    const bool missingOnly = parser.isSet(QStringLiteral("missing"));
    const bool asJson = parser.isSet(QStringLiteral("json"));
    if (args.at(1).isEmpty())
        return refuse(tr("the folder path must not be empty", "путь к папке не должен быть пустым"));
    const QString folder = QDir(args.at(1)).absolutePath();
    struct stat status;
    // stat follows symbolic links, so a link to a folder is accepted as the folder.
    if (::stat(vdPlatform::NativeName::toNative(folder).constData(), &status) != 0 ||
        !S_ISDIR(status.st_mode))
        return refuse(tr("no folder %1", "папка %1 не найдена").arg(QDir::toNativeSeparators(folder)));

    vdEngine::IComparer* comparer = engine->comparer();
    comparer->setFolder(folder);
    comparer->setListOptions({true, parser.isSet(QStringLiteral("checksums"))});
    // The lister gets the comparer to fill, and must have ended before rootRead and
    // unreadableFolders are asked for.
    CDir lister(comparer);
    lister.start();
    lister.wait();
    // What is gathered for standard output goes out first, so that on a shared terminal a warning
    // comes after the lines printed before it.
    auto warn = [this](const QString& text) {
        m_out.flushOut();
        m_err.write((QStringLiteral("verdalo: ") + text + QLatin1Char('\n')).toUtf8());
    };
    // An unreadable root leaves nothing to compare, so it ends the command; an unreadable
    // sub-folder below only warns. The reason is left empty when the lister recorded none.
    if (!lister.rootRead())
        return refuse(
            tr("the folder %1 cannot be read: %2", "не удаётся прочитать папку %1: %2")
                .arg(QDir::toNativeSeparators(folder), lister.unreadableFolders().empty()
                                                           ? QString()
                                                           : lister.unreadableFolders().front().reason));
    for (const CDir::UnreadableFolder& unreadable : lister.unreadableFolders())
        warn(tr("the folder %1 cannot be read: %2; its files are counted as without a copy",
                "не удаётся прочитать папку %1: %2; её файлы считаются не имеющими копии")
                 .arg(tabField(unreadable.path), unreadable.reason));

    // Starts only once the listing is complete, and is waited for because the loop below reads its
    // entries from this thread.
    comparer->start();
    comparer->wait();

    // Paths as the folder was named, as find prints them.
    QString prefix = args.at(1);
    // "photos" and "photos/" both give photos/sub/a.jpg, and "/" stays a single slash.
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    int withoutCopy = 0;
    for (int i = 0; i < comparer->entryCount(); ++i) {
        const vdEngine::IComparer::IEntry* entry = comparer->entry(i);
        if (!entry)
            continue;
        // A file directly in the folder has an empty folderPath; joining it with a slash would
        // print photos//a.jpg.
        const QString path =
            prefix + (entry->folderPath().isEmpty() ? entry->name()
                                                    : entry->folderPath() + QLatin1Char('/') + entry->name());
        if (!entry->checksumProblem().isEmpty())
            warn(tr("no checksum for %1: %2; compared by name, size and date only",
                    "нет контрольной суммы для %1: %2; сравнивается только по имени, размеру и дате")
                     .arg(tabField(path), entry->checksumProblem()));
        const QList<Copy> copies = copiesOf(entry);
        // Counted before the --missing filter, so the exit code is the same with and without that
        // option.
        if (copies.isEmpty())
            ++withoutCopy;
        if (missingOnly && !copies.isEmpty())
            continue;
        if (asJson) {
            QJsonArray disks;
            for (const Copy& copy : copies) {
                QJsonObject disk{{QStringLiteral("disk"), copy.disk},
                                 {QStringLiteral("match"),
                                  copy.byChecksum ? QStringLiteral("checksum") : QStringLiteral("key")}};
                if (!copy.inside.isEmpty())
                    disk.insert(QStringLiteral("inside"), QJsonArray::fromStringList(copy.inside));
                disks.append(disk);
            }
            const QJsonObject object{{QStringLiteral("path"), path},
                                     {QStringLiteral("size"), entry->size()},
                                     {QStringLiteral("modified"), entry->dateModify().toString(Qt::ISODate)},
                                     {QStringLiteral("copies"), disks}};
            print(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
            continue;
        }
        // The path, then one field per disk. A file without a copy is its path alone, which is the
        // only form --missing lets through.
        QStringList fields{path};
        for (const Copy& copy : copies)
            fields.append(copy.disk);
        print(tabLine(fields));
    }
    if (comparer->skippedDisks() > 0)
        warn(tr("%1 disks could not be read and were not compared",
                "не удалось прочитать дисков: %1, они не сравнивались")
                 .arg(comparer->skippedDisks()));
    // The listing is the command's own: the window's page starts empty.
    comparer->setState(vdEngine::IComparer::Empty);
    // An unreadable sub-folder gives Incomplete even when each listed file has a copy, because the
    // files in it were never compared.
    return withoutCopy > 0 || !lister.unreadableFolders().empty() ? Incomplete : Success;
}
