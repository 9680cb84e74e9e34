// A scan that looks inside archives, timed beside the shell's way of doing the same in the same
// run: `find` over the tree listing every archive with `bsdtar -tf` (libarchive-tools), on a
// generated tree of 1,000 zips, 100 7z and 100 tar.gz archives with 24 entries each, spread over
// 40 folders. Both warm; the best of the rounds. Prints both times, the entries found and the ratio
// (the target is at most 1.2).
//
//   bench_archives [--rounds N]

#include "acquisition/CFolderScaner.h"
#include "engine/DiskSaver.h"
#include "engine/Engine.h"
#include "engine/IDiskSaver.h"
#include "storage/Base.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// One archive format of the tree. The bsdtar options must end with the one that takes the file
// name, since buildTree() puts the archive's path right after them.
struct Kind
{
    const char* ending;
    QStringList bsdtarArgs;
    int count;
};

// Waits without a time limit; a program that cannot start, crashes or exits with a code other than
// 0 gives false, and `out` is then left as it was.
bool run(const QString& folder, const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// Packs one archive per kind from the same source files and then copies it, so bsdtar runs once
// per kind and not once per archive.
bool buildTree(const QString& work, const QString& tree, const std::vector<Kind>& kinds)
{
    const QString source = work + QStringLiteral("/source");
    // The remainder deals the files over sub0 to sub2, eight each. Sizes grow from 1,000 to 1,000
    // + 23 * 37 = 1,851 bytes, and each file is filled with one letter, from a to x.
    for (int i = 0; i < 24; ++i) {
        const QString path = source + QStringLiteral("/sub%1/file%2.txt").arg(i % 3).arg(i);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(1000 + i * 37, char('a' + i))) < 0)
            return false;
    }
    // Runs on across the kinds, so numbers do not repeat and the folders fill in turn: after 1,000
    // zips the first 7z is archive1000, in folder0 (1000 % 40).
    int serial = 0;
    for (const Kind& kind : kinds) {
        const QString made = work + QStringLiteral("/one") + QLatin1String(kind.ending);
        if (!run(source, QStringLiteral("bsdtar"),
                 kind.bsdtarArgs + QStringList{made, "sub0", "sub1", "sub2"}))
            return false;
        for (int i = 0; i < kind.count; ++i, ++serial) {
            const QString folder = tree + QStringLiteral("/folder%1").arg(serial % 40);
            QDir().mkpath(folder);
            if (!QFile::copy(made,
                             folder + QStringLiteral("/archive%1").arg(serial) + QLatin1String(kind.ending)))
                return false;
        }
    }
    return true;
}

struct ScanRound
{
    double seconds = 0;
    qint64 entries = 0;
    qint64 archiveEntries = 0;
};

// Scans into an emptied catalogue, so a round finds nothing left by the one before.
ScanRound scan(const QString& catalogue, const QString& tree)
{
    QDir(catalogue).removeRecursively();
    QDir().mkpath(catalogue);
    vdBase::Base base(catalogue);
    vdEngine::Engine engine(base);
    // The saver that keeps the scan in memory, so that the entries found can be counted.
    std::unique_ptr<vdEngine::IDiskSaver> saver(engine.createDiskSaver());
    // Started once the catalogue and the saver exist: the time covers making the scanner and its
    // whole run, not the setup.
    QElapsedTimer timer;
    timer.start();
    CFolderScaner scanner(saver.get(), tree);
    scanner.setArchives(true);
    scanner.start();
    // The counts and the archives below are complete only once the scan has ended.
    scanner.wait();
    ScanRound round;
    round.seconds = timer.nsecsElapsed() / 1e9;
    round.entries = qint64(scanner.foldersFound()) + scanner.filesFound();
    // The cast relies on createDiskSaver() making a DiskSaver, the type that has takeArchives(). A
    // null result leaves the count at 0.
    if (const std::unique_ptr<vdBase::ArchiveContent> archives =
            static_cast<vdEngine::DiskSaver*>(saver.get())->takeArchives())
        round.archiveEntries = qint64(archives->entries.size());
    return round;
}

