#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Plain records of the catalogue and of a disk's content file. The engine wraps them in items.
namespace vdBase {

struct vdItem
{
    qint32 id = 0;
    qint32 parentId = -1; // -1: top level (under "My Disks", or under the disk's root)
    QString name;
    QString note;
};

struct vdPersist
{
    qint64 size = 0;
    QDateTime dateCreation;
    QDateTime dateModify;
};

struct vdGroupData : vdItem
{
    qint32 groupsCount = 0;
    qint32 disksCount = 0;
};

struct vdDiskData : vdItem, vdPersist
{
    qint32 sourceType = 0; // drive type numbered as 0 unknown .. 6 RAM disk
    QString sourcePath;
    QString label;
    QString serial;
    qint32 rootFoldersCount = 0;
    qint32 rootFilesCount = 0;
    qint32 foldersCount = 0;
    qint32 filesCount = 0;
};

struct vdFolderData : vdItem, vdPersist
{
    qint32 firstFolder = -1;
    qint32 foldersCount = 0;
    qint32 firstFile = -1;
    qint32 filesCount = 0;
};

struct vdFileData : vdItem, vdPersist
{
    qint32 detailCount = 0;
};

// A file's checksum taken when its disk was scanned: the 16 bytes of its 128-bit XXH3 checksum in
// the order xxhsum prints them, or none (empty) with the reason the file could not be read.
struct vdChecksumData
{
    qint32 fileId = 0;
    QByteArray xxh3;
    QString problem;
};

struct vdDetailData
{
    qint32 fileId = 0;
    qint32 order = 0;
    qint64 kind = 0; // version key index in the high 32 bits, language id in the low 32 bits
    QString text;
};

} // namespace vdBase
