/*
 * Runs one catalogue command without a window. isWanted judges from the raw arguments whether the
 * command line takes over, runProcess builds the application object, and run wraps runCommand,
 * which checks the arguments, opens the catalogue through openCatalogue and hands over to the
 * method of the command. The steps pass exit statuses back: Success lets the next one start, and
 * another value ends the run. Results go to m_out and reasons to m_err, so a script can read the
 * one without the other; a failed write to m_out is kept there and turns into a status only at the
 * end of run.
 */
#include "shell/CommandLine.h"
#include "shell/CommandLineLines.h"

#include "acquisition/CFolderScaner.h"
#include "dialogs/NameChecks.h"
#include "engine/CsvExport.h"
#include "engine/IDiskSaver.h"
#include "engine/IEngine.h"
#include "engine/SearchOptions.h"
#include "platform/NativeName.h"
#include "storage/Base.h"
#include "storage/ContentCheck.h"
#include "storage/DateText.h"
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

CommandLine::CommandLine() : m_out(STDOUT_FILENO, true), m_err(STDERR_FILENO, false) {}

CommandLine::~CommandLine() = default;

// True at the first argument that is not one of the window options below; false when there are no
// arguments or nothing but such options. "verdalo -style fusion" gives false, "verdalo -style
// fusion list" gives true when the loop comes to list.
bool CommandLine::isWanted(int argc, char** argv)
{
    // Qt's own options for the window, in its single-dash style: those that take a value (also
    // written "-style=fusion") and those that stand alone.
    static const QSet<QByteArray> withValue = {"platform",
                                               "platformpluginpath",
                                               "platformtheme",
                                               "plugin",
                                               "qwindowgeometry",
                                               "geometry",
                                               "qwindowtitle",
                                               "title",
                                               "qwindowicon",
                                               "icon",
                                               "session",
                                               "display",
                                               "name",
                                               "style",
                                               "stylesheet"};
    static const QSet<QByteArray> alone = {"reverse", "widgetcount", "nograb",
                                           "dograb",  "sync",        "testability"};
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (!arg.startsWith('-') || arg.startsWith("--"))
            return true; // a command, or an option of ours
        // A lone "-" leaves an empty name here, which neither set holds, so the last test of the
        // loop returns true for it.
        const QByteArray option = arg.mid(1);
        const qsizetype equals = option.indexOf('=');
        // "style=fusion" is cut at index 5 and looked up as "style". The value is part of the same
        // argument, so no further one is skipped. An option from the other set with a value, such
        // as "-reverse=1", does not match and counts as a command line.
        if (equals > 0 && withValue.contains(option.left(equals)))
            continue;
        if (withValue.contains(option)) {
            // Steps over the value, so that "fusion" in "-style fusion" is not taken for a
            // command. When the value is missing, i moves past argc, the loop ends and the result
            // is false.
            ++i;
            continue;
        }
        if (!alone.contains(option))
            return true; // "-list", "-h": the command line says what is wrong or helps
    }
    return false;
}

// The flush comes first so that lines already printed appear ahead of the reason when both streams
// go to the same terminal. Handing back the status lets a caller leave with a single return
// statement.
int CommandLine::refuse(const QString& reason)
{
    m_out.flushOut();
    m_err.write((QStringLiteral("verdalo: ") + reason + QLatin1Char('\n')).toUtf8());
    return Refused;
}

// Differs from refuse in the second line, which points to the help, and in the status, by which a
// script can tell a wrong call from a command that could not do its work.
int CommandLine::usageError(const QString& reason)
{
    m_out.flushOut();
    m_err.write((QStringLiteral("verdalo: ") + reason + QLatin1Char('\n') +
                 tr("Try 'verdalo --help'.", "Подробнее: verdalo --help.") + QLatin1Char('\n'))
                    .toUtf8());
    return UsageError;
}

int CommandLine::cannotWriteOutput()
{
    return refuse(tr("could not write standard output: %1", "не удалось записать в стандартный вывод: %1")
                      .arg(m_out.failure()));
}

