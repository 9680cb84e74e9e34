// The command line's way through a search: a disk's hits printed from the search index alone.
#include "engine/Searcher.h"

#include <QByteArrayView>
#include <cstring>
#include <unordered_set>

namespace vdEngine {

namespace {

// The paths of one disk's folders as UTF-8, made as FolderTree makes them, each once.
class FolderPaths
{
public:
    explicit FolderPaths(const DiskListing& listing)
        : m_listing(listing), m_rows(listing.folders(), unknown), m_parents(listing.folders(), unknown),
          m_prefixes(listing.folders()), m_made(listing.folders(), 0)
    {
        // Ids are positions in scan order: the rows' count bounds them. A second row of an id is
        // not the folder's, and a stored -2 (damage) names no parent either.
        for (size_t row = 0; row < listing.folders(); ++row) {
            const qint32 id = listing.folderId(row);
            if (id < 0 || size_t(id) >= m_rows.size() || m_rows[size_t(id)] != unknown)
                continue;
            m_rows[size_t(id)] = qint32(row);
            const qint32 parent = listing.folderParent(row);
            m_parents[size_t(id)] = parent == unknown ? -1 : parent;
        }
    }

    // The names of the folder `parentId` and its ancestors, root first, each followed by "/".
    // Stops at an unknown folder and at a parent whose id is not smaller than its child's.
    const std::string& prefix(qint32 parentId)
    {
        if (parentId < 0 || size_t(parentId) >= m_rows.size() || m_rows[size_t(parentId)] == unknown)
            return m_empty;
        const auto at = size_t(parentId);
        if (m_made[at])
            return m_prefixes[at];
        std::vector<std::string_view> names;
        qint64 previous = qint64(parentId) + 1;
        for (qint32 id = parentId; id >= 0 && id < previous && size_t(id) < m_rows.size();) {
            if (m_rows[size_t(id)] == unknown)
                break;
            names.push_back(m_listing.folderName(size_t(m_rows[size_t(id)])));
            previous = id;
            id = m_parents[size_t(id)];
        }
        std::string& path = m_prefixes[at];
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            path.append(name->data(), name->size());
            path += '/';
        }
        m_made[at] = 1;
        return path;
    }

private:
    static constexpr qint32 unknown = -2;
    const DiskListing& m_listing;
    std::vector<qint32> m_rows;    // by id: the row that is the folder's
    std::vector<qint32> m_parents; // by id
    std::vector<std::string> m_prefixes;
    std::vector<char> m_made;
    const std::string m_empty;
};

// The bytes as QString::toUtf8 gives them back after QString::fromUtf8, as the items' texts are
// printed: unchanged unless they are not valid UTF-8.
std::string_view asPrinted(std::string_view bytes, QByteArray* scratch)
{
    if (QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8())
        return bytes;
    *scratch = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toUtf8();
    return std::string_view(scratch->constData(), size_t(scratch->size()));
}

} // namespace

void Searcher::findCandidates(const DiskTexts& texts, const IndexQuery& query, Prepared* result) const
{
    if (!m_lineSink) {
        result->candidates = texts.find(query);
        return;
    }
    result->candidates.details.clear();
    result->candidates.entryIds.clear();
    texts.findRows(query, &result->fileRows, &result->folderRows, &result->candidates.details,
                   &result->candidates.entryIds);
    const IndexCandidates rowids = texts.candidatesOf(result->fileRows, result->folderRows);
    result->candidates.fileRowids = rowids.fileRowids;
    result->candidates.folderRowids = rowids.folderRowids;
}

