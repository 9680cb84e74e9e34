#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace vdEngine {

// The names and parents of all folders of one disk, indexed by folder id, so that the path of any
// item costs its depth, not a read of the content file per level. Immutable once built; shared by
// the threads that build paths.
class FolderTree
{
public:
    // Sets a folder; ids outside [0, size) (damage) are ignored, and so is a second row of an id.
    explicit FolderTree(size_t size) : m_parents(size, unknown), m_names(size) {}
    void set(qint32 id, qint32 parentId, const QString& name);

    // The names of the folder `parentId` and its ancestors, root first, each followed by "/";
    // empty for -1 (the disk's root). Stops at an unknown folder and at a parent whose id is not
    // smaller than its child's (scan order numbers parents first; a damaged file must not loop).
    QString prefix(qint32 parentId) const;
    size_t size() const { return m_parents.size(); }

private:
    static constexpr qint32 unknown = -2;
    std::vector<qint32> m_parents;
    std::vector<QString> m_names;
};

} // namespace vdEngine
