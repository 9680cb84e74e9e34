#pragma once

#include <Qt>

// Roles of a search hit row: the folder or file item (none for a disk hit), the disk, the remark
// the hit was found with, and the folder the item lies in inside its disk ("/" for the root, empty
// for a disk hit).
namespace SearchRoles {

constexpr int Item = Qt::UserRole;
constexpr int Disk = Qt::UserRole + 1;
constexpr int Remark = Qt::UserRole + 2;
constexpr int FolderPath = Qt::UserRole + 3;
// The media details the page shows for a file hit, one line ("Canon EOS 5D · 640 × 480"); empty
// when none is chosen, none is known, or the disk's details are still being read.
constexpr int Media = Qt::UserRole + 4;

} // namespace SearchRoles
