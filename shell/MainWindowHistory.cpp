// Back and Forward over the places the disk page showed.
#include "shell/MainWindow.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "views/CDiskPage.h"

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
    m_history.record({disk, kind, value});
    m_requested[Forward] = false;
    m_requested[Back] = m_history.canGoBack();
    applyCommandEnablement();
}

void MainWindow::onCommand_back()
{
    if (!m_history.back())
        return;
    showHistoryEntry();
    m_requested[Forward] = true;
    m_requested[Back] = m_history.canGoBack();
    applyCommandEnablement();
}

void MainWindow::onCommand_forward()
{
    if (!m_history.forward())
        return;
    showHistoryEntry();
    m_requested[Forward] = m_history.canGoForward();
    m_requested[Back] = true;
    applyCommandEnablement();
}

void MainWindow::showHistoryEntry()
{
    const HistoryEntry* entry = m_history.current();
    if (!entry || !entry->disk || engine->isDiskRemoved(entry->disk))
        return;
    vdEngine::IDiskItem* disk = entry->disk;
    if (m_currentPage != 4) {
        switchPage(4);
        selectDiskInTree(disk);
    } else if (m_diskPage->currentDisk() != disk) {
        selectDiskInTree(disk);
    }
    int parentId = -1;
    vdEngine::IViewItem* item = nullptr;
    if (entry->kind == 3) {
        parentId = engine->folderParent(disk, entry->value);
        item = engine->folderAt(disk, entry->value);
    } else if (entry->kind == 4) {
        parentId = engine->fileParent(disk, entry->value);
        item = engine->fileAt(disk, entry->value);
    }
    m_diskPage->showDiskContent(disk, parentId, item);
}
