#pragma once

#include <sqlite3.h>

namespace vdEngine {

// One catalogue transaction: the engine's changes that touch several rows (a group and its
// parent's count, a disk and its group's count) land together or not at all. Rolls back on
// destruction unless committed.
class Transaction
{
public:
    explicit Transaction(sqlite3* db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // BEGIN succeeded.
    bool isOpen() const { return m_open; }
    bool commit();

private:
    sqlite3* m_db;
    bool m_open = false;
};

} // namespace vdEngine
