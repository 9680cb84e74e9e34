#include "shell/MainWindow.h"

#include "dialogs/CAddDiskEvent.h"
#include "engine/IEngine.h"
#include "platform/MediaMonitor.h"
#include "storage/Base.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"
#include "uikit/CNavigationTree.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"
#include "views/CDiskPage.h"
#include "views/CDuplicatesPage.h"
#include "views/CGroupPage.h"
#include "views/CMyItemDelegate.h"
#include "views/CSavedFilesPage.h"
#include "views/CSearchPage.h"
#include "views/CStartPage.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

const char headerStyle[] = "QLabel {font-size: 20px; color: white; background-color:darkgray;}";
// How long the note about missing drive tracking stays over the status line.
constexpr int trackingNoticeMs = 15000;

} // namespace

MainWindow::MainWindow(QWidget* parent) : MainWindow(DriveSource::system(), parent) {}

MainWindow::MainWindow(const DriveSource& drives, QWidget* parent) : QMainWindow(parent)
{
    ItemRoles::registerMetaTypes();
    m_readOnly = catalog && catalog->isReadOnly();
    m_requested.fill(true);
    m_requested[Import] = false;
    m_requested[Back] = false;
    m_requested[Forward] = false;
    for (Command command : {Move, Delete, Note, Property})
        m_requested[command] = false;

    m_pageStack = new QStackedWidget;
    m_statusLabel = new QLabel;
    statusBar()->addWidget(m_statusLabel, 0);
    auto* splitter = new QSplitter(Qt::Horizontal);
    m_splitter = splitter;

    buildPages();

    QWidget* panel = new QWidget;
    buildNavigationPanel(panel, splitter);
    splitter->addWidget(panel);
    splitter->addWidget(m_pageStack);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 5);
    // The pages' size hints say little before they are filled: start from the stretch ratio.
    splitter->setSizes({200, 800});

    auto* central = new QWidget;
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setSpacing(3);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QFrame;
    header->setFixedHeight(32);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 3, 0, 0);
    headerLayout->setSpacing(0);
    m_headerPicture = new QLabel;
    m_headerPicture->setStyleSheet(QLatin1String(headerStyle));
    m_headerPicture->setFixedWidth(30);
    m_headerPicture->setContentsMargins(6, 2, 6, 2);
    m_headerTitle = new QLabel;
    m_headerTitle->setStyleSheet(QLatin1String(headerStyle));
    headerLayout->addWidget(m_headerPicture, 0);
    headerLayout->addWidget(m_headerTitle, 1);
    centralLayout->addWidget(header, 0);
    centralLayout->addWidget(splitter, 0);
    setCentralWidget(central);

    buildToolBar();
    buildMenus();

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &MainWindow::onChange_navigationItem);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &MainWindow::onExpanded_navigationItem);
    connect(m_tree, &QTreeWidget::activated, this, &MainWindow::on_activateItem);

    resize(1000, 600);
    if (icons.cabinet16)
        setWindowIcon(*icons.cabinet16);
    setWindowTitle(QStringLiteral("Verdalo"));

    buildFixedRows();
    // Showing the start row is no step the user took: the history starts empty.
    m_history = NavigationHistory();
    applyCommandEnablement();

    startDriveTracking(drives);
    m_volumes = drives.volumes;
    refreshConnectedDisks();

    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &MainWindow::onGroupContextMenu);

    m_qtTranslator = new QTranslator(this);
    m_appTranslator = new QTranslator(this);
    setLanguage(uiLanguage);

    // F10 opens the menu bar from the keyboard, as Alt with a menu's letter does.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        menuBar()->setActiveAction(m_menus.value(0) ? m_menus.value(0)->menuAction() : nullptr);
    });

    if (!m_driveTracking)
        statusBar()->showMessage(
            tr("Drive tracking is off: the system's device events cannot be read",
               "Слежение за дисководами выключено: события устройств системы недоступны"),
            trackingNoticeMs);
    announceCatalogState();
    restoreLayout();
    startCatalogueWatch();
}

void MainWindow::announceCatalogState()
{
    if (!catalog)
        return;
    if (m_readOnly) {
        m_readOnlyLabel = new QLabel(readOnlyText());
        m_readOnlyLabel->setToolTip(catalogProblemText(*catalog));
        statusBar()->addPermanentWidget(m_readOnlyLabel);
        setWindowTitle(QStringLiteral("Verdalo - ") + readOnlyText());
        // Once the window is up, so the box has it as its parent and the user sees both.
        QTimer::singleShot(0, this, [this] {
            QMessageBox::warning(this, QStringLiteral("Verdalo"), catalogProblemText(*catalog));
        });
    }
    const QStringList unclaimed = catalog->unclaimedContentFiles();
    if (unclaimed.isEmpty())
        return;
    QString notice =
        tr("%1 files in %2 belong to no disk and are left as they are: %3",
           "%1 файлов в %2 не относятся ни к одному диску и оставлены как есть: %3")
            .arg(unclaimed.size())
            .arg(QDir::toNativeSeparators(catalog->basePath()), unclaimed.join(QStringLiteral(", ")));
    const QString shown = statusBar()->currentMessage();
    if (!shown.isEmpty())
        notice = shown + QStringLiteral("; ") + notice;
    statusBar()->showMessage(notice, trackingNoticeMs);
}

