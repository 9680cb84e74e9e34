#pragma once

#include "engine/DiskItem.h"
#include "engine/IDiskItem.h"
#include "engine/ListIterator.h"

namespace vdEngine {

// Walks a sorted list of disks (the root list or a group's disks).
class DiskListIterator : public ListIterator<IDiskItem, DiskItem>
{
public:
    using ListIterator::ListIterator;
};

} // namespace vdEngine
