#pragma once

#include "engine/DiskDifferences.h"
#include "storage/Records.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace vdEngine {

class DiskSaver;

// Compares a disk's stored folder and file rows with a completed scan of its medium by path, and
// gives every scanned folder and file whose path (and kind) was stored the stored item's note.
// The rows may come from a damaged file: ids that do not fit and parent chains that loop are
// passed over.
DiskDifferences compareWithScan(const QList<vdBase::vdFolderData*>& folders,
                                const QList<vdBase::vdFileData*>& files, DiskSaver* scan);

// The notes a comparison moves from stored items to the scanned items at the same paths, by the
// scanned item's id.
struct MovedNotes
{
    std::vector<std::pair<int, QString>> folders;
    std::vector<std::pair<int, QString>> files;
};

// What a comparison needs of a disk's stored content, read once (possibly while the scan runs).
struct StoredSide;
std::shared_ptr<StoredSide> readStoredSide(const QString& storedPath);
// compareWithScan for a scan written to a content file as it ran (`scanPath`), against the stored
// side: the scan's rows are read one by one, and only what the comparison needs of the stored files
// is held (names, sizes and packed dates). The notes to move go to `notes`. False in
// `*storedReadable` and `*scanReadable` when that side's file could not be read to its end.
//
// With `verifyAgainst` (the stored content file), a verification: the checksum tables of both files
// are read too; a scanned file the scan could not read is Unreadable (whatever else changed), a
// file of the same size and date whose checksum differs from the stored one is ContentChanged, and
// the files found as stored are counted.
DiskDifferences compareWithScanFile(const std::shared_ptr<StoredSide>& stored, const QString& scanPath,
                                    MovedNotes* notes, bool* storedReadable, bool* scanReadable,
                                    const QString& verifyAgainst = QString());

} // namespace vdEngine
