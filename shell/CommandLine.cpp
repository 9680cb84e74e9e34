#include "shell/CommandLine.h"

#include "acquisition/CFolderScaner.h"
#include "dialogs/NameChecks.h"
#include "engine/CsvExport.h"
#include "engine/IDiskSaver.h"
#include "engine/IEngine.h"
#include "platform/NativeName.h"
#include "shell/AppConfig.h"
#include "shell/Startup.h"
#include "storage/Base.h"
#include "storage/ContentCheck.h"
#include "storage/SqliteHandle.h"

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

namespace {

// One field of a tab-separated line: a tab or a line break inside a name or a note would break
// the line apart, so they (and the backslash that escapes them) are written as \t, \n, \r, \\.
QString tabField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray tabLine(const QStringList& fields)
{
    QStringList escaped;
    for (const QString& f : fields)
        escaped.append(tabField(f));
    return escaped.join(QLatin1Char('\t')).toUtf8() + '\n';
}

const char* kindName(int type)
{
    switch (type) {
    case vdEngine::IViewItem::FileType:
        return "file";
    case vdEngine::IViewItem::FolderType:
        return "folder";
    case vdEngine::IViewItem::GroupType:
        return "group";
    default:
        return "disk";
    }
}

// Every disk below a group (the root when null), its sub-groups included, depth first: a group's
// own disks before those of its sub-groups. Each group id is entered once, and without recursion:
// a damaged catalogue may list a group below itself, or two groups under one id.
void collectDisks(vdEngine::IGroupItem* group, QList<vdEngine::IDiskItem*>* out)
{
    QSet<int> entered;
    if (group)
        entered.insert(group->id());
    QList<vdEngine::IGroupItem*> pending{group};
    while (!pending.isEmpty()) {
        vdEngine::IGroupItem* next = pending.takeLast();
        std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(next ? engine->diskIterator(next)
                                                                            : engine->rootDiskIterator());
        for (disks->first(); disks->isValid(); disks->next())
            out->append(disks->current());
        std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(next ? engine->groupIterator(next)
                                                                              : engine->rootGroupIterator());
        QList<vdEngine::IGroupItem*> below;
        for (groups->first(); groups->isValid(); groups->next()) {
            if (!entered.contains(groups->current()->id())) {
                entered.insert(groups->current()->id());
                below.append(groups->current());
            }
        }
        // Taken from the end: the first sub-group is entered first.
        for (auto it = below.crbegin(); it != below.crend(); ++it)
            pending.append(*it);
    }
}

// The bytes of every disk below a group. Sizes read from a damaged or edited catalogue may be
// anything: the sum stops at the ends of the 64-bit range instead of wrapping.
qint64 sizeOfDisks(vdEngine::IGroupItem* group)
{
    QList<vdEngine::IDiskItem*> disks;
    collectDisks(group, &disks);
    qint64 total = 0;
    for (vdEngine::IDiskItem* disk : disks) {
        qint64 sum = 0;
        if (qAddOverflow(total, disk->size(), &sum))
            sum = disk->size() > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        total = sum;
    }
    return total;
}

QByteArray diskListLine(vdEngine::IDiskItem* disk)
{
    return tabLine({QStringLiteral("disk"), disk->name(), QString::number(disk->foldersCount()),
                    QString::number(disk->filesCount()), QString::number(disk->size())});
}

const char* const commandSearch = "search";
const char* const commandAdd = "add";
const char* const commandList = "list";
const char* const commandExport = "export";

} // namespace

CommandLine::CommandLine() : m_out(STDOUT_FILENO, true), m_err(STDERR_FILENO, false) {}

CommandLine::~CommandLine() = default;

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
        const QByteArray option = arg.mid(1);
        const qsizetype equals = option.indexOf('=');
        if (equals > 0 && withValue.contains(option.left(equals)))
            continue;
        if (withValue.contains(option)) {
            ++i;
            continue;
        }
        if (!alone.contains(option))
            return true; // "-list", "-h": the command line says what is wrong or helps
    }
    return false;
}

int CommandLine::refuse(const QString& reason)
{
    m_out.flushOut();
    m_err.write((QStringLiteral("verdalo: ") + reason + QLatin1Char('\n')).toUtf8());
    return Refused;
}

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

int CommandLine::run(const QStringList& arguments, const QString& applicationFolder)
{
    const int status = runCommand(arguments, applicationFolder);
    // What a command printed must have arrived, or it did not do what it was asked. A command that
    // failed already said why.
    if (!m_out.finish() && (status == Success || status == Incomplete))
        return cannotWriteOutput();
    return status;
}