MainWindow::~MainWindow()
{
    // The tree and the pages report losing the focus back to this window; closing takes it from
    // them, so it must happen while the window is still whole.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    stopWorkers();
    qDeleteAll(m_drives);
}

void MainWindow::switchPage(int index)
{
    if (index == m_currentPage)
        return;
    m_pageStack->setCurrentIndex(index);
    m_currentPage = index;
    // The start, search and saved files pages have no item for Move, Delete, Note or Property;
    // the group and disk pages set them again from their rows and the focus.
    if (index <= 2 || index == 5)
        setItemCommands(false, false, false, false);
    showPageStatus(index);
    applyCommandEnablement();
}

// IMainWindow ------------------------------------------------------------------------------------

void MainWindow::showPageStatus(int index)
{
    // Each page speaks its own status line (and header texts) when shown or retranslated.
    switch (index) {
    case 0:
        m_startPage->updateStatus();
        break;
    case 1:
        m_searchPage->retranslate();
        break;
    case 2:
        m_savedFilesPage->updateStatus();
        break;
    case 3:
        m_groupPage->retranslate();
        break;
    case 4:
        m_diskPage->retranslate();
        break;
    case 5:
        m_duplicatesPage->updateStatus();
        break;
    default:
        break;
    }
}

void MainWindow::showSearch(QString text)
{
    m_tree->setCurrentItem(m_searchRow);
    if (!text.isEmpty())
        m_searchPage->searchText(text);
}

void MainWindow::showSavedFiles()
{
    m_tree->setCurrentItem(m_savedFilesRow);
}

void MainWindow::addSomeDisks()
{
    if (isCommandEnabled(NewDiskSet))
        onCommand_newDiskSet();
}

void MainWindow::openDisk(vdEngine::IDiskItem* disk)
{
    if (!disk || engine->isDiskRemoved(disk))
        return;
    switchPage(4);
    selectDiskInTree(disk);
    m_diskPage->showDiskContent(disk, -1, nullptr);
    recordPlace({disk, HistoryEntry::Disk, 0});
}

void MainWindow::openFolder(vdEngine::IDiskItem* disk, vdEngine::IFolderItem* folder)
{
    if (!disk || !folder || engine->isDiskRemoved(disk))
        return;
    switchPage(4);
    selectDiskInTree(disk);
    m_diskPage->showDiskContent(disk, engine->folderParent(disk, folder->id()), folder);
    recordPlace({disk, HistoryEntry::Folder, folder->id()});
}

void MainWindow::openFile(vdEngine::IDiskItem* disk, vdEngine::IFileItem* file)
{
    if (!disk || !file || engine->isDiskRemoved(disk))
        return;
    switchPage(4);
    selectDiskInTree(disk);
    m_diskPage->showDiskContent(disk, engine->fileParent(disk, file->id()), file);
    recordPlace({disk, HistoryEntry::File, file->id()});
}

void MainWindow::openArchiveEntry(vdEngine::IDiskItem* disk, vdEngine::IArchiveEntryItem* entry)
{
    if (!disk || !entry || engine->isDiskRemoved(disk))
        return;
    switchPage(4);
    selectDiskInTree(disk);
    // The archive file's folders first: the address bar names them.
    engine->loadPathToFile(disk, entry->fileId());
    m_diskPage->showArchiveLevel(disk, entry->fileId(), entry->parentEntry(), entry->id());
    recordPlace({disk, HistoryEntry::Entry, entry->id()});
}

QTreeWidget* MainWindow::navigationTree()
{
    return m_tree;
}

QTreeWidgetItem* MainWindow::rootItem()
{
    return m_myDisksRow;
}

int MainWindow::itemKind(QTreeWidgetItem* row)
{
    return row ? row->data(0, ItemRoles::Kind).toInt() : 0;
}

int MainWindow::itemValue(QTreeWidgetItem* row)
{
    return row ? row->data(0, ItemRoles::Value).toInt() : 0;
}

vdEngine::IGroupItem* MainWindow::itemGroup(QTreeWidgetItem* row)
{
    return row ? row->data(0, ItemRoles::Value).value<vdEngine::IGroupItem*>() : nullptr;
}

vdEngine::IDiskItem* MainWindow::itemDisk(QTreeWidgetItem* row)
{
    return row ? row->data(0, ItemRoles::Value).value<vdEngine::IDiskItem*>() : nullptr;
}

void MainWindow::setStatusText(QString text)
{
    m_statusLabel->setText(text);
}

QString MainWindow::headerTitle() const
{
    return m_headerTitle->text();
}

QString MainWindow::statusText() const
{
    return m_statusLabel->text();
}

// Command enablement -----------------------------------------------------------------------------

void MainWindow::enableNoteCommands()
{
    setItemCommands(false, false, true, true);
}

