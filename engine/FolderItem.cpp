/*
 * Turns a folder's size into text and passes dates through wholeSeconds before storing them.
 */
#include "engine/FolderItem.h"

#include "engine/SizeText.h"
#include "engine/WholeSeconds.h"

namespace vdEngine {

QString FolderItem::sizeText() const
{
    return vdEngine::sizeText(vdFolderData::size);
}

void FolderItem::setDateCreation(const QDateTime& date)
{
    // Dates copied in through data() or the record constructor skip this step.
    vdFolderData::dateCreation = wholeSeconds(date);
}

void FolderItem::setDateModify(const QDateTime& date)
{
    vdFolderData::dateModify = wholeSeconds(date);
}

} // namespace vdEngine
