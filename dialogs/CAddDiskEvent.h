#pragma once

#include <QEvent>

class QTreeWidgetItem;

namespace vdEngine {
class IDiskItem;
class IGroupItem;
} // namespace vdEngine

// Hands one scanned disk of the disk set dialog to the main window, which stores it under the
// group (adding it to the tree) when it handles the event. The dialog sends it (synchronously)
// and reads `stored` afterwards: a disk counts as added only when the receiver set it.
class CAddDiskEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1010);

    CAddDiskEvent(vdEngine::IDiskItem* disk, vdEngine::IGroupItem* group, QTreeWidgetItem* groupRow)
        : QEvent(EventType), disk(disk), group(group), groupRow(groupRow)
    {
    }

    vdEngine::IDiskItem* disk;
    vdEngine::IGroupItem* group; // null for the root "My Disks"
    QTreeWidgetItem* groupRow;
    // Set by the receiver when the disk was written to the catalogue.
    bool stored = false;
};
