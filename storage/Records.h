#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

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

// An entry inside an archive file of the disk, as a look into the archive found it: a file, a
// folder, a link or something else, below the archive itself (parentId -1) or below a folder or a
// nested archive of the same archive (another entry's id). Ids number a disk's entries from 0 in
// order; a holder comes before what it holds. Only dateModify of the dates is kept.
struct vdArchiveEntryData : vdItem, vdPersist
{
    qint32 fileId = 0;      // the archive, a file of the disk
    qint64 packedSize = -1; // -1: the archive does not tell
    qint32 kind = 0;        // 0 file, 1 folder, 2 link, 3 other
};

// How the look into one archive file of the disk went, or into an archive inside it (the nested
// archive's entry): every entry read, or why some or all are missing (the status numbers of the
// archive reader), with the reader's own words.
struct vdArchiveStateData
{
    qint32 fileId = 0;
    qint32 status = 0;
    qint64 limit = 0; // the cap that stopped it, for a status that names one
    QString problem;
    qint32 entryId = -1; // -1: the archive file itself; else the nested archive's entry
};

// What a scan found inside a disk's archives.
struct ArchiveContent
{
    std::vector<vdArchiveEntryData> entries;
    std::vector<vdArchiveStateData> states;
};

struct vdDetailData
{
    qint32 fileId = 0;
    qint32 order = 0;
    qint64 kind = 0; // version key index in the high 32 bits, language id in the low 32 bits
    QString text;
};

} // namespace vdBase