int CommandLine::cannotWriteFile(const QString& path, const QString& reason)
{
    return refuse(tr("could not write %1: %2", "не удалось записать %1: %2")
                      .arg(QDir::toNativeSeparators(path), reason));
}

void CommandLine::print(const QByteArray& line)
{
    // A refusal is kept by the output and reported when the command ends.
    m_out.write(line);
}

// Writes one line per file and then the total, all to standard error, so the result lines on
// standard output stay free of them. The notice says that the disk is saved, so this belongs after
// a save that succeeded. It returns no status; the caller decides what the unreadable files mean
// for the exit code.
void CommandLine::reportUnreadableFiles(const CFolderScaner& scanner)
{
    const QList<CFolderScaner::UnreadableFile>& files = scanner.unreadableFiles();
    if (files.isEmpty())
        return;
    m_out.flushOut();
    // Both places are filled by one arg call with two arguments. Chained calls would also replace
    // a "%2" that happens to be part of a file name.
    for (const CFolderScaner::UnreadableFile& file : files)
        m_err.write((QStringLiteral("verdalo: ") +
                     tr("no checksum for %1: %2", "нет контрольной суммы для %1: %2")
                         .arg(tabField(file.path), file.reason) +
                     QLatin1Char('\n'))
                        .toUtf8());
    const QString notice = tr("%1 files could not be read; the disk is saved without their checksums",
                              "не удалось прочитать файлов: %1; диск сохранён без их контрольных сумм")
                               .arg(files.size());
    m_err.write((QStringLiteral("verdalo: ") + notice + QLatin1Char('\n')).toUtf8());
}

// Gives a total only, since it is handed a number and no paths. Zero or less prints nothing, so
// callers need not test the count first.
void CommandLine::reportUnreadableFolders(int count)
{
    if (count <= 0)
        return;
    m_out.flushOut();
    const QString notice = tr("%1 folders could not be read; the disk is saved without what they hold",
                              "не удалось прочитать папок: %1; диск сохранён без их содержимого")
                               .arg(count);
    m_err.write((QStringLiteral("verdalo: ") + notice + QLatin1Char('\n')).toUtf8());
}

