/*
 * Uses flock to mark files as owned by a living process, and checks that a name still leads to the
 * file that was opened. The lock belongs to the open descriptor, so the caller of createLocked
 * must keep it open for as long as it owns the file.
 */
#include "storage/LockedFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vdBase::lockedFile {

int createLocked(const QString& prefix, const QString& suffix, QString* path, QString* error)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString candidate =
            prefix + QString::number(QRandomGenerator::global()->generate64(), 16) + suffix;
        const QByteArray encoded = QFile::encodeName(candidate);
        const int fd = ::open(encoded.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            *error = qt_error_string(errno);
            return -1;
        }
        // Between open and flock another process may lock the new file, or remove it and leave
        // this descriptor on a nameless file. Either way a fresh name is tried.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillNamed(fd, encoded)) {
            ::close(fd);
            continue;
        }
        *path = candidate;
        return fd;
    }
    *error = QStringLiteral("no free file name");
    return -1;
}

bool stillNamed(int fd, const QByteArray& path)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool isHeld(const QString& path)
{
    // O_NONBLOCK keeps the open from waiting if the path is a pipe.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Only EWOULDBLOCK means somebody holds it; a lock won here goes with the close.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace vdBase::lockedFile
