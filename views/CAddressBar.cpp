/*
 * Keeps a row of tool buttons in step with the place being listed: disk, folders, then the levels
 * of an archive. The page sets a whole path or appends one step; a click comes back here from the
 * button, goes out as a signal and then trims the buttons behind it. Folder and archive buttons
 * sit in vectors parallel to those of their actions, which must grow and shrink together because
 * removal goes through the action. Ids are looked up on the current disk, so the disk is set
 * before the other buttons are made.
 */
#include "views/CAddressBar.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/ConnectedDisks.h"
#include "uikit/IconSet.h"
#include "views/CAddressItem.h"
#include "views/DiskContentModel.h"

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
    removeArchiveButtons(0);
    removeFolderButtons(0);
    removeDiskButton();
    // removeDiskButton leaves the disk itself set, so it is cleared here.
    m_disk = nullptr;
}

void CAddressBar::setDiskButton(vdEngine::IDiskItem* disk)
{
    removeDiskButton();
    m_disk = disk;
    m_diskButton = new CAddressItemDisk(this, disk);
    // Before the first folder or archive button, so that the disk always leads the path.
    QAction* first = !m_folderActions.empty()  ? m_folderActions.front()
                     : !m_entryActions.empty() ? m_entryActions.front()
                                               : nullptr;
    m_diskAction = first ? insertWidget(first, m_diskButton) : addWidget(m_diskButton);
    refreshConnectedMark();
}

void CAddressBar::refreshConnectedMark()
{
    if (!m_diskButton)
        return;
    const QIcon base = icons.cd16 ? *icons.cd16 : QIcon();
    // An empty place means not connected. The plain icon and empty texts are then written too, so
    // a mark from an earlier call disappears.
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
    removeArchiveButtons(0);
    if (folderId == -1) {
        removeFolderButtons(0);
        setDiskButton(disk);
        return;
    }
    // A disk button that already fits is kept; only another disk or a missing button needs a new
    // one.
    if (disk != m_disk || !m_diskButton)
        setDiskButton(disk);
    removeFolderButtons(0);
    CAddressItemFolder* current = makeFolderButton(folderId, true);
    // An unreadable folder leaves the disk button alone on the bar.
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
        // The path then starts at the last folder that could be read.
        if (!button)
            break;
        // Each parent goes in front, on the bar and in both vectors: folder 7 inside 5 inside 2
        // grows as 7, then 5 7, then 2 5 7.
        m_folderActions.insert(m_folderActions.begin(), insertWidget(m_folderActions.front(), button));
        m_folders.insert(m_folders.begin(), button);
    }
}

void CAddressBar::pushFolder(int folderId)
{
    // Made before anything changes, so an unreadable folder leaves the path as it was.
    CAddressItemFolder* button = makeFolderButton(folderId, true);
    if (!button)
        return;
    // The former last folder becomes a step back and must be clickable.
    if (!m_folders.empty())
        m_folders.back()->setEnabled(true);
    m_folders.push_back(button);
    // Goes to the very end of the bar, so the path must hold no archive buttons at this point.
    m_folderActions.push_back(addWidget(button));
}

void CAddressBar::setArchivePath(vdEngine::IDiskItem* disk, int fileId, int entryId)
{
    // Comes first: it drops the old archive buttons and makes the disk current, which pushArchive
    // relies on.
    setPath(disk, engine->fileParent(disk, fileId));
    pushArchive(fileId);
    // Up from the entry to the archive's top. Placed entries have parents with smaller ids; the
    // bound keeps a damaged chain from looping all the same.
    std::vector<int> chain;
    for (int id = entryId; id >= 0 && chain.size() < 4096;) {
        // A missing entry, one of another archive file, or a parent id that does not fall ends the
        // walk; the entries gathered so far are still shown.
        const vdEngine::IArchiveEntryItem* entry = engine->archiveEntryAt(disk, id);
        if (!entry || entry->fileId() != fileId || entry->parentEntry() >= id)
            break;
        chain.push_back(id);
        id = entry->parentEntry();
    }
    // Gathered from the inside out, so pushed in reverse: entry 9 inside top-level entry 4 gives
    // the chain 9, 4 and the buttons 4, 9. With entryId -1 the chain is empty.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        pushEntry(*it);
}

