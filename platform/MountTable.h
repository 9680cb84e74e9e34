#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace vdPlatform {

// The mounted file systems, as the kernel lists them in /proc/self/mounts, and the drive type
// each mount root stands for.
class MountTable
{
public:
    struct Mount
    {
        QString device; // the mount source: a device node, a share, or a name such as "tmpfs"
        QString mountPoint;
        QString type; // file system type, e.g. "ext4", "iso9660", "fuse.sshfs"
    };

    // Tells whether a block device node (e.g. /dev/sdb1) is removable.
    using RemovableTest = std::function<bool(const QString& device)>;

    // The table of the running system; empty when it cannot be read.
    static MountTable read();
    // Lines in the format of /proc/self/mounts; octal escapes in the fields are decoded.
    static MountTable parse(const QByteArray& text);

    const QList<Mount>& mounts() const { return m_mounts; }
    bool isEmpty() const { return m_mounts.isEmpty(); }

    // The file system mounted at exactly this path (the last one when several are stacked), or
    // null. Trailing separators and "." components do not matter; symbolic links are not resolved.
    const Mount* mountAt(const QString& path) const;
    // The file system that holds `path`: the mount with the longest mount point that is `path` or
    // one of its parent folders (the newest of stacked ones), or null. Symbolic links are not
    // resolved.
    const Mount* mountHolding(const QString& path) const;
    // The mount point of the newest mount of this device node; empty when it is not mounted.
    QString mountPointOf(const QString& device) const;

    // 1 for a path that is not a mount root; for a mount root 5 optical, 6 memory, 4 network,
    // 2 removable block device, 3 anything else; 0 for an empty table.
    int driveType(const QString& path, const RemovableTest& isRemovable) const;
    static int driveTypeOf(const Mount& mount, const RemovableTest& isRemovable);

private:
    QList<Mount> m_mounts;
};

} // namespace vdPlatform
