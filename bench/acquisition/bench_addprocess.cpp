// Adding a folder tree as a disk, as whole processes with a warm cache, beside the tools that walk
// a tree and write what they found: `find TREE -printf '%s %T@ %p\n'`, `ncdu -0 -o FILE TREE` and
// `gdu -n TREE`. For each: the best time of the rounds and the peak memory of the process (its
// largest resident set). Then `verdalo update` of the same, unchanged tree against the disk just
// added, which scans it again and compares it with what is stored.
//
//   bench_addprocess [--rounds N] [TREE]
//
// Without TREE it builds one of two hard-linked copies of /usr (about 320,000 entries on a Debian
// desktop, without copying file data) in a temporary folder and removes it afterwards.
// run_addprocess.sh installs the reference tools; a tool that is missing is said and skipped.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Run
{
    qint64 ms = -1;
    long peakKiB = 0;
    int exitCode = -1;
};

// Runs a whole process with its output to `outputFile` (or /dev/null) and its own resource use.
Run runProcess(const QString& program, const QStringList& args, const QString& outputFile = QString())
{
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString& arg : args)
        storage.push_back(QFile::encodeName(arg));
    std::vector<char*> argv;
    for (QByteArray& arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = QFile::encodeName(outputFile.isEmpty() ? QStringLiteral("/dev/null") : outputFile);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.ms = timer.elapsed();
    run.peakKiB = usage.ru_maxrss;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The best time of `rounds` runs, with the largest peak seen; `before` runs ahead of each (not
// timed), so every round starts from the same state.
template <class Before>
Run bestOf(int rounds, const QString& program, const std::function<QStringList(int)>& args,
           const QString& outputFile, Before before)
{
    Run best;
    for (int i = 0; i < rounds; ++i) {
        before(i);
        const Run run = runProcess(program, args(i), outputFile);
        if (run.ms < 0 || run.exitCode != 0)
            return run;
        if (best.ms < 0 || run.ms < best.ms)
            best.ms = run.ms;
        best.peakKiB = std::max(best.peakKiB, run.peakKiB);
        best.exitCode = run.exitCode;
    }
    return best;
}

// The kernel counts a child's peak from before its exec too, so no child is seen below the bench's
// own size: a peak at that floor means "at most this".
long floorKiB = 0;

void printRow(const char* what, const Run& run, qint64 referenceMs, long referenceKiB)
{
    if (run.ms < 0 || run.exitCode != 0) {
        std::printf("%-34s failed (exit %d)\n", what, run.exitCode);
        return;
    }
    std::printf("%-34s %8lld ms %s%7.1f MB", what, static_cast<long long>(run.ms),
                run.peakKiB <= floorKiB ? "<=" : "  ", run.peakKiB / 1024.0);
    if (referenceMs > 0)
        std::printf("   %5.2fx time", double(run.ms) / double(referenceMs));
    if (referenceKiB > 0)
        std::printf("  %5.2fx memory", double(run.peakKiB) / double(referenceKiB));
    std::printf("\n");
}

qint64 lineCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 lines = 0;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 20);
        lines += chunk.count('\n');
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rounds = 3;
    const qsizetype roundsAt = args.indexOf(QStringLiteral("--rounds"));
    if (roundsAt >= 0 && roundsAt + 1 < args.size()) {
        rounds = std::max(1, args.at(roundsAt + 1).toInt());
        args.remove(roundsAt, 2);
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    QString tree = args.value(0);
    if (tree.isEmpty()) {
        tree = work.filePath(QStringLiteral("tree"));
        QDir().mkpath(tree);
        for (const char* copy : {"u1", "u2"}) {
            const Run made =
                runProcess(QStringLiteral("/bin/cp"), {"-al", "/usr", tree + QLatin1Char('/') + copy});
            if (made.exitCode != 0) {
                std::fprintf(stderr, "cannot build the tree with cp -al /usr\n");
                return 1;
            }
        }
    }
    const QString verdalo = QStringLiteral(VERDALO_EXECUTABLE);
    const QString listing = work.filePath(QStringLiteral("find.txt"));
    const QString ncduOut = work.filePath(QStringLiteral("ncdu.out"));
    const QString data = work.filePath(QStringLiteral("data"));
    auto nothing = [](int) {};
    auto fixed = [](const QStringList& list) { return [list](int) { return list; }; };

    // Warm the cache, and count the entries.
    runProcess(QStringLiteral("/usr/bin/find"), {tree, "-printf", "%s %T@ %p\n"}, listing);
    std::printf("tree %s: %lld entries; best of %d rounds, warm cache\n", qPrintable(tree),
                static_cast<long long>(lineCount(listing)), rounds);

    const Run find = bestOf(rounds, QStringLiteral("/usr/bin/find"), fixed({tree, "-printf", "%s %T@ %p\n"}),
                            listing, nothing);
    const QString ncdu = QStandardPaths::findExecutable(QStringLiteral("ncdu"));
    const QString gdu = QStandardPaths::findExecutable(QStringLiteral("gdu"));
    Run ncduRun;
    if (!ncdu.isEmpty())
        ncduRun = bestOf(rounds, ncdu, fixed({"-0", "-o", ncduOut, tree}), QString(), nothing);
    Run gduRun;
    if (!gdu.isEmpty())
        gduRun = bestOf(rounds, gdu, fixed({"-n", "-p", tree}), QString(), nothing);

    // Each add into an empty data folder, so every round writes the same.
    auto freshData = [&data](int) {
        QDir(data).removeRecursively();
        QDir().mkpath(data + QStringLiteral("/Base"));
    };
    const Run add = bestOf(rounds, verdalo, fixed({"--data", data, "add", tree, "--name", "bench"}),
                           QString(), freshData);
    const Run update = bestOf(rounds, verdalo, fixed({"--data", data, "update", "bench", tree, "--dry-run"}),
                              QString(), nothing);

    struct rusage self = {};
    getrusage(RUSAGE_SELF, &self);
    floorKiB = self.ru_maxrss;
    const qint64 ncduMs = ncduRun.exitCode == 0 ? ncduRun.ms : -1;
    const long ncduKiB = ncduRun.exitCode == 0 ? ncduRun.peakKiB : 0;
    std::printf("\n%-34s %11s %11s   against ncdu\n", "", "time", "peak");
    printRow("find -printf", find, ncduMs, ncduKiB);
    if (ncdu.isEmpty())
        std::printf("%-34s not installed\n", "ncdu -0 -o");
    else
        printRow("ncdu -0 -o", ncduRun, ncduMs, ncduKiB);
    if (gdu.isEmpty())
        std::printf("%-34s not installed\n", "gdu -n");
    else
        printRow("gdu -n", gduRun, ncduMs, ncduKiB);
    printRow("verdalo add", add, ncduMs, ncduKiB);
    printRow("verdalo update --dry-run (same)", update, ncduMs, ncduKiB);
    if (add.exitCode == 0 && update.exitCode == 0)
        std::printf("\nupdate of the unchanged tree: %.2fx the add; its peak %.2fx the add's\n",
                    double(update.ms) / double(add.ms), double(update.peakKiB) / double(add.peakKiB));
    return 0;
}
