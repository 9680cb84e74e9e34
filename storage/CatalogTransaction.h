#pragma once

#include <sqlite3.h>

namespace vdBase {

// One catalogue transaction: changes that touch several rows (a group and its parent's count, a
// disk and its group's count) land together or not at all. Rolls back on destruction unless
// committed. Base runs these; nothing above storage sees them.
class CatalogTransaction
{
public:
    explicit CatalogTransaction(sqlite3* db);
    ~CatalogTransaction();
    CatalogTransaction(const CatalogTransaction&) = delete;
    CatalogTransaction& operator=(const CatalogTransaction&) = delete;

    // BEGIN succeeded.
    bool isOpen() const { return m_open; }
    bool commit();

private:
    sqlite3* m_db;
    bool m_open = false;
};

} // namespace vdBase
