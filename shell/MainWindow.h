#pragma once

#include "dialogs/OpticalDriveState.h"
#include "shell/DriveSource.h"
#include "shell/NavigationHistory.h"
#include "uikit/IMainWindow.h"
#include "uikit/INavigationTreeBack.h"

#include <QList>
#include <QMainWindow>
#include <QSet>
#include <QStringList>
#include <QTranslator>

#include <array>

class CDiskPage;
class CDuplicatesPage;
class CGroupPage;
class CMyItemDelegate;
class CNavigationTree;
class CSavedFilesPage;
class CSearchPage;
class CStartPage;
class QAction;
class QLabel;
class QMenu;
class QModelIndex;
class QStackedWidget;
class QToolButton;
namespace vdEngine {
class IViewItem;
}
namespace vdPlatform {
class MediaMonitor;
}

// The program's one window: the navigation tree on the left, the page stack (0 start, 1 search,
// 2 saved files, 3 group, 4 disk, 5 duplicates) on the right, the header bar above them, the tool bar, the
// menus and the status line. Every command of the program is a slot here. It keeps the tree in step with the
// catalogue, keeps the Back/Forward history, tracks the optical drives' media and switches the interface
// language.
//
// Threads: GUI thread only. While the search or compare thread runs, closing the window or the
// Exit command cancels it and waits for it first.
class MainWindow : public QMainWindow, public IMainWindow, public INavigationTreeBack
{
    Q_OBJECT

public:
    // The commands of the menus, the tool bar and the context menus.
    enum Command
    {
        Import,
        Exit,
        Back,
        Forward,
        Find,
        NewGroup,
        NewDisk,
        NewDiskSet,
        Move,
        Delete,
        Note,
        Property,
        LangEng,
        LangRus,
        About,
        Reload,
        UpdateDisk,
        VerifyDisk,
        Duplicates,
        CommandCount
    };

    // What the Export commands of the File menu write to a CSV file.
    enum ExportScope
    {
        ExportFolder,     // the disk page's folder: its sub-folders and files
        ExportFolderTree, // the disk page's folder with everything below it
        ExportDisk,       // the whole disk of the disk page
        ExportSearchResults,
        ExportScopeCount
    };

    explicit MainWindow(QWidget* parent = nullptr);
    MainWindow(const DriveSource& drives, QWidget* parent = nullptr);
    ~MainWindow() override;

    // IMainWindow
    void showSearch(QString text) override;
    void showSavedFiles() override;
    void addSomeDisks() override;
    void openDisk(vdEngine::IDiskItem* disk) override;
    void openFolder(vdEngine::IDiskItem* disk, vdEngine::IFolderItem* folder) override;
    void openFile(vdEngine::IDiskItem* disk, vdEngine::IFileItem* file) override;
    void openArchiveEntry(vdEngine::IDiskItem* disk, vdEngine::IArchiveEntryItem* entry) override;
    void addHistory(QTreeWidgetItem* row) override;
    void addHistoryEntry(int kind, int value) override;
    void openGroup(vdEngine::IGroupItem* group) override;
    QTreeWidget* navigationTree() override;
    QTreeWidgetItem* rootItem() override;
    int itemKind(QTreeWidgetItem* row) override;
    int itemValue(QTreeWidgetItem* row) override;
    vdEngine::IGroupItem* itemGroup(QTreeWidgetItem* row) override;
    vdEngine::IDiskItem* itemDisk(QTreeWidgetItem* row) override;
    void currentGroup(vdEngine::IGroupItem** group, QTreeWidgetItem** row) override;
    void setStatusText(QString text) override;
    void showGroupMenu(QPoint globalPos) override;
    void showDiskMenu(QPoint globalPos) override;
    void enableNoteCommands() override;
    void enableItemCommands() override;
    void enableTreeItemCommands() override;
    void disableTreeItemCommands() override;
    void disableItemCommands() override;

