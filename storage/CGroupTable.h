#pragma once

#include "storage/CTable.h"
#include "storage/Records.h"

namespace vdBase {

// Table "group": the tree of groups under "My Disks".
class CGroupTable : public proBase::ProTable_simple<vdGroupData>
{
public:
    CGroupTable();
    bool create(sqlite3* db) override; // the table, then the index on parentId
};

} // namespace vdBase
