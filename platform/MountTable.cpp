/*
 * Parses the kernel's mount list into an ordered table and answers path, device and drive type
 * questions from it. Parsing splits a line into fields first and decodes them afterwards, then
 * cleans the mount point so that it compares equal to a cleaned query path. The order of the lines
 * is kept because the lookups rely on it: a later entry is a newer mount and wins over an earlier
 * one at the same place. The table is a snapshot, so later mounts show up only in a new read().
 */
#include "platform/MountTable.h"

#include "platform/IFileSystem.h"

#include <QDir>
#include <QFile>

namespace vdPlatform {

namespace {

// The kernel writes space, tab, newline and backslash in a field as \ooo.
QString decodeField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // The first digit stops at 3 so that the value fits one byte. "\040" gives (0 << 6) | (4
        // << 3) | 0 = 32, a space. A backslash without three such digits is kept as it is.
        if (c == '\\' && i + 3 < field.size() && field.at(i + 1) >= '0' && field.at(i + 1) <= '3' &&
            field.at(i + 2) >= '0' && field.at(i + 2) <= '7' && field.at(i + 3) >= '0' &&
            field.at(i + 3) <= '7') {
            out.append(char(((field.at(i + 1) - '0') << 6) | ((field.at(i + 2) - '0') << 3) |
                            (field.at(i + 3) - '0')));
            // The loop's own increment steps over the fourth character.
            i += 3;
        } else {
            out.append(c);
        }
    }
    return QFile::decodeName(out);
}

QString normalized(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

bool isNetworkType(const QString& type)
{
    static const char* const network[] = {"nfs",   "nfs4", "cifs",  "smb3",      "smbfs",   "ncpfs",
                                          "9p",    "afs",  "ceph",  "glusterfs", "lustre",  "davfs",
                                          "sshfs", "coda", "ocfs2", "gfs2",      "orangefs"};
    for (const char* name : network) {
        if (type == QLatin1String(name))
            return true;
    }
    // FUSE file systems that reach other machines.
    static const char* const fuseNetwork[] = {"sshfs",      "rclone",    "s3fs",      "gcsfuse",  "curlftpfs",
                                              "davfs2",     "glusterfs", "ceph",      "smbnetfs", "afpfs",
                                              "gvfsd-fuse", "goofys",    "httpdirfs", "ftpfs",    "wdfs"};
    // The part after "fuse." decides: "fuse.sshfs" is a network type, while a FUSE type not listed
    // is left to the later tests in driveTypeOf.
    if (type.startsWith(QLatin1String("fuse."))) {
        const QStringView sub = QStringView(type).mid(5);
        for (const char* name : fuseNetwork) {
            if (sub == QLatin1String(name))
                return true;
        }
    }
    return false;
}

} // namespace

MountTable MountTable::read()
{
    QFile file(QStringLiteral("/proc/self/mounts"));
    if (!file.open(QIODevice::ReadOnly))
        return MountTable();
    // A proc file reports size 0: read it to its end.
    return parse(file.readAll());
}

MountTable MountTable::parse(const QByteArray& text)
{
    MountTable table;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Also drops the empty piece after the final newline. Escaped spaces are still "\040"
        // here, so they cannot split a field.
        if (fields.size() < 3 || fields.at(0).startsWith('#'))
            continue;
        table.m_mounts.append(Mount{decodeField(fields.at(0)), normalized(decodeField(fields.at(1))),
                                    decodeField(fields.at(2))});
    }
    return table;
}

const MountTable::Mount* MountTable::mountAt(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    const QString wanted = normalized(path);
    // Searched from the end, so the newest of several stacked mounts is found first.
    for (qsizetype i = m_mounts.size() - 1; i >= 0; --i) {
        if (m_mounts.at(i).mountPoint == wanted)
            return &m_mounts.at(i);
    }
    return nullptr;
}

const MountTable::Mount* MountTable::mountHolding(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    const QString wanted = normalized(path);
    const Mount* best = nullptr;
    // With mounts at "/", "/media" and "/media/cd", the path "/media/cd/x" matches all three and
    // the last, being longest, is kept. "/" matches through the endsWith test. Indexing at
    // point.size() stays in range because a path that starts with the point but differs from it is
    // longer.
    for (const Mount& mount : m_mounts) {
        const QString& point = mount.mountPoint;
        // "/media/cd" holds "/media/cd/x" but not "/media/cdrom".
        const bool holds =
            wanted == point || (wanted.startsWith(point) && (point.endsWith(QLatin1Char('/')) ||
                                                             wanted.at(point.size()) == QLatin1Char('/')));
        // Later lines are newer mounts: on an equal mount point the later one wins.
        if (holds && (!best || point.size() >= best->mountPoint.size()))
            best = &mount;
    }
    return best;
}

// The device name is compared exactly as the mount list gives it, so another name for the same
// device, such as a link to it, does not match.
QString MountTable::mountPointOf(const QString& device) const
{
    for (qsizetype i = m_mounts.size() - 1; i >= 0; --i) {
        if (m_mounts.at(i).device == device)
            return m_mounts.at(i).mountPoint;
    }
    return QString();
}

int MountTable::driveType(const QString& path, const RemovableTest& isRemovable) const
{
    // Kept apart from "not a mount root": with no table, nothing can be said about the path.
    if (m_mounts.isEmpty())
        return IFileSystem::DriveUnknown;
    const Mount* mount = mountAt(path);
    if (!mount)
        return IFileSystem::DriveNoRootDir;
    return driveTypeOf(*mount, isRemovable);
}

int MountTable::driveTypeOf(const Mount& mount, const RemovableTest& isRemovable)
{
    const QString& type = mount.type;
    const QString& device = mount.device;
    // The order of the tests decides overlaps. A udf file system on /dev/sdb1 counts as optical
    // even if the device is removable, since the type is looked at first.
    if (device.startsWith(QLatin1String("/dev/sr")) || type == QLatin1String("iso9660") ||
        type == QLatin1String("udf"))
        return IFileSystem::DriveCdRom;
    if (type == QLatin1String("tmpfs") || type == QLatin1String("ramfs"))
        return IFileSystem::DriveRamDisk;
    if (isNetworkType(type))
        return IFileSystem::DriveRemote;
    // An empty function is allowed and skips the question, so the device then counts as fixed;
    // calling it would throw.
    if (device.startsWith(QLatin1String("/dev/")) && isRemovable && isRemovable(device))
        return IFileSystem::DriveRemovable;
    return IFileSystem::DriveFixed;
}

} // namespace vdPlatform
