#pragma once

#include <QTreeWidgetItem>

class IMainWindow;
namespace vdEngine {
class IDiskItem;
}

// A disk row of the group page: name, note icon and size. Orders by name (UTF-16 code units), by id
// (the note column: natural order, the order disks were added) or by size. GUI thread only.
class GroupTreeWidgetItem : public QTreeWidgetItem
{
public:
    explicit GroupTreeWidgetItem(IMainWindow* mainWindow);

    // Writes every column from the disk.
    void fillRow(vdEngine::IDiskItem* disk);
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    IMainWindow* m_mainWindow;
};
