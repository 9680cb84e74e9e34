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

// The disk page: one folder level of a disk, with the address bar of its path.
// GUI thread only.
class CDiskPage : public QWidget
{
    Q_OBJECT

public:
    explicit CDiskPage(IMainWindow* mainWindow, QWidget* parent = nullptr);

    void showDiskContent(vdEngine::IDiskItem* disk, int folderId, vdEngine::IViewItem* select);
    void retranslate();
    void editNote();
    void showProperties();
    void refreshNoteIcon(QTreeWidgetItem* row, vdEngine::IViewItem* item);
    vdEngine::IDiskItem* currentDisk() const;
    // Empties the page when it shows one of the disks (they were deleted).
    void forgetDisks(const QList<vdEngine::IDiskItem*>& disks);

private:
    IMainWindow* m_mainWindow;
};
