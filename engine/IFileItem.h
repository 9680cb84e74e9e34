#pragma once

#include "engine/IPersistItem.h"
#include "engine/IViewItem.h"

namespace vdEngine {

// A file of a catalogued disk.
class IFileItem : public IViewItem, public IPersistItem
{
public:
    virtual void setParentId(int id) = 0;
};

} // namespace vdEngine