// Prepares what run depends on: the name and version that --version prints, and the application
// folder, which Qt can tell only once the QCoreApplication exists. The application object must
// therefore be created before the last line and outlive the command.
int CommandLine::runProcess(int argc, char** argv)
{
    proBase::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("verdalo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VERDALO_VERSION));
    // Index 0, the program name, is kept on purpose: QCommandLineParser skips the first entry of
    // the list, so without it the command itself would be lost.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(vdPlatform::NativeName::fromNative(argv[i]));
    return CommandLine().run(arguments, QCoreApplication::applicationDirPath());
}

// finish stands first in the condition, so it runs whatever the status is, and what was printed
// before a failure still goes out. Only Success and Incomplete can be replaced by the write error;
// a failure keeps its own status and its own message.
int CommandLine::run(const QStringList& arguments, const QString& applicationFolder)
{
    const int status = runCommand(arguments, applicationFolder);
    // What a command printed must have arrived, or it did not do what it was asked. A command that
    // failed already said why.
    if (!m_out.finish() && (status == Success || status == Incomplete))
        return cannotWriteOutput();
    return status;
}

// The order of the checks matters, as later ones build on earlier ones: the first positional
// argument is read only after an empty list was refused, the argument count relies on a known
// command, and the catalogue is opened only when the call as a whole makes sense.
int CommandLine::runCommand(const QStringList& arguments, const QString& applicationFolder)
{
    // The libraries' diagnostics are for developers; a script reads one line of reason at most.
    // QT_LOGGING_RULES still turns them on.
    QLoggingCategory::setFilterRules(QStringLiteral("verdalo.*=false\ndefault.debug=false"));

    QCommandLineParser parser;
    // This list is plain text for the reader. The names that are accepted stand in commands
    // further down, so a new command has to be entered in both, in both languages, and in the
    // description of the positional argument.
    parser.setApplicationDescription(
        tr("Verdalo disk catalogue, without a window.\n\n"
           "Commands:\n"
           "  search TEXT     disks, folders and files whose name, note or details contain TEXT,\n"
           "                  one per line: disk, path, kind, size, remark (tab-separated);\n"
           "                  --glob PATTERN or --regex EXPR instead of TEXT match whole names\n"
           "  add PATH        scan the folder PATH into the catalogue as a new disk (--name, --group,\n"
           "                  --checksums, --archives, --media, --previews)\n"
           "  list [GROUP]    the groups and disks of GROUP (default: My Disks) with counts and sizes\n"
           "  export DISK     the folders and files of DISK as CSV (--output, --details)\n"
           "  update DISK [PATH]\n"
           "                  scan DISK again from PATH (default: its source folder, or the mounted\n"
           "                  medium with its serial) and replace its content; notes stay with their\n"
           "                  paths, notes of removed items are appended to the disk's note;\n"
           "                  one line per difference: +, - or ~, a tab, the path (folders end in /)\n"
           "  checksums DISK  the checksums of DISK's files as xxhsum -H2 prints them, so that\n"
           "                  xxhsum -c checks the mounted disc from its root folder\n"
           "  saved FOLDER    each file of FOLDER and its sub-folders with the disks holding a copy\n"
           "                  (same name, size and date; --checksums: also the same content), tab-\n"
           "                  separated; --missing: only files without one; exit status 3 when some\n"
           "                  file has no copy\n"
           "  verify DISK [PATH]\n"
           "                  read every file of DISK's folder or medium (or PATH) again and compare it\n"
           "                  with the catalogue, checksums included; one line per file that differs:\n"
           "                  content, changed, missing, new or unreadable, the path, the detail\n"
           "                  (tab-separated); exit status 3 when any differs\n"
           "  duplicates      files that are there more than once across the disks, by checksum or by\n"
           "                  name, size and date (--min-size, --in, --json)",
           "Каталог дисков Verdalo без окна.\n\n"
           "Команды:\n"
           "  search ТЕКСТ    диски, папки и файлы, в имени, примечании или сведениях которых есть ТЕКСТ,\n"
           "                  по одному в строке: диск, путь, вид, размер, примечание (через табуляцию);\n"
           "                  --glob ШАБЛОН или --regex ВЫРАЖЕНИЕ вместо ТЕКСТА сравнивают имена целиком\n"
           "  add ПУТЬ        сканировать папку ПУТЬ в каталог как новый диск (--name, --group,\n"
           "                  --checksums, --archives, --media, --previews)\n"
           "  list [ГРУППА]   группы и диски ГРУППЫ (по умолчанию: Мои Диски) с количеством и размером\n"
           "  export ДИСК     папки и файлы ДИСКА в формате CSV (--output, --details)\n"
           "  update ДИСК [ПУТЬ]\n"
           "                  заново сканировать ДИСК из ПУТИ (по умолчанию: его исходная папка или\n"
           "                  подключённый носитель с его серийным номером) и заменить его содержимое;\n"
           "                  примечания остаются у своих путей, примечания удалённого дописываются\n"
           "                  к примечанию диска; по строке на отличие: +, - или ~, табуляция, путь\n"
           "                  (папки оканчиваются на /)\n"
           "  checksums ДИСК  контрольные суммы файлов ДИСКА в том виде, в каком их выводит\n"
           "                  xxhsum -H2, чтобы xxhsum -c проверил подключённый диск из его корневой папки\n"
           "  saved ПАПКА     каждый файл ПАПКИ и вложенных папок с дисками, на которых есть его копия\n"
           "                  (то же имя, размер и дата; --checksums: также то же содержимое), через\n"
           "                  табуляцию; --missing: только файлы без копии; код завершения 3, если\n"
           "                  у какого-то файла нет копии\n"
           "  verify ДИСК [ПУТЬ]\n"
           "                  заново прочитать каждый файл папки или носителя ДИСКА (или ПУТИ) и сравнить\n"
           "                  с каталогом, включая контрольные суммы; по строке на отличающийся файл:\n"
           "                  content, changed, missing, new или unreadable, путь, подробности\n"
           "                  (через табуляцию); код завершения 3, если что-то отличается\n"
           "  duplicates      файлы, которые есть на дисках больше одного раза, по контрольной сумме или\n"
           "                  по имени, размеру и дате (--min-size, --in, --json)"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption data(QStringLiteral("data"),
                                  tr("Use the data folder DIR instead of the one path.ini names.",
                                     "Использовать папку данных DIR вместо указанной в path.ini."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption caseSensitive(
        QStringLiteral("case-sensitive"),
        tr("search: tell upper and lower case apart.", "search: различать прописные и строчные буквы."));
    const QCommandLineOption noFiles(QStringLiteral("no-files"),
                                     tr("search: leave files out.", "search: не искать файлы."));
    const QCommandLineOption noFolders(QStringLiteral("no-folders"),
                                       tr("search: leave folders out.", "search: не искать папки."));
    const QCommandLineOption noDisks(QStringLiteral("no-disks"),
                                     tr("search: leave disks out.", "search: не искать диски."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  tr("search, saved, duplicates: one JSON object per line.",
                                     "search, saved, duplicates: по объекту JSON в строке."));
    const QCommandLineOption missing(
        QStringLiteral("missing"),
        tr("saved: only the files without a copy on any disk.", "saved: только файлы без копии на дисках."));
    const QCommandLineOption name(
        QStringLiteral("name"),
        tr("add: the new disk's name (required).", "add: имя нового диска (обязательно)."),
        QStringLiteral("NAME"));
    const QCommandLineOption group(
        QStringLiteral("group"),
        tr("add: the group to add the disk to, as Group/Sub-group (default: My Disks).",
           "add: группа для нового диска в виде Группа/Подгруппа (по умолчанию: Мои Диски)."),
        QStringLiteral("PATH"));
    const QCommandLineOption output(QStringLiteral("output"),
                                    tr("export: write the CSV to FILE instead of standard output.",
                                       "export: записать CSV в файл FILE вместо стандартного вывода."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption dryRun(
        QStringLiteral("dry-run"), tr("update: only print the differences; exit status 3 when there are any.",
                                      "update: только вывести отличия; код завершения 3, если они есть."));
    const QCommandLineOption force(
        QStringLiteral("force"),
        tr("update: also from another disc (another serial) or an empty folder.",
           "update: также с другого диска (другой серийный номер) или из пустой папки."));
    const QCommandLineOption checksums(
        QStringLiteral("checksums"),
        tr("add, update: read every file and keep its checksum (update: also without it when the disk "
           "has checksums); saved: read every file and also count a file with the same checksum as a copy.",
           "add, update: прочитать каждый файл и сохранить его контрольную сумму (update: и без этого "
           "параметра, если у диска есть контрольные суммы); saved: прочитать каждый файл и считать копией "
           "также файл с той же контрольной суммой."));
    const QCommandLineOption archives(
        QStringLiteral("archives"),
        tr("add, update: also catalogue what archives hold (update: also without it when the disk has "
           "archive entries).",
           "add, update: вносить в каталог и содержимое архивов (update: и без этого параметра, если у "
           "диска есть содержимое архивов)."));
    const QCommandLineOption media(
        QStringLiteral("media"),
        tr("add, update: also keep the details of photo, audio, video and PDF files, read from their "
           "headers (update: also without it when the disk has them).",
           "add, update: сохранять и сведения о файлах фотографий, аудио, видео и PDF, прочитанные из их "
           "заголовков (update: и без этого параметра, если они у диска есть)."));
    const QCommandLineOption previews(
        QStringLiteral("previews"),
        tr("add, update: with --media, also keep a small picture of each photo, video and PDF (update: "
           "also without it when the disk has them).",
           "add, update: вместе с --media хранить и маленькое изображение каждой фотографии, видео и PDF "
           "(update: и без этого параметра, если они у диска есть)."));
    const QCommandLineOption details(
        QStringLiteral("details"),
        tr("export: add the columns of the media details the scan read (photo, audio, video, PDF).",
           "export: добавить столбцы сведений о медиа, прочитанных при сканировании (фото, аудио, видео, "
           "PDF)."));
    // An option has to be entered in three places: here, so that the parser knows it; in options,
    // for the repetition check; and in belongings, which ties it to its commands. The data option
    // has no entry in belongings because it goes with every command.
    parser.addOptions({data, caseSensitive, noFiles, noFolders, noDisks, json, name, group, output, dryRun,
                       force, checksums, archives, media, previews, missing, details});
    const QList<QCommandLineOption> filters = searchFilterOptions();
    parser.addOptions(filters);
    parser.addPositionalArgument(
        QStringLiteral("command"),
        tr("search, add, list, export, update, checksums, saved, verify or duplicates.",
           "search, add, list, export, update, checksums, saved, verify или duplicates."));

    // parse is used and not process, which would print and end the program by itself on an error,
    // --help or --version, going round m_out and the exit statuses. That is why help and version
    // are answered by hand below.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // A repeated option would silently take its last value.
    const QStringList given = parser.optionNames();
    // Holds addresses of the option objects above and, after the loop, of the elements of filters.
    // Those objects must stay where they are until runCommand returns; the pointers own nothing.
    QList<const QCommandLineOption*> options = {
        &data,   &caseSensitive, &noFiles,   &noFolders, &noDisks, &json,     &name,    &group,  &output,
        &dryRun, &force,         &checksums, &archives,  &media,   &previews, &missing, &details};
    for (const QCommandLineOption& filter : filters)
        options.append(&filter);
    for (const QCommandLineOption* option : std::as_const(options)) {
        // optionNames has one entry per occurrence: "--name A --name B" puts "name" into given
        // twice, and the count of 2 is refused. Help and version are not in the list, so repeating
        // them is accepted.
        const QString optionName = option->names().first();
        if (given.count(optionName) > 1)
            return usageError(
                tr("--%1 is given more than once", "--%1 указан более одного раза").arg(optionName));
    }
    // Answered before the positional arguments are looked at, so help is printed without a command
    // as well as next to an unknown one. Neither answer needs a data folder.
    if (parser.isSet(QStringLiteral("help"))) {
        print(parser.helpText().toUtf8());
        return Success;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        print((QCoreApplication::applicationName() + QLatin1Char(' ') +
               QCoreApplication::applicationVersion() + QLatin1Char('\n'))
                  .toUtf8());
        return Success;
    }
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usageError(tr("no command given", "не указана команда"));
    const QString command = args.first();

    // Each option belongs to some commands only; one given to another command is a mistake.
    struct Belonging
    {
        const QCommandLineOption* option;
        QStringList commands;
    };
    const QString search = QLatin1String(commandSearch);
    QList<Belonging> belongings = {
        {&caseSensitive, {search}},
        {&noFiles, {search}},
        {&noFolders, {search}},
        {&noDisks, {search}},
        {&json, {search, QLatin1String(commandSaved), QLatin1String(commandDuplicates)}},
        {&name, {QLatin1String(commandAdd)}},
        {&group, {QLatin1String(commandAdd)}},
        {&output, {QLatin1String(commandExport)}},
        {&details, {QLatin1String(commandExport)}},
        {&dryRun, {QLatin1String(commandUpdate)}},
        {&force, {QLatin1String(commandUpdate)}},
        {&checksums, {QLatin1String(commandAdd), QLatin1String(commandUpdate), QLatin1String(commandSaved)}},
        {&archives, {QLatin1String(commandAdd), QLatin1String(commandUpdate)}},
        {&media, {QLatin1String(commandAdd), QLatin1String(commandUpdate)}},
        {&previews, {QLatin1String(commandAdd), QLatin1String(commandUpdate)}},
        {&missing, {QLatin1String(commandSaved)}},
    };
    // The smallest size and the group also narrow the duplicates.
    for (const QCommandLineOption& filter : filters) {
        // Of the filters, only min-size and in are tied to two commands. A filter added to
        // searchFilterOptions is tied to search alone unless its name is entered here, and
        // duplicates then refuses it.
        const QString filterName = filter.names().first();
        const bool shared = filterName == QLatin1String("min-size") || filterName == QLatin1String("in");
        belongings.append(
            {&filter, shared ? QStringList{search, QLatin1String(commandDuplicates)} : QStringList{search}});
    }
    const QStringList commands = {search,
                                  QLatin1String(commandAdd),
                                  QLatin1String(commandList),
                                  QLatin1String(commandExport),
                                  QLatin1String(commandUpdate),
                                  QLatin1String(commandChecksums),
                                  QLatin1String(commandSaved),
                                  QLatin1String(commandVerify),
                                  QLatin1String(commandDuplicates)};
    // Must come before the options are compared with the command. Otherwise "verdalo lst --json"
    // would be told that --json does not go with lst, and not that lst is unknown.
    if (!commands.contains(command))
        return usageError(tr("unknown command %1", "неизвестная команда %1").arg(command));
    // The table is gone through in order and the first misplaced option ends the run: "list
    // --json" stops at json, whose commands are search, saved and duplicates.
    for (const Belonging& b : belongings) {
        if (parser.isSet(*b.option) && !b.commands.contains(command))
            return usageError(tr("--%1 does not go with %2", "--%1 не применяется с командой %2")
                                  .arg(b.option->names().first(), command));
    }
    const bool listCommand = command == QLatin1String(commandList);
    // A pattern stands in place of the search text.
    const bool patterned = parser.isSet(QStringLiteral("glob")) || parser.isSet(QStringLiteral("regex"));
    if (parser.isSet(QStringLiteral("glob")) && parser.isSet(QStringLiteral("regex")))
        return usageError(tr("--glob and --regex do not go together", "--glob и --regex несовместимы"));
    if (parser.isSet(QStringLiteral("in")) && parser.isSet(QStringLiteral("disk")))
        return usageError(tr("--in and --disk do not go together", "--in и --disk несовместимы"));
    const bool duplicatesCommand = command == QLatin1String(commandDuplicates);
    // The count includes the command itself: "export DISK" is 2. It is 1 for duplicates, which
    // takes no argument, and for a search by pattern, where the pattern replaces TEXT.
    const qsizetype wanted = patterned || duplicatesCommand ? 1 : 2;
    const bool updateCommand = command == QLatin1String(commandUpdate);
    // DISK and an optional PATH.
    const bool readsMedium = updateCommand || command == QLatin1String(commandVerify);
    // A search with a media filter needs no text.
    const bool textOptional = command == search && !patterned && mediaFilterGiven(parser);
    // Counts with the command included. update and verify take 2 or 3, so "verify D P Q" with 4 is
    // refused. A search with a media filter takes 1 or 2, as does list, whose GROUP may be left
    // out. The others need exactly wanted, so "search" alone has 1 where 2 are needed.
    if (readsMedium    ? args.size() < 2 || args.size() > 3
        : textOptional ? args.size() > 2
                       : (listCommand && args.size() > 2) || (!listCommand && args.size() != wanted))
        return usageError(tr("wrong arguments for %1", "неверные аргументы команды %1").arg(command));
    // The parser has no notion of a required option, so this is tested by hand. Only the presence
    // counts here, not what the name contains.
    if (command == QLatin1String(commandAdd) && !parser.isSet(name))
        return usageError(tr("add needs --name", "команде add нужен параметр --name"));

    qint64 minSize = 0;
    // Option values are read while the catalogue is still closed, so a mistake in them is reported
    // at once, without a wait for a lock another program may hold.
    if (duplicatesCommand) {
        if (const int status = readMinSize(parser, &minSize); status != Success)
            return status;
    }
    vdEngine::SearchOptions searchOptions;
    if (command == search) {
        if (const int status = readSearchOptions(parser, args, &searchOptions); status != Success)
            return status;
    }
    // update with --dry-run counts as reading. It therefore takes no write lock and also works on
    // a write-protected catalogue, which openCatalogue refuses when writing is asked for.
    const bool writes = command == QLatin1String(commandAdd) || (updateCommand && !parser.isSet(dryRun));
    if (const int status = openCatalogue(parser.value(data), applicationFolder, writes); status != Success)
        return status;
    if (command == search)
        return runSearch(parser, searchOptions);
    if (updateCommand)
        return runUpdate(parser, args);
    // Stands for add alone, because update has already returned above. Moved ahead of that test,
    // it would send every update that writes to runAdd.
    if (writes)
        return runAdd(parser, args);
    if (listCommand)
        return runList(args);
    if (command == QLatin1String(commandChecksums))
        return runChecksums(args);
    if (command == QLatin1String(commandSaved))
        return runSaved(parser, args);
    if (command == QLatin1String(commandVerify))
        return runVerify(args);
    if (duplicatesCommand)
        return runDuplicates(parser, minSize);
    // export is what remains: the other eight of the nine accepted commands have returned by now.
    // A command entered in commands without a branch of its own above would end up here and run as
    // an export.
    return runExport(parser, args);
}

// The data folder is settled first because the later steps need basePath, langPath and uiLanguage.
// The lock is tested before createCatalog, so a catalogue in use is refused with its own message
// before it is opened for the command. Anything but Success means that the engine and the
// catalogue must not be used.
int CommandLine::openCatalogue(const QString& dataOption, const QString& applicationFolder, bool forWriting)
{
    // A folder given with --data goes before path.ini, which is then not looked at in this method.
    // An empty value counts as not given. A relative DIR is taken from the working directory, not
    // from the application folder.
    if (!dataOption.isEmpty()) {
        if (useDataFolder(QDir(dataOption).absolutePath(), applicationFolder) != 0)
            return refuse(tr("No Base found in %1", "В %1 не найдена папка Base")
                              .arg(QDir::toNativeSeparators(QDir(dataOption).absolutePath())));
    } else if (!hasPathIni(applicationFolder)) {
        // The first-start question belongs to the window; a script must not create folders.
        return refuse(tr("no data folder is set up: start the window once, or name one with --data",
                         "папка данных не задана: запустите программу с окном один раз или укажите "
                         "папку через --data"));
    } else if (locateDataFolder(applicationFolder) != 0) {
        return refuse(
            tr("No Base found in %1", "В %1 не найдена папка Base").arg(QDir::toNativeSeparators(dataPath)));
    }
    // installTranslator keeps just a pointer, so both translators are members and last as long as
    // this object. Qt asks the translator installed last first, so the application's texts go
    // before Qt's own.
    if (uiLanguage == 2) {
        // A missing file leaves the English texts in place.
        if (m_qtTranslator.load(QStringLiteral("qt_ru"), langPath))
            QCoreApplication::installTranslator(&m_qtTranslator);
        if (m_appTranslator.load(QStringLiteral("Verdalo_ru"), langPath))
            QCoreApplication::installTranslator(&m_appTranslator);
    }
    const QString catalogFile = basePath + QLatin1String(vdBase::Base::catalogFileName);
    if (isCatalogueLocked(forWriting))
        return refuse(tr("the catalogue %1 is locked by another program; try again later",
                         "каталог %1 заблокирован другой программой; повторите попытку позже")
                          .arg(QDir::toNativeSeparators(catalogFile)));
    // A command that only reads opens without creating, settling or writing anything.
    createCatalog(!forWriting);
    // What is wrong with the file, in the window's words; a write-protected file is no reason not
    // to read it.
    const bool usable = forWriting ? !catalog->isReadOnly()
                                   : catalog->openState() == vdBase::Base::OpenState::Healthy ||
                                         catalog->openState() == vdBase::Base::OpenState::WriteProtected;
    // For writing, isReadOnly alone decides. For reading, just two states pass, so a further open
    // state would be refused until it is added to the condition above.
    if (!usable)
        return refuse(catalogProblemCause(*catalog));
    return Success;
}

// Probes with a connection of its own that ends with this call, so no lock stays behind; another
// program can still take one before the command gets to work. BEGIN IMMEDIATE asks for the write
// lock at once. A plain BEGIN takes no lock until the first read, which is why the reading probe
// also selects from sqlite_master.
bool CommandLine::isCatalogueLocked(bool forWriting) const
{
    const QString path = basePath + QLatin1String(vdBase::Base::catalogFileName);
    // Without a file there is nothing to lock; whether a missing catalogue is acceptable is left
    // to the opening that follows.
    if (!QFileInfo(path).isFile())
        return false;
    proBase::Connection db =
        proBase::openConnection(path, forWriting ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    if (!db)
        return false; // not a lock: opening the catalogue reports it
    // Taking the lock and giving it back at once; both wait for the busy timeout first.
    const char* sql =
        forWriting ? "BEGIN IMMEDIATE; ROLLBACK;" : "BEGIN; SELECT count(*) FROM sqlite_master; COMMIT;";
    // sqlite3_exec stops at the first statement that fails and returns its code, so a refused
    // BEGIN IMMEDIATE or a SELECT that meets a lock shows up in rc.
    const int rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr);
    // When the SELECT fails after its BEGIN, the COMMIT is not reached and the transaction would
    // stay open; this ends it. After a probe that went through no transaction is left, and the
    // error this call then gives is ignored on purpose.
    sqlite3_exec(db.get(), "ROLLBACK;", nullptr, nullptr, nullptr);
    // The low byte holds the primary code: the extended SQLITE_BUSY_SNAPSHOT, 517 or 0x205, is
    // masked to 5, which is SQLITE_BUSY. Other errors give false and are left for the opening to
    // report.
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// An empty result means that neither check objects. The catalogue is asked first, so a name that
// fails both is reported as an existing disk. The second check covers a file that lies at the
// content path although no disk has that name. Both use what openCatalogue sets up, so it has to
// succeed first.
QString CommandLine::nameTakenReason(const QString& diskName) const
{
    if (!engine->isDiskNameFree(diskName))
        return tr("a disk named %1 already exists", "диск с именем %1 уже существует").arg(diskName);
    if (isContentFileTaken(diskName))
        return tr("the file %1 is in the way of the disk's content file",
                  "файл %1 мешает файлу содержимого диска")
            .arg(QDir::toNativeSeparators(catalog->contentPath(diskName)));
    return QString();
}

// Null has two meanings that only found tells apart: with true it is the root, given by an empty
// path or by slashes alone; with false nothing matched. The path is followed one level per round:
// "Photos/2020" matches Photos among the root groups, leaves "2020" and looks for that below
// Photos. Names must match exactly, upper and lower case included.
vdEngine::IGroupItem* CommandLine::findGroup(const QString& path, bool* found)
{
    *found = true;
    QString rest = path;
    // Slashes at both ends are dropped, so "/Photos/" and "Photos" name the same group. Those
    // inside stay, since they may separate levels or be part of a name.
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    while (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    vdEngine::IGroupItem* group = nullptr;
    while (!rest.isEmpty()) {
        std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(group ? engine->groupIterator(group)
                                                                               : engine->rootGroupIterator());
        // A group name may itself hold a "/": the longest name that fits the path wins.
        vdEngine::IGroupItem* next = nullptr;
        for (groups->first(); groups->isValid(); groups->next()) {
            const QString& n = groups->current()->name();
            // The index is in range: rest starts with n and is not equal to it, so it is longer.
            // Asking for the slash keeps a group Photo from matching the path "Photos/2020".
            const bool fits = rest == n || (rest.startsWith(n) && rest.at(n.size()) == QLatin1Char('/'));
            // With groups A and A/B on one level, the path "A/B/C" fits both; A/B has 3 characters
            // against 1 and is taken, whichever comes first, leaving "C". The choice is final for
            // the level. Of two names equally long the first stays.
            if (fits && (!next || n.size() > next->name().size()))
                next = groups->current();
        }
        if (!next) {
            *found = false;
            return nullptr;
        }
        group = next;
        // The extra 1 steps over the slash. When the name is all of rest, as with "Photos", mid(7)
        // starts past the 6 characters and gives an empty string, which ends the loop.
        rest = rest.mid(next->name().size() + 1);
    }
    return group;
}

// Goes through the disks that collectDisks gathers for a null group, which stands for the root as
// in findGroup. The comparison is exact, so "backup" does not find "Backup", and the first match
// is returned. Null means that there is none, so callers must test the result before using it.
vdEngine::IDiskItem* CommandLine::findDisk(const QString& diskName)
{
    QList<vdEngine::IDiskItem*> disks;
    collectDisks(nullptr, &disks);
    for (vdEngine::IDiskItem* disk : disks) {
        if (disk->name() == diskName)
            return disk;
    }
    return nullptr;
}
