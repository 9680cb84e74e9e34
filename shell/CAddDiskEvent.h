#pragma once

#include <QEvent>

class QTreeWidgetItem;
namespace vdEngine {
class IDiskItem;
class IGroupItem;
} // namespace vdEngine

// Posted to the main window for every disk the disk set dialog has scanned and named: the window
// stores the disk under the group and gives it its tree row when the event comes round.
class CAddDiskEvent : public QEvent
{
public:
    static constexpr QEvent::Type eventType = QEvent::Type(1010);

    CAddDiskEvent(vdEngine::IDiskItem* disk, vdEngine::IGroupItem* group, QTreeWidgetItem* groupRow)
        : QEvent(eventType), disk(disk), group(group), groupRow(groupRow)
    {
    }

    vdEngine::IDiskItem* disk;
    vdEngine::IGroupItem* group; // null: the root "My Disks"
    QTreeWidgetItem* groupRow;
};
