#include "storage/CatalogTransaction.h"

#include "storage/SqliteHandle.h"

namespace vdBase {

CatalogTransaction::CatalogTransaction(sqlite3* db) : m_db(db)
{
    // Immediate: the write lock is taken (or waited for) at once. A deferred transaction that reads
    // first and writes later fails at once when another process writes meanwhile, without waiting.
    m_open = db && proBase::execute(db, QStringLiteral("BEGIN IMMEDIATE;"));
}

CatalogTransaction::~CatalogTransaction()
{
    if (m_open)
        proBase::execute(m_db, QStringLiteral("ROLLBACK;"));
}

bool CatalogTransaction::commit()
{
    if (!m_open)
        return false;
    if (!proBase::execute(m_db, QStringLiteral("COMMIT;")))
        return false; // the destructor rolls back what is left
    m_open = false;
    return true;
}

} // namespace vdBase
