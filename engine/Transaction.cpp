/*
 * Ties a transaction to an object's lifetime: the constructor begins it, and the destructor rolls
 * back while m_open is still set.
 */
#include "engine/Transaction.h"

#include "storage/SqliteHandle.h"

namespace vdEngine {

Transaction::Transaction(sqlite3* db) : m_db(db)
{
    m_open = db && proBase::execute(db, QStringLiteral("BEGIN;"));
}

Transaction::~Transaction()
{
    if (m_open)
        proBase::execute(m_db, QStringLiteral("ROLLBACK;"));
}

bool Transaction::commit()
{
    if (!m_open)
        return false;
    if (!proBase::execute(m_db, QStringLiteral("COMMIT;")))
        return false; // the destructor rolls back what is left
    // Keeps the destructor from rolling back; a second commit returns false.
    m_open = false;
    return true;
}

} // namespace vdEngine
