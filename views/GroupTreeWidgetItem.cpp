#include "views/GroupTreeWidgetItem.h"

#include "engine/IDiskItem.h"
#include "uikit/ContentWarning.h"
#include "uikit/IMainWindow.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"

GroupTreeWidgetItem::GroupTreeWidgetItem(IMainWindow* mainWindow)
    : QTreeWidgetItem(UserType), m_mainWindow(mainWindow)
{
}

void GroupTreeWidgetItem::fillRow(vdEngine::IDiskItem* disk)
{
    setText(0, disk->name());
    setData(0, ItemRoles::Kind, int(ItemRoles::DiskRow));
    setData(0, ItemRoles::Value, QVariant::fromValue(disk));
    ContentWarning::markDiskRow(this, 0, disk);
    setIcon(1, disk->note().isEmpty() || !icons.note16 ? QIcon() : *icons.note16);
    setText(2, disk->sizeText());
}

bool GroupTreeWidgetItem::operator<(const QTreeWidgetItem& other) const
{
    vdEngine::IDiskItem* mine = m_mainWindow->itemDisk(const_cast<GroupTreeWidgetItem*>(this));
    vdEngine::IDiskItem* theirs = m_mainWindow->itemDisk(const_cast<QTreeWidgetItem*>(&other));
    if (!mine || !theirs)
        return mine == nullptr && theirs != nullptr;
    switch (treeWidget() ? treeWidget()->sortColumn() : 1) {
    case 0:
        return mine->name() < theirs->name();
    case 1:
        return mine->id() < theirs->id();
    default:
        return mine->size() < theirs->size();
    }
}
