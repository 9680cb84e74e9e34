// Reading the catalogue again when another process changed it (or on the Reload command): the tree
// and the pages are made anew over a fresh catalogue object and engine, and the place shown is kept.
#include "shell/CatalogueWatch.h"
#include "shell/MainWindow.h"

#include "engine/Engine.h"
#include "storage/Base.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"
#include "uikit/CNavigationTree.h"
#include "uikit/ItemRoles.h"
#include "views/CDiskPage.h"
#include "views/CGroupPage.h"
#include "views/CSearchPage.h"
#include "views/DiskContentModel.h"

#include <QApplication>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>

namespace {

// How long the note about a reload stays over the status line.
constexpr int reloadNoticeMs = 8000;
// How soon a reload put off by an open dialog looks again.
constexpr int retryMs = 300;

} // namespace

void MainWindow::startCatalogueWatch()
{
    m_catalogueWatch = new CatalogueWatch(this);
    connect(m_catalogueWatch, &CatalogueWatch::catalogueChanged, this, &MainWindow::onCatalogueChanged);
    m_reloadRetry = new QTimer(this);
    m_reloadRetry->setSingleShot(true);
    m_reloadRetry->setInterval(retryMs);
    connect(m_reloadRetry, &QTimer::timeout, this, &MainWindow::onCatalogueChanged);
    if (catalog)
        m_catalogueWatch->watch(catalog->catalogPath(), catalog->connection());
}

void MainWindow::onCatalogueChanged()
{
    // A dialog or menu of ours may hold items of the catalogue (a note being edited, a disk being
    // added): the reload waits until it is closed, and then reads what both sides wrote.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        m_reloadRetry->start();
        return;
    }
    reloadCatalogue();
    statusBar()->showMessage(tr("The catalogue was changed by another program and has been read again",
                                "Каталог изменён другой программой и прочитан заново"),
                             reloadNoticeMs);
}

void MainWindow::onCommand_reload()
{
    reloadCatalogue();
}

MainWindow::SavedPlace MainWindow::capturePlace()
{
    SavedPlace place;
    QTreeWidgetItem* row = m_tree->currentItem();
    const int kind = itemKind(row);
    QVector<vdEngine::IGroupItem*> path;
    if (kind == ItemRoles::GroupRow) {
        engine->groupPath(itemGroup(row), path);
        path.append(itemGroup(row));
    } else if (kind == ItemRoles::DiskRow) {
        engine->diskGroupPath(itemDisk(row), path);
        place.diskId = itemDisk(row)->id();
    } else {
        place.fixedRow =
            QList<QTreeWidgetItem*>{m_startRow, m_searchRow, m_savedFilesRow, m_myDisksRow}.indexOf(row);
    }
    for (vdEngine::IGroupItem* group : path)
        place.groupIds.append(group->id());
    place.kind = kind;
    if (m_currentPage == 4 && m_diskPage->currentDisk() && place.diskId == m_diskPage->currentDisk()->id()) {
        place.folderId = m_diskPage->currentFolder();
        const int selected = m_diskPage->currentRow();
        if (selected >= 0) {
            const DiskContentModel::Row row = m_diskPage->model()->rowAt(selected);
            place.selectedKind = row.kind;
            place.selectedId = row.id;
        }
    }
    return place;
}

QTreeWidgetItem* MainWindow::rowForPlace(const SavedPlace& place)
{
    if (place.kind != ItemRoles::GroupRow && place.kind != ItemRoles::DiskRow)
        return QList<QTreeWidgetItem*>{m_startRow, m_searchRow, m_savedFilesRow, m_myDisksRow}.value(
            place.fixedRow, m_startRow);
    // Down the groups by id; a group gone meanwhile leaves the nearest one above it.
    QTreeWidgetItem* row = m_myDisksRow;
    m_treeExpandGuard = true;
    for (int id : place.groupIds) {
        fillRowIfNeeded(row);
        row->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < row->childCount() && !next; ++i) {
            QTreeWidgetItem* child = row->child(i);
            if (itemKind(child) == ItemRoles::GroupRow && itemGroup(child)->id() == id)
                next = child;
        }
        if (!next)
            break;
        row = next;
    }
    if (place.kind == ItemRoles::DiskRow) {
        fillRowIfNeeded(row);
        row->setExpanded(true);
        for (int i = 0; i < row->childCount(); ++i) {
            QTreeWidgetItem* child = row->child(i);
            if (itemKind(child) == ItemRoles::DiskRow && itemDisk(child)->id() == place.diskId) {
                row = child;
                break;
            }
        }
    }
    m_treeExpandGuard = false;
    return row;
}

