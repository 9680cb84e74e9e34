#pragma once

#include "engine/GroupItem.h"
#include "engine/IGroupItem.h"
#include "engine/ListIterator.h"

namespace vdEngine {

// Walks a sorted list of groups (the root list or a group's sub-groups).
class GroupListIterator : public ListIterator<IGroupItem, GroupItem>
{
public:
    using ListIterator::ListIterator;
};

} // namespace vdEngine
