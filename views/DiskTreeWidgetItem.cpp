#include "views/DiskTreeWidgetItem.h"

#include "engine/IFileItem.h"
#include "engine/IFolderItem.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"
#include "uikit/SummaryTexts.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

void noteIcon(QTreeWidgetItem* row, const QString& note)
{
    row->setIcon(1, note.isEmpty() || !icons.note16 ? QIcon() : *icons.note16);
}

} // namespace

DiskTreeWidgetItem::DiskTreeWidgetItem(vdEngine::IFolderItem* folder)
    : QTreeWidgetItem(UserType), m_kind(ItemRoles::FolderRow), m_id(folder->id()), m_size(folder->size())
{
    setText(0, folder->name());
    if (icons.folder)
        setIcon(0, *icons.folder);
    setData(0, ItemRoles::Kind, m_kind);
    setData(0, ItemRoles::Value, m_id);
    noteIcon(this, folder->note());
    setText(2, folder->sizeText());
}

DiskTreeWidgetItem::DiskTreeWidgetItem(vdEngine::IFileItem* file)
    : QTreeWidgetItem(UserType), m_kind(ItemRoles::FileRow), m_id(file->id()), m_size(file->size())
{
    setText(0, file->name());
    setIcon(0, fileIcon(file->name()));
    setData(0, ItemRoles::Kind, m_kind);
    setData(0, ItemRoles::Value, m_id);
    noteIcon(this, file->note());
    setText(2, file->sizeText());
}

bool DiskTreeWidgetItem::operator<(const QTreeWidgetItem& other) const
{
    // Every row of the disk page's list is one of ours.
    if (other.type() != UserType)
        return false;
    const auto* that = static_cast<const DiskTreeWidgetItem*>(&other);
    const QTreeWidget* list = treeWidget();
    if (m_kind != that->m_kind) {
        // A descending sort compares in reverse, so there the file must be the lesser row for the
        // folders to stay on top.
        const bool descending = list && list->header()->sortIndicatorOrder() == Qt::DescendingOrder;
        return descending ? m_kind == ItemRoles::FileRow : m_kind == ItemRoles::FolderRow;
    }
    switch (list ? list->sortColumn() : 1) {
    case 0:
        return text(0) < that->text(0);
    case 1:
        // Natural order: the engine's order, which is id order within a kind. Comparing ids (not
        // "never less") also restores it after a sort by name or size.
        return m_id < that->m_id;
    default:
        return m_size < that->m_size;
    }
}
