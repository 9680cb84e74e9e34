#pragma once

#include "engine/IPersistItem.h"
#include "engine/IViewItem.h"

namespace vdEngine {

// A folder of a catalogued disk.
class IFolderItem : public IViewItem, public IPersistItem
{
public:
    // Direct sub-folders.
    virtual int foldersCount() const = 0;
    // Direct files.
    virtual int filesCount() const = 0;
    virtual void setParentId(int id) = 0;
};

} // namespace vdEngine
