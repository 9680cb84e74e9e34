// Reading media details and making previews, as whole processes with a warm cache, beside the tools
// that read the same files:
//   (a) `verdalo add SET --media` beside `exiv2 -pa` over the photos, `ffprobe` over the audio and
//       video files and `pdfinfo` over the PDFs;
//   (b) `verdalo add SET/photos --media --previews` beside `vipsthumbnail --size 256` over the same
//       photos, in photos per second;
//   (c) what the catalogue grows by for each photo added with its details and preview;
//   (d) the peak memory of `verdalo add SET --media` beside `verdalo add SET`: the largest single
//       process (the kernel's count), and the program with its reading processes summed, both all
//       resident pages and the private ones alone (the reading processes map many libraries
//       whose pages they share with every other process using them).
// Each tool gets as many processes at once as the scan has readers (one per core): exiv2,
// and vipsthumbnail take many files per call, so the files are shared out between that many calls;
// ffprobe and pdfinfo read one file per process, so they run one process per file. Each row gives
// the wall time and the processor time (user and system, of every process of the row): on cores
// other work shares, a tool that runs more threads takes a larger share of them, which the wall
// time counts in its favour and the processor time does not.
//
//   bench_media [--quick] [--rounds N] [SET]
//
// SET is the folder the set is made in and kept for the next run (default
// /tmp/verdalo-media-set, or /tmp/verdalo-media-set-quick with --quick). The full set is 2,000
// JPEG photos of 4000 x 3000 with EXIF (about 7 GB), 300 tagged audio files (MP3, FLAC and Ogg
// Vorbis, a few seconds each), 50 videos of 3 seconds (MP4 and Matroska) and 50 PDFs of a few
// pages; --quick makes a set of 40, 12, 4 and 4 for a smoke run. Making the full set takes a few
// minutes once. Needs ffmpeg, ffprobe, exiv2, vipsthumbnail and pdfinfo (Debian: ffmpeg exiv2
// libvips-tools poppler-utils), which run_media.sh installs.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct SetSize
{
    int photos;
    int audio;
    int videos;
    int pdfs;
};
const SetSize fullSet{2000, 300, 50, 50};
const SetSize quickSet{40, 12, 4, 4};
// Distinct pictures the photos are copies of (each copy with EXIF of its own): decoding costs the
// same for any of them, and making a 12 MP picture takes most of a second.
const int photoBases = 16;
const int photosPerFolder = 100;
const char* const cameraMake = "VerdaloBench";
// Written last into a complete set; a set without it, or made for other sizes, is made again.
const char* const stampName = ".complete";

// Processes run together, and the sum of their costs.
struct Run
{
    qint64 ms = -1;
    long peakKiB = 0;      // the largest single process, its own reaped children included
    double cpuSeconds = 0; // user and system time of all of them, their reaped children included
    int failures = 0;
    int processes = 0;

    bool ok() const { return ms >= 0 && failures == 0; }
};

