// Back and Forward over the places the window showed: fixed pages, groups, disks, folders, files,
// entries inside archives.
#include "shell/MainWindow.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/CNavigationTree.h"
#include "uikit/ItemRoles.h"
#include "views/CDiskPage.h"
#include "views/CGroupPage.h"

#include <memory>

void MainWindow::addHistory(QTreeWidgetItem* row)
{
    // A disk opened from elsewhere shows its root with no current row: nothing to record. Nor is
    // there anything to come back to without a disk.
    if (row)
        addHistoryEntry(itemKind(row), itemValue(row));
}

void MainWindow::addHistoryEntry(int kind, int value)
{
    vdEngine::IDiskItem* disk = m_diskPage->currentDisk();
    if (!disk)
        return;
    recordPlace({disk, kind, value});
}

void MainWindow::recordPlace(const HistoryEntry& entry)
{
    // Showing an entry must not record it again; nor may anything the showing sets off.
    if (m_showingHistory)
        return;
    // The first place left is where Back returns to from the first place visited: the start page.
    if (m_history.isEmpty() && !(entry.kind == HistoryEntry::Page && entry.value == 0))
        m_history.record({nullptr, HistoryEntry::Page, 0});
    m_history.record(entry);
    updateHistoryCommands();
}

void MainWindow::recordRow(QTreeWidgetItem* row)
{
    switch (itemKind(row)) {
    case ItemRoles::GroupRow:
        recordPlace({nullptr, HistoryEntry::Group, 0, itemGroup(row)});
        break;
    case ItemRoles::DiskRow:
        recordPlace({itemDisk(row), HistoryEntry::Disk, 0});
        break;
    case ItemRoles::FixedRow: {
        const int page = row == m_startRow ? 0 : row == m_searchRow ? 1 : row == m_savedFilesRow ? 2 : 3;
        recordPlace({nullptr, HistoryEntry::Page, page});
        break;
    }
    default:
        break;
    }
}

void MainWindow::updateHistoryCommands()
{
    m_requested[Back] = m_history.canGoBack();
    m_requested[Forward] = m_history.canGoForward();
    applyCommandEnablement();
}

void MainWindow::onCommand_back()
{
    if (!m_history.back())
        return;
    showHistoryEntry();
    updateHistoryCommands();
}

void MainWindow::onCommand_forward()
{
    if (!m_history.forward())
        return;
    showHistoryEntry();
    updateHistoryCommands();
}

QTreeWidgetItem* MainWindow::groupRow(vdEngine::IGroupItem* group)
{
    QVector<vdEngine::IGroupItem*> path;
    engine->groupPath(group, path);
    QTreeWidgetItem* parentRow = revealPath(path);
    return parentRow ? findChildRow(parentRow, group) : nullptr;
}

void MainWindow::showHistoryEntry()
{
    const HistoryEntry* entry = m_history.current();
    if (!entry)
        return;
    m_showingHistory = true;
    const HistoryEntry shown = *entry;
    if (shown.kind == HistoryEntry::Page || shown.kind == HistoryEntry::Group) {
        QTreeWidgetItem* row = nullptr;
        if (shown.kind == HistoryEntry::Group)
            row = groupRow(shown.group);
        else
            row = QList<QTreeWidgetItem*>{m_startRow, m_searchRow, m_savedFilesRow, m_myDisksRow}.value(
                shown.value);
        if (row) {
            m_tree->scrollToItem(row);
            // The navigation handler shows the row's page as a click would; a row that is current
            // already (its page left through a hit or a link) is shown here.
            if (m_tree->currentItem() != row)
                m_tree->setCurrentItem(row);
            else
                onChange_navigationItem(row, nullptr);
        }
        m_showingHistory = false;
        return;
    }
    vdEngine::IDiskItem* disk = shown.disk;
    if (!disk || engine->isDiskRemoved(disk)) {
        m_showingHistory = false;
        return;
    }
    if (m_currentPage != 4) {
        switchPage(4);
        selectDiskInTree(disk);
    } else if (m_diskPage->currentDisk() != disk || m_tree->currentItem() == nullptr ||
               itemDisk(m_tree->currentItem()) != disk) {
        selectDiskInTree(disk);
    }
    if (shown.kind == HistoryEntry::Entry) {
        vdEngine::IArchiveEntryItem* entry = engine->archiveEntryAt(disk, shown.value);
        if (entry) {
            engine->loadPathToFile(disk, entry->fileId());
            m_diskPage->showArchiveLevel(disk, entry->fileId(), entry->parentEntry(), entry->id());
        } else {
            m_diskPage->showDiskContent(disk, -1, nullptr);
        }
        m_showingHistory = false;
        return;
    }
    int parentId = -1;
    vdEngine::IViewItem* item = nullptr;
    if (shown.kind == HistoryEntry::Folder) {
        parentId = engine->folderParent(disk, shown.value);
        item = engine->folderAt(disk, shown.value);
    } else if (shown.kind == HistoryEntry::File) {
        parentId = engine->fileParent(disk, shown.value);
        item = engine->fileAt(disk, shown.value);
    }
    m_diskPage->showDiskContent(disk, parentId, item);
    m_showingHistory = false;
}
