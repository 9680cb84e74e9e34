#pragma once

#include <QPoint>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace vdEngine {
class IArchiveEntryItem;
class IDiskItem;
class IFileItem;
class IFolderItem;
class IGroupItem;
} // namespace vdEngine

// The main window as the pages and dialogs see it; the only way they reach it.
// Threads: GUI thread only.
class IMainWindow
{
public:
    // Shows the search page; a non-empty text is searched at once.
    virtual void showSearch(QString text) = 0;
    virtual void showSavedFiles() = 0;
    // The disk set command.
    virtual void addSomeDisks() = 0;
    // The disk page on the disk's root, the disk's row current in the tree.
    virtual void openDisk(vdEngine::IDiskItem* disk) = 0;
    // The disk page on the folder's parent with the folder selected.
    virtual void openFolder(vdEngine::IDiskItem* disk, vdEngine::IFolderItem* folder) = 0;
    // The disk page on the file's folder with the file selected.
    virtual void openFile(vdEngine::IDiskItem* disk, vdEngine::IFileItem* file) = 0;
    // The disk page on the level inside the archive that holds the entry, the entry selected; records
    // the place in the history.
    virtual void openArchiveEntry(vdEngine::IDiskItem* disk, vdEngine::IArchiveEntryItem* entry) = 0;
    // Records a history entry for a folder or file row of the disk page; a null row records nothing.
    virtual void addHistory(QTreeWidgetItem* row) = 0;
    // The same for a row given by its kind (ItemRoles::FolderRow, FileRow or EntryRow) and id.
    virtual void addHistoryEntry(int kind, int value) = 0;
    // The group's row current in the tree, which shows the group page of it.
    virtual void openGroup(vdEngine::IGroupItem* group) = 0;
    virtual QTreeWidget* navigationTree() = 0;
    // The "My Disks" row.
    virtual QTreeWidgetItem* rootItem() = 0;
    // A row's kind (Qt::UserRole) and value (Qt::UserRole + 1), see views/ItemRoles.h.
    virtual int itemKind(QTreeWidgetItem* row) = 0;
    virtual int itemValue(QTreeWidgetItem* row) = 0;
    virtual vdEngine::IGroupItem* itemGroup(QTreeWidgetItem* row) = 0;
    virtual vdEngine::IDiskItem* itemDisk(QTreeWidgetItem* row) = 0;
    // The group new groups and disks go into (null: the root) and its tree row.
    virtual void currentGroup(vdEngine::IGroupItem** group, QTreeWidgetItem** row) = 0;
    virtual void setStatusText(QString text) = 0;
    virtual void showGroupMenu(QPoint globalPos) = 0;
    virtual void showDiskMenu(QPoint globalPos) = 0;
    // Move and Delete off; Note and Property on.
    virtual void enableNoteCommands() = 0;
    // Move, Delete, Note and Property on.
    virtual void enableItemCommands() = 0;
    virtual void enableTreeItemCommands() = 0;
    // Move, Delete, Note and Property off.
    virtual void disableTreeItemCommands() = 0;
    virtual void disableItemCommands() = 0;

protected:
    ~IMainWindow() = default;
};
