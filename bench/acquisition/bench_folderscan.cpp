// Scans a large folder tree into the engine's disk saver and prints entries per second beside
// `find TREE -printf '%s %T@ %p\n' > /dev/null` on the same tree, both with a warm cache.
//
//   bench_folderscan [--distinct-times] [TREE]
//
// Without TREE it builds a tree of 250,550 entries (550 folders, 250,000 files) in a temporary
// folder and removes it afterwards. Files made within the same second share their times, as the
// files of a copied or burnt tree do; --distinct-times gives every built file a modification time
// of its own, the worst case for turning times into local dates.

#include "acquisition/CFolderScaner.h"
#include "engine/DiskSaver.h"
#include "storage/DateText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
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

double timeFind(const QString& tree)
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    find.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    find.start(QStringLiteral("find"), {tree, QStringLiteral("-printf"), QStringLiteral("%s %T@ %p\\n")});
    find.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

double timeScan(const QString& tree, qint64* entries)
{
    vdEngine::DiskSaver saver;
    QElapsedTimer timer;
    timer.start();
    CFolderScaner scanner(&saver, tree);
    scanner.start();
    scanner.wait();
    const double seconds = timer.nsecsElapsed() / 1e9;
    *entries = qint64(scanner.foldersFound()) + scanner.filesFound();
    return seconds;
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

    // Warm the cache with both readers, then take the best of three alternating runs each.
    qint64 entries = 0;
    timeFind(tree);
    timeScan(tree, &entries);
    double bestFind = 1e30;
    double bestScan = 1e30;
    for (int round = 0; round < 3; ++round) {
        bestFind = std::min(bestFind, timeFind(tree));
        bestScan = std::min(bestScan, timeScan(tree, &entries));
    }

    std::printf("tree: %s, %lld entries below the root\n", qPrintable(tree), static_cast<long long>(entries));
    std::printf("CFolderScaner into DiskSaver: %8.3f s  %10.0f entries/s\n", bestScan, entries / bestScan);
    std::printf("find -printf '%%s %%T@ %%p\\n':  %8.3f s  %10.0f entries/s\n", bestFind,
                (entries + 1) / bestFind);
    std::printf("scan time / find time: %.2f (target: at most 1.5)\n", bestScan / bestFind);
    return 0;
}
