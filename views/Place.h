#pragma once

#include <QMetaType>

namespace vdEngine {
class IDiskItem;

// One catalogued copy of a file, as a saved-files row names it: the disk (owned by the engine) and
// the file's id on that disk; for a copy inside an archive, the archive file's id and the entry's.
struct Place
{
    IDiskItem* disk = nullptr;
    int fileId = -1;
    int entryId = -1;
};

} // namespace vdEngine

Q_DECLARE_METATYPE(vdEngine::Place*)