int CommandLine::runCommand(const QStringList& arguments, const QString& applicationFolder)
{
    // The libraries' diagnostics are for developers; a script reads one line of reason at most.
    // QT_LOGGING_RULES still turns them on.
    QLoggingCategory::setFilterRules(QStringLiteral("verdalo.*=false\ndefault.debug=false"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        tr("Verdalo disk catalogue, without a window.\n\n"
           "Commands:\n"
           "  search TEXT     disks, folders and files whose name, note or details contain TEXT,\n"
           "                  one per line: disk, path, kind, size, remark (tab-separated)\n"
           "  add PATH        scan the folder PATH into the catalogue as a new disk (--name, --group)\n"
           "  list [GROUP]    the groups and disks of GROUP (default: My Disks) with counts and sizes\n"
           "  export DISK     the folders and files of DISK as CSV (--output)",
           "Каталог дисков Verdalo без окна.\n\n"
           "Команды:\n"
           "  search ТЕКСТ    диски, папки и файлы, в имени, примечании или сведениях которых есть ТЕКСТ,\n"
           "                  по одному в строке: диск, путь, вид, размер, примечание (через табуляцию)\n"
           "  add ПУТЬ        сканировать папку ПУТЬ в каталог как новый диск (--name, --group)\n"
           "  list [ГРУППА]   группы и диски ГРУППЫ (по умолчанию: Мои Диски) с количеством и размером\n"
           "  export ДИСК     папки и файлы ДИСКА в формате CSV (--output)"));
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
    const QCommandLineOption json(
        QStringLiteral("json"), tr("search: one JSON object per line.", "search: по объекту JSON в строке."));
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
    parser.addOptions({data, caseSensitive, noFiles, noFolders, noDisks, json, name, group, output});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 tr("search, add, list or export.", "search, add, list или export."));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // A repeated option would silently take its last value.
    const QStringList given = parser.optionNames();
    for (const QCommandLineOption* option :
         {&data, &caseSensitive, &noFiles, &noFolders, &noDisks, &json, &name, &group, &output}) {
        const QString optionName = option->names().first();
        if (given.count(optionName) > 1)
            return usageError(
                tr("--%1 is given more than once", "--%1 указан более одного раза").arg(optionName));
    }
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
    const QList<Belonging> belongings = {
        {&caseSensitive, {search}},
        {&noFiles, {search}},
        {&noFolders, {search}},
        {&noDisks, {search}},
        {&json, {search}},
        {&name, {QLatin1String(commandAdd)}},
        {&group, {QLatin1String(commandAdd)}},
        {&output, {QLatin1String(commandExport)}},
    };
    const QStringList commands = {search, QLatin1String(commandAdd), QLatin1String(commandList),
                                  QLatin1String(commandExport)};
    if (!commands.contains(command))
        return usageError(tr("unknown command %1", "неизвестная команда %1").arg(command));
    for (const Belonging& b : belongings) {
        if (parser.isSet(*b.option) && !b.commands.contains(command))
            return usageError(tr("--%1 does not go with %2", "--%1 не применяется с командой %2")
                                  .arg(b.option->names().first(), command));
    }
    const bool listCommand = command == QLatin1String(commandList);
    if ((listCommand && args.size() > 2) || (!listCommand && args.size() != 2))
        return usageError(tr("wrong arguments for %1", "неверные аргументы команды %1").arg(command));
    if (command == QLatin1String(commandAdd) && !parser.isSet(name))
        return usageError(tr("add needs --name", "команде add нужен параметр --name"));

    const bool writes = command == QLatin1String(commandAdd);
    if (const int status = openCatalogue(parser.value(data), applicationFolder, writes); status != Success)
        return status;
    if (command == search)
        return runSearch(parser, args);
    if (writes)
        return runAdd(parser, args);
    if (listCommand)
        return runList(args);
    return runExport(parser, args);
}

int CommandLine::openCatalogue(const QString& dataOption, const QString& applicationFolder, bool forWriting)
{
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
    if (!usable)
        return refuse(catalogProblemCause(*catalog));
    return Success;
}

