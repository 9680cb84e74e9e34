#include "storage/CatalogTransaction.h"

#include "storage/SqliteHandle.h"

namespace vdBase {

CatalogTransaction::CatalogTransaction(sqlite3* db) : m_db(db)
{
    m_open = db && proBase::execute(db, QStringLiteral("BEGIN;"));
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
