#include "engine/DiskItem.h"

#include "engine/SizeText.h"
#include "engine/WholeSeconds.h"

namespace vdEngine {

QString DiskItem::sizeText() const
{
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
    folders.resize(size_t(qBound(0, vdDiskData::foldersCount, folderRows)));
    files.resize(size_t(qBound(0, vdDiskData::filesCount, fileRows)));
    listsMade = true;
}

FolderItem* DiskItem::folderSlot(int id)
{
    if (id < 0 || size_t(id) >= folders.size())
        return nullptr;
    std::unique_ptr<FolderItem>& slot = folders[size_t(id)];
    if (!slot)
        slot = std::make_unique<FolderItem>();
    return slot.get();
}

FileItem* DiskItem::fileSlot(int id)
{
    if (id < 0 || size_t(id) >= files.size())
        return nullptr;
    std::unique_ptr<FileItem>& slot = files[size_t(id)];
    if (!slot)
        slot = std::make_unique<FileItem>();
    return slot.get();
}

FolderItem* DiskItem::folderIfLoaded(int id) const
{
    if (id < 0 || size_t(id) >= folders.size())
        return nullptr;
    return folders[size_t(id)].get();
}

FileItem* DiskItem::fileIfLoaded(int id) const
{
    if (id < 0 || size_t(id) >= files.size())
        return nullptr;
    return files[size_t(id)].get();
}

} // namespace vdEngine