bool CommandLine::isCatalogueLocked(bool forWriting) const
{
    const QString path = basePath + QLatin1String(vdBase::Base::catalogFileName);
    if (!QFileInfo(path).isFile())
        return false;
    proBase::Connection db =
        proBase::openConnection(path, forWriting ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    if (!db)
        return false; // not a lock: opening the catalogue reports it
    // Taking the lock and giving it back at once; both wait for the busy timeout first.
    const char* sql =
        forWriting ? "BEGIN IMMEDIATE; ROLLBACK;" : "BEGIN; SELECT count(*) FROM sqlite_master; COMMIT;";
    const int rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr);
    sqlite3_exec(db.get(), "ROLLBACK;", nullptr, nullptr, nullptr);
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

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

vdEngine::IGroupItem* CommandLine::findGroup(const QString& path, bool* found)
{
    *found = true;
    QString rest = path;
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
            const bool fits = rest == n || (rest.startsWith(n) && rest.at(n.size()) == QLatin1Char('/'));
            if (fits && (!next || n.size() > next->name().size()))
                next = groups->current();
        }
        if (!next) {
            *found = false;
            return nullptr;
        }
        group = next;
        rest = rest.mid(next->name().size() + 1);
    }
    return group;
}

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

int CommandLine::runSearch(const QCommandLineParser& parser, const QStringList& args)
{
    vdEngine::SearchOptions options;
    options.text = args.at(1);
    options.caseSensitive = parser.isSet(QStringLiteral("case-sensitive"));
    options.noFiles = parser.isSet(QStringLiteral("no-files"));
    options.noFolders = parser.isSet(QStringLiteral("no-folders"));
    options.noDisks = parser.isSet(QStringLiteral("no-disks"));
    if (options.text.isEmpty())
        return refuse(tr("the search text must not be empty", "текст поиска не должен быть пустым"));

    struct Hit
    {
        vdEngine::IDiskItem* disk;
        vdEngine::IViewItem* item;
        QString remark;
    };
    QList<Hit> hits;
    vdEngine::ISearcher* searcher = engine->searcher();
    QEventLoop loop;
    QObject::connect(searcher, &vdEngine::ISearcher::progressFromSearch, &loop,
                     [&hits](vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, const QString& remark) {
                         hits.append({disk, item, remark});
                     });
    QObject::connect(searcher, &vdEngine::ISearcher::finishFromSearch, &loop, &QEventLoop::quit);
    searcher->setOptions(&options);
    searcher->start();
    loop.exec();
    searcher->wait();

    // The paths are read only now: while the search ran, its thread had the disks.
    const bool asJson = parser.isSet(QStringLiteral("json"));
    for (const Hit& hit : hits) {
        QString path;
        qint64 size = hit.disk->size();
        int type = vdEngine::IViewItem::DiskType;
        if (hit.item) {
            type = hit.item->type();
            size = type == vdEngine::IViewItem::FileType
                       ? static_cast<vdEngine::IFileItem*>(hit.item)->size()
                       : static_cast<vdEngine::IFolderItem*>(hit.item)->size();
            path = engine->itemPath(hit.disk, hit.item);
        }
        if (asJson) {
            const QJsonObject object{{QStringLiteral("disk"), hit.disk->name()},
                                     {QStringLiteral("path"), path},
                                     {QStringLiteral("kind"), QLatin1String(kindName(type))},
                                     {QStringLiteral("size"), size},
                                     {QStringLiteral("remark"), hit.remark}};
            print(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
        } else {
            print(tabLine(
                {hit.disk->name(), path, QLatin1String(kindName(type)), QString::number(size), hit.remark}));
        }
    }
    if (!m_out.flushOut())
        return cannotWriteOutput();
    const int skipped = searcher->skippedDisks();
    if (skipped == 0)
        return Success;
    // The hits are all there is to find on the other disks; the line says which were left out.
    QStringList names;
    QList<vdEngine::IDiskItem*> disks;
    collectDisks(nullptr, &disks);
    for (vdEngine::IDiskItem* disk : std::as_const(disks)) {
        if (engine->contentHealth(disk).unusable())
            names.append(tabField(disk->name()));
    }
    refuse(tr("skipped %1 disks whose content file is missing or damaged: %2",
              "пропущено дисков с отсутствующим или повреждённым файлом содержимого: %1 (%2)")
               .arg(skipped)
               .arg(names.join(QStringLiteral(", "))));
    return Incomplete;
}

int CommandLine::runAdd(const QCommandLineParser& parser, const QStringList& args)
{
    // An empty path would name the current folder.
    if (args.at(1).isEmpty())
        return refuse(tr("the folder path must not be empty", "путь к папке не должен быть пустым"));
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
    if (const QString taken = nameTakenReason(diskName); !taken.isEmpty())
        return refuse(taken);
    bool groupFound = true;
    vdEngine::IGroupItem* target = nullptr;
    if (parser.isSet(QStringLiteral("group"))) {
        target = findGroup(parser.value(QStringLiteral("group")), &groupFound);
        if (!groupFound)
            return refuse(
                tr("no group %1", "группа %1 не найдена").arg(parser.value(QStringLiteral("group"))));
    }

    std::unique_ptr<vdEngine::IDiskSaver> saver(engine->createDiskSaver());
    CFolderScaner scanner(saver.get(), folder);
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    qsizetype shownWidth = 0;
    QEventLoop loop;
    QObject::connect(&scanner, &CFolderScaner::sigProgressFromScan, &loop,
                     [&](int percent, const QString& caption) {
                         if (!showProgress)
                             return;
                         QString text = QStringLiteral("%1% ").arg(percent, 3) + caption;
                         if (text.size() > 79)
                             text = text.left(38) + QStringLiteral("...") + text.right(38);
                         const qsizetype width = text.size();
                         text = QLatin1Char('\r') + text.leftJustified(qMax(shownWidth, width));
                         shownWidth = width;
                         m_err.write(text.toUtf8());
                     });
    QObject::connect(&scanner, &CFolderScaner::sigFinishFromScan, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    QObject::connect(&scanner, &CFolderScaner::sigStopFromScan, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    scanner.start();
    loop.exec();
    scanner.wait();
    if (showProgress && shownWidth > 0)
        m_err.write(QByteArray("\r") + QByteArray(shownWidth, ' ') + '\r');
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
    vdEngine::IDiskSaver* scanned = saver.release();
    engine->applyScan(disk, &scanned);
    const int position = target ? engine->addDisk(target, disk) : engine->addRootDisk(disk);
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
    if (scanner.unreadableFolders() > 0) {
        m_out.flushOut();
        const QString notice = tr("%1 folders could not be read; the disk is saved without what they hold",
                                  "не удалось прочитать папок: %1; диск сохранён без их содержимого")
                                   .arg(scanner.unreadableFolders());
        m_err.write((QStringLiteral("verdalo: ") + notice + QLatin1Char('\n')).toUtf8());
    }
    return Success;
}

int CommandLine::runList(const QStringList& args)
{
    bool found = true;
    vdEngine::IGroupItem* parent = args.size() > 1 ? findGroup(args.at(1), &found) : nullptr;
    if (!found)
        return refuse(tr("no group %1", "группа %1 не найдена").arg(args.at(1)));
    std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(parent ? engine->groupIterator(parent)
                                                                            : engine->rootGroupIterator());
    for (groups->first(); groups->isValid(); groups->next()) {
        vdEngine::IGroupItem* g = groups->current();
        print(tabLine({QStringLiteral("group"), g->name(), QString::number(g->groupsCount()),
                       QString::number(g->disksCount()), QString::number(sizeOfDisks(g))}));
    }
    std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(parent ? engine->diskIterator(parent)
                                                                          : engine->rootDiskIterator());
    for (disks->first(); disks->isValid(); disks->next())
        print(diskListLine(disks->current()));
    return Success;
}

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
    const vdEngine::CsvDiskPart part = vdEngine::CsvExport::diskPart(disk, -1, true);
    const QString readFailure = tr("its content file could not be read to its end",
                                   "его файл содержимого не удалось дочитать до конца");

    const QString outputPath = parser.value(QStringLiteral("output"));
    if (outputPath.isEmpty()) {
        print(vdEngine::CsvExport::header());
        const bool read = vdEngine::CsvExport::writeDisk(*catalog, part, &m_out);
        if (!m_out.flushOut())
            return cannotWriteOutput();
        return read ? Success : cannotRead(readFailure);
    }
    // The file appears whole or not at all. It is written through its descriptor by the writer
    // that checks every write (a device that takes part of a write gives no reason for it through
    // QFileDevice); the save file puts it in place.
    QSaveFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cannotWriteFile(outputPath, file.errorString());
    CommandLineOutput out(file.handle(), true);
    out.write(vdEngine::CsvExport::header());
    const bool read = vdEngine::CsvExport::writeDisk(*catalog, part, &out);
    if (!out.flushOut())
        return cannotWriteFile(outputPath, out.failure());
    if (!read)
        return cannotRead(readFailure);
    if (!file.commit())
        return cannotWriteFile(outputPath, file.errorString());
    return Success;
}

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
        return tr("its content file %1 has no table %2", "в его файле содержимого %1 нет таблицы %2")
            .arg(shown, health.detail);
    case vdBase::ContentProblem::MissingColumn:
        return tr("its content file %1 has no column %2", "в его файле содержимого %1 нет столбца %2")
            .arg(shown, health.detail);
    default:
        return tr("its content file %1 cannot be read: %2", "его файл содержимого %1 не читается: %2")
            .arg(shown, health.detail);
    }
}
