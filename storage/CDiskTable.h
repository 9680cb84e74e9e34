#pragma once

#include "storage/CTable.h"
#include "storage/Records.h"

namespace vdBase {

// Table "disk": one row per catalogued disk with its summary data.
class CDiskTable : public proBase::ProTable_simple<vdDiskData>
{
public:
    CDiskTable();
    bool create(sqlite3* db) override; // the table, then the index on parentId
};

} // namespace vdBase
