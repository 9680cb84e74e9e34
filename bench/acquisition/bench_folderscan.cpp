// Adds one folder tree as a disk the way the new disk dialog does (scan into the engine's saver,
// which writes the content file as the scan runs, then Save: applyScan, the disk writer's run, and
// addDisk, which adds the catalogue row and puts the file in place), then updates it from the
// same tree (scan, comparison and write timed apart), and
// prints the scan, the save and both together beside `find TREE -printf '%s %T@ %p\n'` and
// `ncdu -0 -o FILE TREE` on the same tree, all with a warm cache, plus the heap the scan holds
// until it is saved, per entry. run_folderscan.sh installs ncdu and runs it.
//
//   bench_folderscan [--distinct-times] [--rounds N] [--readers N] [TREE]
//
// Without TREE it builds a tree of 250,550 entries (550 folders, 250,000 files) in a temporary
// folder and removes it afterwards. Files made within the same second share their times, as the
// files of a copied or burnt tree do; --distinct-times gives every built file a modification time
// of its own, the worst case for turning times into local dates. --readers sets the threads that
// read folder listings (the scanner's own included) instead of the scanner's choice for the tree's
// volume.

#include "acquisition/CFolderScaner.h"
#include "engine/Engine.h"
#include "engine/IDiskItem.h"
#include "engine/IDiskSaver.h"
#include "engine/IDiskWriter.h"
#include "storage/Base.h"
#include "storage/DateText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int topFolders = 50;
const int subFolders = 10;
const int filesPerLeaf = 500;

bool buildTree(const QString& root, bool distinctTimes)
{
    qint64 stamp = 1000000000;
    for (int top = 0; top < topFolders; ++top) {
        for (int sub = 0; sub < subFolders; ++sub) {
            const QString leaf = QStringLiteral("%1/project-%2/module_%3").arg(root).arg(top).arg(sub);
            if (!QDir().mkpath(leaf))
                return false;
            const QByteArray base = QFile::encodeName(leaf) + '/';
            for (int file = 0; file < filesPerLeaf; ++file) {
                const QByteArray name = base + "source_file_" + QByteArray::number(file * 7919 % 100000) +
                                        "_" + QByteArray::number(file) + (file % 3 ? ".cpp" : ".h");
                const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
                if (fd < 0)
                    return false;
                // Varied sizes without data blocks, so that the tree builds in seconds.
                int sized = ::ftruncate(fd, off_t(file) * 7919 % 300000);
                if (distinctTimes) {
                    const timespec times[2] = {{++stamp, 0}, {stamp, 0}};
                    sized |= ::futimens(fd, times);
                }
                ::close(fd);
                if (sized != 0)
                    return false;
            }
        }
    }
    return true;
}

