/*
 * Turns a file's size into text and passes dates through wholeSeconds before storing them.
 */
#include "engine/FileItem.h"

#include "engine/SizeText.h"
#include "engine/WholeSeconds.h"

namespace vdEngine {

QString FileItem::sizeText() const
{
    // Unqualified, the name would find this member, which takes no argument.
    return vdEngine::sizeText(vdFileData::size);
}

void FileItem::setDateCreation(const QDateTime& date)
{
    vdFileData::dateCreation = wholeSeconds(date);
}

void FileItem::setDateModify(const QDateTime& date)
{
    vdFileData::dateModify = wholeSeconds(date);
}

} // namespace vdEngine
