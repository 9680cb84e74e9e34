#pragma once

#include <Qt>

// Roles of a search hit row: the folder or file item (none for a disk hit), the disk, the remark
// the hit was found with.
namespace SearchRoles {

constexpr int Item = Qt::UserRole;
constexpr int Disk = Qt::UserRole + 1;
constexpr int Remark = Qt::UserRole + 2;

} // namespace SearchRoles