void CAddressBar::pushArchive(int fileId)
{
    // A path holds one archive file at most; archives nested in it are entries.
    removeArchiveButtons(0);
    const vdEngine::IFileItem* file = m_disk ? engine->fileAt(m_disk, fileId) : nullptr;
    if (!file)
        return;
    // The folder that lists the archive is a step back now.
    if (!m_folders.empty())
        m_folders.back()->setEnabled(true);
    m_archiveFile = fileId;
    // The id -1 marks the archive's top, the value entryClicked looks for.
    auto* button =
        new CAddressItemEntry(this, file->name(), DiskContentModel::openableIcon(file->name()), -1, true);
    m_entries.push_back(button);
    m_entryActions.push_back(addWidget(button));
}

void CAddressBar::pushEntry(int entryId)
{
    // A set m_archiveFile implies that the archive file's button exists, so m_entries.back() below
    // has a button to enable.
    const vdEngine::IArchiveEntryItem* entry =
        m_disk && m_archiveFile >= 0 ? engine->archiveEntryAt(m_disk, entryId) : nullptr;
    if (!entry || entry->fileId() != m_archiveFile)
        return;
    const bool folder = entry->kind() == vdEngine::IArchiveEntryItem::Kind::Folder;
    const QIcon icon =
        folder ? (icons.folder ? *icons.folder : QIcon()) : DiskContentModel::openableIcon(entry->name());
    auto* button = new CAddressItemEntry(this, entry->name(), icon, entryId, true);
    m_entries.back()->setEnabled(true);
    m_entries.push_back(button);
    m_entryActions.push_back(addWidget(button));
}

std::vector<int> CAddressBar::entryIds() const
{
    std::vector<int> ids;
    // Starts at 1 to skip the archive file's own button, whose id is -1.
    for (size_t i = 1; i < m_entries.size(); ++i)
        ids.push_back(m_entries[i]->entryId());
    return ids;
}

QStringList CAddressBar::texts() const
{
    QStringList texts;
    if (m_diskButton)
        texts << m_diskButton->text();
    for (const CAddressItemFolder* button : m_folders)
        texts << button->text();
    for (const CAddressItemEntry* button : m_entries)
        texts << button->text();
    return texts;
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
    // The signal goes out before the trimming, so a directly connected slot still sees the old
    // path.
    emit Address_SetDisk(m_disk);
    removeArchiveButtons(0);
    removeFolderButtons(0);
}

void CAddressBar::folderClicked(int folderId)
{
    emit Address_SetFolder(folderId);
    removeArchiveButtons(0);
    // On path 2 5 7 a click on 5 matches at index 1: its button is disabled and those from index 2
    // on go. If a slot has already rebuilt the path without this folder, nothing matches and
    // nothing is trimmed.
    for (size_t i = 0; i < m_folders.size(); ++i) {
        if (m_folders[i]->folderId() == folderId) {
            m_folders[i]->setEnabled(false);
            removeFolderButtons(i + 1);
            break;
        }
    }
}

void CAddressBar::entryClicked(int entryId)
{
    if (m_archiveFile < 0)
        return;
    emit Address_SetArchive(m_archiveFile, entryId);
    // The archive file's button matches -1 at index 0 and stays, so the path remains inside the
    // archive.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->entryId() == entryId) {
            m_entries[i]->setEnabled(false);
            removeArchiveButtons(i + 1);
            break;
        }
    }
}

void CAddressBar::removeArchiveButtons(size_t from)
{
    while (m_entries.size() > from) {
        // Later, as for folder buttons: the button may be the sender of the click being handled.
        removeAction(m_entryActions.back());
        m_entryActions.back()->deleteLater();
        m_entries.pop_back();
        m_entryActions.pop_back();
    }
    // Keeps the rule that no archive buttons means no archive file, which pushEntry and
    // entryClicked test.
    if (m_entries.empty())
        m_archiveFile = -1;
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
    // The button lives on until the event loop deletes its action; clearing both pointers now
    // keeps later calls off it.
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
    // The caller must put the button on the bar and store it together with its action.
    return new CAddressItemFolder(this, folder->name(), folderId, disabled);
}
