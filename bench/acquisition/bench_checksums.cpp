// Reads every file of one tree for its checksum as a scan with checksums does (the checksum pass,
// in the walk's order, with the scan's choice of readers), and times it beside `xxhsum -H2` over
// the same files in the same run: with a warm page cache, then cold, after
// `echo 3 > /proc/sys/vm/drop_caches` where that is allowed, else after each file's pages were
// given back with POSIX_FADV_DONTNEED (which any user may ask for his own files). Prints both
// throughputs and their ratio; also the pass with one reader, with other block sizes, and cold
// without giving its pages back, so that what each choice costs is seen.
//
//   bench_checksums [--rounds N] [--readers N] [TREE]
//
// Without TREE it writes a tree of 864 MiB (large, medium and small files of varied bytes) in
// a temporary folder and removes it afterwards. --readers sets the pass's readers instead of the
// scanner's choice for the tree's volume.

#include "acquisition/CFolderScaner.h"
#include "acquisition/ChecksumPass.h"
#include "platform/LinuxFileSystem.h"
#include "platform/NativeName.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

struct FileKind
{
    const char* folder;
    int files;
    qint64 size;
};
// 8 x 64 MiB, 256 x 1 MiB + 7, 4096 x 24 KiB: 864 MiB in 4,360 files.
const FileKind kinds[] = {
    {"large", 8, 64 << 20}, {"medium/part", 256, (1 << 20) + 7}, {"small/a/b", 4096, 24 << 10}};

bool buildTree(const QString& root)
{
    QByteArray block(1 << 20, Qt::Uninitialized);
    quint64 state = 88172645463325252ULL;
    for (char& c : block) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        c = char(state);
    }
    int serial = 0;
    for (const FileKind& kind : kinds) {
        const QString folder = root + QLatin1Char('/') + QLatin1String(kind.folder);
        if (!QDir().mkpath(folder))
            return false;
        for (int i = 0; i < kind.files; ++i) {
            QFile file(folder + QStringLiteral("/f%1.bin").arg(i));
            if (!file.open(QIODevice::WriteOnly))
                return false;
            // Each file its own bytes: the first of every block carries the file's number.
            block[0] = char(++serial);
            for (qint64 left = kind.size; left > 0;) {
                const qint64 n = std::min<qint64>(left, block.size());
                if (file.write(block.constData(), n) != n)
                    return false;
                left -= n;
            }
        }
    }
    ::sync();
    return true;
}

// The tree as the scan walks it: folders breadth first, each folder's files in name order.
struct Walk
{
    struct Folder
    {
        qint32 parent;
        QByteArray name;
    };
    std::vector<Folder> folders;
    std::vector<ChecksumPass::File> files;
    QStringList paths; // relative, for xxhsum
    qint64 bytes = 0;
};

Walk walk(const QByteArray& root)
{
    Walk w;
    vdPlatform::LinuxFileSystem* fs = vdPlatform::LinuxFileSystem::instance();
    std::vector<std::pair<qint32, QByteArray>> queue{{-1, QByteArray()}};
    for (size_t next = 0; next < queue.size(); ++next) {
        const auto [id, relative] = queue[next];
        QList<vdPlatform::FolderEntry> entries;
        fs->readFolder(root + relative, &entries);
        for (const vdPlatform::FolderEntry& entry : entries) {
            if (entry.isFolder) {
                w.folders.push_back({id, entry.nativeName});
                queue.emplace_back(qint32(w.folders.size()) - 1, relative + entry.nativeName + '/');
                continue;
            }
            ChecksumPass::File file;
            file.id = qint32(w.files.size());
            file.folder = id;
            file.size = entry.size;
            file.hasModified = entry.hasModified;
            file.modified = entry.modified;
            file.name = entry.nativeName;
            w.files.push_back(file);
            w.paths << vdPlatform::NativeName::fromNative(relative + entry.nativeName);
            w.bytes += entry.size;
        }
    }
    return w;
}

struct PassRun
{
    double seconds = -1;
    int checksums = 0;
};

PassRun runPass(const QByteArray& root, const Walk& w, int readers, qint64 block, bool drop)
{
    const std::atomic_bool cancel{false};
    ChecksumPass pass(vdPlatform::LinuxFileSystem::instance(), root, cancel);
    for (const Walk::Folder& folder : w.folders)
        pass.addFolder(folder.parent, folder.name);
    for (const ChecksumPass::File& file : w.files)
        pass.addFile(file);
    pass.setReaderCount(readers);
    pass.setLargestBlock(block);
    pass.setDropReadPages(drop);
    QElapsedTimer timer;
    timer.start();
    PassRun run;
    if (!pass.run())
        return run;
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.checksums = pass.checksumCount();
    return run;
}

