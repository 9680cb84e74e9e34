#pragma once

#include "uikit/INavigationTreeBack.h"
#include "views/SortCycle.h"

#include <QByteArray>
#include <QFrame>
#include <QList>

class CAddressBar;
class QAction;
class CDiskListView;
class DiskContentModel;
class IMainWindow;
class MediaLoader;
class PreviewGrid;
class QAbstractItemView;
class QLabel;
class QMenu;
class QModelIndex;
class QTreeView;
namespace vdEngine {
class IDiskItem;
class IGroupItem;
class IViewItem;
} // namespace vdEngine

// The disk page: one folder level of a disk (folders above files), or one level inside an archive
// file the scan looked into, with the address bar of its path. Rows the user selects become history
// entries; rows the page selects itself do not. GUI thread only.
class CDiskPage : public QFrame, public INavigationTreeBack
{
    Q_OBJECT

public:
    explicit CDiskPage(IMainWindow* mainWindow, QWidget* parent = nullptr);
    ~CDiskPage() override;

    // Sets the address bar to the folder's path (-1: the root) and lists it; the row of `select`
    // (a folder or file of that level, may be null) becomes current without a history entry.
    void showDiskContent(vdEngine::IDiskItem* disk, int folderId, vdEngine::IViewItem* select);
    // Sets the address bar to the path through the archive file `fileId` and lists its top
    // (parentEntry -1) or one of its folders or nested archives; the entry `selectEntry` of that
    // level (may be -1) becomes current without a history entry.
    void showArchiveLevel(vdEngine::IDiskItem* disk, int fileId, int parentEntry, int selectEntry);
    // Header labels again, then the total line.
    void retranslate();
    // The Note command on this page.
    void editNote();
    // After the note editor changed the current row's note: its note icon, then the note is stored.
    void applyNoteOfCurrentRow();
    // The Property command on this page.
    void showProperties();
    // The note column of a view row again, from its item.
    void refreshNoteIcon(int row);
    // Goes up one folder, as the address bar's parent button does; the folder left becomes the
    // current row. From an archive's top level: to the folder holding the archive file, that file
    // current. Nothing at the disk's root.
    void goUp();
    vdEngine::IDiskItem* currentDisk() const;
    // The folder the page lists (-1: the disk's root); inside an archive, the archive file's folder.
    int currentFolder() const { return m_folderId; }
    // The archive file whose level is listed (-1: a folder level) and the folder or nested archive
    // entry of that level (-1: the archive's top).
    int currentArchiveFile() const { return m_archiveFile; }
    int currentArchiveEntry() const { return m_archiveParent; }
    // After a disk was renamed: when the page shows it, the address bar's disk button takes the
    // new name (the folder buttons stay).
    void diskRenamed(vdEngine::IDiskItem* disk);
    // Empties the page when it shows one of the disks (they were deleted).
    void forgetDisks(const QList<vdEngine::IDiskItem*>& disks);
    // The total line to the status line.
    void updateStatus();
    // After the main window learnt anew which disks are connected: the disk button's mark and the
    // commands on the real items.
    void refreshConnected();
    // Open the current row's real folder or file, or select it in the file manager; on a connected
    // disk only (see RealItem).
    QAction* openFromDiskAction() const { return m_openFromDisk; }
    QAction* showInFileManagerAction() const { return m_showInFileManager; }

    QTreeView* list() const;
    // The grid of previews that stands in for the list while the Previews command is on.
    PreviewGrid* grid() const { return m_grid; }
    // The Previews command: the grid instead of the list (Ctrl+Shift+P on the page).
    QAction* previewsAction() const { return m_previews; }
    // The list or the grid, whichever shows.
    QAbstractItemView* activeView() const;
    // Whether the rows of the media columns are being read for the listed disk.
    bool isReadingMediaRows() const;
    DiskContentModel* model() const { return m_model; }
    // The view row that is current; -1 without one.
    int currentRow() const;
    // The list's column widths and order, for the settings file; restoring a state of another
    // layout leaves the columns as they are, and one saved before the media columns existed
    // leaves them hidden.
    QByteArray columnState() const;
    void restoreColumnState(const QByteArray& state);
    // The line that says what is wrong with the shown disk's content file (hidden when nothing is).
    QLabel* contentWarning() const { return m_warningText; }
    CAddressBar* addressBar() const { return m_address; }

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private slots:
    void onDoubleClicked_listItem(const QModelIndex& index);
    void onChanged_listItem(const QModelIndex& current, const QModelIndex& previous);
    void showRoot4Address(vdEngine::IDiskItem* disk);
    void showFolder4Address(int folderId);
    void showArchive4Address(int fileId, int entryId);
    void onHeaderClicked(int column);
    void onItemContextMenu(QPoint pos);
    void onHeaderContextMenu(QPoint pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The name column stretches while the other columns leave it room, else keeps a least width.
    void fitNameColumn();

private:
    // One level of the disk: the root for -1.
    void listFolder(vdEngine::IDiskItem* disk, int folderId, vdEngine::IViewItem* select);
    // One level inside an archive file.
    void listArchive(vdEngine::IDiskItem* disk, int fileId, int parentEntry, int selectEntry);
    // After a listing: the row that was asked for current (-1: none), the commands and counts.
    void finishListing(int selected);
    // The warning line's text for the archive level listed: why the nearest archive around it
    // (the level's nested archive, or the archive file) was not listed whole; empty when it was.
    QString archiveWarning() const;
    // The Note and Property commands on a view row, whatever has the focus.
    void editNoteOf(int row);
    void showPropertiesOf(int row);
    // The item menu of a view row, at a global position.
    void showItemMenu(int row, QPoint globalPos);
    // The real-item commands on while the current row is on a connected disk.
    void updateRealItemActions();
    void openFromDisk();
    void showInFileManager();
    // Makes the row current without a history entry and shows it.
    void selectQuietly(int row);
    // Column widths that fit their contents in the interface font.
    void setColumnWidths();
    // While a media column shows: the listed disk's media rows to the model, read first when
    // the engine has none (the columns fill in when they arrive).
    void refreshMediaRows();
    void showPreviews(bool on);
    // Open the note editor and the folder or file property dialog; true when accepted (the
    // property dialog: when it changed the note). Not available yet: wired in with the dialogs.
    bool openNoteEditor(vdEngine::IViewItem* item, const QIcon& icon);
    bool openPropertyDialog(int kind, int id);
    bool openEntryPropertyDialog(int entryId);
    // Looks into the disk's content file (once per disk) and shows or hides the warning line; the
    // disk rows of the navigation tree take what was found.
    void showContentHealth(vdEngine::IDiskItem* disk);
    // Notes on the items of a disk whose content file is missing or damaged are refused: says so
    // with the warning line's text and returns true.
    bool refuseNoteEdit();

    IMainWindow* m_mainWindow;
    vdEngine::IDiskItem* m_disk = nullptr;
    int m_folderId = -1;
    int m_archiveFile = -1;
    int m_archiveParent = -1;
    SortCycle m_sort;
    bool m_quiet = false;
    int m_folderCount = 0;
    int m_fileCount = 0;
    CAddressBar* m_address;
    QWidget* m_warning;
    QLabel* m_warningIcon;
    QLabel* m_warningText;
    DiskContentModel* m_model;
    CDiskListView* m_list;
    QAction* m_openFromDisk;
    QAction* m_showInFileManager;
    QAction* m_previews;
    MediaLoader* m_mediaLoader;
    PreviewGrid* m_grid;
};
