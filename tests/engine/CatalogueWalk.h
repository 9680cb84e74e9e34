#pragma once

// Every group and disk of a catalogue as the engine lists them, each with its parent group's name.

#include "engine/IEngine.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace fixtures {

struct CatalogueWalk
{
    QList<vdEngine::IGroupItem*> groups;
    QList<vdEngine::IDiskItem*> disks;
    // The parent group's name of each group and disk, by name; "-" for the root.
    QHash<QString, QString> groupParents;
    QHash<QString, QString> diskParents;
};

inline CatalogueWalk walkCatalogue(vdEngine::IEngine& engine)
{
    CatalogueWalk walk;
    auto collect = [&](vdEngine::IGroupItem* parent) {
        const QString parentName = parent ? parent->name() : QStringLiteral("-");
        std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(engine.diskIterator(parent));
        for (disks->first(); disks->isValid(); disks->next()) {
            walk.disks << disks->current();
            walk.diskParents.insert(disks->current()->name(), parentName);
        }
        std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(engine.groupIterator(parent));
        for (groups->first(); groups->isValid(); groups->next()) {
            walk.groups << groups->current();
            walk.groupParents.insert(groups->current()->name(), parentName);
        }
    };
    collect(nullptr);
    // Bounded: a damaged table could make a group its own descendant.
    for (int i = 0; i < walk.groups.size() && i < 10000; ++i)
        collect(walk.groups.at(i));
    return walk;
}

} // namespace fixtures
