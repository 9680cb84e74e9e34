/*
 * Fills the rows of a three-column tree and gives Qt the comparison it sorts them with. The fill
 * methods store the row's kind and its engine pointer in column 0. The comparison reads the kinds
 * first and only then asks the main window for the items behind both rows, so a row has to be
 * filled before it is sorted.
 */
#include "views/GroupTreeWidgetItem.h"

#include "engine/IDiskItem.h"
#include "engine/IGroupItem.h"
#include "uikit/ContentWarning.h"
#include "uikit/IMainWindow.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"
#include "views/NameOrder.h"

#include <QHeaderView>
#include <QTreeWidget>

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
    // An empty icon is set on purpose when there is no note: refilling a row then removes the icon
    // of a note since deleted.
    setIcon(1, disk->note().isEmpty() || !icons.note16 ? QIcon() : *icons.note16);
    setText(2, disk->sizeText());
}

void GroupTreeWidgetItem::fillGroupRow(vdEngine::IGroupItem* group)
{
    setText(0, group->name());
    if (icons.database16)
        setIcon(0, *icons.database16);
    setData(0, ItemRoles::Kind, int(ItemRoles::GroupRow));
    setData(0, ItemRoles::Value, QVariant::fromValue(group));
    setIcon(1, group->note().isEmpty() || !icons.note16 ? QIcon() : *icons.note16);
    // Sub-groups show no size, so the column is blanked.
    setText(2, QString());
}

bool GroupTreeWidgetItem::operator<(const QTreeWidgetItem& other) const
{
    const int myKind = data(0, ItemRoles::Kind).toInt();
    const int theirKind = other.data(0, ItemRoles::Kind).toInt();
    if (myKind != theirKind) {
        // A descending sort compares in reverse: there the disk must be the lesser row for the
        // sub-groups to stay on top.
        const bool descending =
            treeWidget() && treeWidget()->header()->sortIndicatorOrder() == Qt::DescendingOrder;
        return descending ? myKind == ItemRoles::DiskRow : myKind == ItemRoles::GroupRow;
    }
    if (myKind == ItemRoles::GroupRow) {
        // The lookup takes a non-const row, hence the casts; nothing is changed here.
        auto* mine = m_mainWindow->itemGroup(const_cast<GroupTreeWidgetItem*>(this));
        auto* theirs = m_mainWindow->itemGroup(const_cast<QTreeWidgetItem*>(&other));
        // A row without an item sorts before one with an item, and two such rows count as equal,
        // which keeps the order consistent for the sort.
        if (!mine || !theirs)
            return mine == nullptr && theirs != nullptr;
        // Groups have no size: by size they keep their names' order.
        if (treeWidget() && treeWidget()->sortColumn() == 1)
            return mine->id() < theirs->id();
        return NameOrder::less(mine->name(), theirs->name());
    }
    vdEngine::IDiskItem* mine = m_mainWindow->itemDisk(const_cast<GroupTreeWidgetItem*>(this));
    vdEngine::IDiskItem* theirs = m_mainWindow->itemDisk(const_cast<QTreeWidgetItem*>(&other));
    if (!mine || !theirs)
        return mine == nullptr && theirs != nullptr;
    // A row outside a tree has no sort column and is compared by id, as for column 1. Column 2
    // falls to the default, the size.
    switch (treeWidget() ? treeWidget()->sortColumn() : 1) {
    case 0:
        return NameOrder::less(mine->name(), theirs->name());
    case 1:
        return mine->id() < theirs->id();
    default:
        return mine->size() < theirs->size();
    }
}
