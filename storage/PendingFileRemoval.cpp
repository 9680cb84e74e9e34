#include "storage/PendingFileRemoval.h"

#include <QFile>
#include <QFileInfo>

namespace vdBase {

PendingFileRemoval::~PendingFileRemoval()
{
    restore();
}

QString PendingFileRemoval::sideName(const QString& path)
{
    return path + QStringLiteral(".removing");
}

bool PendingFileRemoval::moveAside(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return true;
    const QString side = sideName(path);
    if (QFileInfo::exists(side))
        QFile::remove(side); // left over by an earlier crash
    if (!QFile::rename(path, side))
        return false;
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