    // Shows page `index` and runs its show operation; nothing when it is already shown.
    void switchPage(int index);
    // The shown page's status line and texts, made anew.
    void showPageStatus(int index);
    int currentPage() const { return m_currentPage; }
    CSearchPage* searchPage() const { return m_searchPage; }
    CSavedFilesPage* savedFilesPage() const { return m_savedFilesPage; }
    CGroupPage* groupPage() const { return m_groupPage; }
    CDiskPage* diskPage() const { return m_diskPage; }
    CDuplicatesPage* duplicatesPage() const { return m_duplicatesPage; }
    // Sets every text of the window in the current language.
    void retranslateUi();
    // 1 English, 2 Russian: installs or removes the translators, sets the texts again and saves the
    // settings. Nothing when the language is already the current one.
    void setLanguage(int language);
    int language() const { return m_language; }
    // Shows the history entry at the history index on the disk page.
    void showHistoryEntry();
    const NavigationHistory& history() const { return m_history; }

    // Navigation rows. A group row's children are made when it is first expanded or a command
    // needs a row inside it; until then a placeholder child gives it its expansion mark.
    void fillRootRows();
    void fillGroupRows(QTreeWidgetItem* row, vdEngine::IGroupItem* group);
    // The child of `row` whose group or disk is `item`; null when none.
    QTreeWidgetItem* findChildRow(QTreeWidgetItem* row, vdEngine::IViewItem* item);
    void setRowForGroup(QTreeWidgetItem* row, vdEngine::IGroupItem* group);
    void setRowForDisk(QTreeWidgetItem* row, vdEngine::IDiskItem* disk);
    void addPlaceholderRow(QTreeWidgetItem* row);
    // Makes the disk's row current without switching pages (the caller has switched already).
    void selectDiskInTree(vdEngine::IDiskItem* disk);
    // Puts a moved group's row at its new place (position among its new parent's groups) and makes
    // it current; the caller deletes the old row.
    void revealGroup(vdEngine::IGroupItem* group, int position);
    // Puts a moved disk's row at its new place (position among its new group's disks); the caller
    // deletes the old row. The disk's row.
    QTreeWidgetItem* revealDisk(vdEngine::IDiskItem* disk, int position);
    // Stores a new disk under the group (`row` is the group's row; the root when the group is null)
    // and makes its row current. The disk's row; null when it was not stored (with a message box
    // unless the caller reports the failure itself).
    QTreeWidgetItem* addDiskToTree(QTreeWidgetItem* row, vdEngine::IGroupItem* group,
                                   vdEngine::IDiskItem* disk, bool reportFailure = true);

    // What the tree does after a dialog; each of these runs on the dialog's result.
    // After the new group dialog stored `group` at `position` among the groups under `parentRow`:
    // its row, made current.
    QTreeWidgetItem* insertNewGroupRow(QTreeWidgetItem* parentRow, vdEngine::IGroupItem* group, int position);
    // After the group property dialog: saves the group; `result` -1 nothing changed in the tree,
    // -2 the name changed, otherwise the group's new position among its siblings.
    void applyGroupEdit(QTreeWidgetItem* row, vdEngine::IGroupItem* group, int result);
    // As applyGroupEdit for a disk (position among its group's disks); gives back `result`.
    int applyDiskEdit(QTreeWidgetItem* row, vdEngine::IDiskItem* disk, int result);
    // Whether a group may go under `target` (null: the root): not into itself nor below itself.
    bool canMoveGroupInto(vdEngine::IGroupItem* group, vdEngine::IGroupItem* target);
    // After the group picker chose `target` for the group of `row`: moves it and its row. False when
    // nothing moved (the same parent, a target inside the group, or a refused write).
    bool moveGroupTo(QTreeWidgetItem* row, vdEngine::IGroupItem* group, vdEngine::IGroupItem* target);
    // After the group picker chose `target` for the disk of `row`: moves it; the row moves only when
    // the group changed. False when the engine refused.
    bool moveDiskTo(QTreeWidgetItem* row, vdEngine::IDiskItem* disk, vdEngine::IGroupItem* target);
    // After the disk set dialog: the status line names how many disks it added.
    void reportDisksAdded(int count);

