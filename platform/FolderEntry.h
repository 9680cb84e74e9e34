#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vdPlatform {

// One entry of a folder listing, as the file system reports it. Times are whole seconds since the
// epoch; a time the file system does not keep (or that could not be read) is absent and gives a
// null date.
struct FolderEntry
{
    QByteArray nativeName; // the name as stored, to build paths that reopen exactly this entry
    QString name;          // the name for display and the catalogue (NativeName: lossless)
    qint64 size = 0;       // 0 for folders
    qint64 created = 0;
    qint64 modified = 0;
    bool isFolder = false;
    bool hasCreated = false;
    bool hasModified = false;
    bool examined = true; // false: listed, but its kind, size and times could not be read

    // The times as local dates; null when absent.
    QDateTime dateCreation() const
    {
        return hasCreated ? QDateTime::fromSecsSinceEpoch(created) : QDateTime();
    }
    QDateTime dateModify() const
    {
        return hasModified ? QDateTime::fromSecsSinceEpoch(modified) : QDateTime();
    }
};

} // namespace vdPlatform
