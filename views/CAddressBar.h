#pragma once

#include <QStringList>
#include <QToolBar>
#include <vector>

class CAddressItemDisk;
class CAddressItemEntry;
class CAddressItemFolder;
class QToolButton;
namespace vdEngine {
class IDiskItem;
}

// The path strip above the disk page's list: the disk's button, then one button per folder from the
// top-level folder down to the folder being listed (that one disabled); inside an archive, the
// folders down to the archive file's folder, the archive file's button, then one per folder or
// nested archive entered in it. Clicking a button trims the path behind it and tells the disk page
// what to list. Works on the ids of the current disk through the engine. GUI thread only.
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
    // The full path of a level inside the archive file `fileId`: its top (entryId -1) or a folder
    // or nested archive in it.
    void setArchivePath(vdEngine::IDiskItem* disk, int fileId, int entryId);
    // Appends the button of the archive file the user entered, from the level that lists it.
    void pushArchive(int fileId);
    // Appends the button of a folder or nested archive entered inside the archive.
    void pushEntry(int entryId);
    // The disk button's connected mark and tool tip again, from ConnectedDisks.
    void refreshConnectedMark();
    // The disk button (null without a disk), for tests.
    QToolButton* diskButton() const;

    vdEngine::IDiskItem* disk() const { return m_disk; }
    // The folder ids of the buttons in path order (for the page and tests).
    std::vector<int> folderIds() const;
    // The archive file of the path; -1 outside archives.
    int archiveFile() const { return m_archiveFile; }
    // The entry ids of the buttons after the archive file's, in path order.
    std::vector<int> entryIds() const;
    // The button texts in path order (for tests and screen readers).
    QStringList texts() const;

    // Called by the buttons; entryClicked(-1) is the archive file's button.
    void diskClicked();
    void folderClicked(int folderId);
    void entryClicked(int entryId);

signals:
    void Address_SetDisk(vdEngine::IDiskItem* disk);
    void Address_SetFolder(int folderId);
    void Address_SetArchive(int fileId, int entryId);

private:
    // The archive buttons from the `from`th on (0: the archive file's; the path leaves the archive).
    void removeArchiveButtons(size_t from);
    void removeFolderButtons(size_t from);
    void removeDiskButton();
    // A folder's button, or null when the folder cannot be read (a damaged content file).
    CAddressItemFolder* makeFolderButton(int folderId, bool disabled);

    CAddressItemDisk* m_diskButton = nullptr;
    QAction* m_diskAction = nullptr;
    std::vector<CAddressItemFolder*> m_folders;
    std::vector<QAction*> m_folderActions;
    int m_archiveFile = -1;
    // The archive file's button first, then the entries'.
    std::vector<CAddressItemEntry*> m_entries;
    std::vector<QAction*> m_entryActions;
    vdEngine::IDiskItem* m_disk = nullptr;
};
