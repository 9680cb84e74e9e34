#pragma once

#include <QTreeWidgetItem>

class IMainWindow;
namespace vdEngine {
class IDiskItem;
class IGroupItem;
} // namespace vdEngine

// A sub-group or disk row of the group page: name, note icon and (for a disk) size. Sub-groups stay
// above disks in every order; within a kind rows order by name (as the page lists sort names), by
// id (the note column: natural order, the order they were added) or by size. GUI thread only.
class GroupTreeWidgetItem : public QTreeWidgetItem
{
public:
    explicit GroupTreeWidgetItem(IMainWindow* mainWindow);

    // Writes every column from the disk.
    void fillRow(vdEngine::IDiskItem* disk);
    // Writes every column from the sub-group.
    void fillGroupRow(vdEngine::IGroupItem* group);
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    IMainWindow* m_mainWindow;
};
