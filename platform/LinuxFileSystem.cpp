/*
 * Lists folders, reads details of single files and identifies volumes through Linux system calls.
 * A walk opens its root by path and each folder below it relative to its parent's descriptor; the
 * listing and the per-file readers then work on that descriptor, and refuse a folder that is
 * closed. Whoever opened a folder gives it back with closeFolder(). Questions about volumes
 * resolve the links in the path first, then look the result up in a mount table read anew for each
 * call, so a medium mounted meanwhile is seen.
 */
#include "platform/LinuxFileSystem.h"

#include "platform/BlockDevice.h"
#include "platform/MountTable.h"
#include "platform/NativeName.h"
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
    // O_PATH needs no read permission on the folder itself, so a folder on the way that may be
    // searched but not listed can still be passed through.
    int fd = ::open(folder.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const QList<QByteArray> parts = folder.split('/');
    // A trailing "/" leaves empty parts at the end, and `last` must be the final real one because
    // it is opened for reading. "/a/b/" splits into "", "a", "b" and "", which gives last = 2.
    qsizetype last = parts.size() - 1;
    while (last >= 0 && parts.at(last).isEmpty())
        --last;
    for (qsizetype i = 0; fd >= 0 && i <= last; ++i) {
        const QByteArray& part = parts.at(i);
        if (part.isEmpty() || part == ".")
            continue;
        const int flags = (i == last ? O_RDONLY : O_PATH) | O_DIRECTORY | O_CLOEXEC;
        const int next = ::openat(fd, part.constData(), flags);
        // close() may overwrite errno, and the caller needs the reason openat() failed. A failed
        // step makes `fd` -1, which ends the loop.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fd = next;
    }
    if (fd >= 0 && last < 0) {
        // The path was "/" or "." itself: reopen it readable.
        const int next = ::openat(fd, ".", O_RDONLY | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

// Most names are plain ASCII, which needs no decoder.
QString decodeName(const char* name, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        // The cast matters where char is signed: the byte 0xC3 would compare as -61 and pass for
        // ASCII.
        if (static_cast<unsigned char>(name[i]) >= 0x80)
            return NativeName::fromNative(QByteArrayView(name, length));
    }
    return QString::fromLatin1(name, length);
}

// The versions read from this file system, for the scanner's table.
bool versionStrings(const PeVersionInfo& info, VersionStrings* out)
{
    // Without version data `out` is left as it was; otherwise its earlier content is replaced.
    if (info.isEmpty())
        return false;
    out->translations.clear();
    out->values.clear();
    for (const PeTranslation& translation : info.translations()) {
        out->translations.append({translation.language, translation.codePage});
        for (const QString& key : VersionStrings::standardKeys()) {
            // A key the file does not carry gets no row, so a lookup can tell it from one with an
            // empty value.
            const std::optional<QString> value = info.stringValue(translation, key);
            if (value)
                out->values.insert(VersionStrings::tableKey(translation.language, translation.codePage, key),
                                   *value);
        }
    }
    return true;
}

// Upper case of one UTF-16 unit; ASCII, the common case, without a call into the Unicode tables.
inline char16_t upperUnit(char16_t unit)
{
    if (unit < 0x80)
        return unit >= 'a' && unit <= 'z' ? char16_t(unit - ('a' - 'A')) : unit;
    // One unit gives one unit, so the length never changes. Half of a surrogate pair has no upper
    // case and comes back as it is.
    return char16_t(QChar::toUpper(unit));
}

// Dates as whole seconds; statx leaves out what the file system does not keep.
void fillFromStat(const struct statx& sx, FolderEntry* entry)
{
    entry->isFolder = S_ISDIR(sx.stx_mode);
    entry->size = entry->isFolder ? 0 : qint64(sx.stx_size);
    // statx can succeed without delivering every time asked for; the mask alone tells whether a
    // field was filled.
    entry->hasModified = (sx.stx_mask & STATX_MTIME) != 0;
    entry->modified = entry->hasModified ? qint64(sx.stx_mtime.tv_sec) : 0;
    entry->hasCreated = (sx.stx_mask & STATX_BTIME) != 0;
    entry->created = entry->hasCreated ? qint64(sx.stx_btime.tv_sec) : 0;
}

} // namespace

LinuxFileSystem* LinuxFileSystem::instance()
{
    // Built on the first call; the language makes that initialization happen once even when
    // threads race for it.
    static LinuxFileSystem fileSystem;
    return &fileSystem;
}

int LinuxFileSystem::openPath(const QByteArray& folder)
{
    if (folder.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    // PATH_MAX counts the terminating null byte, so a path of PATH_MAX - 1 bytes is the longest
    // one handed over whole.
    if (folder.size() < PATH_MAX) {
        // With a trailing "/" the kernel follows a link in the last component despite O_NOFOLLOW;
        // without it, such a link is refused.
        const int fd = ::open(folder.constData(), O_RDONLY | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 || errno != ENAMETOOLONG)
            return fd;
    }
    return openLongPath(folder);
}

// Orders by the first unit that differs in more than case, then the shorter name first, then by
// the raw units. "ab" comes before "ABC" because their common two units match and 2 < 3. "A.TXT"
// and "a.txt" tie until the last step, where "A" (65) comes before "a" (97). The result is 0 only
// for identical names, as a sort order that must not vary requires.
int LinuxFileSystem::compareNames(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const QChar* x = a.data();
    const QChar* y = b.data();
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t u = x[i].unicode();
        const char16_t v = y[i].unicode();
        if (u == v)
            continue;
        const char16_t upperU = upperUnit(u);
        const char16_t upperV = upperUnit(v);
        if (upperU != upperV)
            return upperU < upperV ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int byUnit = a.compare(b);
    return byUnit < 0 ? -1 : (byUnit > 0 ? 1 : 0);
}

void LinuxFileSystem::sortEntries(QList<FolderEntry>* entries)
{
    // std::sort may reorder equal elements, but names that differ never compare equal, so the
    // order does not depend on how the kernel listed them.
    std::sort(entries->begin(), entries->end(),
              [](const FolderEntry& a, const FolderEntry& b) { return compareNames(a.name, b.name) < 0; });
}

bool LinuxFileSystem::readFolder(const QByteArray& folder, QList<FolderEntry>* entries)
{
    OpenFolder open;
    if (!openFolder(folder, &open)) {
        entries->clear();
        qCDebug(lcPlatform) << "cannot open folder" << folder << "-" << std::strerror(errno);
        return false;
    }
    const bool readable = readOpenFolder(open, entries);
    closeFolder(&open);
    return readable;
}

bool LinuxFileSystem::openFolder(const QByteArray& path, OpenFolder* out)
{
    // The path is set even when opening fails, so only the result or `fd` tells whether the folder
    // is open.
    out->path = path;
    out->fd = openPath(path);
    return out->fd >= 0;
}

bool LinuxFileSystem::openSubfolder(const OpenFolder& parent, const QByteArray& name, OpenFolder* out)
{
    out->path = parent.path + name + '/';
    // Set before anything can fail, so that closeFolder() on a folder that was not opened does
    // nothing.
    out->fd = -1;
    if (parent.fd < 0) {
        errno = EBADF;
        return false;
    }
    // A link put in the folder's place since the listing is refused here, not followed.
    out->fd = ::openat(parent.fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
    if (out->fd < 0)
        qCDebug(lcPlatform) << "cannot open folder" << out->path << "-" << std::strerror(errno);
    return out->fd >= 0;
}

void LinuxFileSystem::closeFolder(OpenFolder* folder)
{
    if (folder->fd >= 0)
        ::close(folder->fd);
    // Forgetting the number makes a second close do nothing; it could otherwise hit an unrelated
    // file that was given the same number since.
    folder->fd = -1;
}

bool LinuxFileSystem::readOpenFolder(const OpenFolder& folder, QList<FolderEntry>* entries)
{
    entries->clear();
    const int fd = folder.fd;
    // The read position stays with the descriptor: without going back to the start, a second
    // listing of the same open folder would find nothing.
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    // The listing is read straight into a buffer of this thread's stack: opendir would allocate
    // one per folder, and freeing it makes the allocator sweep its small free chunks every time.
    alignas(dirent64) char buffer[32768];
    bool complete = true;
    for (;;) {
        const ssize_t length = ::getdents64(fd, buffer, sizeof buffer);
        if (length < 0) {
            qCDebug(lcPlatform) << "cannot list folder" << folder.path << "-" << std::strerror(errno);
            // Entries gathered before the error are kept and sorted below; the false result says
            // that the list is not whole.
            complete = false;
        }
        if (length <= 0)
            break;
        // One call returns many records of varying length, each telling its own size in d_reclen.
        // The next call continues after the last of them, until 0 marks the end.
        for (ssize_t offset = 0; offset < length;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += d->d_reclen;
            const char* name = d->d_name;
            // Only "." and ".." are skipped; ".config" and "..." are ordinary entries.
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            struct statx sx;
            // Links are entries of their own: never followed, so a link to a parent cannot loop.
            const bool examined = ::statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                                          STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME, &sx) == 0;
            // Saved at once, because the allocations and the logging below may change errno.
            const int statError = examined ? 0 : errno;
            if (statError == ENOENT)
                continue; // gone since the listing was read
            FolderEntry& entry = entries->emplace_back();
            const qsizetype nameLength = qsizetype(std::strlen(name));
            entry.nativeName = QByteArray(name, nameLength);
            entry.name = decodeName(name, nameLength);
            entry.examined = examined;
            // An entry that could not be examined keeps the defaults: size 0 and no dates.
            if (examined) {
                fillFromStat(sx, &entry);
            } else {
                qCDebug(lcPlatform) << "cannot examine" << folder.path + entry.nativeName << "-"
                                    << std::strerror(statError);
                // Listed but not examinable (a folder without search permission): keep what the
                // listing itself tells, so a sub-folder stays a folder.
                entry.isFolder = d->d_type == DT_DIR;
            }
        }
    }
    sortEntries(entries);
    return complete;
}

int LinuxFileSystem::driveType(const QString& path)
{
    const MountTable table = MountTable::read();
    if (table.isEmpty())
        return DriveUnknown;
    // A link to a mount point (/cdrom -> /media/cdrom0) names that volume's root.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // A path that cannot be resolved is answered as "not a root" (1); 0 is kept for a mount table
    // that could not tell anything.
    if (canonical.isEmpty())
        return DriveNoRootDir;
    return table.driveType(canonical, [](const QString& device) { return BlockDevice::isRemovable(device); });
}

int LinuxFileSystem::volumeType(const QString& path)
{
    const MountTable table = MountTable::read();
    // Links are resolved first: a folder reached through a link lies on the link target's volume.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // Any path on the volume will do here, not just its root. A path that cannot be resolved gives
    // 0, where driveType() gives 1.
    const MountTable::Mount* mount = canonical.isEmpty() ? nullptr : table.mountHolding(canonical);
    if (!mount)
        return DriveUnknown;
    return MountTable::driveTypeOf(*mount,
                                   [](const QString& device) { return BlockDevice::isRemovable(device); });
}

bool LinuxFileSystem::readVolume(const QString& path, VolumeInfo* info)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const MountTable table = MountTable::read();
    const MountTable::Mount* mount = canonical.isEmpty() ? nullptr : table.mountAt(canonical);
    if (!mount) {
        // ENOENT stands for a path that does not resolve, EINVAL for one that exists but has no
        // volume mounted at it.
        info->error = QString::fromLocal8Bit(strerror(canonical.isEmpty() ? ENOENT : EINVAL));
        return false;
    }
    // A mount source such as "tmpfs" or "server:/export" stops here.
    if (!mount->device.startsWith(QLatin1String("/dev/"))) {
        // Memory and network file systems have no device that carries a label.
        info->error = QString::fromLocal8Bit(strerror(ENOTBLK));
        return false;
    }
    return VolumeProber::read(mount->device, info);
}

bool LinuxFileSystem::readVersion(const QByteArray& file, VersionStrings* out)
{
    return versionStrings(PeVersionReader::readFile(file), out);
}

bool LinuxFileSystem::readVersionIn(const OpenFolder& folder, const QByteArray& name, VersionStrings* out)
{
    // A negative number must not reach the reader: AT_FDCWD is negative too, and would look the
    // name up in the current directory.
    if (folder.fd < 0)
        return false;
    return versionStrings(PeVersionReader::readFileAt(folder.fd, name), out);
}

MediaDetails LinuxFileSystem::readMediaIn(const OpenFolder& folder, const QByteArray& name, MediaProbe& probe,
                                          MediaDetails::Kind kind)
{
    if (folder.fd < 0) {
        MediaDetails closed;
        // The kind asked for is passed back even on failure, so the result still says what was
        // looked for.
        closed.kind = kind;
        closed.problem = QString::fromLocal8Bit(std::strerror(EBADF));
        return closed;
    }
    return probe.read(folder.fd, name, kind);
}

ArchiveListing LinuxFileSystem::readArchiveIn(const OpenFolder& folder, const QByteArray& name,
                                              ArchiveReader& reader)
{
    if (folder.fd < 0) {
        ArchiveListing closed;
        closed.status = ArchiveListing::Unreadable;
        closed.problem = QString::fromLocal8Bit(std::strerror(EBADF));
        return closed;
    }
    return reader.readAt(folder.fd, name);
}

ChecksumReader::Result LinuxFileSystem::readChecksumIn(const OpenFolder& folder, const QByteArray& name,
                                                       ChecksumReader& reader,
                                                       const ChecksumReader::Listed& listed)
{
    if (folder.fd < 0) {
        ChecksumReader::Result closed;
        // The outcome is already Unreadable by default and the checksum all zeros, so only the
        // error is missing.
        closed.error = EBADF;
        return closed;
    }
    return reader.readAt(folder.fd, name, listed);
}

} // namespace vdPlatform