    // The optical drives, in device order; the disk set dialog reads and resets their states.
    OpticalDriveList* opticalDrives() { return &m_drives; }
    vdPlatform::MediaMonitor* mediaMonitor() const { return m_mediaMonitor; }
    // False when the monitor could not start: the drive states then never change.
    bool isDriveTrackingOn() const { return m_driveTracking; }

    // The catalogue file was found damaged at start: every command that would change it stays
    // disabled, the title and the status line say so.
    bool isReadOnly() const { return m_readOnly; }

    // Whether a command's menu entry (and tool button) can be used now.
    bool isCommandEnabled(Command command) const;
    // Whether the current rows and focus call for the command, whether or not it can run yet.
    bool isCommandRequested(Command command) const { return m_requested[command]; }
    QAction* commandAction(Command command) const { return m_actions[command]; }
    QToolButton* commandButton(Command command) const { return m_buttons[command]; }
    QMenu* menu(int index) const { return m_menus.value(index); }
    QTreeWidgetItem* startRow() const { return m_startRow; }
    QTreeWidgetItem* searchRow() const { return m_searchRow; }
    QTreeWidgetItem* savedFilesRow() const { return m_savedFilesRow; }
    QAction* exportAction(ExportScope scope) const { return m_exportActions[scope]; }
    QAction* exportDetailsAction() const { return m_exportDetails; }
    // Whether the page shown has something for the scope to export.
    bool canExport(ExportScope scope) const;
    // Writes the scope's rows to the file on a worker thread while a progress box (with Cancel)
    // keeps the window alive; true when the file was written. A failure is shown in a message box.
    bool exportToCsv(ExportScope scope, const QString& filePath);
    QString headerTitle() const;
    QString statusText() const;

    // The layout in the settings file: size and place, splitter, the lists' columns, the expanded
    // groups. Saved when the window closes, restored when it is made; false when it was not written.
    bool saveLayout() const;
    void restoreLayout();

