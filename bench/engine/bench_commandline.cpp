// The command line and the search-results export at about 1.3 million rows (118 disks of the
// benchmark catalogue), each beside a reference tool on the same paths in the same run:
//   - `verdalo search` of a rare word, as a whole process, beside `plocate -i -c` on a plocate
//     database of the same paths;
//   - the size of the derived index file beside the plocate database;
//   - `verdalo search e` (most rows match; paths printed, output to a file) beside
//     `grep -i -F e` over a file of the same paths, also writing to a file (GNU grep stops at its
//     first match when its output is /dev/null);
//   - the CSV export of 150,000 search results, rows and paths built on the export's thread.
// Without plocate (bench/engine/run_commandline.sh installs it) the bench says so and prints the
// rest.
#include "BenchCatalogue.h"

#include "engine/CsvExporter.h"
#include "engine/Searcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int defaultDisks = 118; // 118 x 11,000 rows: about 1.3 million; 1000 gives 11 million
constexpr int exportedHits = 150000;

struct Run
{
    qint64 ms = -1;
    int exitCode = -1;
    QByteArray out;
};

// Runs a whole process; its output goes to `outputFile` when one is given, else it is kept.
Run runProcess(const QString& program, const QStringList& args, const QString& outputFile = QString())
{
    QProcess process;
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForStarted(-1))
        return {};
    process.waitForFinished(-1);
    Run run;
    run.ms = timer.elapsed();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (outputFile.isEmpty())
        run.out = process.readAllStandardOutput().trimmed();
    return run;
}

// The best of `rounds` runs: the reference tools are timed with their data in the page cache.
Run bestOf(int rounds, const QString& program, const QStringList& args, const QString& outputFile = QString())
{
    Run best;
    for (int i = 0; i < rounds; ++i) {
        const Run run = runProcess(program, args, outputFile);
        if (best.ms < 0 || (run.ms >= 0 && run.ms < best.ms))
            best = run;
    }
    return best;
}

qint64 lineCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 lines = 0;
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 20);
        lines += block.count('\n');
    }
    return lines;
}

QString ratio(qint64 ours, qint64 theirs)
{
    if (ours < 0 || theirs <= 0)
        return QStringLiteral("-");
    return QString::number(double(ours) / double(theirs), 'f', 2) + QStringLiteral("x");
}

// A figure, or "-" for one not measured.
QString figure(qint64 value)
{
    return value < 0 ? QStringLiteral("-") : QString::number(value);
}

void printLine(const char* what, qint64 ours, const char* reference, qint64 theirs, const char* unit = "ms")
{
    std::printf("  %-44s %9s %s   %-30s %9s %s   ratio %s\n", what, qPrintable(figure(ours)), unit, reference,
                qPrintable(figure(theirs)), unit, qPrintable(ratio(ours, theirs)));
}

} // namespace