double runXxhsum(const QString& root, const QStringList& paths)
{
    QProcess tool;
    tool.setWorkingDirectory(root);
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    tool.start(QStringLiteral("xxhsum"), QStringList{QStringLiteral("-H2")} + paths);
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// Empties the page cache of the tree: all of it where the system allows, else file by file.
bool systemWideDrop = false;
void makeCold(const QString& root, const QStringList& paths)
{
    ::sync();
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2 && drop.flush()) {
        systemWideDrop = true;
        return;
    }
    for (const QString& path : paths) {
        const int fd =
            ::open(QFile::encodeName(root + QLatin1Char('/') + path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// The best of the rounds: on a shared machine the others measure the neighbours.
double best(const std::vector<double>& values)
{
    double b = -1;
    for (double v : values)
        if (v > 0 && (b < 0 || v < b))
            b = v;
    return b;
}

void printRow(const char* what, double seconds, qint64 bytes, double reference)
{
    if (seconds <= 0) {
        std::printf("%-44s %9s\n", what, "n/a");
        return;
    }
    const double rate = bytes / seconds / (1 << 20);
    if (reference > 0)
        std::printf("%-44s %8.3f s %9.0f MiB/s %7.2f\n", what, seconds, rate,
                    rate / (bytes / reference / (1 << 20)));
    else
        std::printf("%-44s %8.3f s %9.0f MiB/s\n", what, seconds, rate);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    auto takeCount = [&args](const QString& name, int fallback) {
        const qsizetype at = args.indexOf(name);
        if (at < 0 || at + 1 >= args.size())
            return fallback;
        const int count = std::max(1, args.at(at + 1).toInt());
        args.remove(at, 2);
        return count;
    };
    const int rounds = takeCount(QStringLiteral("--rounds"), 5);
    int readers = takeCount(QStringLiteral("--readers"), 0);
    if (QStandardPaths::findExecutable(QStringLiteral("xxhsum")).isEmpty()) {
        std::fprintf(stderr, "xxhsum (Debian's xxhash) is needed\n");
        return 1;
    }
    QTemporaryDir temporary;
    QString tree;
    if (!args.isEmpty()) {
        tree = QDir(args.first()).absolutePath();
    } else {
        tree = temporary.path() + QStringLiteral("/tree");
        std::printf("writing a tree of 864 MiB in %s ...\n", qPrintable(tree));
        std::fflush(stdout);
        if (!buildTree(tree)) {
            std::fprintf(stderr, "cannot write the tree\n");
            return 1;
        }
    }
    const QByteArray root = vdPlatform::NativeName::toNative(tree) + '/';
    if (readers == 0)
        readers = CFolderScaner::readersFor(vdPlatform::LinuxFileSystem::instance()->volumeType(tree));
    const Walk w = walk(root);
    const qint64 largest = vdPlatform::ChecksumReader::largestBlock;

    // Warm: everything read once, then alternating rounds; the best of each.
    runXxhsum(tree, w.paths);
    runPass(root, w, readers, largest, true);
    std::vector<double> warmTool, warmPass, warmOne, warm256k, warm4m;
    int checksums = 0;
    for (int r = 0; r < rounds; ++r) {
        warmTool.push_back(runXxhsum(tree, w.paths));
        const PassRun pass = runPass(root, w, readers, largest, true);
        warmPass.push_back(pass.seconds);
        checksums = pass.checksums;
        warmOne.push_back(runPass(root, w, 1, largest, true).seconds);
        warm256k.push_back(runPass(root, w, readers, 256 << 10, true).seconds);
        warm4m.push_back(runPass(root, w, readers, 4 << 20, true).seconds);
    }
    // Cold: the cache emptied before each run.
    std::vector<double> coldTool, coldPass, coldOne, coldKeep;
    const int coldRounds = std::max(1, rounds / 2);
    for (int r = 0; r < coldRounds; ++r) {
        makeCold(tree, w.paths);
        coldTool.push_back(runXxhsum(tree, w.paths));
        makeCold(tree, w.paths);
        coldPass.push_back(runPass(root, w, readers, largest, true).seconds);
        makeCold(tree, w.paths);
        coldOne.push_back(runPass(root, w, 1, largest, true).seconds);
        makeCold(tree, w.paths);
        coldKeep.push_back(runPass(root, w, readers, largest, false).seconds);
    }
    makeCold(tree, w.paths);

    const double tool = best(warmTool);
    const double pass = best(warmPass);
    const double toolCold = best(coldTool);
    const double passCold = best(coldPass);
    std::printf("tree: %s, %lld files, %.0f MiB; %d of them given a checksum\n", qPrintable(tree),
                static_cast<long long>(w.files.size()), w.bytes / double(1 << 20), checksums);
    std::printf("pass: %d reader%s (the scanner's choice for this volume unless --readers), %d core%s; "
                "best of %d warm and %d cold rounds\n",
                readers, readers == 1 ? "" : "s", QThread::idealThreadCount(),
                QThread::idealThreadCount() == 1 ? "" : "s", rounds, coldRounds);
    std::printf("cold: %s\n", systemWideDrop ? "after echo 3 > /proc/sys/vm/drop_caches"
                                             : "drop_caches not allowed: each file's pages given back with "
                                               "POSIX_FADV_DONTNEED");
    std::printf("%-44s %10s %15s %7s\n", "", "time", "throughput", "/ xxhsum");
    printRow("warm: xxhsum -H2", tool, w.bytes, tool);
    printRow("warm: checksum pass", pass, w.bytes, tool);
    printRow("warm: checksum pass, 1 reader", best(warmOne), w.bytes, tool);
    printRow("warm: checksum pass, 256 KiB blocks", best(warm256k), w.bytes, tool);
    printRow("warm: checksum pass, 4 MiB blocks", best(warm4m), w.bytes, tool);
    printRow("cold: xxhsum -H2", toolCold, w.bytes, toolCold);
    printRow("cold: checksum pass", passCold, w.bytes, toolCold);
    printRow("cold: checksum pass, 1 reader", best(coldOne), w.bytes, toolCold);
    printRow("cold: checksum pass, pages kept in the cache", best(coldKeep), w.bytes, toolCold);
    std::printf("checksum pass / xxhsum throughput: warm %.2f, cold %.2f (target: at least 0.9)\n",
                tool / pass, toolCold / passCold);
    return 0;
}
