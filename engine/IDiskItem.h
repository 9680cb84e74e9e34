#pragma once

#include "engine/IPersistItem.h"
#include "engine/IViewItem.h"

namespace vdEngine {

// A catalogued disk: one scan of a drive or folder.
class IDiskItem : public IViewItem, public IPersistItem
{
public:
    // Drive type of the scanned path, 0 unknown .. 6 RAM disk.
    virtual int sourceType() const = 0;
    virtual const QString& sourcePath() const = 0;
    virtual const QString& label() const = 0;
    virtual const QString& serial() const = 0;
    // All folders of the disk.
    virtual int foldersCount() const = 0;
    // All files of the disk.
    virtual int filesCount() const = 0;
    virtual void setSourcePath(const QString& path) = 0;
    // The whole folder and file tree of the disk is in memory.
    virtual bool isLoaded() const = 0;
};

} // namespace vdEngine
