// The command line's verify: a disk's folder or medium read again, every file compared with what
// the catalogue holds, and the files that differ printed.
#include "shell/CommandLine.h"
#include "shell/CommandLineLines.h"

#include "acquisition/CFolderScaner.h"
#include "acquisition/DiskVerification.h"
#include "acquisition/MountedMedia.h"
#include "engine/DiskDifferences.h"
#include "engine/IEngine.h"
#include "platform/MountTable.h"
#include "platform/NativeName.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"

#include <QDir>

#include <sys/stat.h>

using namespace cli;

namespace {

// Used for a path given by the user. An empty path, a failed stat and anything that is not a
// directory all give false; a link to a folder passes, as stat follows it.
bool isFolder(const QString& path)
{
    struct stat status;
    // S_ISDIR comes last because status is filled only when stat returns 0.
    return !path.isEmpty() && ::stat(vdPlatform::NativeName::toNative(path).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

} // namespace

// Differing items go to standard output and the notes with the summary to standard error, so the
// list can be piped on its own. The scan is only compared here and never handed to updateDisk, so
// there is no --force and an odd medium or an empty folder is no reason to refuse.
int CommandLine::runVerify(const QStringList& args)
{
    vdEngine::IDiskItem* disk = findDisk(args.at(1));
    if (!disk)
        return refuse(tr("no disk %1", "диск %1 не найден").arg(args.at(1)));
    // An empty string means no failure. Asked before the scan, so that a disk already known to be
    // unreadable does not cost a full reading of the folder.
    if (const QString failure = contentFailure(disk); !failure.isEmpty())
        return refuse(tr("the disk %1 cannot be read: %2", "не удаётся прочитать диск %1: %2")
                          .arg(tabField(disk->name()), failure));

    // Where to read, as update finds it: the path given, else the disk's folder or medium.
    QString folder;
    if (args.size() > 2) {
        if (args.at(2).isEmpty())
            return refuse(tr("the folder path must not be empty", "путь к папке не должен быть пустым"));
        // Absolute, so that the messages and the summary name the full folder even when a relative
        // path was typed.
        folder = QDir(args.at(2)).absolutePath();
        if (!isFolder(folder))
            return refuse(tr("no folder %1", "папка %1 не найдена").arg(QDir::toNativeSeparators(folder)));
    } else {
        // One call covers both the recorded folder and the medium with the disk's serial; it is
        // empty when neither is there.
        folder = mountedMedia::sourceOf(disk->sourcePath(), disk->serial(), disk->label(),
                                        vdPlatform::MountTable::read());
        if (folder.isEmpty())
            return refuse(
                tr("the disk %1 is not connected: its folder %2 is not there and no mounted medium "
                   "has its serial; name the folder to read",
                   "диск %1 не подключён: его папки %2 нет, и ни у одного подключённого носителя нет "
                   "его серийного номера; укажите папку для чтения")
                    .arg(tabField(disk->name()), QDir::toNativeSeparators(disk->sourcePath())));
    }

    DiskVerification verification(*engine, disk, folder);
    // A reference into verification, which must therefore live as long as the scanner's counts are
    // read, down to the return.
    CFolderScaner& scanner = verification.scanner();
    runScan(scanner);
    // The scan has to end before this is asked, and this has to be asked before comparing: files
    // lost to a failed write would otherwise be counted as missing.
    if (!verification.writeError().isEmpty())
        return refuse(
            tr("could not write the scan to %1: %2", "не удалось записать сканирование в %1: %2")
                .arg(QDir::toNativeSeparators(QDir::cleanPath(basePath)), verification.writeError()));
    // Refused only if nothing was found and something was unreadable. A folder that is simply
    // empty goes on, and what the disk holds is then reported as missing.
    if (scanner.foldersFound() == 0 && scanner.filesFound() == 0 && scanner.unreadableFolders() > 0)
        return refuse(tr("the folder %1 cannot be read", "папку %1 не удалось прочитать")
                          .arg(QDir::toNativeSeparators(folder)));
    // comparison() returns a callable and the second pair of parentheses runs it.
    const vdEngine::DiskDifferences result = verification.comparison()();
    // contentFailure passed earlier, yet the stored content may still fail part way through the
    // comparison; a result from half of it would mislead, so nothing is printed.
    if (!result.storedReadable)
        return refuse(
            tr("the disk %1 cannot be read: %2", "не удаётся прочитать диск %1: %2")
                .arg(tabField(disk->name()), tr("its content file could not be read to its end",
                                                "его файл содержимого не удалось дочитать до конца")));

    // Three fields a line: the word for the kind, the path and the detail. A folder's path ends in
    // a slash, as in "photos/".
    for (const vdEngine::DiskDifference& d : result.items)
        print(tabLine({QLatin1String(vdEngine::verificationWord(d.kind)),
                       d.isFolder ? d.path + QLatin1Char('/') : d.path, vdEngine::verificationDetail(d)}));

    // The summary and what it rests on, after the lines.
    m_out.flushOut();
    // Gathered in order, the reservations first and the summary last, and written together below.
    QStringList notes;
    // Only a note: another medium does not change the exit code by itself, the differences found
    // on it do.
    if (vdEngine::isOtherMedium(disk->serial(), scanner.serial()))
        notes << tr("%1 holds another disc than the disk %2: its serial is %3, the disk's %4",
                    "в %1 другой диск, не %2: его серийный номер %3, а у диска %4")
                     .arg(QDir::toNativeSeparators(folder), tabField(disk->name()),
                          scanner.serial().isEmpty() ? tr("none", "отсутствует") : scanner.serial(),
                          disk->serial());
    if (!result.checksumsCompared)
        notes << tr("this disk has no checksums: only sizes and dates were compared",
                    "у этого диска нет контрольных сумм: сравнены только размеры и даты");
    if (scanner.unreadableFolders() > 0)
        notes << tr("%1 folders could not be read; what they hold is counted as missing",
                    "не удалось прочитать папок: %1; их содержимое считается отсутствующим")
                     .arg(scanner.unreadableFolders());
    // Adds the counts for both values of the flag, so 2 items under one and 1 under the other are
    // shown as 3.
    auto count = [&result](vdEngine::DiskDifference::Kind kind) {
        return result.count(kind, false) + result.count(kind, true);
    };
    // The numbers are made strings so that one arg() call fills all eight places in a single pass.
    // With chained calls, a disk name containing "%3" would itself be taken for a place to fill.
    notes << tr("%1 verified from %2: unchanged %3, content changed %4, size or date changed %5, missing %6, "
                "new %7, unreadable %8",
                "%1 проверен по %2: без изменений %3, изменено содержимое %4, изменены размер или дата %5, "
                "отсутствует %6, новых %7, не читается %8")
                 .arg(tabField(disk->name()), QDir::toNativeSeparators(folder),
                      QString::number(result.unchangedFiles),
                      QString::number(count(vdEngine::DiskDifference::ContentChanged)),
                      QString::number(count(vdEngine::DiskDifference::Changed)),
                      QString::number(count(vdEngine::DiskDifference::Removed)),
                      QString::number(count(vdEngine::DiskDifference::Added)),
                      QString::number(count(vdEngine::DiskDifference::Unreadable)));
    // as_const keeps the loop from detaching the shared list, which a range-for over a non-const
    // Qt container may do.
    for (const QString& note : std::as_const(notes))
        m_err.write((QStringLiteral("verdalo: ") + note + QLatin1Char('\n')).toUtf8());
    // An unreadable folder is enough for Incomplete even with no differences listed, because what
    // it holds was not verified.
    return result.isEmpty() && scanner.unreadableFolders() == 0 ? Success : Incomplete;
}
