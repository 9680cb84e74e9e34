/*
 * Keeps one file's dates in whole seconds and its list of found copies, to which a copy is added
 * only once. Nothing here locks: Comparer calls addItem and dropItemsOn with its own lock held.
 */
#include "engine/ComparerEntry.h"

#include "engine/SizeText.h"
#include "engine/WholeSeconds.h"

namespace vdEngine {

QString ComparerEntry::sizeText() const
{
    return vdEngine::sizeText(m_size);
}

void ComparerEntry::setDateCreation(const QDateTime& date)
{
    m_dateCreation = wholeSeconds(date);
}

void ComparerEntry::setDateModify(const QDateTime& date)
{
    // Comparer::match tests this date with ==, so the form stored here decides whether a file
    // matches by name.
    m_dateModify = wholeSeconds(date);
}

IComparer::IItem* ComparerEntry::item(int index) const
{
    if (index < 0 || index >= int(m_items.size()))
        return nullptr;
    return m_items[size_t(index)].get();
}

void ComparerEntry::addItem(int fileId, IDiskItem* disk, bool byChecksum, int entryId)
{
    // A second row of the same id (a damaged content file) is the same copy.
    for (const std::unique_ptr<ComparerItem>& item : m_items) {
        // byChecksum is left out of the test: the first addition stays, and Comparer::match adds
        // by name before it adds by checksum.
        if (item->disk() == disk && item->fileId() == fileId && item->entryId() == entryId)
            return;
    }
    m_items.push_back(std::make_unique<ComparerItem>(fileId, disk, byChecksum, entryId));
}

void ComparerEntry::dropItemsOn(const QList<IDiskItem*>& disks)
{
    std::erase_if(m_items, [&disks](const std::unique_ptr<ComparerItem>& item) {
        return disks.contains(item->disk());
    });
}

} // namespace vdEngine
