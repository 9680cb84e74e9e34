/*
 * Makes file deletion reversible by renaming files aside and remembering their original paths in
 * m_moved. Both restore and discard empty that list, so whichever runs first decides. A caller
 * must discard once its transaction is committed, or the destructor puts the files back.
 */
#include "storage/PendingFileRemoval.h"

#include "storage/StorageLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vdBase {

PendingFileRemoval::~PendingFileRemoval()
{
    restore();
}

namespace {

const QString sideSuffix = QStringLiteral(".removing");
const QString contentSuffix = QStringLiteral(".db");

} // namespace

QString PendingFileRemoval::sideName(const QString& path)
{
    return path + sideSuffix;
}

void PendingFileRemoval::settle(const QString& basePath, const std::function<bool(const QString&)>& rowNamed)
{
    const QStringList sides = QDir(basePath).entryList({QStringLiteral("*") + contentSuffix + sideSuffix},
                                                       QDir::Files | QDir::Hidden);
    for (const QString& side : sides) {
        // "Photos.db.removing" gives the content name "Photos.db" and the disk name "Photos".
        const QString content = side.chopped(sideSuffix.size());
        const QString diskName = content.chopped(contentSuffix.size());
        // Plain joining: basePath must end with a separator.
        const QString sidePath = basePath + side;
        const QString contentPath = basePath + content;
        // If a content file already stands under the name, it wins and the side copy is removed,
        // even when the row exists.
        if (rowNamed(diskName) && !QFileInfo::exists(contentPath)) {
            if (QFile::rename(sidePath, contentPath))
                qCInfo(lcStorage).noquote() << "put back" << contentPath << "after an interrupted deletion";
        } else if (QFile::remove(sidePath)) {
            qCInfo(lcStorage).noquote() << "removed" << sidePath << "left by an interrupted deletion";
        }
    }
}

bool PendingFileRemoval::moveAside(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return true;
    const QString side = sideName(path);
    // QFile::rename does not overwrite, so an old side file would make the move fail.
    if (QFileInfo::exists(side))
        QFile::remove(side); // left over by an earlier crash
    if (!QFile::rename(path, side))
        return false;
    // Recorded only after a successful rename, so restore and discard touch no file that stayed in
    // place.
    m_moved.append(path);
    return true;
}

void PendingFileRemoval::restore()
{
    for (const QString& path : std::as_const(m_moved))
        QFile::rename(sideName(path), path);
    m_moved.clear();
}

void PendingFileRemoval::discard()
{
    for (const QString& path : std::as_const(m_moved))
        QFile::remove(sideName(path));
    m_moved.clear();
}

} // namespace vdBase