void MainWindow::enableItemCommands()
{
    setItemCommands(true, true, true, true);
}

void MainWindow::enableTreeItemCommands()
{
    setItemCommands(true, true, true, true);
}

void MainWindow::disableTreeItemCommands()
{
    setItemCommands(false, false, false, false);
}

void MainWindow::disableItemCommands()
{
    setItemCommands(false, false, false, false);
}

void MainWindow::setItemCommands(bool move, bool remove, bool note, bool property)
{
    m_requested[Move] = move;
    m_requested[Delete] = remove;
    m_requested[Note] = note;
    m_requested[Property] = property;
    applyCommandEnablement();
}

void MainWindow::setCommandRequested(Command command, bool on)
{
    m_requested[command] = on;
    applyCommandEnablement();
}

bool MainWindow::treeHasFocus() const
{
    return m_tree->hasFocus();
}

bool MainWindow::changesCatalogue(Command command)
{
    switch (command) {
    case NewGroup:
    case NewDisk:
    case NewDiskSet:
    case Move:
    case Delete:
    case Note:
    case UpdateDisk:
        return true;
    default:
        return false;
    }
}

void MainWindow::applyCommandEnablement()
{
    for (int command = 0; command < CommandCount; ++command) {
        const bool on = isCommandEnabled(Command(command));
        if (m_actions[command])
            m_actions[command]->setEnabled(on);
        if (m_buttons[command])
            m_buttons[command]->setEnabled(on);
    }
}

bool MainWindow::isCommandEnabled(Command command) const
{
    return m_requested[command] && !(m_readOnly && changesCatalogue(command));
}

void MainWindow::focusInEvent(QFocusEvent*)
{
    QTreeWidgetItem* row = m_tree->currentItem();
    if (!row)
        disableItemCommands();
    else if (itemKind(row) == ItemRoles::GroupRow || itemKind(row) == ItemRoles::DiskRow)
        enableTreeItemCommands();
    else
        disableTreeItemCommands();
}

void MainWindow::focusOutEvent(QFocusEvent*)
{
    // The item commands keep their state; only what can run without the tree's focus changes.
    applyCommandEnablement();
}

// Events, drives, workers ------------------------------------------------------------------------

void MainWindow::customEvent(QEvent* event)
{
    if (event->type() == CAddDiskEvent::EventType) {
        // The disk set dialog waits for the answer and reports a refused disk itself.
        auto* added = static_cast<CAddDiskEvent*>(event);
        added->stored = addDiskToTree(added->groupRow, added->group, added->disk, false) != nullptr;
        return;
    }
    QMainWindow::customEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The search or the comparison walks the catalogue on its own thread: it must end before the
    // window and then the application are torn down.
    stopWorkers();
    // Nowhere to say so once the window is gone: a layout that cannot be written is simply not kept.
    (void)saveLayout();
    QMainWindow::closeEvent(event);
}

void MainWindow::stopWorkers()
{
    if (!engine)
        return;
    if (vdEngine::ISearcher* searcher = engine->searcher(); searcher && searcher->isRunning()) {
        searcher->cancel();
        searcher->wait();
    }
    if (vdEngine::IComparer* comparer = engine->comparer(); comparer && comparer->isRunning()) {
        comparer->cancel();
        comparer->wait();
    }
}

void MainWindow::onCommand_exit()
{
    stopWorkers();
    // Ends the process here, with nothing written and nothing torn down: no static destructors,
    // no atexit handlers, no stdio flush. Every catalogue change was committed when it was made and
    // the settings are written by the language switch only, so nothing is lost; and with the
    // worker threads ended no thread can touch what would otherwise be destroyed.
    std::_Exit(0);
}

void MainWindow::startDriveTracking(const DriveSource& drives)
{
    for (const QString& name : drives.drives) {
        auto* drive = new OpticalDriveState;
        drive->device = name;
        m_drives.append(drive);
    }
    m_mediaMonitor = new vdPlatform::MediaMonitor(this);
    connect(m_mediaMonitor, &vdPlatform::MediaMonitor::sigMediaArrived, this, &MainWindow::onMediaArrived);
    connect(m_mediaMonitor, &vdPlatform::MediaMonitor::sigMediaRemoved, this, &MainWindow::onMediaRemoved);
    m_driveTracking = drives.startMonitor && drives.startMonitor(*m_mediaMonitor);
}

bool MainWindow::setDriveState(const QString& drive, int state)
{
    bool listed = false;
    for (OpticalDriveState* entry : std::as_const(m_drives)) {
        if (entry->device == drive) {
            entry->state = state;
            listed = true;
        }
    }
    return listed;
}

void MainWindow::onMediaArrived(const QString& drive)
{
    refreshConnectedDisksSoon();
    if (setDriveState(drive, 2))
        emit sigLoadMedia();
}

void MainWindow::onMediaRemoved(const QString& drive)
{
    refreshConnectedDisksSoon();
    if (setDriveState(drive, 1))
        emit sigEjectMedia();
}