double cpuSeconds(const struct rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

pid_t spawn(const QStringList& command, const QString& outputFile)
{
    std::vector<QByteArray> storage;
    for (const QString& arg : command)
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
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Runs `commands`, at most `jobs` at once, each with its output to `outputFile` (or /dev/null).
Run runJobs(const std::vector<QStringList>& commands, int jobs, const QString& outputFile = QString())
{
    Run run;
    QElapsedTimer timer;
    timer.start();
    size_t next = 0;
    int running = 0;
    while (next < commands.size() || running > 0) {
        while (running < jobs && next < commands.size()) {
            if (spawn(commands[next++], outputFile) < 0) {
                ++run.failures;
                continue;
            }
            ++running;
            ++run.processes;
        }
        if (running == 0)
            break;
        int status = 0;
        struct rusage usage = {};
        if (wait4(-1, &status, 0, &usage) < 0)
            break;
        --running;
        run.peakKiB = std::max(run.peakKiB, usage.ru_maxrss);
        run.cpuSeconds += cpuSeconds(usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++run.failures;
    }
    run.ms = timer.elapsed();
    return run;
}

Run runOne(const QStringList& command, const QString& outputFile = QString())
{
    return runJobs({command}, 1, outputFile);
}

// A "Name:   value kB" field of /proc/PID/status, in KiB; 0 when the process is gone.
long statusKiB(const QByteArray& status, const QByteArray& field)
{
    const qsizetype at = status.indexOf("\n" + field + ':');
    if (at < 0)
        return 0;
    return status.mid(at + field.size() + 2, 32).trimmed().split(' ').value(0).toLong();
}

// The memory of a process and the processes it started (the scan's reading processes), summed
// over them at the moment, at its largest while the process ran.
struct TreeMemory
{
    long residentKiB = 0; // resident pages, shared library pages included
    long privateKiB = 0;  // anonymous resident pages: what none of them shares with another
};

void addProcess(pid_t pid, TreeMemory* now)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = status.readAll();
    now->residentKiB += statusKiB(text, "VmRSS");
    now->privateKiB += statusKiB(text, "RssAnon");
    // Each thread's children: the reading processes are started from the readers' threads.
    QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile children(tasks.next() + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().split(' '))
            if (const pid_t childPid = child.trimmed().toInt(); childPid > 0)
                addProcess(childPid, now);
    }
}

// Runs one process and samples the memory of its tree every 10 ms.
Run runSampled(const QStringList& command, TreeMemory* peak)
{
    Run run;
    *peak = TreeMemory();
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = spawn(command, QString());
    if (pid < 0)
        return run;
    run.processes = 1;
    int status = 0;
    struct rusage usage = {};
    for (;;) {
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid)
            break;
        if (ended < 0)
            return run;
        TreeMemory now;
        addProcess(pid, &now);
        peak->residentKiB = std::max(peak->residentKiB, now.residentKiB);
        peak->privateKiB = std::max(peak->privateKiB, now.privateKiB);
        ::usleep(10000);
    }
    run.ms = timer.elapsed();
    run.peakKiB = usage.ru_maxrss;
    run.cpuSeconds = cpuSeconds(usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.failures = 1;
    return run;
}

// `files` shared out in turn between `calls` commands of `head` + files + `tail`.
std::vector<QStringList> shareOut(const QStringList& head, const QStringList& files, int calls,
                                  const QStringList& tail = {})
{
    std::vector<QStringList> commands(size_t(std::max(1, std::min<int>(calls, int(files.size())))), head);
    for (qsizetype i = 0; i < files.size(); ++i)
        commands[size_t(i) % commands.size()].append(files.at(i));
    for (QStringList& command : commands)
        command.append(tail);
    return commands;
}

// One process per file: `head` + file.
std::vector<QStringList> perFile(const QStringList& head, const QStringList& files)
{
    std::vector<QStringList> commands;
    for (const QString& file : files)
        commands.push_back(head + QStringList{file});
    return commands;
}

QStringList filesIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

qint64 bytesIn(const QString& folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

// A PDF of `pages` pages of text with a title, an author and a creation date in its information.
QByteArray makePdf(int index, int pages)
{
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qint64> offsets;
    auto object = [&](const QByteArray& body) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qint64(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    // 1 catalogue, 2 page tree, 3 font, then a page and its content for each page, then the
    // information.
    QByteArray kids;
    for (int page = 0; page < pages; ++page)
        kids += QByteArray::number(4 + 2 * page) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int page = 0; page < pages; ++page) {
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
               "/Contents " +
               QByteArray::number(5 + 2 * page) + " 0 R >>");
        QByteArray text = "BT /F1 14 Tf 56 780 Td 18 TL\n";
        for (int line = 0; line < 40; ++line)
            text += "(Report " + QByteArray::number(index) + ", page " + QByteArray::number(page + 1) +
                    ", line " + QByteArray::number(line + 1) +
                    ": the quick brown fox jumps over the lazy dog.) '\n";
        text += "ET";
        object("<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream");
    }
    object("<< /Title (Bench report " + QByteArray::number(index) + ") /Author (Bench Writer " +
           QByteArray::number(index % 5) + ") /CreationDate (D:2021" +
           QByteArray::number(101 + index % 12).right(2) + "15093000Z) >>");
    const qint64 xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(qint64(offsets.size()) + 1) + "\n0000000000 65535 f \n";
    for (const qint64 offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(qint64(offsets.size()) + 1) + " /Root 1 0 R /Info " +
           QByteArray::number(qint64(offsets.size())) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) +
           "\n%%EOF\n";
    return pdf;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.flush();
}

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Makes the set in `set` unless a complete one of these sizes is there. False when a tool failed.
bool makeSet(const QString& set, const SetSize& size, int jobs)
{
    const QByteArray stamp = QByteArray::number(size.photos) + ' ' + QByteArray::number(size.audio) + ' ' +
                             QByteArray::number(size.videos) + ' ' + QByteArray::number(size.pdfs) + " v1\n";
    QFile stampFile(set + QLatin1Char('/') + QLatin1String(stampName));
    if (stampFile.open(QIODevice::ReadOnly) && stampFile.readAll() == stamp) {
        std::printf("set %s: kept from an earlier run\n", qPrintable(set));
        return true;
    }
    stampFile.close();
    std::printf("making the set in %s ...\n", qPrintable(set));
    std::fflush(stdout);
    QDir(set).removeRecursively();
    const QString bases = set + QStringLiteral("/.bases");
    for (const QString& folder : {bases, set + QStringLiteral("/audio"), set + QStringLiteral("/video"),
                                  set + QStringLiteral("/pdf")})
        if (!QDir().mkpath(folder))
            return false;

    QElapsedTimer timer;
    timer.start();
    std::vector<QStringList> commands;
    const int baseCount = std::min(photoBases, size.photos);
    for (int b = 0; b < baseCount; ++b)
        commands.push_back({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                            QStringLiteral("testsrc2=s=4000x3000:d=1,hue=h=%1,noise=alls=14:all_seed=%2")
                                .arg(b * 360 / baseCount)
                                .arg(b + 1),
                            "-frames:v", "1", "-q:v", "3", bases + QStringLiteral("/base%1.jpg").arg(b)});
    if (!runJobs(commands, jobs).ok())
        return false;
    commands.clear();
    for (int i = 0; i < size.photos; ++i) {
        const QString folder = set + QStringLiteral("/photos/roll-") + two(i / photosPerFolder);
        const QString photo = folder + QStringLiteral("/IMG_%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0'));
        if (!QDir().mkpath(folder) ||
            !QFile::copy(bases + QStringLiteral("/base%1.jpg").arg(i % baseCount), photo))
            return false;
        QStringList command{
            "exiv2", QStringLiteral("-Mset Exif.Image.Make %1").arg(QLatin1String(cameraMake)),
            QStringLiteral("-Mset Exif.Image.Model VB-%1").arg(i % 5 + 1),
            QStringLiteral("-Mset Exif.Photo.DateTimeOriginal 2023:%1:%2 %3:%4:%5")
                .arg(two(i % 12 + 1), two(i % 28 + 1), two(i % 24), two(i % 60), two(i * 7 % 60)),
            QStringLiteral("-Mset Exif.Photo.LensModel Bench Lens %1mm").arg(24 + i % 4 * 11),
            QStringLiteral("-Mset Exif.Photo.ExposureTime 1/%1").arg(60 << (i % 5)),
            QStringLiteral("-Mset Exif.Photo.FNumber %1/10").arg(18 + i % 6 * 7),
            QStringLiteral("-Mset Exif.Photo.ISOSpeedRatings %1").arg(100 << (i % 4)),
            // Every tenth held upright, so that some previews are turned.
            QStringLiteral("-Mset Exif.Image.Orientation %1").arg(i % 10 == 0 ? 6 : 1)};
        if (i % 4 == 0)
            command << "-Mset Exif.GPSInfo.GPSLatitudeRef N"
                    << QStringLiteral("-Mset Exif.GPSInfo.GPSLatitude 52/1 %1/1 1234/100").arg(i % 60)
                    << "-Mset Exif.GPSInfo.GPSLongitudeRef E"
                    << "-Mset Exif.GPSInfo.GPSLongitude 13/1 24/1 0/1";
        command << photo;
        commands.push_back(command);
    }
    if (!runJobs(commands, jobs).ok())
        return false;
    std::printf("  %d photos in %.0f s\n", size.photos, timer.elapsed() / 1000.0);
    std::fflush(stdout);

    timer.restart();
    commands.clear();
    const char* const audioKinds[3][2] = {{"mp3", "libmp3lame"}, {"flac", "flac"}, {"ogg", "libvorbis"}};
    for (int i = 0; i < size.audio; ++i) {
        const auto& kind = audioKinds[i % 3];
        commands.push_back({"ffmpeg",
                            "-v",
                            "error",
                            "-y",
                            "-f",
                            "lavfi",
                            "-i",
                            QStringLiteral("sine=frequency=%1:duration=%2").arg(220 + i).arg(4 + i % 5),
                            "-ac",
                            "2",
                            "-c:a",
                            QLatin1String(kind[1]),
                            "-metadata",
                            QStringLiteral("title=Bench Track %1").arg(i + 1),
                            "-metadata",
                            QStringLiteral("artist=Bench Artist %1").arg(i % 7 + 1),
                            "-metadata",
                            QStringLiteral("album=Bench Album %1").arg(i / 12 + 1),
                            "-metadata",
                            QStringLiteral("track=%1").arg(i % 12 + 1),
                            "-metadata",
                            QStringLiteral("date=%1").arg(1990 + i % 30),
                            "-metadata",
                            "genre=Ambient",
                            set + QStringLiteral("/audio/track-%1.%2")
                                      .arg(i + 1, 3, 10, QLatin1Char('0'))
                                      .arg(QLatin1String(kind[0]))});
    }
    if (!runJobs(commands, jobs).ok())
        return false;
    commands.clear();
    for (int i = 0; i < size.videos; ++i)
        commands.push_back({"ffmpeg",
                            "-v",
                            "error",
                            "-y",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc=s=1280x720:r=25:d=3",
                            "-f",
                            "lavfi",
                            "-i",
                            QStringLiteral("sine=frequency=%1:duration=3").arg(330 + i),
                            "-c:v",
                            "libx264",
                            "-preset",
                            "ultrafast",
                            "-pix_fmt",
                            "yuv420p",
                            "-c:a",
                            "aac",
                            "-shortest",
                            "-metadata",
                            QStringLiteral("title=Bench Clip %1").arg(i + 1),
                            "-metadata",
                            QStringLiteral("creation_time=2022-03-%1T05:06:07Z").arg(two(i % 28 + 1)),
                            set + QStringLiteral("/video/clip-%1.%2")
                                      .arg(i + 1, 2, 10, QLatin1Char('0'))
                                      .arg(i % 2 ? QStringLiteral("mkv") : QStringLiteral("mp4"))});
    if (!runJobs(commands, jobs).ok())
        return false;
    for (int i = 0; i < size.pdfs; ++i)
        if (!writeFile(set + QStringLiteral("/pdf/report-%1.pdf").arg(i + 1, 2, 10, QLatin1Char('0')),
                       makePdf(i + 1, 1 + i % 5)))
            return false;
    std::printf("  audio, video and PDFs in %.0f s\n", timer.elapsed() / 1000.0);
    QDir(bases).removeRecursively();
    return writeFile(set + QLatin1Char('/') + QLatin1String(stampName), stamp);
}

// Reads every file once, so that every tool starts with the set in the cache.
void warm(const QStringList& files)
{
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            while (file.read(block.data(), block.size()) > 0) {
            }
    }
}

// The best of `rounds`: the shortest time and processor time, the largest peak.
void keepBest(Run* best, const Run& run)
{
    if (!run.ok()) {
        if (best->ok() || best->ms < 0)
            *best = run;
        return;
    }
    if (best->ms < 0 || run.cpuSeconds < best->cpuSeconds)
        best->cpuSeconds = run.cpuSeconds;
    if (best->ms < 0 || run.ms < best->ms)
        best->ms = run.ms;
    best->peakKiB = std::max(best->peakKiB, run.peakKiB);
    best->processes = run.processes;
}

// The kernel counts a child's peak from before its exec too, so no child is seen below the bench's
// own size: a peak at that floor means "at most this".
long floorKiB = 0;

void printTime(const char* what, const Run& run, int files, const char* note = "")
{
    if (!run.ok()) {
        std::printf("%-44s failed (%d of %d processes)\n", what, run.failures, run.processes);
        return;
    }
    std::printf("%-44s %8lld ms %8.1f files/s %8.2f s cpu %s%7.1f MB  %s\n", what,
                static_cast<long long>(run.ms), files * 1000.0 / std::max<qint64>(run.ms, 1), run.cpuSeconds,
                run.peakKiB <= floorKiB ? "<=" : "  ", run.peakKiB / 1024.0, note);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool quick = args.removeAll(QStringLiteral("--quick")) > 0;
    int rounds = 3;
    const qsizetype roundsAt = args.indexOf(QStringLiteral("--rounds"));
    if (roundsAt >= 0 && roundsAt + 1 < args.size()) {
        rounds = std::max(1, args.at(roundsAt + 1).toInt());
        args.remove(roundsAt, 2);
    }
    const SetSize size = quick ? quickSet : fullSet;
    const QString set = QDir(args.value(0, quick ? QStringLiteral("/tmp/verdalo-media-set-quick")
                                                 : QStringLiteral("/tmp/verdalo-media-set")))
                            .absolutePath();
    // As many at once as the scan has readers on a fixed drive.
    const int jobs = std::max(1, QThread::idealThreadCount());
    for (const char* tool : {"ffmpeg", "ffprobe", "exiv2", "vipsthumbnail", "pdfinfo"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            std::fprintf(stderr, "%s is missing (run_media.sh installs it)\n", tool);
            return 1;
        }
    if (!makeSet(set, size, jobs)) {
        std::fprintf(stderr, "cannot make the set in %s\n", qPrintable(set));
        return 1;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString photoFolder = set + QStringLiteral("/photos");
    const QStringList photos = filesIn(photoFolder);
    const QStringList audio = filesIn(set + QStringLiteral("/audio"));
    const QStringList videos = filesIn(set + QStringLiteral("/video"));
    const QStringList pdfs = filesIn(set + QStringLiteral("/pdf"));
    const QStringList avFiles = audio + videos;
    const int mediaFiles = int(photos.size() + avFiles.size() + pdfs.size());
    if (photos.size() != size.photos || audio.size() != size.audio || videos.size() != size.videos ||
        pdfs.size() != size.pdfs) {
        std::fprintf(stderr, "the set in %s is not complete; remove it to make it again\n", qPrintable(set));
        return 1;
    }

    const QString verdalo = QStringLiteral(VERDALO_EXECUTABLE);
    const QString data = work.filePath(QStringLiteral("data"));
    const QString thumbs = work.filePath(QStringLiteral("thumbs"));
    auto freshData = [&data] {
        QDir(data).removeRecursively();
        return QDir().mkpath(data + QStringLiteral("/Base"));
    };
    auto add = [&](const QString& tree, const QString& name, const QStringList& options) {
        return runOne(QStringList{verdalo, "--data", data, "add", tree, "--name", name} + options);
    };
    // A catalogue that already holds a disk, so that the growth measured is the photos' alone.
    auto seededData = [&] {
        return freshData() && add(set + QStringLiteral("/pdf"), QStringLiteral("seed"), {}).ok();
    };

    warm(photos + avFiles + pdfs);
    Run exiv2, ffprobe, pdfinfo, reference, details, plain, vips, previews, photoDetails;
    qint64 growthDetails = -1;
    qint64 growthPreviews = -1;
    int photosWithDetails = -1;
    TreeMemory plainTree, detailsTree;
    for (int round = 0; round < rounds; ++round) {
        // (a) details, the reference tools one after the other.
        const Run e = runJobs(shareOut({"exiv2", "-pa"}, photos, jobs), jobs);
        const Run f =
            runJobs(perFile({"ffprobe", "-v", "error", "-show_format", "-show_streams"}, avFiles), jobs);
        const Run p = runJobs(perFile({"pdfinfo"}, pdfs), jobs);
        keepBest(&exiv2, e);
        keepBest(&ffprobe, f);
        keepBest(&pdfinfo, p);
        Run sum;
        sum.ms = e.ms + f.ms + p.ms;
        sum.failures = e.failures + f.failures + p.failures;
        sum.processes = e.processes + f.processes + p.processes;
        sum.peakKiB = std::max({e.peakKiB, f.peakKiB, p.peakKiB});
        sum.cpuSeconds = e.cpuSeconds + f.cpuSeconds + p.cpuSeconds;
        keepBest(&reference, sum);
        freshData();
        keepBest(&details, add(set, QStringLiteral("bench"), {"--media"}));
        if (round == 0) {
            // Each photo's details must have reached the catalogue, or the run measured less.
            const QString csv = work.filePath(QStringLiteral("export.csv"));
            runOne({verdalo, "--data", data, "export", "bench", "--details", "--output", csv});
            QFile file(csv);
            if (file.open(QIODevice::ReadOnly))
                photosWithDetails = int(file.readAll().count(cameraMake));
        }
        // (d) the same scan without details; then both again, their memory sampled (not timed).
        freshData();
        keepBest(&plain, add(set, QStringLiteral("bench"), {}));
        if (round == 0) {
            const QStringList command{verdalo, "--data", data, "add", set, "--name", "bench"};
            freshData();
            runSampled(command, &plainTree);
            freshData();
            runSampled(command + QStringList{"--media"}, &detailsTree);
        }
        // (b) previews.
        QDir(thumbs).removeRecursively();
        QDir().mkpath(thumbs);
        keepBest(&vips, runJobs(shareOut({"vipsthumbnail", "--size", "256"}, photos, jobs,
                                         {"-o", thumbs + "/%s.jpg"}),
                                jobs));
        bool seeded = seededData();
        const qint64 before = bytesIn(data);
        const Run withPreviews = add(photoFolder, QStringLiteral("photos"), {"--media", "--previews"});
        keepBest(&previews, withPreviews);
        if (withPreviews.ok() && seeded)
            growthPreviews = bytesIn(data) - before;
        // The photos alone with details, beside exiv2 alone; and (c) the part of the growth that is
        // previews.
        seeded = seededData();
        const qint64 detailsBefore = bytesIn(data);
        const Run photoRun = add(photoFolder, QStringLiteral("photos"), {"--media"});
        keepBest(&photoDetails, photoRun);
        if (photoRun.ok() && seeded)
            growthDetails = bytesIn(data) - detailsBefore;
    }

    struct rusage self = {};
    getrusage(RUSAGE_SELF, &self);
    floorKiB = self.ru_maxrss;
    std::printf(
        "\nset %s: %lld photos (%lld MB), %lld audio, %lld videos, %lld PDFs; best of %d rounds, warm "
        "cache, %d processes at once for the tools (the scan's readers: one per core, %d cores)\n",
        qPrintable(set), static_cast<long long>(photos.size()),
        static_cast<long long>(bytesIn(photoFolder) >> 20), static_cast<long long>(audio.size()),
        static_cast<long long>(videos.size()), static_cast<long long>(pdfs.size()), rounds, jobs,
        QThread::idealThreadCount());
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly))
        std::printf("load average at the end: %s", load.readAll().constData());
    std::printf("peaks are the largest single process (the scan's reading processes included)\n");

    std::printf("\n(a) details of %d media files\n", mediaFiles);
    printTime("exiv2 -pa (photos, files shared out)", exiv2, int(photos.size()));
    printTime("ffprobe (audio + video, one process a file)", ffprobe, int(avFiles.size()),
              "(each process starts anew)");
    printTime("pdfinfo (PDFs, one process a file)", pdfinfo, int(pdfs.size()));
    printTime("reference tools, all", reference, mediaFiles);
    printTime("verdalo add --media", details, mediaFiles);
    if (details.ok() && reference.ok())
        std::printf("verdalo add --media / reference tools: %.2f (target: at most 1.2)\n",
                    double(details.ms) / double(std::max<qint64>(reference.ms, 1)));
    printTime("verdalo add --media, the photos alone", photoDetails, int(photos.size()));
    if (photoDetails.ok() && exiv2.ok())
        std::printf("verdalo add --media of the photos / exiv2 -pa: %.2f\n",
                    double(photoDetails.ms) / double(std::max<qint64>(exiv2.ms, 1)));
    std::printf("photos whose details reached the catalogue: %d of %lld\n", photosWithDetails,
                static_cast<long long>(photos.size()));

    std::printf("\n(b) previews of %lld photos, longest side 256\n", static_cast<long long>(photos.size()));
    printTime("vipsthumbnail --size 256 (files shared out)", vips, int(photos.size()));
    printTime("verdalo add --media --previews", previews, int(photos.size()));
    if (vips.ok() && previews.ok())
        std::printf("verdalo photos/s / vipsthumbnail photos/s: %.2f (target: at least 0.8); by processor "
                    "time: %.2f\n",
                    double(vips.ms) / double(std::max<qint64>(previews.ms, 1)),
                    vips.cpuSeconds / std::max(previews.cpuSeconds, 1e-3));

    std::printf("\n(c) catalogue growth per photo\n");
    if (growthPreviews >= 0)
        std::printf("with details and preview: %.1f KB (target: at most 12 KB)\n",
                    growthPreviews / 1024.0 / double(photos.size()));
    if (growthDetails >= 0)
        std::printf("with details only:        %.1f KB\n", growthDetails / 1024.0 / double(photos.size()));
    qint64 thumbBytes = bytesIn(thumbs);
    std::printf("vipsthumbnail's files:    %.1f KB\n", thumbBytes / 1024.0 / double(photos.size()));

    std::printf("\n(d) peak memory of a scan of the whole set\n");
    printTime("verdalo add", plain, mediaFiles);
    printTime("verdalo add --media", details, mediaFiles);
    if (plain.ok() && details.ok())
        std::printf("peak with details / without: %.2f (target: at most 1.5)\n",
                    double(details.peakKiB) / double(std::max(plain.peakKiB, 1L)));
    std::printf("the program with its reading processes, summed, sampled every 10 ms:\n");
    std::printf("  resident:                 %7.1f MB without details, %7.1f MB with: %.2f\n",
                plainTree.residentKiB / 1024.0, detailsTree.residentKiB / 1024.0,
                double(detailsTree.residentKiB) / double(std::max(plainTree.residentKiB, 1L)));
    std::printf("  private (anonymous pages): %6.1f MB without details, %7.1f MB with: %.2f\n",
                plainTree.privateKiB / 1024.0, detailsTree.privateKiB / 1024.0,
                double(detailsTree.privateKiB) / double(std::max(plainTree.privateKiB, 1L)));
    return 0;
}