    // Makes the tree and the pages anew over a fresh catalogue object and engine (another process
    // changed the file), keeping the group, disk, folder and row shown. The history starts afresh;
    // search and comparison results go with their pages.
    void reloadCatalogue();
    // How many times the catalogue was read again (for tests).
    int reloadCount() const { return m_reloads; }

signals:
    void sigLoadMedia();
    void sigEjectMedia();

private slots:
    void onCommand_import();
    void onCommand_exit();
    void onCommand_back();
    void onCommand_forward();
    void onCommand_find();
    void onCommand_newGroup();
    void onCommand_newDisk();
    void onCommand_newDiskSet();
    void onCommand_move();
    void onCommand_delete();
    void onCommand_note();
    void onCommand_property();
    void onCommand_langEng();
    void onCommand_langRus();
    void onCommand_about();
    // Reads the catalogue again from its file, keeping the place shown.
    void onCommand_reload();
    void onCommand_updateDisk();
    // Reads every file of the chosen disk's folder or medium again and shows what is not as stored.
    void onCommand_verifyDisk();
    // The duplicates page, from the Data menu.
    void onCommand_duplicates();
    // Marks the disks whose medium is mounted or whose folder is there (see ConnectedDisks).
    void refreshConnectedDisks();
    // Asks for the file in a save dialog, then exportToCsv.
    void onCommand_export(ExportScope scope);
    void on_activateItem(const QModelIndex& index);
    void onChange_navigationItem(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void onExpanded_navigationItem(QTreeWidgetItem* row);
    void onGroupContextMenu(const QPoint& pos);

protected:
    // INavigationTreeBack, and the window's own focus handlers.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPages();
    void buildNavigationPanel(QWidget* splitterParent, class QSplitter* splitter);
    // Widens the navigation panel when a fixed row's text would be cut off.
    void fitNavigationPanel();
    void buildToolBar();
    void buildMenus();
    void buildExportMenu(QMenu* file);
    void retranslateExportMenu();
    void nameOverflowButtons();
    void buildFixedRows();
    void startDriveTracking(const DriveSource& drives);
    // Sets the state of every listed entry of the drive; false when the drive is not listed.
    bool setDriveState(const QString& drive, int state);
    // The group menu (with "New Group") or the disk menu, run modally at the point.
    void showItemMenu(QPoint globalPos, bool groupRow);
    void onMediaArrived(const QString& drive);
    // Now, and once more when the system has had time to mount or unmount the medium.
    void refreshConnectedDisksSoon();
    void onMediaRemoved(const QString& drive);
    QToolButton* addToolButton(class QToolBar* bar, Command command, QIcon* icon, void (MainWindow::*slot)());
    QAction* addMenuEntry(QMenu* menu, Command command, void (MainWindow::*slot)());

    // Command enablement: the four item commands follow the rows and the focus.
    void setItemCommands(bool move, bool remove, bool note, bool property);
    void setCommandRequested(Command command, bool on);
    void applyCommandEnablement();
    // Commands that change the catalogue: never enabled while it is read-only.
    static bool changesCatalogue(Command command);
    // Start-up notices: the read-only catalogue (a message box once the window shows) and content
    // files no disk claims (the status line).
    void announceCatalogState();
    // The item commands act on the tree's current row while the tree has the keyboard focus.
    bool treeHasFocus() const;

    // Tree helpers.
    bool isPlaceholderParent(QTreeWidgetItem* row);
    void fillRowIfNeeded(QTreeWidgetItem* row);
    // Fills and expands every row from "My Disks" down the path; the last row, or null when a group
    // of the path has no row.
    QTreeWidgetItem* revealPath(const QVector<vdEngine::IGroupItem*>& path);
    // The number of group rows in front of the disk rows under the group (null: the root).
    int groupRowCount(vdEngine::IGroupItem* group);
    QTreeWidgetItem* newGroupRow(vdEngine::IGroupItem* group);
    QTreeWidgetItem* newDiskRow(vdEngine::IDiskItem* disk);
    void makeCurrentGuarded(QTreeWidgetItem* row);
    void expandGuarded(QTreeWidgetItem* row);

    // Commands on items.
    QTreeWidgetItem* treeCurrentRow() const;
    // The disk a disk command works on: the tree's, or the disk page's or group page's current one
    // while that page has the focus; null when none is chosen.
    vdEngine::IDiskItem* commandDisk();
    // The tree row of a disk chosen on the group page, made when its group row was never filled;
    // null when there is none.
    QTreeWidgetItem* groupPageDiskRow(vdEngine::IDiskItem* disk);
    // The delete question names the item and what goes with it; No is the default answer.
    bool confirmDeleteGroup(vdEngine::IGroupItem* group);
    bool confirmDeleteDisk(vdEngine::IDiskItem* disk);
    bool confirmDelete(const QString& text);
    void deleteGroupRow(QTreeWidgetItem* row);
    void deleteDiskRow(QTreeWidgetItem* row);
    void forgetDeletedDisks(const QList<vdEngine::IDiskItem*>& disks);
    void warnNotSaved(const QString& what);
    QString groupNameForDialog(vdEngine::IGroupItem* group);

    // Each opens its dialog and then runs the tree follow-up above.
    void runNewGroupDialog(vdEngine::IGroupItem* parent, QTreeWidgetItem* parentRow);
    void runNewDiskDialog(vdEngine::IGroupItem* group, QTreeWidgetItem* groupRow);
    void runDiskSetDialog(vdEngine::IGroupItem* group, QTreeWidgetItem* groupRow);
    void runMoveGroupDialog(QTreeWidgetItem* row, vdEngine::IGroupItem* group);
    void runMoveDiskDialog(QTreeWidgetItem* row, vdEngine::IDiskItem* disk);
    void runDiskNoteDialog(QTreeWidgetItem* row, vdEngine::IDiskItem* disk);
    void runGroupPropertyDialog(QTreeWidgetItem* row, vdEngine::IGroupItem* group);
    int runDiskPropertyDialog(QTreeWidgetItem* row, vdEngine::IDiskItem* disk);
    void runAboutDialog();

    void collectExpandedGroups(QTreeWidgetItem* row, QStringList* ids) const;
    void expandGroups(QTreeWidgetItem* row, const QSet<QString>& ids);
    // Shrinks the window to the screen's free area when it does not fit (a large scale).
    void fitToScreen();

    // The live catalogue: the watch of the file, and the place shown kept by ids across a reload.
    struct SavedPlace
    {
        int kind = 0;        // of the tree's current row
        int fixedRow = -1;   // start, search, saved files, My Disks
        QList<int> groupIds; // top-down to the group row, or to the disk row's group
        int diskId = -1;
        int folderId = -1; // the disk page's folder
        int selectedKind = 0;
        int selectedId = 0;
    };
    void startCatalogueWatch();
    void onCatalogueChanged();
    SavedPlace capturePlace();
    QTreeWidgetItem* rowForPlace(const SavedPlace& place);
    void restorePlace(const SavedPlace& place);

    // History: records a place unless an entry is being shown; the row's place for a tree row.
    void recordPlace(const HistoryEntry& entry);
    void recordRow(QTreeWidgetItem* row);
    void updateHistoryCommands();
    // The group's row, its path filled and expanded; null when it has none.
    QTreeWidgetItem* groupRow(vdEngine::IGroupItem* group);

    // Cancels the search and the comparison and waits for their threads.
    void stopWorkers();

    OpticalDriveList m_drives;
    vdPlatform::MediaMonitor* m_mediaMonitor = nullptr;
    std::function<QList<mountedMedia::Volume>()> m_volumes;
    bool m_driveTracking = false;
    QMenu* m_exportMenu = nullptr;
    std::array<QAction*, ExportScopeCount> m_exportActions{};
    QAction* m_exportDetails = nullptr; // a disk's export has the media detail columns
    QTranslator* m_qtTranslator = nullptr;
    QTranslator* m_appTranslator = nullptr;
    int m_language = 0;
    int m_currentPage = 0;
    bool m_treeExpandGuard = false;
    bool m_treeSelectGuard = false;
    NavigationHistory m_history;
    bool m_showingHistory = false;
    class CatalogueWatch* m_catalogueWatch = nullptr;
    class QTimer* m_reloadRetry = nullptr;
    int m_reloads = 0;
    bool m_readOnly = false;
    QLabel* m_readOnlyLabel = nullptr;

    QStackedWidget* m_pageStack = nullptr;
    CStartPage* m_startPage = nullptr;
    CSearchPage* m_searchPage = nullptr;
    CSavedFilesPage* m_savedFilesPage = nullptr;
    CDuplicatesPage* m_duplicatesPage = nullptr;
    CGroupPage* m_groupPage = nullptr;
    CDiskPage* m_diskPage = nullptr;
    CNavigationTree* m_tree = nullptr;
    class QSplitter* m_splitter = nullptr;
    CMyItemDelegate* m_delegate = nullptr;
    QLabel* m_statusLabel = nullptr;
    class QToolBar* m_toolBar = nullptr;
    QLabel* m_headerPicture = nullptr;
    QLabel* m_headerTitle = nullptr;
    QTreeWidgetItem* m_startRow = nullptr;
    QTreeWidgetItem* m_searchRow = nullptr;
    QTreeWidgetItem* m_savedFilesRow = nullptr;
    QTreeWidgetItem* m_myDisksRow = nullptr;
    QList<QMenu*> m_menus;
    std::array<QAction*, CommandCount> m_actions{};
    std::array<QToolButton*, CommandCount> m_buttons{};
    std::array<bool, CommandCount> m_requested{};
};