int main(int argc, char** argv)
{
    proBase::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    // The number of disks may be given: bench_commandline 1000 measures 11 million rows.
    const int disks = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : defaultDisks;
    if (disks <= 0)
        return 2;
    const QString dataFolder = QDir::tempPath() + QStringLiteral("/verdalo-bench-commandline") +
                               (disks == defaultDisks ? QString() : QStringLiteral("-%1").arg(disks)) +
                               QLatin1Char('/');
    const QString baseFolder = bench::catalogueFolder(disks, dataFolder + QStringLiteral("Base/"));
    if (baseFolder.isEmpty())
        return 1;
    const QString paths = baseFolder + QStringLiteral("paths.txt");
    const QString verdalo = QStringLiteral(VERDALO_EXECUTABLE);
    const QString rare = bench::rareWord.toLower();
    std::printf("%lld paths (%d disks) in %s\n", (long long)lineCount(paths), disks, qPrintable(dataFolder));

    // plocate: its database is built from the same paths once.
    const QString plocate = QStandardPaths::findExecutable(QStringLiteral("plocate"));
    // plocate-build lives in sbin, which a user's PATH may lack.
    QString plocateBuild = QStandardPaths::findExecutable(QStringLiteral("plocate-build"));
    if (plocateBuild.isEmpty())
        plocateBuild =
            QStandardPaths::findExecutable(QStringLiteral("plocate-build"), {"/usr/sbin", "/sbin"});
    const QString plocateDb = dataFolder + QStringLiteral("p.db");
    const bool havePlocate = !plocate.isEmpty() && !plocateBuild.isEmpty();
    if (havePlocate && !QFile::exists(plocateDb)) {
        const Run built = runProcess(plocateBuild, {"-p", "-l", "no", paths, plocateDb});
        if (built.exitCode != 0)
            std::printf("plocate-build failed (exit %d)\n", built.exitCode);
    }
    if (!havePlocate)
        std::printf("plocate is not installed: its figures are left out (bench/engine/run_commandline.sh "
                    "installs it)\n");

    std::printf("command line, whole processes:\n");
    // What starting a process of each costs, before any search: the floor under the figures below.
    const Run ourStart = bestOf(5, verdalo, {"--version"});
    const Run theirStart = havePlocate ? bestOf(5, plocate, {"--version"}) : Run();
    printLine("verdalo --version (process start)", ourStart.ms, "plocate --version", theirStart.ms);
    // The first run may also build what the search keeps; the figure is the best of three.
    const QStringList rareArgs = {"--data", dataFolder, "search", rare};
    const Run ours = bestOf(3, verdalo, rareArgs);
    const qint64 ourHits = ours.out.isEmpty() ? 0 : ours.out.count('\n') + 1;
    Run theirs;
    if (havePlocate)
        theirs = bestOf(3, plocate, {"-i", "-c", "-d", plocateDb, rare});
    std::printf("  search \"%s\": verdalo %lld lines (exit %d), plocate count %s\n", qPrintable(rare),
                (long long)ourHits, ours.exitCode, havePlocate ? theirs.out.constData() : "-");
    printLine("verdalo search (rare word)", ours.ms, "plocate -i -c", havePlocate ? theirs.ms : -1);

    const QString indexFile = baseFolder + QStringLiteral("Verdalo.index");
    const qint64 indexBytes = QFileInfo::exists(indexFile) ? QFileInfo(indexFile).size() : -1;
    const qint64 plocateBytes = havePlocate ? QFileInfo(plocateDb).size() : -1;
    if (indexBytes < 0)
        std::printf("  no derived index file (%s): the search reads the content files\n",
                    qPrintable(indexFile));
    printLine("index file size", indexBytes < 0 ? -1 : indexBytes / 1024, "plocate database",
              plocateBytes < 0 ? -1 : plocateBytes / 1024, "kB");

    const QString ourOut = dataFolder + QStringLiteral("search-e.txt");
    const QString grepOut = dataFolder + QStringLiteral("grep-e.txt");
    const Run many = runProcess(verdalo, {"--data", dataFolder, "search", "e"}, ourOut);
    const Run grep = bestOf(3, QStringLiteral("grep"), {"-i", "-F", "e", paths}, grepOut);
    std::printf("  search \"e\": verdalo %lld lines (exit %d), grep %lld lines\n",
                (long long)lineCount(ourOut), many.exitCode, (long long)lineCount(grepOut));
    printLine("verdalo search e > file", many.ms, "grep -i -F e > file", grep.ms);

    // The export of 150,000 hits of a search, as the window's File > Export does it.
    vdBase::Base base(baseFolder);
    vdEngine::Engine engine(base);
    QList<vdEngine::CsvHit> hits;
    {
        vdEngine::SearchOptions options;
        options.text = QStringLiteral("e");
        QEventLoop loop;
        vdEngine::ISearcher* searcher = engine.searcher();
        QObject::connect(searcher, &vdEngine::ISearcher::progressFromSearch,
                         [&hits](vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, const QString&) {
                             if (hits.size() < exportedHits)
                                 hits.append({disk, item});
                         });
        QObject::connect(searcher, &vdEngine::ISearcher::finishFromSearch, &loop, &QEventLoop::quit);
        searcher->setOptions(&options);
        searcher->start();
        loop.exec();
        searcher->wait();
    }
    // What a compact serialization of the in-memory index (the texts of every disk, now read)
    // would hold, beside plocate's database of the same paths.
    const vdEngine::SearchIndex::Footprint footprint = engine.searchIndex().footprint();
    printLine("in-memory index (texts of all disks)", qint64(footprint.bytes / 1024), "plocate database",
              plocateBytes < 0 ? -1 : plocateBytes / 1024, "kB");
    const QString csv = dataFolder + QStringLiteral("export.csv");
    vdEngine::CsvExporter exporter(base, csv);
    exporter.setHits(&engine, hits);
    bool written = false;
    QEventLoop loop;
    QObject::connect(&exporter, &vdEngine::CsvExporter::finishFromExport, &loop, [&](bool ok) {
        written = ok;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    exporter.start();
    loop.exec();
    exporter.wait();
    const qint64 exportMs = timer.elapsed();
    // The reference: copying the same number of lines of the paths file to a file.
    const Run head = bestOf(3, QStringLiteral("head"), {"-n", QString::number(hits.size()), paths},
                            dataFolder + QStringLiteral("head.txt"));
    std::printf("export of %lld search results: %s, %lld lines\n", (long long)hits.size(),
                written ? "written" : "FAILED", (long long)lineCount(csv));
    printLine("CSV export on its thread (goal 2000 ms)", exportMs, "head -n (same count) > file", head.ms);
    return written && ours.exitCode == 0 && many.exitCode == 0 ? 0 : 1;
}
