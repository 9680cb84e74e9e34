/*
 * Adds a scanned folder as a disk, lists one level of the catalogue, exports a disk as CSV and
 * prints a disk's checksums, each as a command whose return value is the exit status. The commands
 * share the global engine and catalog, so the catalogue must be open before they run. Results go
 * through m_out, while refusals and warnings go to standard error. Adding passes one saver from
 * the scanner to the new disk, and nothing may touch that saver before runScan() has returned.
 * Export and checksums both ask contentFailure() first, so that a damaged disk is refused before
 * its first row.
 */
#include "shell/CommandLine.h"
#include "shell/CommandLineLines.h"

#include "acquisition/CFolderScaner.h"
#include "acquisition/ScanProgressRelay.h"
#include "dialogs/ItemPath.h"
#include "dialogs/NameChecks.h"
#include "dialogs/ScanOptions.h"
#include "engine/CsvExport.h"
#include "engine/IDiskSaver.h"
#include "engine/IEngine.h"
#include "platform/NativeName.h"
#include "storage/Base.h"
#include "storage/ContentCheck.h"
#include "storage/SqliteHandle.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSet>
#include <QtNumeric>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace cli;

// Blocks until the scan has ended, but keeps an event loop running on this thread so that progress
// can be delivered and drawn. On return the scanner has stopped, which is what lets runAdd() read
// its counts and the saver.
void CommandLine::runScan(CFolderScaner& scanner)
{
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    // Width of the progress text now on the terminal, without padding; 0 means that nothing has
    // been drawn and nothing needs wiping.
    qsizetype shownWidth = 0;
    QEventLoop loop;
    // Only a terminal is shown the progress, and it a few times a second.
    std::unique_ptr<ScanProgressRelay> relay;
    if (showProgress)
        relay = std::make_unique<ScanProgressRelay>(&scanner);
    if (relay)
        QObject::connect(relay.get(), &ScanProgressRelay::progress, &loop,
                         [&](int percent, const QString& caption) {
                             // The caption is appended after arg() has run, so a percent sign in
                             // it is not taken for a placeholder.
                             QString text = QStringLiteral("%1% ").arg(percent, 3) + caption;
                             // Keeps the text to 79 characters: 38 from the start, three dots and
                             // 38 from the end, so the beginning and end of a long caption both
                             // stay visible.
                             if (text.size() > 79)
                                 text = text.left(38) + QStringLiteral("...") + text.right(38);
                             const qsizetype width = text.size();
                             // The carriage return draws over the previous text, and the padding
                             // blanks what a longer one left behind. After 60 characters, a text
                             // of 40 is written with 20 spaces; remembering 40 is then enough,
                             // since the rest of the line is already blank.
                             text = QLatin1Char('\r') + text.leftJustified(qMax(shownWidth, width));
                             shownWidth = width;
                             m_err.write(text.toUtf8());
                         });
    // Queued, because quit() does nothing to a loop that is not running yet: a scan that ends
    // before exec() is entered leaves its quit in the event queue, and exec() then picks it up. A
    // direct call could be lost and leave the command waiting forever.
    QObject::connect(&scanner, &CFolderScaner::sigFinishFromScan, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    // A stopped scan must end the loop as well as a finished one.
    QObject::connect(&scanner, &CFolderScaner::sigStopFromScan, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    scanner.start();
    loop.exec();
    // The signal can arrive while the scanner is still on its way out; its results are read only
    // once it has really ended.
    scanner.wait();
    // Wipes the last progress text and returns to the first column, so that a later message does
    // not start in the middle of it.
    if (showProgress && shownWidth > 0)
        m_err.write(QByteArray("\r") + QByteArray(shownWidth, ' ') + '\r');
}

// Every check that needs no scan comes first, since a scan can take long. The disk enters the
// catalogue only after the scan has been found free of write errors and not empty; a refusal
// before that point adds no disk.
int CommandLine::runAdd(const QCommandLineParser& parser, const QStringList& args)
{
    // An empty path would name the current folder.
    if (args.at(1).isEmpty())
        return refuse(tr("the folder path must not be empty", "путь к папке не должен быть пустым"));
    // Made absolute because it is also stored as the disk's source path, which has to name the
    // same folder when a later command runs from another current folder.
    const QString folder = QDir(args.at(1)).absolutePath();
    const QString diskName = parser.value(QStringLiteral("name"));
    struct stat folderStatus;
    // The path's bytes as given (main() decodes the arguments losslessly), not Qt's encoding.
    if (::stat(vdPlatform::NativeName::toNative(folder).constData(), &folderStatus) != 0 ||
        !S_ISDIR(folderStatus.st_mode))
        return refuse(tr("no folder %1", "папка %1 не найдена").arg(QDir::toNativeSeparators(folder)));
    // The checks of the new disk dialog, in its order.
    if (diskName.isEmpty())
        return refuse(tr("the disk name must not be empty", "имя диска не должно быть пустым"));
    if (!isValidDiskName(diskName))
        return refuse(tr("the disk name %1 is incorrect: the symbols < > : \" / \\ | ? *, control "
                         "characters and special device names are denied, and it must not be too long",
                         "имя диска %1 некорректное: символы < > : \" / \\ | ? *, управляющие символы и "
                         "специальные имена устройств запрещены, и оно не должно быть слишком длинным")
                          .arg(diskName));
    // Asked here to spare a useless scan, and again after a failed insertion, because the name can
    // be taken in between.
    if (const QString taken = nameTakenReason(diskName); !taken.isEmpty())
        return refuse(taken);
    bool groupFound = true;
    // Stays null without --group, and the disk then goes to the root. With the option, the found
    // flag and not the pointer decides whether to refuse.
    vdEngine::IGroupItem* target = nullptr;
    if (parser.isSet(QStringLiteral("group"))) {
        target = findGroup(parser.value(QStringLiteral("group")), &groupFound);
        if (!groupFound)
            return refuse(
                tr("no group %1", "группа %1 не найдена").arg(parser.value(QStringLiteral("group"))));
    }

    // Declared before the scanner, which holds a bare pointer to it, so that the scanner is
    // destroyed first.
    std::unique_ptr<vdEngine::IDiskSaver> saver(engine->createStreamingSaver());
    CFolderScaner scanner(saver.get(), folder);
    scanner.setChecksums(parser.isSet(QStringLiteral("checksums")));
    scanOptions::applyArchives(&scanner, parser.isSet(QStringLiteral("archives")));
    if (parser.isSet(QStringLiteral("previews")) && !parser.isSet(QStringLiteral("media")))
        return usageError(tr("--previews needs --media", "--previews требует --media"));
    scanOptions::applyMedia(&scanner, parser.isSet(QStringLiteral("media")),
                            parser.isSet(QStringLiteral("previews")));
    runScan(scanner);
    // Looked at before the counts: after a failed write, what the scanner counted says nothing
    // about what was stored.
    if (!saver->writeError().isEmpty())
        return refuse(tr("could not write the scan to %1: %2", "не удалось записать сканирование в %1: %2")
                          .arg(QDir::toNativeSeparators(QDir::cleanPath(basePath)), saver->writeError()));
    // Finding nothing has two causes, told apart by the unreadable count: above zero, the folder
    // could not be read; at zero, it is empty. If anything at all was found, the disk is saved and
    // unreadable folders are only reported at the end.
    if (scanner.foldersFound() == 0 && scanner.filesFound() == 0 && scanner.unreadableFolders() > 0)
        return refuse(tr("the folder %1 cannot be read", "папку %1 не удалось прочитать")
                          .arg(QDir::toNativeSeparators(folder)));
    if (scanner.foldersFound() == 0 && scanner.filesFound() == 0)
        return refuse(
            tr("the folder %1 is empty: there is nothing to add", "папка %1 пуста: добавлять нечего")
                .arg(QDir::toNativeSeparators(folder)));

    vdEngine::IDiskItem* disk = engine->createDisk();
    disk->setName(diskName);
    disk->setSourcePath(folder);
    // Ownership leaves the unique_ptr here, so it will not delete what applyScan() is given. From
    // this line on saver is null and must not be dereferenced; write errors had to be read
    // earlier.
    vdEngine::IDiskSaver* scanned = saver.release();
    engine->applyScan(disk, &scanned);
    const int position = target ? engine->addDisk(target, disk) : engine->addRootDisk(disk);
    // A negative position means that the disk was not added. The likely reasons are tried from the
    // most specific: a lock, a name taken meanwhile, a file that could not be written, and last a
    // general message.
    if (position < 0) {
        if (isCatalogueLocked(true))
            return refuse(
                tr("the catalogue %1 is locked by another program; try again later",
                   "каталог %1 заблокирован другой программой; повторите попытку позже")
                    .arg(QDir::toNativeSeparators(basePath + QLatin1String(vdBase::Base::catalogFileName))));
        // Another program may have taken the name while the folder was scanned.
        if (const QString taken = nameTakenReason(diskName); !taken.isEmpty())
            return refuse(taken);
        if (!catalog->lastWriteError().isEmpty())
            return refuse(tr("could not write %1", "не удалось записать %1")
                              .arg(QDir::toNativeSeparators(catalog->lastWriteError())));
        return refuse(
            tr("The disk could not be written to the catalogue.", "Не удалось записать диск в каталог."));
    }
    print(diskListLine(disk));
    // The disk is saved, so the status stays success; what it lacks is said on standard error.
    reportUnreadableFolders(scanner.unreadableFolders());
    reportUnreadableFiles(scanner);
    return Success;
}

// Lists a single level, the sub-groups before the disks, and does not descend. Without a group
// argument the level is the root.
int CommandLine::runList(const QStringList& args)
{
    bool found = true;
    // The first argument is the command itself, so a group path is present only from a size of 2.
    // A null parent selects the root iterators below.
    vdEngine::IGroupItem* parent = args.size() > 1 ? findGroup(args.at(1), &found) : nullptr;
    if (!found)
        return refuse(tr("no group %1", "группа %1 не найдена").arg(args.at(1)));
    std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(parent ? engine->groupIterator(parent)
                                                                            : engine->rootGroupIterator());
    for (groups->first(); groups->isValid(); groups->next()) {
        vdEngine::IGroupItem* g = groups->current();
        // Fields are the word group, name, number of groups, number of disks and total bytes. The
        // bytes come from sizeOfDisks(), which also counts disks in nested groups, so the sum can
        // exceed that of the disks directly inside.
        print(tabLine({QStringLiteral("group"), g->name(), QString::number(g->groupsCount()),
                       QString::number(g->disksCount()), QString::number(sizeOfDisks(g))}));
    }
    std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(parent ? engine->diskIterator(parent)
                                                                          : engine->rootDiskIterator());
    for (disks->first(); disks->isValid(); disks->next())
        print(diskListLine(disks->current()));
    return Success;
}

// Writes the same header and rows either to standard output or to a file. Both ways flush before
// judging the result, and a failed write is reported ahead of a failed read.
int CommandLine::runExport(const QCommandLineParser& parser, const QStringList& args)
{
    vdEngine::IDiskItem* disk = findDisk(args.at(1));
    if (!disk)
        return refuse(tr("no disk %1", "диск %1 не найден").arg(args.at(1)));
    // Looked into before anything is written: a disk that cannot be read is no empty export.
    const QString failure = contentFailure(disk);
    auto cannotRead = [this, disk](const QString& reason) {
        return refuse(tr("the disk %1 cannot be read: %2", "не удаётся прочитать диск %1: %2")
                          .arg(tabField(disk->name()), reason));
    };
    if (!failure.isEmpty())
        return cannotRead(failure);
    vdEngine::CsvDiskPart part = vdEngine::CsvExport::diskPart(disk, -1, true);
    // Set before the header is built: header and rows take their columns from the same flag and
    // would otherwise not match.
    part.details = parser.isSet(QStringLiteral("details"));
    const QByteArray header = vdEngine::CsvExport::header(part.details);
    const QString readFailure = tr("its content file could not be read to its end",
                                   "его файл содержимого не удалось дочитать до конца");

    const QString outputPath = parser.value(QStringLiteral("output"));
    // An empty --output value counts as none given and goes to standard output.
    if (outputPath.isEmpty()) {
        print(header);
        const bool read = vdEngine::CsvExport::writeDisk(*catalog, part, &m_out);
        if (!m_out.flushOut())
            return cannotWriteOutput();
        // Rows printed before a read failure cannot be taken back here, so the exit status is what
        // tells a script that the export is cut short.
        return read ? Success : cannotRead(readFailure);
    }
    // The file appears whole or not at all. It is written through its descriptor by the writer
    // that checks every write (a device that takes part of a write gives no reason for it through
    // QFileDevice); the save file puts it in place.
    QSaveFile file(outputPath);
    // Unbuffered, since the rows go straight to the descriptor and the save file must hold no data
    // of its own that could land out of order.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cannotWriteFile(outputPath, file.errorString());
    CommandLineOutput out(file.handle(), true);
    out.write(header);
    const bool read = vdEngine::CsvExport::writeDisk(*catalog, part, &out);
    // Must come before commit(): rows still held by the writer would otherwise be absent from the
    // file put in place.
    if (!out.flushOut())
        return cannotWriteFile(outputPath, out.failure());
    if (!read)
        return cannotRead(readFailure);
    // Only this puts the new file under its final name. Each earlier return drops the temporary
    // file and leaves a file already at that path as it was.
    if (!file.commit())
        return cannotWriteFile(outputPath, file.errorString());
    return Success;
}

// Two kinds of file are missing from the list, with different results. One without a checksum is
// only warned about; one with a line break in its path also makes the status Refused. With three
// files, one of each kind and one plain, a single line is printed, two warnings appear and the
// status is 1.
int CommandLine::runChecksums(const QStringList& args)
{
    vdEngine::IDiskItem* disk = findDisk(args.at(1));
    if (!disk)
        return refuse(tr("no disk %1", "диск %1 не найден").arg(args.at(1)));
    auto cannotRead = [this, disk](const QString& reason) {
        return refuse(tr("the disk %1 cannot be read: %2", "не удаётся прочитать диск %1: %2")
                          .arg(tabField(disk->name()), reason));
    };
    if (const QString failure = contentFailure(disk); !failure.isEmpty())
        return cannotRead(failure);
    std::vector<vdEngine::PathChecksum> files;
    // Only Present goes on to the listing; the other states return before anything is printed.
    switch (engine->checksumList(disk, &files)) {
    case vdEngine::ChecksumState::None:
        return refuse(tr("the disk %1 has no checksums: its files were not read when it was scanned "
                         "(add or update it with --checksums)",
                         "у диска %1 нет контрольных сумм: его файлы не читались при сканировании "
                         "(добавьте или обновите его с --checksums)")
                          .arg(tabField(disk->name())));
    case vdEngine::ChecksumState::Unreadable:
        return cannotRead(tr("its checksums could not be read to their end",
                             "его контрольные суммы не удалось дочитать до конца"));
    case vdEngine::ChecksumState::Present:
        break;
    }
    // Flushes the printed lines first, so that where both streams share a terminal the warning
    // follows the files listed before it.
    auto warn = [this](const QString& text) {
        m_out.flushOut();
        m_err.write((QStringLiteral("verdalo: ") + text + QLatin1Char('\n')).toUtf8());
    };
    int leftOut = 0;
    for (const vdEngine::PathChecksum& file : files) {
        // A complete checksum is 16 bytes, printed as 32 hex digits. Any other length, an empty
        // one included, means there is none to print.
        if (file.xxh3.size() != 16) {
            warn(tr("no checksum for %1: the scan could not read it: %2",
                    "нет контрольной суммы для %1: при сканировании его не удалось прочитать: %2")
                     .arg(tabField(file.path), file.problem));
            continue;
        }
        // The bytes of the name as the medium has them, which xxhsum -c opens.
        const QByteArray path = vdPlatform::NativeName::toNative(file.path);
        // Tested on the raw bytes, as these are what gets printed: a line break would split the
        // entry in two. The warning shows the path through tabField(), which turns the break into
        // a visible \n and stays on one line.
        if (path.contains('\n')) {
            ++leftOut;
            warn(tr("left out %1: xxhsum cannot read a path with a line break",
                    "пропущен %1: xxhsum не читает путь с переводом строки")
                     .arg(tabField(file.path)));
            continue;
        }
        print(file.xxh3.toHex() + "  " + path + '\n');
    }
    // Refused only now, after the usable lines are out, so one odd name does not cost the rest of
    // the list.
    if (leftOut > 0)
        return refuse(
            tr("%1 files were left out of the list", "из списка пропущено файлов: %1").arg(leftOut));
    return Success;
}

// Returns a phrase, not a sentence: callers place it after "the disk %1 cannot be read:". Empty
// means that reading may go ahead, so each problem must yield some text.
QString CommandLine::contentFailure(vdEngine::IDiskItem* disk)
{
    const QString path = engine->contentHealth(disk).path;
    const QString shown = QDir::toNativeSeparators(path);
    const vdEngine::ContentHealth health = engine->checkContentHealth(disk);
    switch (health.problem) {
    case vdBase::ContentProblem::None:
        return QString();
    case vdBase::ContentProblem::Missing:
        return tr("its content file %1 is missing", "его файл содержимого %1 отсутствует").arg(shown);
    case vdBase::ContentProblem::NotRegularFile:
        return tr("its content file %1 is not a regular file",
                  "его файл содержимого %1 не является обычным файлом")
            .arg(shown);
    case vdBase::ContentProblem::Empty:
        return tr("its content file %1 is empty", "его файл содержимого %1 пуст").arg(shown);
    case vdBase::ContentProblem::NotDatabase:
        return tr("its content file %1 is not a database", "его файл содержимого %1 не является базой данных")
            .arg(shown);
    case vdBase::ContentProblem::MissingTable:
        // Both values go into one arg() call, which replaces the two markers in a single pass;
        // with chained calls, a path containing %2 would have that part replaced by the detail.
        return tr("its content file %1 has no table %2", "в его файле содержимого %1 нет таблицы %2")
            .arg(shown, health.detail);
    case vdBase::ContentProblem::MissingColumn:
        return tr("its content file %1 has no column %2", "в его файле содержимого %1 нет столбца %2")
            .arg(shown, health.detail);
    // Takes the problems without wording of their own, with the detail given as the reason.
    default:
        return tr("its content file %1 cannot be read: %2", "его файл содержимого %1 не читается: %2")
            .arg(shown, health.detail);
    }
}
