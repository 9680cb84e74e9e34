#pragma once

#include "engine/IViewItem.h"

#include <QDateTime>
#include <QtGlobal>

namespace vdEngine {

// An entry inside an archive file of a catalogued disk, as the scan's look into the archive found
// it: a file, a folder, a link or something else, directly in the archive or below one of its
// folders or nested archives. Ids number a disk's entries from 0; the type is EntryType.
class IArchiveEntryItem : public IViewItem
{
public:
    enum class Kind
    {
        File = 0,
        Folder = 1,
        Link = 2,
        Other = 3,
    };

    // The archive: a file of the disk.
    virtual int fileId() const = 0;
    // The folder or nested archive entry holding it; -1 directly in the archive.
    virtual int parentEntry() const = 0;
    virtual Kind kind() const = 0;
    virtual qint64 size() const = 0;
    // -1 when the archive does not tell.
    virtual qint64 packedSize() const = 0;
    // Invalid when the archive does not tell.
    virtual QDateTime dateModify() const = 0;
    // A folder, or a nested archive whose entries were listed: it opens like a folder.
    virtual bool holdsEntries() const = 0;
};

} // namespace vdEngine
