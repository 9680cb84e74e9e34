#pragma once

#include <QString>

namespace vdEngine {
class IDiskItem;
}

// The folders above a file or folder of a disk, from the top down, each followed by "/"
// ("Work/Docs/"); empty for an item directly under the disk's root. `parentFolderId` is the
// item's parent folder, -1 for the root. GUI thread only.
QString itemPathText(vdEngine::IDiskItem* disk, int parentFolderId);
