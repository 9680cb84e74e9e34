/*
 * Builds an index from id to row for each list, then walks down from the root and marks what it
 * meets. Reaching a folder records its parent and pushes it on a stack; popping it walks its two
 * ranges, which may reach more folders and files. An id counts as shown when a range holds it and
 * its row names the folder being walked.
 */
#include "engine/ShownRows.h"

#include <QtGlobal>

namespace vdEngine {

namespace {

// The row of each id: the first row that names it, -1 for none.
std::vector<int> firstRowOfIds(const std::vector<vdBase::ContentLink>& links, int length)
{
    std::vector<int> rows(size_t(length), -1);
    for (size_t row = 0; row < links.size(); ++row) {
        const vdBase::ContentLink& link = links[row];
        // Ids that are no number or lie outside the list get no entry, so their rows can't be
        // shown and end up in the dropped count.
        if (link.idValid && link.id >= 0 && link.id < length && rows[size_t(link.id)] < 0)
            rows[size_t(link.id)] = int(row);
    }
    return rows;
}

// Calls `reach` for every id of [first, first + count) inside [0, length), without overflow.
template <class Reach> void forRange(qint64 first, qint64 count, int length, Reach reach)
{
    const qint64 begin = qMax<qint64>(0, first);
    // Capping the count at the list's length keeps the sum small: first 3, count 10, length 5
    // gives ids 3 and 4. A negative first loses its part below 0: first -2, count 3 gives id 0
    // alone.
    const qint64 end = qMin<qint64>(length, first + qMin<qint64>(qMax<qint64>(0, count), length));
    for (qint64 id = begin; id < end; ++id)
        reach(int(id));
}

} // namespace

ShownRows findShownRows(const vdBase::ContentCheck& check, int folderSlots, int fileSlots, int rootFolders,
                        int rootFiles)
{
    // A negative length would become a huge size_t in the assigns below.
    folderSlots = qMax(0, folderSlots);
    fileSlots = qMax(0, fileSlots);
    ShownRows shown;
    shown.folders.assign(size_t(folderSlots), false);
    shown.files.assign(size_t(fileSlots), false);
    shown.folderParents.assign(size_t(folderSlots), -1);
    shown.fileParents.assign(size_t(fileSlots), -1);
    const std::vector<int> folderRow = firstRowOfIds(check.folders, folderSlots);
    const std::vector<int> fileRow = firstRowOfIds(check.files, fileSlots);

    std::vector<int> reached; // folders whose ranges are still to be walked
    int shownCount = 0;
    auto reachFolder = [&](int parent) {
        // The parent is captured by value because the outer call has returned by the time forRange
        // runs this.
        return [&, parent](int id) {
            const int row = folderRow[size_t(id)];
            // An id already shown is not pushed again, so the walk ends even when ranges overlap
            // or point back up.
            if (row < 0 || shown.folders[size_t(id)])
                return;
            const vdBase::ContentLink& link = check.folders[size_t(row)];
            if (!link.parentValid || link.parentId != parent)
                return;
            shown.folders[size_t(id)] = true;
            shown.folderParents[size_t(id)] = parent;
            reached.push_back(id);
            ++shownCount;
        };
    };
    auto reachFile = [&](int parent) {
        return [&, parent](int id) {
            const int row = fileRow[size_t(id)];
            if (row < 0 || shown.files[size_t(id)])
                return;
            const vdBase::ContentLink& link = check.files[size_t(row)];
            if (!link.parentValid || link.parentId != parent)
                return;
            shown.files[size_t(id)] = true;
            shown.fileParents[size_t(id)] = parent;
            ++shownCount;
        };
    };
    forRange(0, rootFolders, folderSlots, reachFolder(-1));
    forRange(0, rootFiles, fileSlots, reachFile(-1));
    while (!reached.empty()) {
        const int id = reached.back();
        reached.pop_back();
        const vdBase::ContentLink& link = check.folders[size_t(folderRow[size_t(id)])];
        forRange(link.firstFolder, link.foldersCount, folderSlots, reachFolder(id));
        forRange(link.firstFile, link.filesCount, fileSlots, reachFile(id));
    }
    // One row counts per shown id, so second rows of an id are dropped too: 12 rows with 10 ids
    // shown give 2.
    shown.dropped = int(check.folders.size() + check.files.size()) - shownCount;
    return shown;
}

} // namespace vdEngine
