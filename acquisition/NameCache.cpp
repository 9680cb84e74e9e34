/*
 * Hashes each name to one slot; a returned reference changes when another name takes that slot.
 */
#include "acquisition/NameCache.h"

#include <QHash>

NameCache::NameCache() : m_slots(std::make_unique<QString[]>(slotCount)) {}

const QString& NameCache::shared(const QString& name)
{
    QString& slot = m_slots[qHash(name) % slotCount];
    if (slot != name)
        slot = name;
    return slot;
}
