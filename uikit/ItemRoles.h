#pragma once

#include "engine/IDiskItem.h"
#include "engine/IGroupItem.h"
#include "engine/IViewItem.h"

#include <QMetaType>
#include <Qt>

// Roles of the rows of the navigation tree, the group picker and the page lists: the row's kind and
// its value (a group or disk pointer, a folder, file or archive entry id, a hit or a saved-files copy).
namespace ItemRoles {

constexpr int Kind = Qt::UserRole;
constexpr int Value = Qt::UserRole + 1;

enum RowKind
{
    PlaceholderRow = 0, // the only child of a row not filled yet
    GroupRow = 1,
    DiskRow = 2,
    FolderRow = 3,
    FileRow = 4,
    FixedRow = 5, // "Start", "Search", "Saved Files", "My Disks"
    EntryRow = 6, // an entry inside an archive file (its id)
};

// Registers the pointer types under the names the rows store them by. Safe to call more than once.
void registerMetaTypes();

} // namespace ItemRoles

Q_DECLARE_METATYPE(vdEngine::IGroupItem*)
Q_DECLARE_METATYPE(vdEngine::IDiskItem*)
Q_DECLARE_METATYPE(vdEngine::IViewItem*)
