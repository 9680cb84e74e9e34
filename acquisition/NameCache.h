#pragma once

#include <QString>

#include <memory>

// Names met recently, so that items with the same name share one string. A tree repeats many
// names (every package's "copyright", every Python folder's "__init__.py", the same file names in
// each copy of a project), and a shared name saves its whole allocation for as long as the
// scanned tree is held. The table has a fixed size: a name seen once costs nothing that stays.
//
// Threads: one thread at a time.
class NameCache
{
public:
    NameCache();

    // A string equal to `name`: an earlier one where it is still remembered, else `name` itself,
    // which is remembered from now on.
    const QString& shared(const QString& name);

private:
    // Direct-mapped: one probe per name, and a new name only replaces one slot.
    static constexpr size_t slotCount = 16384;
    std::unique_ptr<QString[]> m_slots;
};
