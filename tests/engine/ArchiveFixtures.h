#pragma once

// A disk whose scan looked inside its archives, for the page, dialog and window tests: the folder
// Photos/2019 holds
//   trip.zip     listed whole: album/ (IMG_0001.jpg with a note, inner.zip, itself listed with
//                a.txt, and b.txt), readme.txt, then the folder empty/ (after a file, so that a
//                page must put it above);
//   broken.zip   damaged after first.txt and deeper.7z, an encrypted archive of which x.txt was
//                listed;
//   huge.tar.gz  over the size cap, nothing listed;
//   notes.txt    not looked into;
// and top.txt lies at the root.

#include "EngineFixtures.h"

#include "platform/ArchiveReader.h"

namespace fixtures {

struct ArchiveDiskIds
{
    int trip = -1;
    int broken = -1;
    int huge = -1;
    int notes = -1;
};

// Entry ids of trip.zip and broken.zip, in the order the scan stored them.
enum ArchiveEntryId
{
    AlbumEntry = 0,
    PhotoEntry = 1,
    InnerEntry = 2,
    InnerTextEntry = 3,
    LastInAlbumEntry = 4,
    ReadmeEntry = 5,
    EmptyEntry = 6,
    BrokenFirstEntry = 7,
    DeeperEntry = 8,
    LastEntry = 9, // x.txt in deeper.7z
};

inline vdBase::vdArchiveEntryData packedEntry(int id, int fileId, int parent, const QString& name, int kind,
                                              qint64 size = 0, qint64 packed = -1)
{
    vdBase::vdArchiveEntryData e;
    e.id = id;
    e.fileId = fileId;
    e.parentId = parent;
    e.name = name;
    e.kind = kind;
    e.size = size;
    e.packedSize = packed;
    return e;
}

inline vdEngine::IDiskItem* addArchiveDisk(vdEngine::IEngine& engine, const QString& name,
                                           ArchiveDiskIds* ids = nullptr)
{
    vdEngine::IDiskItem* disk = engine.createDisk();
    vdEngine::IDiskSaver* saver = engine.createDiskSaver();
    feed(saver,
         {folder("Photos", {folder("2019", {file("trip.zip", 5000), file("broken.zip", 300),
                                            file("huge.tar.gz", qint64(6) << 30), file("notes.txt", 3)})}),
          file("top.txt")});
    ArchiveDiskIds found;
    for (int i = 0; saver->fileAt(i); ++i) {
        const QString n = saver->fileAt(i)->name();
        if (n == "trip.zip")
            found.trip = i;
        else if (n == "broken.zip")
            found.broken = i;
        else if (n == "huge.tar.gz")
            found.huge = i;
        else if (n == "notes.txt")
            found.notes = i;
    }
    using vdPlatform::ArchiveListing;
    vdBase::ArchiveContent content;
    vdBase::vdArchiveEntryData photo =
        packedEntry(PhotoEntry, found.trip, AlbumEntry, "IMG_0001.jpg", 0, 2000000, 1900000);
    photo.dateModify = QDateTime(QDate(2019, 7, 1), QTime(10, 20, 30));
    photo.note = QStringLiteral("the lake");
    content.entries = {packedEntry(AlbumEntry, found.trip, -1, "album", 1),
                       photo,
                       packedEntry(InnerEntry, found.trip, AlbumEntry, "inner.zip", 0, 300),
                       packedEntry(InnerTextEntry, found.trip, InnerEntry, "a.txt", 0, 10, 8),
                       packedEntry(LastInAlbumEntry, found.trip, AlbumEntry, "b.txt", 0, 1, 1),
                       packedEntry(ReadmeEntry, found.trip, -1, "readme.txt", 0, 7),
                       packedEntry(EmptyEntry, found.trip, -1, "empty", 1),
                       packedEntry(BrokenFirstEntry, found.broken, -1, "first.txt", 0, 12),
                       packedEntry(DeeperEntry, found.broken, -1, "deeper.7z", 0, 400),
                       packedEntry(LastEntry, found.broken, DeeperEntry, "x.txt", 0, 2)};
    content.states = {
        {found.trip, ArchiveListing::Listed, 0, QString(), -1},
        {found.trip, ArchiveListing::Listed, 0, QString(), InnerEntry},
        {found.broken, ArchiveListing::Damaged, 0, QStringLiteral("bad central directory"), -1},
        {found.broken, ArchiveListing::Encrypted, 0, QString(), DeeperEntry},
        {found.huge, ArchiveListing::TooLarge, qint64(4) << 30, QString(), -1},
    };
    saver->setArchives(content);
    disk->setName(name);
    engine.applyScan(disk, &saver);
    if (ids)
        *ids = found;
    return engine.addDisk(nullptr, disk) >= 0 ? disk : nullptr;
}

} // namespace fixtures
