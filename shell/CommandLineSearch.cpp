/*
 * Turns the search options of the command line into vdEngine::SearchOptions, runs the engine's
 * searcher with them and prints each hit as a tab-separated line or a JSON object.
 * searchFilterOptions declares options to the parser and readSearchOptions checks and converts
 * their values, while runSearch adds the group and the disk, which have to be looked up in the
 * catalogue. Upper date limits are exclusive as typed and inclusive once converted. Hits arrive
 * through a line sink while the search runs; the calling thread stays in an event loop until the
 * searcher reports its end, and only then flushes the output and reports skipped disks.
 */
#include "shell/CommandLine.h"
#include "shell/CommandLineLines.h"

#include "engine/IEngine.h"
#include "engine/SearchMatcher.h"
#include "uikit/AppCatalog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

#include <charconv>
#include <limits>

using namespace cli;

namespace {

// A local date "YYYY-MM-DD", optionally with a time "THH:MM[:SS]" (or a space instead of the T);
// invalid when it is none.
QDateTime parseDate(const QString& text)
{
    // Group 1 is the date, 2 to 4 are hour, minute and second. The pattern checks only the shape,
    // so the values still have to be validated below.
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return QDateTime();
    const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
    // A date without a time means midnight, the start of that day: --after 2024-05-01 takes in the
    // whole day and --before 2024-05-01 none of it.
    QTime time(0, 0);
    // Without seconds group 4 is empty and toInt gives 0, so "2024-05-01 10:30" becomes 10:30:00.
    if (match.hasCaptured(2))
        time = QTime(match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
    // Catches what has the right shape but does not exist, such as 2024-02-30 or 25:00.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

// A day "YYYY-MM-DD"; invalid when it is none.
QDate parseDay(const QString& text)
{
    // Stricter than parseDate: 2024-05-01T10:00 fails on its shape, while 2024-13-01 passes it and
    // comes out of fromString as an invalid date.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return shape.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
}

// The SearchOptions::MediaKind bit of a --kind value; 0 for one that names no media kind.
int mediaKindBit(const QString& kind)
{
    // The order matters, since the position gives the bit: photo is 2, audio 4, video 8 and pdf
    // 16. A name moved or inserted here would select another kind. The comparison is
    // case-sensitive, so "Photo" matches none.
    const char* const names[] = {"photo", "audio", "video", "pdf"};
    for (int i = 0; i < int(std::size(names)); ++i) {
        if (kind == QLatin1String(names[i]))
            return 1 << (i + 1);
    }
    return 0;
}

} // namespace

// Tells whether an option that filters by media details was given, the case in which the help lets
// TEXT be left out. Only presence counts here; the values are checked in readSearchOptions.
bool CommandLine::mediaFilterGiven(const QCommandLineParser& parser)
{
    for (const char* name :
         {"taken-after", "taken-before", "camera", "artist", "album", "min-duration", "min-width"}) {
        if (parser.isSet(QLatin1String(name)))
            return true;
    }
    if (!parser.isSet(QStringLiteral("kind")))
        return false;
    // --kind counts when at least one of its parts is a media kind: "file,photo" does,
    // "disk,folder" does not. An unknown word is passed over here and refused by
    // readSearchOptions.
    for (const QString& kind : parser.value(QStringLiteral("kind")).split(QLatin1Char(','))) {
        if (mediaKindBit(kind) != 0)
            return true;
    }
    return false;
}

// An option with a value name as its last argument takes a value; has-note has none and is a plain
// switch. The names are repeated as strings in mediaFilterGiven, readSearchOptions and runSearch,
// so a renamed option has to change there too.
QList<QCommandLineOption> CommandLine::searchFilterOptions()
{
    return {
        QCommandLineOption(QStringLiteral("glob"),
                           tr("search: names matching PATTERN as a whole (* any characters, ? one), "
                              "instead of TEXT.",
                              "search: имена, целиком подходящие под ШАБЛОН (* любые символы, ? один), "
                              "вместо ТЕКСТА."),
                           QStringLiteral("PATTERN")),
        QCommandLineOption(
            QStringLiteral("regex"),
            tr("search: names matching the regular expression EXPR as a whole, instead of TEXT.",
               "search: имена, целиком подходящие под регулярное выражение EXPR, вместо ТЕКСТА."),
            QStringLiteral("EXPR")),
        QCommandLineOption(
            QStringLiteral("min-size"),
            tr("search, duplicates: at least SIZE bytes (suffixes K, M, G, T: powers of 1024).",
               "search, duplicates: не меньше SIZE байт (суффиксы K, M, G, T: степени 1024)."),
            QStringLiteral("SIZE")),
        QCommandLineOption(QStringLiteral("max-size"),
                           tr("search: at most SIZE bytes.", "search: не больше SIZE байт."),
                           QStringLiteral("SIZE")),
        QCommandLineOption(QStringLiteral("after"),
                           tr("search: modified at or after DATE (YYYY-MM-DD[THH:MM[:SS]], local time).",
                              "search: изменены в DATE или позже (ГГГГ-ММ-ДД[TЧЧ:ММ[:СС]], местное время)."),
                           QStringLiteral("DATE")),
        QCommandLineOption(QStringLiteral("before"),
                           tr("search: modified before DATE.", "search: изменены раньше DATE."),
                           QStringLiteral("DATE")),
        QCommandLineOption(
            QStringLiteral("kind"),
            tr("search: only disks, folders or files (disk, folder, file), or files whose media details "
               "were read (photo, audio, video, pdf); several split by commas.",
               "search: только диски, папки или файлы (disk, folder, file) либо файлы, сведения о медиа "
               "которых прочитаны (photo, audio, video, pdf); несколько через запятую."),
            QStringLiteral("KIND")),
        QCommandLineOption(QStringLiteral("taken-after"),
                           tr("search: media taken (or created) on DAY (YYYY-MM-DD) or later. A media filter "
                              "makes TEXT optional.",
                              "search: медиа, снятые (или созданные) в день DAY (ГГГГ-ММ-ДД) или позже. С "
                              "фильтром по медиа ТЕКСТ можно не указывать."),
                           QStringLiteral("DAY")),
        QCommandLineOption(QStringLiteral("taken-before"),
                           tr("search: media taken (or created) before DAY.",
                              "search: медиа, снятые (или созданные) раньше дня DAY."),
                           QStringLiteral("DAY")),
        QCommandLineOption(QStringLiteral("camera"),
                           tr("search: photos whose camera make and model hold TEXT (any case).",
                              "search: фото, у которых марка и модель камеры содержат TEXT (любой регистр)."),
                           QStringLiteral("TEXT")),
        QCommandLineOption(QStringLiteral("artist"),
                           tr("search: media whose artist holds TEXT.", "search: медиа, чей исполнитель "
                                                                        "содержит TEXT."),
                           QStringLiteral("TEXT")),
        QCommandLineOption(
            QStringLiteral("album"),
            tr("search: media whose album holds TEXT.", "search: медиа, чей альбом содержит TEXT."),
            QStringLiteral("TEXT")),
        QCommandLineOption(QStringLiteral("min-duration"),
                           tr("search: media lasting at least TIME (seconds, M:SS or H:MM:SS).",
                              "search: медиа длительностью не меньше TIME (секунды, М:СС или Ч:ММ:СС)."),
                           QStringLiteral("TIME")),
        QCommandLineOption(QStringLiteral("min-width"),
                           tr("search: photos and videos at least PIXELS wide.",
                              "search: фото и видео шириной не меньше PIXELS точек."),
                           QStringLiteral("PIXELS")),
        QCommandLineOption(
            QStringLiteral("ext"),
            tr("search: only files with one of the extensions LIST (comma-separated, any case).",
               "search: только файлы с одним из расширений LIST (через запятую, любой регистр)."),
            QStringLiteral("LIST")),
        QCommandLineOption(QStringLiteral("in"),
                           tr("search, duplicates: only the disks of the group Group/Sub and its sub-groups.",
                              "search, duplicates: только диски группы Группа/Подгруппа и её подгрупп."),
                           QStringLiteral("GROUP")),
        QCommandLineOption(QStringLiteral("disk"),
                           tr("search: only the disk NAME.", "search: только диск NAME."),
                           QStringLiteral("NAME")),
        QCommandLineOption(QStringLiteral("has-note"),
                           tr("search: only what has a note.", "search: только то, у чего есть примечание.")),
    };
}

// Fills `out` option by option and returns Success, or the code of the first value refused, in
// which case `out` is only partly filled. The --in and --disk options are left to runSearch.
int CommandLine::readSearchOptions(const QCommandLineParser& parser, const QStringList& args,
                                   vdEngine::SearchOptions* out)
{
    vdEngine::SearchOptions& options = *out;
    const QString glob = QStringLiteral("glob");
    const QString regex = QStringLiteral("regex");
    // --glob goes before --regex and both before TEXT, which is not looked at when either is
    // given. With none of the three the text stays as the caller left it and the other filters
    // decide.
    if (parser.isSet(glob)) {
        options.pattern = vdEngine::SearchOptions::Pattern::Wildcards;
        options.text = parser.value(glob);
    } else if (parser.isSet(regex)) {
        options.pattern = vdEngine::SearchOptions::Pattern::RegularExpression;
        options.text = parser.value(regex);
    } else if (args.size() > 1) {
        options.text = args.at(1);
        if (options.text.isEmpty())
            return refuse(tr("the search text must not be empty", "текст поиска не должен быть пустым"));
    }
    options.caseSensitive = parser.isSet(QStringLiteral("case-sensitive"));
    options.noFiles = parser.isSet(QStringLiteral("no-files"));
    options.noFolders = parser.isSet(QStringLiteral("no-folders"));
    options.noDisks = parser.isSet(QStringLiteral("no-disks"));
    // Each name is paired with the address of its field, so writing through `bound` sets the
    // option itself. A negative count is how byteCountFromText reports a text it cannot read.
    for (const auto& [name, bound] : {std::pair{QStringLiteral("min-size"), &options.minSize},
                                      std::pair{QStringLiteral("max-size"), &options.maxSize}}) {
        if (!parser.isSet(name))
            continue;
        *bound = vdEngine::byteCountFromText(parser.value(name));
        if (*bound < 0)
            return usageError(tr("--%1 takes a number of bytes, optionally with K, M, G or T: %2",
                                 "--%1 принимает число байт, можно с K, M, G или T: %2")
                                  .arg(name, parser.value(name)));
    }
    // Both limits are first stored as typed and validated. The upper one is then moved, so
    // --before 2024-05-01 ends as 2024-04-30 23:59:59, a limit that itself still matches.
    for (const auto& [name, bound] : {std::pair{QStringLiteral("after"), &options.modifiedFrom},
                                      std::pair{QStringLiteral("before"), &options.modifiedTo}}) {
        if (!parser.isSet(name))
            continue;
        *bound = parseDate(parser.value(name));
        if (!bound->isValid())
            return usageError(
                tr("--%1 takes a date YYYY-MM-DD, optionally with a time THH:MM or THH:MM:SS: %2",
                   "--%1 принимает дату ГГГГ-ММ-ДД, можно со временем TЧЧ:ММ или TЧЧ:ММ:СС: %2")
                    .arg(name, parser.value(name)));
    }
    // Dates are whole seconds: "before" is the second before.
    if (options.modifiedTo.isValid())
        options.modifiedTo = options.modifiedTo.addSecs(-1);
    if (parser.isSet(QStringLiteral("kind"))) {
        // The three flags are gathered over the whole list before any option is changed, because
        // what gets excluded is whatever was not named.
        bool disks = false, folders = false, files = false;
        // split keeps empty parts, so "file," is refused for the empty word after the comma.
        for (const QString& kind : parser.value(QStringLiteral("kind")).split(QLatin1Char(','))) {
            if (kind == QLatin1String("disk"))
                disks = true;
            else if (kind == QLatin1String("folder"))
                folders = true;
            else if (kind == QLatin1String("file"))
                files = true;
            else if (const int media = mediaKindBit(kind))
                options.mediaKinds |= media;
            else
                return usageError(tr("--kind takes disk, folder, file, photo, audio, video or pdf: %1",
                                     "--kind принимает disk, folder, file, photo, audio, video или pdf: %1")
                                      .arg(kind));
        }
        // Media kinds alone are files; with disk, folder or file they only narrow the files.
        if (disks || folders || files) {
            // Combined with the --no-* switches rather than replacing them: "file,folder" sets
            // noDisks, and --no-folders beside it leaves files only. For "photo" alone this block
            // is not entered and the switches stay as given.
            options.noDisks = options.noDisks || !disks;
            options.noFolders = options.noFolders || !folders;
            options.noFiles = options.noFiles || !files;
        }
    }
    // Whole days, handled like the dates above: --taken-before 2024-05-01 is stored as 2024-04-30.
    for (const auto& [name, bound] : {std::pair{QStringLiteral("taken-after"), &options.takenFrom},
                                      std::pair{QStringLiteral("taken-before"), &options.takenTo}}) {
        if (!parser.isSet(name))
            continue;
        *bound = parseDay(parser.value(name));
        if (!bound->isValid())
            return usageError(tr("--%1 takes a day YYYY-MM-DD: %2", "--%1 принимает день ГГГГ-ММ-ДД: %2")
                                  .arg(name, parser.value(name)));
    }
    // "before" is the day before.
    if (options.takenTo.isValid())
        options.takenTo = options.takenTo.addDays(-1);
    for (const auto& [name, text] : {std::pair{QStringLiteral("camera"), &options.camera},
                                     std::pair{QStringLiteral("artist"), &options.artist},
                                     std::pair{QStringLiteral("album"), &options.album}}) {
        if (!parser.isSet(name))
            continue;
        *text = parser.value(name);
        // An option given with an empty value is an error, not a missing filter.
        if (text->isEmpty())
            return usageError(
                tr("--%1 takes a text that is not empty", "--%1 принимает непустой текст").arg(name));
    }
    if (parser.isSet(QStringLiteral("min-duration"))) {
        options.minDurationMs = vdEngine::durationFromText(parser.value(QStringLiteral("min-duration")));
        // As with the sizes, a negative result means the text could not be read as a duration.
        if (options.minDurationMs < 0)
            return usageError(tr("--min-duration takes seconds, M:SS or H:MM:SS: %1",
                                 "--min-duration принимает секунды, М:СС или Ч:ММ:СС: %1")
                                  .arg(parser.value(QStringLiteral("min-duration"))));
    }
    if (parser.isSet(QStringLiteral("min-width"))) {
        bool ok = false;
        const int width = parser.value(QStringLiteral("min-width")).toInt(&ok);
        // toInt clears `ok` for trailing letters and for values beyond int, so 1920px is refused
        // as -5 is; 0 is accepted.
        if (!ok || width < 0)
            return usageError(
                tr("--min-width takes a number of pixels: %1", "--min-width принимает число точек: %1")
                    .arg(parser.value(QStringLiteral("min-width"))));
        options.minWidth = width;
    }
    if (parser.isSet(QStringLiteral("ext"))) {
        options.extensions = vdEngine::extensionsFromText(parser.value(QStringLiteral("ext")));
        // A value that yields no extension at all is refused, so --ext never passes on an empty
        // list.
        if (options.extensions.isEmpty())
            return usageError(tr("--ext takes a list of extensions, split by commas",
                                 "--ext принимает список расширений через запятую"));
    }
    options.hasNote = parser.isSet(QStringLiteral("has-note"));
    // Comes last because it judges the options together, with the date limits already moved. An
    // empty text means there is no problem.
    if (const QString problem = vdEngine::searchOptionsProblem(options); !problem.isEmpty())
        return usageError(problem);
    return Success;
}

// Takes the options by value, since the group path and the disk name are added to them. The
// searcher is handed a pointer to this copy, which lives until the function returns, after the
// search thread has ended.
int CommandLine::runSearch(const QCommandLineParser& parser, vdEngine::SearchOptions options)
{
    if (parser.isSet(QStringLiteral("in"))) {
        const QString path = parser.value(QStringLiteral("in"));
        bool found = false;
        // `found` is asked rather than the pointer, so a path that was found but gives a null
        // group is no error; the loop below then adds nothing and groupPath stays as it was.
        vdEngine::IGroupItem* group = findGroup(path, &found);
        if (!found)
            return refuse(tr("no group %1", "группа %1 не найдена").arg(path));
        // Climbs from the group to the top and puts each name in front: for Photos/2024 first
        // "2024", then "Photos", giving the path from the top down.
        for (; group; group = engine->groupParent(group))
            options.groupPath.prepend(group->name());
    }
    if (parser.isSet(QStringLiteral("disk"))) {
        options.diskName = parser.value(QStringLiteral("disk"));
        // Checked before the search, so that a mistyped name is refused instead of looking like a
        // search without hits.
        if (!findDisk(options.diskName))
            return refuse(tr("no disk %1", "диск %1 не найден").arg(options.diskName));
    }

    vdEngine::ISearcher* searcher = engine->searcher();
    QEventLoop loop;
    // Connected before start, so that even a search that ends at once is heard. A signal sent from
    // the search thread is queued for this one and takes effect once the loop runs.
    QObject::connect(searcher, &vdEngine::ISearcher::finishFromSearch, &loop, &QEventLoop::quit);
    // Each hit is printed as the search thread finds it, from the search index where it can be:
    // no item per hit, and nothing gathered in memory. This thread waits meanwhile.
    const bool asJson = parser.isSet(QStringLiteral("json"));
    // These three live outside the sink so that their memory is reused from hit to hit. The sink
    // holds references to them and must be taken off before they go.
    std::string line;
    const vdEngine::IDiskItem* lastDisk = nullptr;
    std::string diskField;
    // Runs on the search thread and writes to m_out from there, so this thread must leave m_out
    // alone until wait has returned.
    searcher->setLineSink([&](const vdEngine::ISearcher::HitLine& hit) {
        if (asJson) {
            // A string_view need not end in a null byte, so the length is passed along.
            auto text = [](std::string_view bytes) {
                return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            };
            // Folder and name are joined with nothing in between, as in the text line below, so
            // the separator has to come with the folder.
            const QJsonObject object{{QStringLiteral("disk"), text(hit.diskName)},
                                     {QStringLiteral("path"), text(hit.folder) + text(hit.name)},
                                     {QStringLiteral("kind"), QLatin1String(kindName(hit.type))},
                                     {QStringLiteral("size"), hit.size},
                                     {QStringLiteral("remark"), text(hit.remark)}};
            print(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
            return;
        }
        // The escaped disk name is kept while hits come from the same disk and rebuilt when the
        // pointer changes, which saves escaping it for each hit.
        if (hit.disk != lastDisk) {
            lastDisk = hit.disk;
            diskField.clear();
            appendTabField(&diskField, hit.diskName);
        }
        line.clear();
        // Five fields: disk, path, kind, size and remark. An empty remark still has its tab before
        // it, so the number of columns stays the same.
        line += diskField;
        line += '\t';
        // No tab between these two calls, so folder and name form one field.
        appendTabField(&line, hit.folder);
        appendTabField(&line, hit.name);
        line += '\t';
        line += kindName(hit.type);
        line += '\t';
        char number[24];
        // to_chars writes no terminating null, hence the length taken from the returned pointer. A
        // 64-bit number needs at most 20 characters with its sign, so 24 are enough and the error
        // code is not looked at.
        const auto end = std::to_chars(number, number + sizeof(number), hit.size).ptr;
        line.append(number, size_t(end - number));
        line += '\t';
        appendTabField(&line, hit.remark);
        line += '\n';
        // The result is not checked for each hit: m_out remembers the first failure and accepts
        // nothing after it, and the flushOut after the search reports it.
        m_out.write(line.data(), qint64(line.size()));
    });
    searcher->setOptions(&options);
    searcher->start();
    loop.exec();
    // The signal that ended the loop may come before the thread itself is done. Waiting makes it
    // certain that no further hit reaches the sink and that the searcher's results can be read.
    searcher->wait();
    // The searcher outlives this function, so the sink with its references to local variables must
    // not stay in it.
    searcher->setLineSink({});

    // Flushed before anything is said about skipped disks: the hits come out ahead of that
    // message, and a failed write takes precedence over Incomplete.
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
    // refuse is called for its message only and its code is dropped: the hits already printed
    // hold, so the result is Incomplete.
    refuse(tr("skipped %1 disks whose content file is missing or damaged: %2",
              "пропущено дисков с отсутствующим или повреждённым файлом содержимого: %1 (%2)")
               .arg(skipped)
               .arg(names.join(QStringLiteral(", "))));
    return Incomplete;
}