// Seconds a reference tool takes on the tree, or -1 when it cannot be run.
double timeTool(const QString& program, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return -1;
    QProcess tool;
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    tool.start(program, arguments);
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// Bytes the allocator hands out, every arena counted.
qint64 heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

struct Round
{
    double scan = 0;
    double save = 0;
    qint64 entries = 0;
    qint64 heldBytes = 0; // heap the scanned tree holds until it is saved
    bool saved = false;
    int readers = 1;
};

// One disk added to a new catalogue: scan, then Save. The catalogue goes away with the round, so
// that no round pays for the memory of the one before.
Round addDisk(const QString& catalogue, const QString& tree, int readers)
{
    Round round;
    QDir(catalogue).removeRecursively();
    QDir().mkpath(catalogue);
    vdBase::Base base(catalogue);
    vdEngine::Engine engine(base);
    ::malloc_trim(0);
    const qint64 heapBefore = heapInUse();
    vdEngine::IDiskItem* disk = engine.createDisk();
    // As the program adds a disk: the scan writes its rows as it runs.
    vdEngine::IDiskSaver* saver = engine.createStreamingSaver();
    QElapsedTimer timer;
    timer.start();
    CFolderScaner scanner(saver, tree);
    if (readers > 0)
        scanner.setReaderCount(readers);
    round.readers = scanner.readerCount();
    scanner.start();
    scanner.wait();
    round.scan = timer.nsecsElapsed() / 1e9;
    round.entries = qint64(scanner.foldersFound()) + scanner.filesFound();
    round.heldBytes = heapInUse() - heapBefore;

    timer.restart();
    disk->setName(QStringLiteral("bench disk"));
    engine.applyScan(disk, &saver);
    std::unique_ptr<vdEngine::IDiskWriter> writer(engine.createDiskWriter(disk));
    writer->start();
    writer->wait();
    round.saved = writer->isWritten() && engine.addRootDisk(disk) >= 0;
    round.save = timer.nsecsElapsed() / 1e9;
    return round;
}

struct UpdateRound
{
    double scan = 0;
    double compare = 0;
    double write = 0;
    bool updated = false;
};

// The disk added by addDisk scanned again from the same, unchanged tree, compared with what is
// stored, and written in its place, each step timed, as the update dialog does them.
UpdateRound updateDisk(const QString& catalogue, const QString& tree, int readers)
{
    UpdateRound round;
    vdBase::Base base(catalogue);
    vdEngine::Engine engine(base);
    std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(engine.rootDiskIterator());
    disks->first();
    if (!disks->isValid())
        return round;
    vdEngine::IDiskItem* disk = disks->current();
    vdEngine::IDiskSaver* saver = engine.createStreamingSaver();
    QElapsedTimer timer;
    timer.start();
    // As the update does: the stored side is read while the scan runs.
    engine.prepareComparison(disk, saver);
    CFolderScaner scanner(saver, tree);
    if (readers > 0)
        scanner.setReaderCount(readers);
    scanner.start();
    scanner.wait();
    round.scan = timer.nsecsElapsed() / 1e9;
    timer.restart();
    const vdEngine::DiskDifferences differences = engine.scanComparison(disk, saver)();
    round.compare = timer.nsecsElapsed() / 1e9;
    timer.restart();
    round.updated = differences.isEmpty() && engine.updateDisk(disk, &saver, disk->note(), tree);
    round.write = timer.nsecsElapsed() / 1e9;
    delete saver;
    return round;
}

void printRow(const char* what, double seconds, double findSeconds, qint64 entries)
{
    if (seconds < 0) {
        std::printf("%-34s %9s\n", what, "n/a");
        return;
    }
    std::printf("%-34s %8.3f s %11.0f %9.2f\n", what, seconds, entries / seconds, seconds / findSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    // As the program does at start-up.
    proBase::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    QStringList args = app.arguments().mid(1);
    const bool distinctTimes = args.removeAll(QStringLiteral("--distinct-times")) > 0;
    // "--name N" taken out of the arguments: N, at least 1, or `fallback` without the option.
    auto takeCount = [&args](const QString& name, int fallback) {
        const qsizetype at = args.indexOf(name);
        if (at < 0 || at + 1 >= args.size())
            return fallback;
        const int count = std::max(1, args.at(at + 1).toInt());
        args.remove(at, 2);
        return count;
    };
    const int rounds = takeCount(QStringLiteral("--rounds"), 3);
    const int readers = takeCount(QStringLiteral("--readers"), 0); // 0: the scanner's choice
    QString tree;
    if (!args.isEmpty()) {
        tree = QDir(args.first()).absolutePath();
    } else {
        tree = temporary.path() + QStringLiteral("/tree");
        std::printf("building a tree of %d entries in %s ...\n",
                    topFolders + topFolders * subFolders * (1 + filesPerLeaf), qPrintable(tree));
        std::fflush(stdout);
        if (!buildTree(tree, distinctTimes)) {
            std::fprintf(stderr, "cannot build the tree\n");
            return 1;
        }
    }

    const QString catalogue = temporary.path() + QStringLiteral("/catalogue/");

    const QStringList findArguments{tree, QStringLiteral("-printf"), QStringLiteral("%s %T@ %p\\n")};
    const QString ncduOut = temporary.path() + QStringLiteral("/ncdu.json");
    const QStringList ncduArguments{QStringLiteral("-0"), QStringLiteral("-o"), ncduOut, tree};

    // Warm the cache with every reader, then take the best of alternating rounds.
    timeTool(QStringLiteral("find"), findArguments);
    timeTool(QStringLiteral("ncdu"), ncduArguments);
    Round best = addDisk(catalogue, tree, readers);
    if (!best.saved) {
        std::fprintf(stderr, "the engine refused the disk\n");
        return 1;
    }
    double bestFind = 1e30;
    double bestNcdu = 1e30;
    double bestTotal = best.scan + best.save;
    for (int round = 1; round <= rounds; ++round) {
        bestFind = std::min(bestFind, timeTool(QStringLiteral("find"), findArguments));
        const double ncdu = timeTool(QStringLiteral("ncdu"), ncduArguments);
        bestNcdu = ncdu < 0 ? -1 : std::min(bestNcdu, ncdu);
        const Round next = addDisk(catalogue, tree, readers);
        if (!next.saved) {
            std::fprintf(stderr, "the engine refused the disk\n");
            return 1;
        }
        best.scan = std::min(best.scan, next.scan);
        best.save = std::min(best.save, next.save);
        best.heldBytes = std::min(best.heldBytes, next.heldBytes);
        bestTotal = std::min(bestTotal, next.scan + next.save);
    }
    UpdateRound update;
    double bestUpdate = 1e30;
    for (int round = 1; round <= rounds; ++round) {
        const UpdateRound next = updateDisk(catalogue, tree, readers);
        if (!next.updated) {
            std::fprintf(stderr, "the unchanged tree did not update\n");
            return 1;
        }
        if (round == 1 || next.scan + next.compare + next.write < bestUpdate) {
            update = next;
            bestUpdate = next.scan + next.compare + next.write;
        }
    }

    const qint64 entries = best.entries;
    std::printf("tree: %s, %lld entries below the root, best of %d warm rounds\n", qPrintable(tree),
                static_cast<long long>(entries), rounds);
    std::printf("folder listings read by %d thread%s (the scanner's own included), %d core%s\n", best.readers,
                best.readers == 1 ? "" : "s", QThread::idealThreadCount(),
                QThread::idealThreadCount() == 1 ? "" : "s");
    std::printf("%-34s %10s %11s %9s\n", "", "time", "entries/s", "/ find");
    printRow("find -printf '%s %T@ %p\\n'", bestFind, bestFind, entries);
    printRow("ncdu -0 -o", bestNcdu, bestFind, entries);
    printRow("scan (CFolderScaner)", best.scan, bestFind, entries);
    printRow("save (applyScan, writer, addDisk)", best.save, bestFind, entries);
    printRow("scan + save", bestTotal, bestFind, entries);
    printRow("update, unchanged: scan", update.scan, bestFind, entries);
    printRow("update, unchanged: compare", update.compare, bestFind, entries);
    printRow("update, unchanged: write", update.write, bestFind, entries);
    printRow("update, unchanged: all", bestUpdate, bestFind, entries);
    std::printf("update / (scan + save): %.2f (target: at most 1.2)\n", bestUpdate / bestTotal);
    std::printf("heap held by the scan until Save: %.0f bytes per entry (its rows are in its file)\n",
                double(best.heldBytes) / double(std::max<qint64>(entries, 1)));
    std::printf("targets: scan / find at most 1.0, (scan + save) / find at most 1.5\n");
    return 0;
}
