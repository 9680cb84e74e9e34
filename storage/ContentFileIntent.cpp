#include "storage/ContentFileIntent.h"

#include "storage/LockedFile.h"

#include "storage/StorageLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vdBase {

namespace {

const char addWord[] = "add";
const char renameWord[] = "rename";
const char deleteWord[] = "delete";
const char updateWord[] = "update";
// Not ending in ".db": never mistaken for a content file.
const char noteName[] = "Verdalo.db_.pending";

QString contentFile(const QString& basePath, const QString& diskName)
{
    return basePath + diskName + QStringLiteral(".db");
}

// Moves a content file back to where its row says it lives; only when that place is free.
void moveIfFree(const QString& from, const QString& to)
{
    if (QFileInfo::exists(from) && !QFileInfo::exists(to) && QFile::rename(from, to))
        qCInfo(lcStorage).noquote() << "put back" << from << "as" << to << "after an interrupted change";
}

// The descriptor still names the entry at `path`: no settle removed the note between its creation
// and its lock.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void settleNote(const QString& basePath, const QStringList& lines,
                const std::function<bool(const QString&)>& rowNamed,
                const std::function<QString(const QString&)>& rowMark)
{
    // A disk name holds no line end (the dialogs refuse control characters): three lines for an
    // add, four for a rename, the last one empty.
    if (lines.size() == 3 && lines.at(0) == QLatin1String(addWord)) {
        const QString& name = lines.at(1);
        // No committed row: the new content file (and the journal of its copy) is ours and unused.
        // Adding refuses a name whose file exists, so it cannot be someone else's file.
        if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !rowNamed(name)) {
            const QString content = contentFile(basePath, name);
            QFile::remove(content + QStringLiteral("-journal"));
            // The copy written ahead, when the add was killed before it took its place.
            QFile::remove(content + QStringLiteral(".saving-journal"));
            QFile::remove(content + QStringLiteral(".saving"));
            if (QFile::remove(content))
                qCInfo(lcStorage).noquote() << "removed" << content << "left by an interrupted add";
        }
    } else if (lines.size() == 4 && lines.at(0) == QLatin1String(updateWord)) {
        const QString& name = lines.at(1);
        if (name.isEmpty() || name.contains(QLatin1Char('/')))
            return;
        const QString content = contentFile(basePath, name);
        const QString old = ContentFileIntent::replacedPath(content);
        QFile::remove(content + QStringLiteral(".saving-journal"));
        QFile::remove(content + QStringLiteral(".saving"));
        // The new row landed: the new content is in place and the old one is of no use. Otherwise
        // the old content goes back under the row that still describes it.
        const bool landed = rowMark && rowMark(name) == lines.at(2);
        if (!QFileInfo::exists(old))
            return;
        if (landed) {
            QFile::remove(old);
        } else {
            // rename(2) replaces the new file in one step: the path never stands empty.
            if (::rename(QFile::encodeName(old).constData(), QFile::encodeName(content).constData()) == 0)
                qCInfo(lcStorage).noquote() << "put back" << content << "after an interrupted update";
        }
    } else if (lines.size() == 4 && lines.at(0) == QLatin1String(renameWord)) {
        const QString& from = lines.at(1);
        const QString& to = lines.at(2);
        if (!from.isEmpty() && !to.isEmpty() && !from.contains(QLatin1Char('/')) &&
            !to.contains(QLatin1Char('/'))) {
            // The rows say which name landed; the file follows them.
            if (rowNamed(to) && !rowNamed(from))
                moveIfFree(contentFile(basePath, from), contentFile(basePath, to));
            else if (rowNamed(from) && !rowNamed(to))
                moveIfFree(contentFile(basePath, to), contentFile(basePath, from));
        }
    }
}

} // namespace

ContentFileIntent::ContentFileIntent(const QString& basePath) : m_basePath(basePath) {}

ContentFileIntent::~ContentFileIntent()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: a settle never reads the note of a change that is over.
    QFile::remove(m_path);
    ::close(m_fd);
}

QString ContentFileIntent::notePrefix(const QString& basePath)
{
    return basePath + QLatin1String(noteName);
}

bool ContentFileIntent::announceAdd(const QString& diskName)
{
    return write({QLatin1String(addWord), diskName});
}

bool ContentFileIntent::announceRename(const QString& fromName, const QString& toName)
{
    return write({QLatin1String(renameWord), fromName, toName});
}

bool ContentFileIntent::announceUpdate(const QString& diskName, const QString& mark)
{
    return write({QLatin1String(updateWord), diskName, mark});
}

QString ContentFileIntent::replacedPath(const QString& contentPath)
{
    // Not ending in ".db": never taken for a content file of its own.
    return contentPath + QStringLiteral(".replaced");
}

bool ContentFileIntent::announceDelete()
{
    return write({QLatin1String(deleteWord)});
}

bool ContentFileIntent::write(const QStringList& lines)
{
    if (m_fd >= 0)
        return false; // one change per note
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
    // Locked before a byte is written, so settle() never reads half a note.
    QString path;
    const int fd =
        lockedFile::createLocked(notePrefix(m_basePath) + QLatin1Char('-'), QString(), &path, &m_error);
    if (fd < 0) {
        qCWarning(lcStorage).noquote() << "cannot write a note in" << m_basePath << "-" << m_error;
        return false;
    }
    if (!writeAll(fd, text) || ::fsync(fd) != 0) {
        m_error = qt_error_string(errno);
        qCWarning(lcStorage).noquote() << "cannot write" << path << "-" << m_error;
        ::unlink(QFile::encodeName(path).constData());
        ::close(fd);
        return false;
    }
    m_path = path;
    m_fd = fd;
    return true;
}

bool ContentFileIntent::settle(const QString& basePath, const std::function<bool(const QString&)>& rowNamed,
                               const std::function<QString(const QString&)>& rowMark)
{
    bool alone = true;
    const QStringList notes = QDir(basePath).entryList({QLatin1String(noteName) + QLatin1Char('*')},
                                                       QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& note : notes) {
        const QString path = basePath + note;
        const QByteArray encoded = QFile::encodeName(path);
        // A note half written under a side name: the file was not touched yet.
        if (note.endsWith(QLatin1String(".new"))) {
            QFile::remove(path);
            continue;
        }
        struct stat entry;
        if (::lstat(encoded.constData(), &entry) != 0 || !S_ISREG(entry.st_mode))
            continue; // nothing of ours
        const int fd = ::open(encoded.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Held: the writer is still at work.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !lockedFile::stillNamed(fd, encoded)) {
            alone = false;
            ::close(fd);
            continue;
        }
        QFile file;
        QStringList lines;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
        file.close();
        settleNote(basePath, lines, rowNamed, rowMark);
        QFile::remove(path);
        ::close(fd);
    }
    return alone;
}

} // namespace vdBase
