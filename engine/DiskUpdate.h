#pragma once

#include "engine/DiskDifferences.h"
#include "storage/Records.h"

#include <QList>

namespace vdEngine {

class DiskSaver;

// Compares a disk's stored folder and file rows with a completed scan of its medium by path, and
// gives every scanned folder and file whose path (and kind) was stored the stored item's note.
// The rows may come from a damaged file: ids that do not fit and parent chains that loop are
// passed over.
DiskDifferences compareWithScan(const QList<vdBase::vdFolderData*>& folders,
                                const QList<vdBase::vdFileData*>& files, DiskSaver* scan);

} // namespace vdEngine
