#pragma once

#include <QString>
#include <QStringList>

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

private:
    static QString sideName(const QString& path);

    QStringList m_moved;
};

} // namespace vdBase
