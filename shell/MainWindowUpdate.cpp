// The Update Disk command: a stored disk scanned again from its folder or medium, and every page
// and the history moved over to its new content.
#include "shell/MainWindow.h"

#include "acquisition/MountedMedia.h"
#include "dialogs/CUpdateDiskDlg.h"
#include "engine/IEngine.h"
#include "platform/MountTable.h"
#include "uikit/AppCatalog.h"
#include "uikit/CNavigationTree.h"
#include "uikit/ItemRoles.h"
#include "views/CDiskPage.h"
#include "views/CDuplicatesPage.h"
#include "views/CGroupPage.h"
#include "views/CSavedFilesPage.h"
#include "views/CSearchPage.h"

#include <QStatusBar>

namespace {

// The path inside its disk of the folder or file a history entry or the disk page names; empty
// when it is not in memory.
QString pathOf(vdEngine::IDiskItem* disk, int kind, int id)
{
    vdEngine::IViewItem* item = kind == HistoryEntry::Folder
                                    ? static_cast<vdEngine::IViewItem*>(engine->folderAt(disk, id))
                                    : static_cast<vdEngine::IViewItem*>(engine->fileAt(disk, id));
    return item ? engine->itemPath(disk, item) : QString();
}

// The id of the folder or file at `path` (names joined by "/") in the disk's content, read from
// the top down; -1 when there is none. Only the folders on the way are read, not the whole disk.
int idAtPath(vdEngine::IDiskItem* disk, const QString& path, bool wantFolder)
{
    const QStringList names = path.split(QLatin1Char('/'));
    int parent = -1;
    for (qsizetype level = 0; level < names.size(); ++level) {
        const QString& name = names.at(level);
        const bool last = level == names.size() - 1;
        if (last && !wantFolder) {
            const int first = engine->folderFirstFile(disk, parent);
            const int count =
                parent == -1 ? engine->rootFilesCount(disk) : engine->folderFilesCount(disk, parent);
            for (int id = first; id >= 0 && id < first + count; ++id) {
                vdEngine::IFileItem* file = engine->fileAt(disk, id);
                if (file && file->name() == name)
                    return id;
            }
            return -1;
        }
        const int first = engine->folderFirstFolder(disk, parent);
        const int count =
            parent == -1 ? engine->rootFoldersCount(disk) : engine->folderFoldersCount(disk, parent);
        int found = -1;
        for (int id = first; found < 0 && id >= 0 && id < first + count; ++id) {
            vdEngine::IFolderItem* folder = engine->folderAt(disk, id);
            if (folder && folder->name() == name)
                found = id;
        }
        if (found < 0)
            return -1;
        parent = found;
    }
    return parent;
}

} // namespace

vdEngine::IDiskItem* MainWindow::commandDisk()
{
    if (treeHasFocus() || (m_currentPage != 3 && m_currentPage != 4)) {
        QTreeWidgetItem* row = treeCurrentRow();
        return itemKind(row) == ItemRoles::DiskRow ? itemDisk(row) : nullptr;
    }
    return m_currentPage == 3 ? m_groupPage->currentDisk() : m_diskPage->currentDisk();
}

void MainWindow::onCommand_updateDisk()
{
    vdEngine::IDiskItem* disk = commandDisk();
    if (!disk) {
        statusBar()->showMessage(tr("Choose a disk to update first", "Сначала выберите диск для обновления"),
                                 5000);
        return;
    }

    // Read from the folder the disk was scanned from, or from its medium wherever it is mounted now.
    QString path = mountedMedia::sourceOf(disk->sourcePath(), disk->serial(), disk->label(),
                                          vdPlatform::MountTable::read());
    if (path.isEmpty())
        path = disk->sourcePath();

    // The places that name the disk's items, by path: the ids change with the content.
    // In history order, as remapDisk visits the entries.
    QStringList historyPaths;
    for (int i = 0; i < m_history.size(); ++i) {
        const HistoryEntry& entry = m_history.at(i);
        if (entry.disk == disk && (entry.kind == HistoryEntry::Folder || entry.kind == HistoryEntry::File))
            historyPaths.append(pathOf(disk, entry.kind, entry.value));
    }
    const bool diskShown = m_diskPage->currentDisk() == disk;
    const QString shownFolder = diskShown && m_diskPage->currentFolder() >= 0
                                    ? pathOf(disk, HistoryEntry::Folder, m_diskPage->currentFolder())
                                    : QString();

    CUpdateDiskDlg dialog(disk, path, this);
    if (dialog.exec() != QDialog::Accepted)
        return;

    // The places move over by path: the ids change with the content.
    int next = 0;
    m_history.remapDisk(disk, [&](const HistoryEntry& entry) {
        const QString itemPath = historyPaths.value(next++);
        if (itemPath.isEmpty())
            return -1;
        return idAtPath(disk, itemPath, entry.kind == HistoryEntry::Folder);
    });
    updateHistoryCommands();

    // Rows that name items of the old content go; the pages that show the disk read it anew.
    m_searchPage->forgetDisks({disk});
    m_savedFilesPage->forgetDisks({disk});
    m_duplicatesPage->forgetDisks({disk});
    if (diskShown) {
        const int folder = shownFolder.isEmpty() ? -1 : idAtPath(disk, shownFolder, true);
        if (folder >= 0)
            engine->loadPathToFolder(disk, folder);
        m_diskPage->showDiskContent(disk, folder, nullptr);
    }
    if (m_currentPage == 3) {
        QTreeWidgetItem* row = treeCurrentRow();
        if (itemKind(row) == ItemRoles::GroupRow)
            m_groupPage->showGroupDisks(itemGroup(row), disk);
        else
            m_groupPage->showRootDisks(disk);
    }
    statusBar()->showMessage(tr("The disk %1 has been updated", "Диск %1 обновлён").arg(disk->name()), 8000);
}
