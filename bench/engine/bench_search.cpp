// A search for a rare word over the benchmark catalogue (100 disks, 1.1 million rows), beside
// grep -c -i -F over a text file of the same file names.
#include "BenchCatalogue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

int main(int argc, char** argv)
{
    // As the program's start-up does: local dates without re-reading the zone file each time.
    proBase::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    const QString folder = bench::catalogueFolder();
    if (folder.isEmpty())
        return 1;
    vdBase::Base base(folder);
    vdEngine::Engine engine(base);

    int hits = 0;
    QObject::connect(engine.searcher(), &vdEngine::ISearcher::progressFromSearch,
                     [&hits](vdEngine::IDiskItem*, vdEngine::IViewItem*, const QString&) { ++hits; });
    vdEngine::SearchOptions options;
    options.text = bench::rareWord.toLower();
    QEventLoop loop;
    QObject::connect(engine.searcher(), &vdEngine::ISearcher::finishFromSearch, &loop, &QEventLoop::quit);

    QElapsedTimer timer;
    timer.start();
    engine.searcher()->setOptions(&options);
    engine.searcher()->start();
    loop.exec();
    const qint64 searchMs = timer.elapsed();

    timer.restart();
    QProcess grep;
    grep.start("grep", {"-c", "-i", "-F", options.text, folder + "names.txt"});
    grep.waitForFinished(-1);
    const qint64 grepMs = timer.elapsed();
    const QString grepCount = QString::fromLatin1(grep.readAllStandardOutput()).trimmed();

    std::printf("search for \"%s\" over %d disks, %d rows: %lld ms, %d hits\n", qPrintable(options.text),
                bench::diskCount, bench::diskCount * (bench::filesPerDisk + bench::foldersPerDisk), searchMs,
                hits);
    std::printf("grep -c -i -F over %d names:        %lld ms, %s lines\n",
                bench::diskCount * bench::filesPerDisk, grepMs, qPrintable(grepCount));
    return 0;
}