// find printing every file and listing each archive with bsdtar -tf; the lines it printed.
double shell(const QString& tree, qint64* lines)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    // -print comes before the name tests, so every file is printed, and only those with one of the
    // three endings go on to bsdtar. An archive thus gives one line for its own path and one for
    // each name inside it.
    const bool ok =
        run(tree, QStringLiteral("sh"),
            {"-c", "find . -type f -print \\( -name '*.zip' -o -name '*.7z' -o -name '*.tar.gz' \\) "
                   "-exec bsdtar -tf {} \\;"},
            &out);
    // Taken before the lines are counted, so that the counting is not timed.
    const double seconds = timer.nsecsElapsed() / 1e9;
    *lines = out.count('\n');
    // -1 marks a failed run, which main() keeps out of the best time by its test for s > 0.
    return ok ? seconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rounds = 5;
    // Without a value after --rounds the default stays; a value that is not a number reads as 0
    // and is raised to 1.
    if (const qsizetype at = args.indexOf(QStringLiteral("--rounds")); at >= 0 && at + 1 < args.size())
        rounds = std::max(1, args.at(at + 1).toInt());
    if (QStandardPaths::findExecutable(QStringLiteral("bsdtar")).isEmpty()) {
        std::fprintf(stderr, "bsdtar (Debian's libarchive-tools) is needed\n");
        return 1;
    }
    QTemporaryDir work;
    const QString tree = work.path() + QStringLiteral("/tree");
    const std::vector<Kind> kinds = {{".zip", {"--format", "zip", "-cf"}, 1000},
                                     {".7z", {"--format", "7zip", "-cf"}, 100},
                                     {".tar.gz", {"-czf"}, 100}};
    std::printf("writing 1,200 archives in %s ...\n", qPrintable(tree));
    // Shows the message before the long build even when the output goes to a pipe or file, where
    // it would otherwise stay in the buffer.
    std::fflush(stdout);
    if (!buildTree(work.path(), tree, kinds)) {
        std::fprintf(stderr, "cannot write the tree\n");
        return 1;
    }
    const QString catalogue = work.path() + QStringLiteral("/Base/");
    // Warm both, then alternate.
    qint64 lines = 0;
    shell(tree, &lines);
    scan(catalogue, tree);
    // -1 means no time yet, so the first good round is taken whatever it took.
    double bestShell = -1, bestScan = -1;
    qint64 entries = 0;
    qint64 archiveEntries = 0;
    for (int r = 0; r < rounds; ++r) {
        const double s = shell(tree, &lines);
        if (s > 0 && (bestShell < 0 || s < bestShell))
            bestShell = s;
        const ScanRound ours = scan(catalogue, tree);
        // The counts shown are those of the last round; the tree does not change between rounds.
        entries = ours.entries;
        archiveEntries = ours.archiveEntries;
        if (bestScan < 0 || ours.seconds < bestScan)
            bestScan = ours.seconds;
    }
    std::printf(
        "tree: 1,000 zip, 100 7z, 100 tar.gz archives of 24 files in 3 folders each; best of %d rounds\n",
        rounds);
    std::printf("%-52s %8.3f s  (%lld lines)\n", "find + bsdtar -tf on every archive", bestShell,
                static_cast<long long>(lines));
    std::printf("%-52s %8.3f s  (%lld folders and files, %lld entries in archives)\n", "scan with archives",
                bestScan, static_cast<long long>(entries), static_cast<long long>(archiveEntries));
    // Best against best: 1.5 s for the scan and 1.25 s for the shell give 1.20. When no shell run
    // succeeded there is nothing to divide by, and -1.00 is printed.
    std::printf("scan with archives / find + bsdtar: %.2f (target: at most 1.2)\n",
                bestShell > 0 ? bestScan / bestShell : -1.0);
    return 0;
}
