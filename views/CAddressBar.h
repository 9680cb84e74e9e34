#pragma once

#include <QToolBar>
#include <vector>

class CAddressItemDisk;
class CAddressItemFolder;
class QToolButton;
namespace vdEngine {
class IDiskItem;
}

// The path strip above the disk page's list: the disk's button, then one button per folder from the
// top-level folder down to the folder being listed (that one disabled). Clicking a button trims the
// path behind it and tells the disk page what to list. Works on the folder ids of the current disk
// through the engine. GUI thread only.
class CAddressBar : public QToolBar
{
    Q_OBJECT

public:
    explicit CAddressBar(QWidget* parent = nullptr);

    // Removes every button; the bar has no disk afterwards.
    void clearPath();
    // Adds the disk's button and makes the disk current.
    void setDiskButton(vdEngine::IDiskItem* disk);
    // The full path of the folder (-1: the disk's root).
    void setPath(vdEngine::IDiskItem* disk, int folderId);
    // Appends the button of a sub-folder the user entered.
    void pushFolder(int folderId);
    // The disk button's connected mark and tool tip again, from ConnectedDisks.
    void refreshConnectedMark();
    // The disk button (null without a disk), for tests.
    QToolButton* diskButton() const;

    vdEngine::IDiskItem* disk() const { return m_disk; }
    // The folder ids of the buttons in path order (for the page and tests).
    std::vector<int> folderIds() const;

    // Called by the buttons.
    void diskClicked();
    void folderClicked(int folderId);

signals:
    void Address_SetDisk(vdEngine::IDiskItem* disk);
    void Address_SetFolder(int folderId);

private:
    void removeFolderButtons(size_t from);
    void removeDiskButton();
    // A folder's button, or null when the folder cannot be read (a damaged content file).
    CAddressItemFolder* makeFolderButton(int folderId, bool disabled);

    CAddressItemDisk* m_diskButton = nullptr;
    QAction* m_diskAction = nullptr;
    std::vector<CAddressItemFolder*> m_folders;
    std::vector<QAction*> m_folderActions;
    vdEngine::IDiskItem* m_disk = nullptr;
};