void MainWindow::restorePlace(const SavedPlace& place)
{
    QTreeWidgetItem* row = rowForPlace(place);
    m_showingHistory = true; // nothing of this is a step of the user's
    m_tree->scrollToItem(row);
    if (m_tree->currentItem() != row)
        m_tree->setCurrentItem(row);
    else
        onChange_navigationItem(row, nullptr);
    vdEngine::IDiskItem* disk = itemKind(row) == ItemRoles::DiskRow ? itemDisk(row) : nullptr;
    if (disk && disk->id() == place.diskId && (place.folderId >= 0 || place.selectedKind != 0)) {
        // The folder first (a fresh engine reads a folder's rows when it is listed), then the row.
        if (place.folderId >= 0)
            engine->loadPathToFolder(disk, place.folderId);
        // A folder gone meanwhile: the disk's root.
        const int folderId =
            place.folderId < 0 || engine->folderAt(disk, place.folderId) ? place.folderId : -1;
        m_diskPage->showDiskContent(disk, folderId, nullptr);
        vdEngine::IViewItem* selected = nullptr;
        if (place.selectedKind == ItemRoles::FolderRow)
            selected = engine->folderAt(disk, place.selectedId);
        else if (place.selectedKind == ItemRoles::FileRow)
            selected = engine->fileAt(disk, place.selectedId);
        if (selected)
            m_diskPage->showDiskContent(disk, folderId, selected);
    }
    m_showingHistory = false;
}

void MainWindow::reloadCatalogue()
{
    if (!catalog || !engine)
        return;
    stopWorkers();
    const SavedPlace place = capturePlace();
    QStringList expanded;
    collectExpandedGroups(m_myDisksRow, &expanded);
    const QByteArray diskColumns = m_diskPage->columnState();
    const QByteArray groupColumns = m_groupPage->columnState();
    const QList<int> searchDetails = m_searchPage->mediaFields();
    const bool treeFocused = m_tree->hasFocus();

    // Nothing may name an item of the old engine once the new one is in place: the rows under
    // "My Disks", the pages and the history go, and are made again.
    m_treeSelectGuard = true;
    m_tree->setCurrentItem(m_myDisksRow);
    qDeleteAll(m_myDisksRow->takeChildren());
    m_treeSelectGuard = false;
    while (m_pageStack->count() > 0) {
        QWidget* page = m_pageStack->widget(0);
        m_pageStack->removeWidget(page);
        delete page;
    }
    m_history = NavigationHistory();

    // The old pair stays allocated, as the first one does, until the process ends: Qt may still
    // hold queued events that name its items.
    catalog = new vdBase::Base(basePath);
    engine = new vdEngine::Engine(*catalog);
    m_readOnly = catalog->isReadOnly();

    buildPages();
    nameOverflowButtons();
    m_diskPage->restoreColumnState(diskColumns);
    m_groupPage->restoreColumnState(groupColumns);
    m_searchPage->setMediaFields(searchDetails);
    fillRootRows();
    if (!expanded.isEmpty())
        expandGroups(m_myDisksRow, QSet<QString>(expanded.begin(), expanded.end()));
    restorePlace(place);
    if (treeFocused)
        m_tree->setFocus();
    m_catalogueWatch->watch(catalog->catalogPath(), catalog->connection());
    refreshConnectedDisks();
    updateHistoryCommands();
    ++m_reloads;
}
