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

// The group page: the disks of one group (or of the root) with their sizes and notes.
// GUI thread only.
class CGroupPage : public QWidget
{
    Q_OBJECT

public:
    explicit CGroupPage(IMainWindow* mainWindow, QWidget* parent = nullptr);

    void showRootDisks(vdEngine::IDiskItem* select);
    void showGroupDisks(vdEngine::IGroupItem* group, vdEngine::IDiskItem* select);
    void retranslate();
    vdEngine::IDiskItem* currentDisk();
    void removeCurrentRow();
    void editNote();
    void refreshCurrentRow(int position);
    // Drops the rows of the disks (they were deleted) and recomputes the totals.
    void forgetDisks(const QList<vdEngine::IDiskItem*>& disks);

private:
    IMainWindow* m_mainWindow;
};
