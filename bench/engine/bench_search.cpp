// A search for a rare word over the benchmark catalogue (100 disks, 1.1 million rows; with
// --large 1,000 disks, 11 million rows): walking every content file, the index's first (cold)
// search including reading the texts, its warm search, and beside them grep -c -i -F over a text
// file of the same file names, with the index's memory per million rows.
#include "BenchCatalogue.h"

#include "engine/Searcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <algorithm>
#include <cstring>

namespace {

// One search on a fresh or warm engine: the time in ms; the hits through `hits`.
qint64 timedSearch(vdEngine::Engine& engine, const vdEngine::SearchOptions& options, bool indexed, int* hits)
{
    auto* searcher = static_cast<vdEngine::Searcher*>(engine.searcher());
    searcher->setIndexed(indexed);
    *hits = 0;
    QEventLoop loop;
    const QMetaObject::Connection found =
        QObject::connect(searcher, &vdEngine::ISearcher::progressFromSearch,
                         [hits](vdEngine::IDiskItem*, vdEngine::IViewItem*, const QString&) { ++*hits; });
    const QMetaObject::Connection finished =
        QObject::connect(searcher, &vdEngine::ISearcher::finishFromSearch, &loop, &QEventLoop::quit);
    vdEngine::SearchOptions copy = options;
    QElapsedTimer timer;
    timer.start();
    searcher->setOptions(&copy);
    searcher->start();
    loop.exec();
    const qint64 ms = timer.elapsed();
    QObject::disconnect(found);
    QObject::disconnect(finished);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    // As the program's start-up does: local dates without re-reading the zone file each time.
    proBase::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    const bool large = argc > 1 && std::strcmp(argv[1], "--large") == 0;
    const int disks = large ? bench::diskCount * 10 : bench::diskCount;
    const QString folder = bench::catalogueFolder(disks);
    if (folder.isEmpty())
        return 1;
    vdBase::Base base(folder);
    vdEngine::SearchOptions options;
    options.text = bench::rareWord.toLower();

    int walkHits = 0;
    qint64 walkMs = 0;
    {
        vdEngine::Engine engine(base);
        walkMs = timedSearch(engine, options, false, &walkHits);
    }
    vdEngine::Engine engine(base);
    int coldHits = 0;
    const qint64 coldMs = timedSearch(engine, options, true, &coldHits);
    // The best of five warm searches, as grep's time is its only run over a file in the page cache.
    int warmHits = 0;
    qint64 warmMs = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 5; ++run)
        warmMs = std::min(warmMs, timedSearch(engine, options, true, &warmHits));
    const vdEngine::SearchIndex::Footprint index = engine.searchIndex().footprint();

    QElapsedTimer timer;
    timer.start();
    QProcess grep;
    grep.start("grep", {"-c", "-i", "-F", options.text, folder + "names.txt"});
    grep.waitForFinished(-1);
    const qint64 grepMs = timer.elapsed();
    const QString grepCount = QString::fromLatin1(grep.readAllStandardOutput()).trimmed();

    const int rows = disks * (bench::filesPerDisk + bench::foldersPerDisk);
    std::printf("search for \"%s\" over %d disks, %d rows\n", qPrintable(options.text), disks, rows);
    std::printf("  walk of the content files:      %6lld ms, %d hits\n", (long long)walkMs, walkHits);
    std::printf("  index, cold (reads the texts):  %6lld ms, %d hits\n", (long long)coldMs, coldHits);
    std::printf("  index, warm (best of 5):        %6lld ms, %d hits\n", (long long)warmMs, warmHits);
    std::printf("  grep -c -i -F over %d names: %6lld ms, %s lines\n", disks * bench::filesPerDisk,
                (long long)grepMs, qPrintable(grepCount));
    std::printf("  index memory: %.1f MB for %zu rows of %zu disks, %.1f MB per million rows\n",
                double(index.bytes) / 1e6, index.rows, index.disks,
                index.rows ? double(index.bytes) / 1e6 / (double(index.rows) / 1e6) : 0.0);
    return 0;
}
