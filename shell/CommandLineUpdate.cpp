// The command line's update: a disk scanned again from its folder or medium, compared with what
// the catalogue holds, and either printed (dry run) or stored in its place.
#include "shell/CommandLine.h"
#include "shell/CommandLineLines.h"

#include "acquisition/CFolderScaner.h"
#include "acquisition/MountedMedia.h"
#include "dialogs/ScanOptions.h"
#include "engine/DiskDifferences.h"
#include "engine/IDiskSaver.h"
#include "engine/IEngine.h"
#include "platform/MountTable.h"
#include "platform/NativeName.h"
#include "storage/Base.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"

#include <QCommandLineParser>
#include <QDir>

#include <memory>
#include <sys/stat.h>

using namespace cli;

namespace {

// False for an empty path, and for any path stat cannot reach, whatever the cause. stat follows
// symbolic links, so a link to a folder counts as a folder.
bool isFolder(const QString& path)
{
    struct stat status;
    // The && order matters: status holds something only once stat has returned 0, so the mode is
    // tested last.
    return !path.isEmpty() && ::stat(vdPlatform::NativeName::toNative(path).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

// A removed folder "photos" gives the fields "-" and "photos/"; the slash is what tells a folder
// from a file in the output.
QByteArray differenceLine(const vdEngine::DiskDifference& d)
{
    // Every kind other than Added and Removed shares "~", so a kind added to the enum later would
    // print as a change too.
    const char* mark = d.kind == vdEngine::DiskDifference::Added     ? "+"
                       : d.kind == vdEngine::DiskDifference::Removed ? "-"
                                                                     : "~";
    return tabLine({QLatin1String(mark), d.isFolder ? d.path + QLatin1Char('/') : d.path});
}

} // namespace

// args holds the disk at 1 and, if given, the folder at 2; at(1) is read unchecked, so the caller
// must have made sure of it. The catalogue is touched only by updateDisk near the end: each
// refusal before that leaves the stored disk as it was.
int CommandLine::runUpdate(const QCommandLineParser& parser, const QStringList& args)
{
    const bool dryRun = parser.isSet(QStringLiteral("dry-run"));
    // Lifts three refusals below: an empty folder, another medium and a stored disk that cannot be
    // read to its end. A dry run passes them as well, since it stores nothing.
    const bool force = parser.isSet(QStringLiteral("force"));
    vdEngine::IDiskItem* disk = findDisk(args.at(1));
    if (!disk)
        return refuse(tr("no disk %1", "диск %1 не найден").arg(args.at(1)));

    // Where to read: the path given, else the folder the disk was scanned from, else the medium
    // with the disk's serial wherever it is mounted now.
    QString folder;
    if (args.size() > 2) {
        if (args.at(2).isEmpty())
            return refuse(tr("the folder path must not be empty", "путь к папке не должен быть пустым"));
        // Made absolute because this path is compared with the disk's source path and handed to
        // updateDisk: "photos" given in /mnt becomes /mnt/photos, which holds whatever the current
        // directory is.
        folder = QDir(args.at(2)).absolutePath();
        if (!isFolder(folder))
            return refuse(tr("no folder %1", "папка %1 не найдена").arg(QDir::toNativeSeparators(folder)));
    } else if (isFolder(disk->sourcePath())) {
        folder = disk->sourcePath();
    } else {
        // Reached only when no path was given and the recorded folder is gone. An empty result
        // means that no mounted medium matched.
        folder = mountedMedia::withSerial(disk->serial(), disk->label(), vdPlatform::MountTable::read());
        if (folder.isEmpty())
            return refuse(
                tr("the disk %1 is not connected: its folder %2 is not there and no mounted medium "
                   "has its serial; name the folder to read",
                   "диск %1 не подключён: его папки %2 нет, и ни у одного подключённого носителя нет "
                   "его серийного номера; укажите папку для чтения")
                    .arg(tabField(disk->name()), QDir::toNativeSeparators(disk->sourcePath())));
    }

    // Owned here until release() near the end, so every early return destroys the saver along with
    // the scan it took in.
    std::unique_ptr<vdEngine::IDiskSaver> saver(engine->createStreamingSaver());
    // The stored side is read while the scan runs.
    engine->prepareComparison(disk, saver.get());
    CFolderScaner scanner(saver.get(), folder);
    // A disk with checksums keeps them: the update reads every file again (a dry run writes
    // nothing, so it reads none).
    const vdEngine::ChecksumState had = engine->checksumState(disk);
    // Any state but None turns checksums on without the option, a partial one included. In the
    // test for nothing to write below, such a disk counts as unchanged only if its state was
    // Present.
    const bool checksums =
        !dryRun && (parser.isSet(QStringLiteral("checksums")) || had != vdEngine::ChecksumState::None);
    scanner.setChecksums(checksums);
    // Likewise a disk with archive entries keeps them.
    const bool hadArchives = engine->hasArchiveEntries(disk);
    const bool archives = !dryRun && (parser.isSet(QStringLiteral("archives")) || hadArchives);
    scanOptions::applyArchives(&scanner, archives);
    // And a disk with media details keeps them, with previews when it has those.
    if (parser.isSet(QStringLiteral("previews")) && !parser.isSet(QStringLiteral("media")))
        return usageError(tr("--previews needs --media", "--previews требует --media"));
    // Taken before the update because it serves twice: here to choose what to scan, and after the
    // comparison to tell whether media details or previews are something new to write.
    const vdEngine::MediaSummary hadMedia = engine->mediaSummary(disk);
    const bool media = !dryRun && (parser.isSet(QStringLiteral("media")) ||
                                   hadMedia.state != vdEngine::MediaSummary::State::None);
    // Depends on media, so a dry run makes no previews even for a disk that keeps them.
    const bool previews = media && (parser.isSet(QStringLiteral("previews")) || hadMedia.previewsKept);
    scanOptions::applyMedia(&scanner, media, previews);
    runScan(scanner);
    // Checked before anything is compared: in a scan cut short by a failed write, files that never
    // got stored would look removed.
    if (!saver->writeError().isEmpty())
        return refuse(tr("could not write the scan to %1: %2", "не удалось записать сканирование в %1: %2")
                          .arg(QDir::toNativeSeparators(QDir::cleanPath(basePath)), saver->writeError()));
    // Neither --force nor a dry run gets past this one, as nothing at all was read. If only some
    // folders were unreadable the update goes on, and they are reported at the end.
    if (scanner.foldersFound() == 0 && scanner.filesFound() == 0 && scanner.unreadableFolders() > 0)
        return refuse(tr("the folder %1 cannot be read", "папку %1 не удалось прочитать")
                          .arg(QDir::toNativeSeparators(folder)));
    // An empty mount point (the medium not mounted) must not empty the disk by mistake.
    if (scanner.foldersFound() == 0 && scanner.filesFound() == 0 && !force && !dryRun)
        return refuse(tr("the folder %1 is empty: updating from it would remove everything the disk holds; "
                         "give --force to do so",
                         "папка %1 пуста: обновление из неё удалит всё содержимое диска; укажите --force, "
                         "чтобы сделать это")
                          .arg(QDir::toNativeSeparators(folder)));
    const QString scannedSerial = scanner.serial();
    // The scanned serial may be empty here, which is why the text has a word for none.
    if (vdEngine::isOtherMedium(disk->serial(), scannedSerial)) {
        const QString other =
            tr("%1 holds another disc than the disk %2: its serial is %3, the disk's %4",
               "в %1 другой диск, не %2: его серийный номер %3, а у диска %4")
                .arg(QDir::toNativeSeparators(folder), tabField(disk->name()),
                     scannedSerial.isEmpty() ? tr("none", "отсутствует") : scannedSerial, disk->serial());
        // With --force or in a dry run the same sentence is written as a warning instead, and the
        // run continues.
        if (!force && !dryRun)
            return refuse(other + tr("; give --force to update from it anyway",
                                     "; укажите --force, чтобы всё же обновить с него"));
        // Standard output is flushed first so that the warning keeps its place after what was
        // printed before it when both streams go to one terminal.
        m_out.flushOut();
        m_err.write((QStringLiteral("verdalo: ") + other + QLatin1Char('\n')).toUtf8());
    }

    const vdEngine::DiskDifferences differences = engine->compareScan(disk, saver.get());
    if (!differences.storedReadable && !force && !dryRun)
        return refuse(
            tr("the disk %1 cannot be read to its end, so the notes of what cannot be read would be "
               "lost; give --force to update it anyway",
               "диск %1 не читается до конца, и примечания непрочитанного были бы потеряны; укажите "
               "--force, чтобы всё же обновить его")
                .arg(tabField(disk->name())));
    // Printed in both modes and before the write, so the list has already been given even if
    // storing the disk then fails.
    for (const vdEngine::DiskDifference& d : differences.items)
        print(differenceLine(d));
    // The exit code tells a script whether an update would change anything: Success for no
    // differences, Incomplete for some.
    if (dryRun)
        return differences.isEmpty() ? Success : Incomplete;
    // Checksums asked of a disk that has none are something to write.
    if (differences.isEmpty() && scannedSerial == disk->serial() && scanner.label() == disk->label() &&
        folder == disk->sourcePath() && (!checksums || had == vdEngine::ChecksumState::Present) &&
        (!archives || hadArchives) &&
        (!media ||
         (hadMedia.state == vdEngine::MediaSummary::State::Read && (!previews || hadMedia.previewsKept))))
        return Success; // nothing to write

    // Notes on items that are gone from the folder would vanish with them, so each becomes a line
    // in the disk's own note. removedNotes() gives indexes into differences.items, not the items
    // themselves.
    QStringList kept;
    for (int index : differences.removedNotes())
        kept << vdEngine::removedNoteLine(differences.items[size_t(index)]);
    const QString note = vdEngine::noteWithLines(disk->note(), kept);
    // The unique_ptr gives up the saver here, so this function no longer deletes it. The engine
    // receives the address of the plain pointer, and nothing below uses the saver again.
    vdEngine::IDiskSaver* scanned = saver.release();
    if (!engine->updateDisk(disk, &scanned, note, folder)) {
        // A recorded write error names what could not be written; without one only the general
        // message can be given.
        if (!catalog->lastWriteError().isEmpty())
            return refuse(tr("could not write %1", "не удалось записать %1")
                              .arg(QDir::toNativeSeparators(catalog->lastWriteError())));
        return refuse(
            tr("The disk could not be written to the catalogue.", "Не удалось записать диск в каталог."));
    }
    // The new content is stored by now, so unreadable folders and files are only reported: the
    // result stays Success, unlike in verify.
    reportUnreadableFolders(scanner.unreadableFolders());
    reportUnreadableFiles(scanner);
    return Success;
}
