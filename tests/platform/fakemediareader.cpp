// A stand-in for the media reading process: the real server loop, with readers that do what the
// file they are sent says, so that the program's side meets every way a reader can fail.
//
//   ok TITLE   details with TITLE, the path read, the kind and the limits received
//   big        the longest texts and the largest preview a reply may carry
//   oversized  texts and a preview over the caps (the loop must cut them)
//   hang       never returns
//   crash      aborts
//   exit       ends the process with status 3
//   hog        allocates until it fails; the problem says how much it got
//   garbage    writes a reply whose length no reply has, before the loop's own
//   wrongid    writes a sound reply to another request, before the loop's own
//   fds        the process's open descriptors besides the file
//   limits     the process's limits
//
// With FAKE_MEDIA_STUBBORN set, the process does not end when its socket is closed.
#include "platform/MediaServer.h"
#include "platform/MediaWire.h"

#include <QFile>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

using vdPlatform::MediaDetails;
using vdPlatform::MediaLimits;

namespace {

QString limitText(int resource)
{
    rlimit limit{};
    ::getrlimit(resource, &limit);
    return limit.rlim_cur == RLIM_INFINITY ? QStringLiteral("inf")
                                           : QString::number(qulonglong(limit.rlim_cur));
}

QString target(int fd)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

void writeAll(const QByteArray& bytes)
{
    [[maybe_unused]] const ssize_t n =
        ::write(vdPlatform::mediaServerSocket, bytes.constData(), size_t(bytes.size()));
}

bool fake(const char* kind, const QString& path, const MediaLimits& limits, MediaDetails* out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out->problem = file.errorString();
        return false;
    }
    const QByteArray text = file.read(4096).trimmed();
    file.close();
    const int space = text.indexOf(' ');
    const QByteArray command = space < 0 ? text : text.left(space);
    const QString argument = space < 0 ? QString() : QString::fromUtf8(text.mid(space + 1));
    if (command == "ok") {
        out->title = argument;
        out->genre = QString::fromLatin1(kind);
        out->cameraMake = path;
        out->width = limits.previewSide;
        out->height = limits.previews ? 1 : 0;
        out->durationMs = limits.largestPicture;
        return true;
    }
    if (command == "big" || command == "oversized") {
        const qsizetype extra = command == "big" ? 0 : 500;
        out->title = QString(MediaDetails::longestText + extra, QChar(0x416));
        // Characters beyond the 16-bit range take two units each.
        out->artist = QString::fromUtf8("\xF0\x9F\x8E\xB5").repeated(MediaDetails::longestText + extra);
        out->preview.resize(MediaDetails::largestPreview + (extra ? 1 : 0));
        for (qsizetype i = 0; i < out->preview.size(); ++i)
            out->preview[i] = char(i * 7);
        return true;
    }
    if (command == "hang") {
        for (;;)
            ::pause();
    }
    if (command == "crash")
        std::abort();
    if (command == "exit")
        ::_exit(3);
    if (command == "hog") {
        // Untouched blocks cost address space, not memory: without a limit this stops at 16 GiB.
        constexpr int blocks = 1024;
        constexpr size_t block = size_t(16) << 20;
        void* held[blocks] = {};
        int got = 0;
        while (got < blocks && (held[got] = std::malloc(block)))
            ++got;
        for (int i = 0; i < got; ++i)
            std::free(held[i]);
        out->problem = got < blocks ? QStringLiteral("no memory after %1 MiB").arg(got * 16)
                                    : QStringLiteral("no limit");
        return false;
    }
    if (command == "garbage") {
        writeAll(QByteArray("\xff\xff\xff\xff not a reply"));
        return true;
    }
    if (command == "wrongid") {
        MediaDetails other;
        other.kind = out->kind;
        writeAll(vdPlatform::frameMediaReply(quint64(1) << 60, vdPlatform::encodeMedia(other)));
        return true;
    }
    if (command == "fds") {
        const int own = path.section(QLatin1Char('/'), -1).toInt();
        QStringList open;
        DIR* dir = ::opendir("/proc/self/fd");
        while (dirent* entry = dir ? ::readdir(dir) : nullptr) {
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fd != own && fd != ::dirfd(dir))
                open << QString::number(fd);
        }
        if (dir)
            ::closedir(dir);
        std::sort(open.begin(), open.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        out->title = open.join(QLatin1Char(' '));
        out->lens = target(0);
        out->album = target(1);
        return true;
    }
    if (command == "limits") {
        out->title = QStringLiteral("as=%1 core=%2 nofile=%3")
                         .arg(limitText(RLIMIT_AS), limitText(RLIMIT_CORE), limitText(RLIMIT_NOFILE));
        return true;
    }
    out->problem = QStringLiteral("unknown command");
    return false;
}

} // namespace

int main()
{
    vdPlatform::MediaReaderTable readers;
    readers.photo = [](const QString& path, const MediaLimits& limits, MediaDetails* out) {
        return fake("photo", path, limits, out);
    };
    readers.audio = [](const QString& path, const MediaLimits& limits, MediaDetails* out) {
        return fake("audio", path, limits, out);
    };
    readers.video = [](const QString& path, const MediaLimits& limits, MediaDetails* out) {
        return fake("video", path, limits, out);
    };
    // No PDF reader: that kind is answered with a problem.
    const int result = vdPlatform::runMediaServer(vdPlatform::mediaServerSocket, readers);
    if (std::getenv("FAKE_MEDIA_STUBBORN")) {
        for (;;)
            ::pause();
    }
    return result;
}
