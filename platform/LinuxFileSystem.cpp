#include "platform/LinuxFileSystem.h"

#include "platform/BlockDevice.h"
#include "platform/MountTable.h"
#include "platform/PeVersionReader.h"
#include "platform/PlatformLog.h"
#include "platform/VolumeProber.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vdPlatform {

namespace {

// Walks a path one component at a time from an open folder, for paths the kernel refuses whole.
int openLongPath(const QByteArray& folder)
{
    int fd = ::open(folder.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const QList<QByteArray> parts = folder.split('/');
    qsizetype last = parts.size() - 1;
    while (last >= 0 && parts.at(last).isEmpty())
        --last;
    for (qsizetype i = 0; fd >= 0 && i <= last; ++i) {
        const QByteArray& part = parts.at(i);
        if (part.isEmpty() || part == ".")
            continue;
        const int flags = (i == last ? O_RDONLY : O_PATH) | O_DIRECTORY | O_CLOEXEC;
        const int next = ::openat(fd, part.constData(), flags);
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fd = next;
    }
    if (fd >= 0 && last < 0) {
        // The path was "/" or "." itself: reopen it readable.
        const int next = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

// Dates as whole seconds; statx leaves out what the file system does not keep.
void fillFromStat(const struct statx& sx, FolderEntry* entry)
{
    entry->isFolder = S_ISDIR(sx.stx_mode);
    entry->size = entry->isFolder ? 0 : qint64(sx.stx_size);
    entry->hasModified = (sx.stx_mask & STATX_MTIME) != 0;
    entry->modified = entry->hasModified ? qint64(sx.stx_mtime.tv_sec) : 0;
    entry->hasCreated = (sx.stx_mask & STATX_BTIME) != 0;
    entry->created = entry->hasCreated ? qint64(sx.stx_btime.tv_sec) : 0;
}

} // namespace

LinuxFileSystem* LinuxFileSystem::instance()
{
    static LinuxFileSystem fileSystem;
    return &fileSystem;
}

int LinuxFileSystem::openFolder(const QByteArray& folder)
{
    if (folder.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    if (folder.size() < PATH_MAX) {
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 || errno != ENAMETOOLONG)
            return fd;
    }
    return openLongPath(folder);
}

int LinuxFileSystem::compareNames(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        x = char16_t(QChar::toUpper(x));
        y = char16_t(QChar::toUpper(y));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int byUnit = a.compare(b);
    return byUnit < 0 ? -1 : (byUnit > 0 ? 1 : 0);
}

void LinuxFileSystem::sortEntries(QList<FolderEntry>* entries)
{
    std::sort(entries->begin(), entries->end(),
              [](const FolderEntry& a, const FolderEntry& b) { return compareNames(a.name, b.name) < 0; });
}

bool LinuxFileSystem::readFolder(const QByteArray& folder, QList<FolderEntry>* entries)
{
    entries->clear();
    const int fd = openFolder(folder);
    if (fd < 0) {
        qCDebug(lcPlatform) << "cannot open folder" << folder << "-" << std::strerror(errno);
        return false;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        qCDebug(lcPlatform) << "cannot list folder" << folder << "-" << std::strerror(errno);
        ::close(fd);
        return false;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* d = ::readdir(dir)) {
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        FolderEntry entry;
        entry.nativeName = QByteArray(name);
        entry.name = QFile::decodeName(entry.nativeName);
        struct statx sx;
        // Links are entries of their own: never followed, so a link to a parent cannot loop.
        if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                    STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME, &sx) == 0) {
            fillFromStat(sx, &entry);
        } else if (errno == ENOENT) {
            continue; // gone since the listing was read
        } else {
            qCDebug(lcPlatform) << "cannot examine" << folder + entry.nativeName << "-"
                                << std::strerror(errno);
            // Listed but not examinable (a folder without search permission): keep what the
            // listing itself tells.
            entry.isFolder = d->d_type == DT_DIR;
        }
        entries->append(std::move(entry));
    }
    ::closedir(dir);
    sortEntries(entries);
    return true;
}

int LinuxFileSystem::driveType(const QString& path)
{
    const MountTable table = MountTable::read();
    if (table.isEmpty())
        return DriveUnknown;
    // A link to a mount point (/cdrom -> /media/cdrom0) names that volume's root.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return DriveNoRootDir;
    return table.driveType(canonical, [](const QString& device) { return BlockDevice::isRemovable(device); });
}

bool LinuxFileSystem::readVolume(const QString& path, VolumeInfo* info)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const MountTable table = MountTable::read();
    const MountTable::Mount* mount = canonical.isEmpty() ? nullptr : table.mountAt(canonical);
    if (!mount) {
        info->error = QString::fromLocal8Bit(strerror(canonical.isEmpty() ? ENOENT : EINVAL));
        return false;
    }
    if (!mount->device.startsWith(QLatin1String("/dev/"))) {
        // Memory and network file systems have no device that carries a label.
        info->error = QString::fromLocal8Bit(strerror(ENOTBLK));
        return false;
    }
    return VolumeProber::read(mount->device, info);
}

bool LinuxFileSystem::readVersion(const QByteArray& file, VersionStrings* out)
{
    const PeVersionInfo info = PeVersionReader::readFile(file);
    if (info.isEmpty())
        return false;
    out->translations.clear();
    out->values.clear();
    for (const PeTranslation& translation : info.translations()) {
        out->translations.append({translation.language, translation.codePage});
        for (const QString& key : VersionStrings::standardKeys()) {
            const std::optional<QString> value = info.stringValue(translation, key);
            if (value)
                out->values.insert(VersionStrings::tableKey(translation.language, translation.codePage, key),
                                   *value);
        }
    }
    return true;
}

} // namespace vdPlatform
