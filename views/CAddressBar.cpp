#include "views/CAddressBar.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/ConnectedDisks.h"
#include "uikit/IconSet.h"
#include "views/CAddressItem.h"

#include <unordered_set>

CAddressBar::CAddressBar(QWidget* parent) : QToolBar(parent)
{
    setIconSize(QSize(16, 16));
    setFixedHeight(31);
    setFloatable(false);
    setMovable(false);
    setAccessibleName(tr("Address", "Адрес"));
}

void CAddressBar::clearPath()
{
    removeFolderButtons(0);
    removeDiskButton();
    m_disk = nullptr;
}

void CAddressBar::setDiskButton(vdEngine::IDiskItem* disk)
{
    removeDiskButton();
    m_disk = disk;
    m_diskButton = new CAddressItemDisk(this, disk);
    // Before the first folder button, so that the disk always leads the path.
    m_diskAction = m_folderActions.empty() ? addWidget(m_diskButton)
                                           : insertWidget(m_folderActions.front(), m_diskButton);
    refreshConnectedMark();
}

void CAddressBar::refreshConnectedMark()
{
    if (!m_diskButton)
        return;
    const QIcon base = icons.cd16 ? *icons.cd16 : QIcon();
    const QString place = ConnectedDisks::placeOf(m_disk);
    m_diskButton->setIcon(place.isEmpty() ? base : ConnectedDisks::marked(base));
    const QString line = place.isEmpty() ? QString() : ConnectedDisks::toolTipLine(place);
    m_diskButton->setToolTip(line);
    m_diskButton->setAccessibleDescription(line);
}

QToolButton* CAddressBar::diskButton() const
{
    return m_diskButton;
}

void CAddressBar::setPath(vdEngine::IDiskItem* disk, int folderId)
{
    if (folderId == -1) {
        setDiskButton(disk);
        return;
    }
    if (disk != m_disk || !m_diskButton)
        setDiskButton(disk);
    removeFolderButtons(0);
    CAddressItemFolder* current = makeFolderButton(folderId, true);
    if (!current)
        return;
    m_folders.push_back(current);
    m_folderActions.push_back(addWidget(current));
    // Walk up. A damaged parent chain may loop: the walk ends at the first folder met again, so
    // the path never holds a folder twice and has at most one button per folder of the disk.
    std::unordered_set<int> seen{folderId};
    for (int parent = engine->folderParent(m_disk, folderId); parent != -1 && seen.insert(parent).second;
         parent = engine->folderParent(m_disk, parent)) {
        CAddressItemFolder* button = makeFolderButton(parent, false);
        if (!button)
            break;
        m_folderActions.insert(m_folderActions.begin(), insertWidget(m_folderActions.front(), button));
        m_folders.insert(m_folders.begin(), button);
    }
}

void CAddressBar::pushFolder(int folderId)
{
    CAddressItemFolder* button = makeFolderButton(folderId, true);
    if (!button)
        return;
    if (!m_folders.empty())
        m_folders.back()->setEnabled(true);
    m_folders.push_back(button);
    m_folderActions.push_back(addWidget(button));
}

std::vector<int> CAddressBar::folderIds() const
{
    std::vector<int> ids;
    for (const CAddressItemFolder* button : m_folders)
        ids.push_back(button->folderId());
    return ids;
}

void CAddressBar::diskClicked()
{
    emit Address_SetDisk(m_disk);
    removeFolderButtons(0);
}

void CAddressBar::folderClicked(int folderId)
{
    emit Address_SetFolder(folderId);
    for (size_t i = 0; i < m_folders.size(); ++i) {
        if (m_folders[i]->folderId() == folderId) {
            m_folders[i]->setEnabled(false);
            removeFolderButtons(i + 1);
            break;
        }
    }
}

void CAddressBar::removeFolderButtons(size_t from)
{
    while (m_folders.size() > from) {
        // The tool bar's widget action owns the button and deletes it with itself; later, because
        // the button may be the sender of the click being handled.
        removeAction(m_folderActions.back());
        m_folderActions.back()->deleteLater();
        m_folders.pop_back();
        m_folderActions.pop_back();
    }
}

void CAddressBar::removeDiskButton()
{
    if (!m_diskButton)
        return;
    removeAction(m_diskAction);
    m_diskAction->deleteLater();
    m_diskButton = nullptr;
    m_diskAction = nullptr;
}

CAddressItemFolder* CAddressBar::makeFolderButton(int folderId, bool disabled)
{
    if (!m_disk)
        return nullptr;
    vdEngine::IFolderItem* folder = engine->folderAt(m_disk, folderId);
    if (!folder)
        return nullptr;
    return new CAddressItemFolder(this, folder->name(), folderId, disabled);
}
