#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vdBase {

// Removes content files in two steps so that a deletion can still be undone when its catalogue
// transaction fails: moveAside() renames each file to a side name, then either discard() removes
// the side copies or restore() (also on destruction) puts them back.
class PendingFileRemoval
{
public:
    PendingFileRemoval() = default;
    ~PendingFileRemoval();
    PendingFileRemoval(const PendingFileRemoval&) = delete;
    PendingFileRemoval& operator=(const PendingFileRemoval&) = delete;

    // False when the file exists and cannot be moved. An empty path or a missing file is fine.
    bool moveAside(const QString& path);
    void restore();
    void discard();

    // At opening: settles the side files a killed process left in the base folder. A side file whose
    // disk row is still there (the deletion was rolled back) goes back to its name; any other was
    // deleted for good. `rowNamed` tells whether a committed disk row carries the name.
    static void settle(const QString& basePath, const std::function<bool(const QString&)>& rowNamed);

private:
    static QString sideName(const QString& path);

    QStringList m_moved;
};

} // namespace vdBase