std::optional<bool> Searcher::printCandidates(const Engine::WalkStep& step, const Prepared& prepared)
{
    // The listing holds no archive entries: their hits are made as items.
    if (!prepared.candidates.entryIds.empty())
        return std::nullopt;
    const DiskTexts& texts = *prepared.texts;
    const DiskListing& listing = *prepared.listing;
    const TextColumn& upperFiles = texts.fileNames();
    const TextColumn& upperFolders = texts.folderNames();
    if (listing.files() != upperFiles.size() || listing.folders() != upperFolders.size())
        return std::nullopt;
    Engine::StoredRows stored;
    if (!m_engine->storedRowsOf(step.disk, &stored))
        return std::nullopt;

    // Every candidate must be found by its name: the listing lacks the notes and details that
    // speak for the others. A search in any case compares names in upper case as the index does.
    const bool anyCase = m_matcher.plain() && !m_options.caseSensitive;
    const auto needle = std::string_view(m_upperText.constData(), size_t(m_upperText.size()));
    auto byName = [&](const TextColumn& upper, quint32 row, std::string_view name) {
        if (anyCase)
            return memmem(upper.textAt(row), upper.lengthAt(row), needle.data(), needle.size()) != nullptr;
        return m_matcher.nameMatches(QString::fromUtf8(name.data(), qsizetype(name.size())));
    };
    const bool files = !m_options.noFiles;
    const bool folders = !m_options.noFolders;
    std::vector<char> fileFound(files ? prepared.fileRows.size() : 0);
    std::vector<char> folderFound(folders ? prepared.folderRows.size() : 0);
    for (size_t i = 0; i < fileFound.size(); ++i) {
        const quint32 row = prepared.fileRows[i];
        fileFound[i] = byName(upperFiles, row, listing.fileName(row));
        if (!fileFound[i] && m_matcher.plain())
            return std::nullopt;
    }
    for (size_t i = 0; i < folderFound.size(); ++i) {
        const quint32 row = prepared.folderRows[i];
        folderFound[i] = byName(upperFolders, row, listing.folderName(row));
        if (!folderFound[i] && m_matcher.plain())
            return std::nullopt;
    }

    ++m_printedFromIndex;
    if (!m_options.noDisks) {
        matchDisk(step);
        if (stopIfCancelled())
            return false;
    }
    FolderPaths paths(listing);
    QByteArray folderScratch, nameScratch;
    // A second row of an id is the same item: found once, as its first row that is shown.
    std::unordered_set<qint32> seen;
    for (size_t i = 0; i < fileFound.size(); ++i) {
        const quint32 row = prepared.fileRows[i];
        const qint64 size = listing.fileSize(row);
        const qint32 id = texts.fileId(row);
        const qint32 parent = listing.fileParent(row);
        if (!fileFound[i] || !m_matcher.keepsSize(size) ||
            !stored.shown.showsFile(id, parent, stored.fileSlots))
            continue;
        if (!texts.fileIdsDense() && !seen.insert(id).second)
            continue;
        const std::string_view name = asPrinted(listing.fileName(row), &nameScratch);
        reportLine(step.disk, IViewItem::FileType, asPrinted(paths.prefix(parent), &folderScratch), name,
                   size, name);
    }
    if (stopIfCancelled())
        return false;
    seen.clear();
    for (size_t i = 0; i < folderFound.size(); ++i) {
        const quint32 row = prepared.folderRows[i];
        const qint64 size = listing.folderSize(row);
        const qint32 id = listing.folderId(row);
        const qint32 parent = listing.folderParent(row);
        if (!folderFound[i] || !m_matcher.keepsSize(size) ||
            !stored.shown.showsFolder(id, parent, stored.folderSlots) || !seen.insert(id).second)
            continue;
        const std::string_view name = asPrinted(listing.folderName(row), &nameScratch);
        reportLine(step.disk, IViewItem::FolderType, asPrinted(paths.prefix(parent), &folderScratch), name,
                   size, name);
    }
    return !stopIfCancelled();
}

void Searcher::reportLine(IDiskItem* disk, int type, std::string_view folder, std::string_view name,
                          qint64 size, std::string_view remark, bool inArchive)
{
    m_lineSink(HitLine{disk, m_lineDiskName, type, inArchive, folder, name, size, remark});
}

} // namespace vdEngine
