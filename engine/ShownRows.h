#pragma once

#include "storage/ContentCheck.h"

#include <vector>

namespace vdEngine {

// Which folder and file ids of a disk the disk page can reach, and how many rows of the content
// file it cannot. The page walks down from the root through each folder's consecutive ranges of
// sub-folder and file ids; a row is reachable when a reached folder's range (the root's for -1)
// holds its id and its parentId names that folder. A row that is not reachable contradicts the
// others: a parent that does not exist, a folder that is its own ancestor (and so everything below
// it), the second row of an id, an id outside the lists. Such rows are dropped, never moved under
// another folder.
struct ShownRows
{
    std::vector<bool> folders; // indexed by id, as long as the disk's folder list
    std::vector<bool> files;
    // The parent of each shown id, as its row gives it: a row read later for that id that names
    // another parent (a second row of the id, a row whose id is no number) is not the shown one.
    std::vector<int> folderParents;
    std::vector<int> fileParents;
    int dropped = 0;

    // Whether the row of `id` naming `parentId` is the one shown, for a disk whose lists hold
    // `listSize` folders or files.
    bool showsFolder(int id, int parentId, size_t listSize) const
    {
        return usable(id, listSize, folders) &&
               (folderParents.empty() || folderParents[size_t(id)] == parentId);
    }
    bool showsFile(int id, int parentId, size_t listSize) const
    {
        return usable(id, listSize, files) && (fileParents.empty() || fileParents[size_t(id)] == parentId);
    }
    // An id inside the list whose row may be shown.
    static bool usable(int id, size_t listSize, const std::vector<bool>& shown)
    {
        if (id < 0 || size_t(id) >= listSize)
            return false;
        return shown.empty() || (size_t(id) < shown.size() && shown[size_t(id)]);
    }
};

// `folderSlots` and `fileSlots` are the lengths of the disk's lists; `rootFolders` and `rootFiles`
// the root's ranges as the disk record gives them. Bounded by the rows: each id is reached once.
ShownRows findShownRows(const vdBase::ContentCheck& check, int folderSlots, int fileSlots, int rootFolders,
                        int rootFiles);

} // namespace vdEngine
