#pragma once

#include "engine/IViewItem.h"

namespace vdEngine {

// A group of disks and groups. A null group pointer stands for the root "My Disks".
class IGroupItem : public IViewItem
{
public:
    virtual int groupsCount() const = 0;
    virtual int disksCount() const = 0;
};

} // namespace vdEngine
