// The duplicate files of about 1.3 million file rows (the catalogue bench_commandline makes: 118
// disks, whose "photo <n>.jpg" files are each on about twenty disks), beside SQLite grouping the
// same rows by name, size and date after they were gathered into one table of one file, in the
// same run, both with their files in the page cache. Prints the best of three of each.
#include "BenchCatalogue.h"

#include "storage/SqliteHandle.h"

#include <QCoreApplication>

namespace {

// Besides being the fallback size, this count selects the data folder without a suffix in main.
constexpr int defaultDisks = 118;

// Every file row of every content file in one table [f] of `target`, made once.
bool gatherRows(const QString& baseFolder, const QString& target)
{
    // The final name appears only through the rename at the end, so its presence means a complete
    // table.
    if (QFile::exists(target))
        return true;
    const QString making = target + QStringLiteral(".making");
    // A half-filled file left by an interrupted run would make CREATE TABLE fail, since f would
    // already be there.
    QFile::remove(making);
    proBase::Connection db = proBase::openConnection(making, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db || !proBase::execute(db.get(), QStringLiteral("CREATE TABLE f ([name] NTEXT, [size] INT64, "
                                                          "[dateModify] DATETIME);")))
        return false;
    for (const QString& name : QDir(baseFolder).entryList({"*.db"}, QDir::Files)) {
        QString quoted = baseFolder + name;
        // Inside an SQL string a quote is written twice: /tmp/it's/a.db becomes /tmp/it''s/a.db.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        // Each content file takes the same alias d, so it must be detached before the next one can
        // be attached.
        if (!proBase::execute(db.get(), QStringLiteral("ATTACH '%1' AS d;").arg(quoted)) ||
            !proBase::execute(db.get(), QStringLiteral("INSERT INTO f SELECT [name], [size], [dateModify] "
                                                       "FROM d.[file];")) ||
            !proBase::execute(db.get(), QStringLiteral("DETACH d;")))
            return false;
    }
    // The connection is closed before the file under it is renamed.
    db.reset();
    return QFile::rename(making, target);
}

// The groups SQLite finds, and how long it took.
qint64 sqliteGroups(const QString& path, qint64* ms)
{
    proBase::Connection db = proBase::openConnection(path, SQLITE_OPEN_READONLY);
    if (!db)
        return -1;
    QElapsedTimer timer;
    timer.start();
    // Empty files are left out, and HAVING drops names held once: three equal rows make one group,
    // a single row none. Preparing counts towards the time, opening the connection does not.
    proBase::Statement st = proBase::prepare(
        db.get(), QStringLiteral("SELECT [name], [size], [dateModify], count(*) FROM f WHERE [size] > 0 "
                                 "GROUP BY [name], [size], [dateModify] HAVING count(*) > 1;"));
    qint64 groups = 0;
    // SQLite does the grouping while it is stepped, so the loop runs to the last row although no
    // column is read.
    while (st && sqlite3_step(st.get()) == SQLITE_ROW)
        ++groups;
    *ms = timer.elapsed();
    return groups;
}

// Gives -1 when the database cannot be opened or the count cannot be read.
qint64 rowCount(const QString& path)
{
    proBase::Connection db = proBase::openConnection(path, SQLITE_OPEN_READONLY);
    // Declared after db, so it is destroyed first, while its connection is still open.
    proBase::Statement st =
        db ? proBase::prepare(db.get(), QStringLiteral("SELECT count(*) FROM f;")) : nullptr;
    return st && sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    proBase::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    const int disks = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : defaultDisks;
    // toInt gives 0 for text that is not a number, so such an argument also ends here with exit
    // code 2.
    if (disks <= 0)
        return 2;
    // Each disk count has its own folder, for example a suffix of -20 for 20 disks; a shared one
    // would let gatherRows reuse a table of another size.
    const QString dataFolder = QDir::tempPath() + QStringLiteral("/verdalo-bench-commandline") +
                               (disks == defaultDisks ? QString() : QStringLiteral("-%1").arg(disks)) +
                               QLatin1Char('/');
    const QString baseFolder = bench::catalogueFolder(disks, dataFolder + QStringLiteral("Base/"));
    if (baseFolder.isEmpty())
        return 1;
    // Kept beside Base/ rather than in it, so the table is not among the content files it is
    // gathered from.
    const QString gathered = dataFolder + QStringLiteral("all-files.sqlite");
    if (!gatherRows(baseFolder, gathered)) {
        std::printf("could not gather the rows into %s\n", qPrintable(gathered));
        return 1;
    }
    std::printf("%lld file rows (%d disks) in %s\n", (long long)rowCount(gathered), disks,
                qPrintable(dataFolder));

    vdBase::Base base(baseFolder);
    vdEngine::Engine engine(base);
    qint64 ours = -1;
    size_t groups = 0;
    size_t copies = 0;
    size_t skipped = 0;
    qint64 theirs = -1;
    qint64 theirGroups = -1;
    // The two sides take turns within each round, and one engine serves all three rounds.
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        const vdEngine::DuplicateList list = engine.duplicateSearch(nullptr, 0)(nullptr, {});
        const qint64 ms = timer.elapsed();
        // The -1 start means no time yet, so the first round is always taken and later ones only
        // when faster.
        if (ours < 0 || ms < ours)
            ours = ms;
        groups = list.groups().size();
        // Reset each round; otherwise the total would add up three rounds.
        copies = 0;
        for (const vdEngine::DuplicateList::Group& g : list.groups())
            copies += size_t(g.copies);
        skipped = list.skipped().size();
        qint64 sqliteMs = -1;
        theirGroups = sqliteGroups(gathered, &sqliteMs);
        // A failed run leaves sqliteMs at -1, which must not pass for the fastest time: after 900,
        // a -1 is ignored and an 850 is taken.
        if (theirs < 0 || (sqliteMs >= 0 && sqliteMs < theirs))
            theirs = sqliteMs;
    }
    std::printf(
        "  duplicates (engine, every content file)   %6lld ms   %zu groups, %zu copies, %zu disks skipped\n",
        (long long)ours, groups, copies, skipped);
    std::printf("  sqlite GROUP BY name, size, date (1 table) %6lld ms   %lld groups\n", (long long)theirs,
                (long long)theirGroups);
    // Skipped when SQLite has no time or took 0 ms, which would divide by zero. With 300 ms
    // against 600 ms it prints 0.50x.
    if (ours >= 0 && theirs > 0)
        std::printf("  ratio %.2fx\n", double(ours) / double(theirs));
    return 0;
}
