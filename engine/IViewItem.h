#pragma once

#include <QString>

namespace vdEngine {

// What every catalogue item shows in a view: a file, folder, disk, group or archive entry.
// Setters change memory only; the engine's save operations write the change.
class IViewItem
{
public:
    enum Type
    {
        FileType = 1,
        FolderType = 2,
        DiskType = 3,
        GroupType = 4,
        EntryType = 5, // an entry inside an archive file (IArchiveEntryItem)
    };

    virtual ~IViewItem() = default;
    virtual const QString& name() const = 0;
    virtual const QString& note() const = 0;
    // 1 file, 2 folder, 3 disk, 4 group, 5 archive entry.
    virtual int type() const = 0;
    virtual int id() const = 0;
    virtual void setName(const QString& name) = 0;
    virtual void setNote(const QString& note) = 0;
};

} // namespace vdEngine
