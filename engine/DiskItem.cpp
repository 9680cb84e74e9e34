/*
 * Keeps a disk's folder and file items in lists indexed by id and decides which ids may be
 * reached. makeLists or takeCheck sizes the lists once, the slot methods then create items on
 * demand, and markNewContent resets the state when the content is replaced. Until the lists have
 * been sized, lookups by id find nothing.
 */
#include "engine/DiskItem.h"

#include "engine/SizeText.h"
#include "engine/WholeSeconds.h"

namespace vdEngine {

QString DiskItem::sizeText() const
{
    // Qualified, since the plain name would find this member function instead of the free one.
    return vdEngine::sizeText(vdDiskData::size);
}

void DiskItem::setDateCreation(const QDateTime& date)
{
    vdDiskData::dateCreation = wholeSeconds(date);
}

void DiskItem::setDateModify(const QDateTime& date)
{
    vdDiskData::dateModify = wholeSeconds(date);
}

void DiskItem::makeLists(int folderRows, int fileRows)
{
    if (listsMade)
        return;
    // The smaller of the recorded count and the file's rows, and not below 0: a count of 10 with 7
    // rows gives 7 entries.
    folders.resize(size_t(qBound(0, vdDiskData::foldersCount, folderRows)));
    files.resize(size_t(qBound(0, vdDiskData::filesCount, fileRows)));
    listsMade = true;
}

namespace {

bool usable(int id, size_t listSize, const std::vector<bool>& shown)
{
    return ShownRows::usable(id, listSize, shown);
}

} // namespace

void DiskItem::takeCheck(const vdBase::ContentCheck& check)
{
    if (listsMade)
        return;
    // Must come before findShownRows, which takes the list sizes set here.
    makeLists(int(check.folders.size()), int(check.files.size()));
    contentProblem = check.problem;
    contentDetail = check.detail;
    contentChecked = true;
    shown = findShownRows(check, int(folders.size()), int(files.size()), vdDiskData::rootFoldersCount,
                          vdDiskData::rootFilesCount);
}

FolderItem* DiskItem::folderSlot(int id)
{
    if (!usable(id, folders.size(), shown.folders))
        return nullptr;
    // A reference into the list, so the new item is stored there; the list keeps ownership and the
    // caller gets a plain pointer.
    std::unique_ptr<FolderItem>& slot = folders[size_t(id)];
    if (!slot)
        slot = std::make_unique<FolderItem>();
    return slot.get();
}

FileItem* DiskItem::fileSlot(int id)
{
    if (!usable(id, files.size(), shown.files))
        return nullptr;
    std::unique_ptr<FileItem>& slot = files[size_t(id)];
    if (!slot)
        slot = std::make_unique<FileItem>();
    return slot.get();
}

bool DiskItem::mayShowFolder(int id) const
{
    return usable(id, folders.size(), shown.folders);
}

bool DiskItem::isShownRow(const vdBase::vdFolderData& row) const
{
    return shown.showsFolder(row.id, row.parentId, folders.size());
}

bool DiskItem::isShownRow(const vdBase::vdFileData& row) const
{
    return shown.showsFile(row.id, row.parentId, files.size());
}

// Null means either an unusable id or an item not read yet; mayShowFolder tells the two apart.
FolderItem* DiskItem::folderIfLoaded(int id) const
{
    if (!usable(id, folders.size(), shown.folders))
        return nullptr;
    return folders[size_t(id)].get();
}

FileItem* DiskItem::fileIfLoaded(int id) const
{
    if (!usable(id, files.size(), shown.files))
        return nullptr;
    return files[size_t(id)].get();
}

void DiskItem::markNewContent(bool inMemory)
{
    // With false, the next takeCheck is no longer turned away by its listsMade test.
    listsMade = inMemory;
    fullyLoaded = inMemory;
    rootLoaded = inMemory;
    contentProblem = vdBase::ContentProblem::None;
    contentDetail.clear();
    contentChecked = inMemory;
    shown = ShownRows();
    mediaRows.reset();
    ++contentEpoch;
}

} // namespace vdEngine
