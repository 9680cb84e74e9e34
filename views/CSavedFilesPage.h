#pragma once

#include <QList>
#include <QWidget>

class IMainWindow;
class QTreeWidgetItem;
namespace vdEngine {
class IDiskItem;
class IGroupItem;
class IViewItem;
} // namespace vdEngine

// The saved files page: the files of a real folder and the catalogued disks that hold a copy of each.
// GUI thread only.
class CSavedFilesPage : public QWidget
{
    Q_OBJECT

public:
    explicit CSavedFilesPage(IMainWindow* mainWindow, QWidget* parent = nullptr);

    void updateStatus();
    // Drops every copy that lies on one of the disks (they were deleted).
    void forgetDisks(const QList<vdEngine::IDiskItem*>& disks);

private:
    IMainWindow* m_mainWindow;
};
