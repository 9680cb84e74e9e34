#pragma once

#include <QString>

namespace vdEngine {
class IDiskItem;
class IViewItem;
} // namespace vdEngine

// The folders above a file or folder of a disk, from the top down, each followed by "/"
// ("Work/Docs/"); empty for an item directly under the disk's root. `parentFolderId` is the
// item's parent folder, -1 for the root. GUI thread only.
QString itemPathText(vdEngine::IDiskItem* disk, int parentFolderId);

// The path of a folder or file inside its disk, ending with its name ("Work/Docs/a.txt"); reads the
// levels above it first. Empty for a null item (the disk itself). GUI thread only.
QString itemFullPath(vdEngine::IDiskItem* disk, vdEngine::IViewItem* item);
