/*
 * Presents one level of a disk, or of an archive on it, as a flat item model that can be sorted by
 * column. The two level setters fill m_rows with kind and id pairs in natural order, folder part
 * first; sortRows then derives m_order and its inverse m_viewRow and leaves m_rows as filled. data
 * goes from a view row through m_order to the engine's item, and rowOf goes back through
 * m_viewRow. The boundary m_folderCount is used by filling, sorting and searching alike, so it
 * must be set before sortRows runs.
 */
#include "views/DiskContentModel.h"

#include "engine/IEngine.h"
#include "engine/SizeText.h"
#include "uikit/AppCatalog.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"
#include "uikit/MediaDetailsText.h"
#include "uikit/SummaryTexts.h"
#include "views/NameOrder.h"

#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

// What a sort compares, read once per row before sorting.
struct SortKey
{
    // Points at the item's own name, so sorting copies no names. sortRows sets it for every row,
    // to an empty string when the item is missing, so the comparisons may dereference it without a
    // check.
    const QString* name = nullptr;
    // Bytes for the size column, or the number of a numeric media field.
    qint64 size = 0;
    qint64 modified = 0;
    // The type name for the type column, or the text of a media field that is not numeric.
    QString type;
};

// Plain subtraction: column 5 is field 0 and column 12 is field 7. The result means something only
// for a column that passes isMediaColumn.
MediaDetailsText::Field fieldOf(int column)
{
    return MediaDetailsText::Field(column - DiskContentModel::FirstMediaColumn);
}

// The lower-case text after the last dot, used as a cache key: "a.tar.GZ" gives "gz". A leading
// dot (".profile") or a trailing one ("name.") does not count, so both give an empty key.
QString extensionKey(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && dot + 1 < name.size() ? name.mid(dot + 1).toLower() : QString();
}

// type() decides which interface the item is cast to, so a new item type needs its own case here.
// A null item or an unlisted type counts as 0 bytes.
qint64 sizeOf(const vdEngine::IViewItem* item)
{
    if (!item)
        return 0;
    switch (item->type()) {
    case vdEngine::IViewItem::FolderType:
        return static_cast<const vdEngine::IFolderItem*>(item)->size();
    case vdEngine::IViewItem::FileType:
        return static_cast<const vdEngine::IFileItem*>(item)->size();
    case vdEngine::IViewItem::EntryType:
        return static_cast<const vdEngine::IArchiveEntryItem*>(item)->size();
    default:
        return 0;
    }
}

// Follows the same scheme as sizeOf. The invalid date returned for a null or unlisted item is
// relied on: data shows it as empty text and sortRows gives it the lowest key.
QDateTime modifiedOf(const vdEngine::IViewItem* item)
{
    if (!item)
        return QDateTime();
    switch (item->type()) {
    case vdEngine::IViewItem::FolderType:
        return static_cast<const vdEngine::IFolderItem*>(item)->dateModify();
    case vdEngine::IViewItem::FileType:
        return static_cast<const vdEngine::IFileItem*>(item)->dateModify();
    case vdEngine::IViewItem::EntryType:
        return static_cast<const vdEngine::IArchiveEntryItem*>(item)->dateModify();
    default:
        return QDateTime();
    }
}

// Folders inside an archive come as EntryRow like the files beside them, so the row kind alone
// cannot tell them apart; callers test this in addition to FolderRow.
bool isFolderEntry(const vdEngine::IViewItem* item)
{
    return item && item->type() == vdEngine::IViewItem::EntryType &&
           static_cast<const vdEngine::IArchiveEntryItem*>(item)->kind() ==
               vdEngine::IArchiveEntryItem::Kind::Folder;
}

} // namespace

DiskContentModel::DiskContentModel(QObject* parent) : QAbstractItemModel(parent) {}

// The whole rebuild sits between beginResetModel and endResetModel, because ids, counts and order
// all change and no earlier index keeps its meaning.
void DiskContentModel::setLevel(vdEngine::IDiskItem* disk, int folderId)
{
    beginResetModel();
    // Media details are looked up by file id within one disk. They outlive a move between levels
    // of the same disk but must go when the disk changes, or ids would match another disk's files.
    if (disk != m_disk) {
        m_media.reset();
        m_mediaReading = false;
    }
    m_disk = disk;
    m_rows.clear();
    // The cache is keyed by id alone, and an id means a file in a folder level but an entry in an
    // archive level. Answers kept from the last level could be given for the wrong row.
    m_opens.clear();
    m_archiveFile = -1;
    m_folderCount = 0;
    m_fileCount = 0;
    if (disk) {
        // The -1 is also passed on below: the first-id calls receive it, and a root row is
        // accepted only if its parent is -1.
        const bool root = folderId == -1;
        const int folders =
            root ? engine->rootFoldersCount(disk) : engine->folderFoldersCount(disk, folderId);
        const int files = root ? engine->rootFilesCount(disk) : engine->folderFilesCount(disk, folderId);
        // A negative count from the engine is taken as zero here, and the tests below skip its
        // loop.
        m_rows.reserve(qMax(0, folders) + qMax(0, files));
        if (folders >= 1) {
            // The range comes from the content file: 64-bit, so a damaged one cannot overflow.
            const qint64 first = engine->folderFirstFolder(disk, folderId);
            // With first 10 and 3 folders this visits ids 10, 11 and 12. Stopping at INT_MAX keeps
            // the cast to int exact.
            for (qint64 at = first; at < first + folders && at <= INT_MAX; ++at) {
                const int id = int(at);
                // A missing folder, or one whose parent is another folder, is never shown.
                if (engine->folderAt(disk, id) && engine->folderParent(disk, id) == folderId)
                    m_rows.append({ItemRoles::FolderRow, id});
            }
        }
        // Counts the rows kept, not the number the engine reported: if 5 were reported and one was
        // skipped, the file part starts at 4. Sorting and rowOf split m_rows at this point.
        m_folderCount = int(m_rows.size());
        if (files > 0) {
            const qint64 first = engine->folderFirstFile(disk, folderId);
            for (qint64 at = first; at < first + files && at <= INT_MAX; ++at) {
                const int id = int(at);
                if (engine->fileAt(disk, id) && engine->fileParent(disk, id) == folderId)
                    m_rows.append({ItemRoles::FileRow, id});
            }
        }
        m_fileCount = int(m_rows.size()) - m_folderCount;
    }
    // Runs for an empty level too, since it is what shrinks m_order, the vector rowCount reads, to
    // zero.
    sortRows();
    endResetModel();
}

// Does the same reset as setLevel, but the engine hands over the level as a list of entries. Every
// kept row is an EntryRow, so only m_folderCount marks where the folder entries end.
void DiskContentModel::setArchiveLevel(vdEngine::IDiskItem* disk, int fileId, int parentEntry)
{
    beginResetModel();
    if (disk != m_disk) {
        m_media.reset();
        m_mediaReading = false;
    }
    m_disk = disk;
    m_rows.clear();
    m_opens.clear();
    m_archiveFile = disk ? fileId : -1;
    m_folderCount = 0;
    m_fileCount = 0;
    if (disk) {
        const std::vector<vdEngine::IArchiveEntryItem*> level =
            engine->archiveLevel(disk, fileId, parentEntry);
        m_rows.reserve(qsizetype(level.size()));
        // Folders first, each part in the archive's order (ids grow along it).
        for (const vdEngine::IArchiveEntryItem* entry : level) {
            if (entry && entry->kind() == vdEngine::IArchiveEntryItem::Kind::Folder)
                m_rows.append({ItemRoles::EntryRow, entry->id()});
        }
        m_folderCount = int(m_rows.size());
        for (const vdEngine::IArchiveEntryItem* entry : level) {
            if (entry && entry->kind() != vdEngine::IArchiveEntryItem::Kind::Folder)
                m_rows.append({ItemRoles::EntryRow, entry->id()});
        }
        // Links and special files are counted here as well: everything that is not a folder entry.
        m_fileCount = int(m_rows.size()) - m_folderCount;
    }
    sortRows();
    endResetModel();
}

// A null disk skips the filling, so the rows, the archive file and, if a disk was listed, its
// media details are dropped. The chosen sort order stays for the next level.
void DiskContentModel::clear()
{
    setLevel(nullptr, -1);
}

// Reorders through a layout change rather than a reset, so that selections and other persistent
// indexes follow their items to the new rows.
void DiskContentModel::setOrder(bool natural, int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // View rows are about to change but positions in m_rows are not, so each persistent index is
    // first translated to its position. An item at position 7 shown in row 0 is remembered as 7;
    // if m_viewRow[7] is 3 after sorting, its index moves to row 3.
    const QModelIndexList before = persistentIndexList();
    QVector<int> rowsBefore;
    rowsBefore.reserve(before.size());
    for (const QModelIndex& index : before)
        rowsBefore.append(m_order.value(index.row(), -1));
    m_natural = natural;
    m_column = column;
    m_sortOrder = order;
    sortRows();
    QModelIndexList after;
    after.reserve(before.size());
    // Both lists must match item by item, so an index whose old row was out of range gets an
    // invalid index instead of being left out.
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int at = rowsBefore[i];
        after.append(at < 0 ? QModelIndex() : index(m_viewRow[at], before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Starts from the identity order each time, so the result depends only on m_rows and the order in
// force, not on the sort before it.
void DiskContentModel::sortRows()
{
    const int count = int(m_rows.size());
    m_order.resize(count);
    for (int i = 0; i < count; ++i)
        m_order[i] = i;
    // The identity order stands for natural order, for the note column, which has no sort key, and
    // for levels with fewer than two rows.
    if (!m_natural && m_disk && m_column != NoteColumn && count > 1) {
        std::vector<SortKey> keys(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const Row& row = m_rows[i];
            SortKey& key = keys[size_t(i)];
            // Gives rows without an item a name to point at; being static, it outlives the keys.
            static const QString none;
            const vdEngine::IViewItem* view = itemOf(row);
            key.name = view ? &view->name() : &none;
            // Only the key the column needs: a date's conversion costs more than a comparison.
            if (m_column == SizeColumn) {
                key.size = sizeOf(view);
            } else if (m_column == ModifiedColumn) {
                const QDateTime modified = modifiedOf(view);
                // Rows without a valid date get the smallest value, so they come first in their
                // part when ascending and last when descending.
                key.modified = modified.isValid() ? modified.toSecsSinceEpoch() : LLONG_MIN;
            } else if (m_column == TypeColumn) {
                key.type = typeText(row, view);
            } else if (isMediaColumn(m_column)) {
                // Only files have details; folders and files without them sort as empty.
                const vdBase::vdMediaData* media =
                    m_media && row.kind == ItemRoles::FileRow ? m_media->find(row.id) : nullptr;
                // Numeric fields are kept in size and the others in type. The comparison below
                // chooses by the same isNumericField test, so the two places must agree or it
                // would compare unset keys.
                const MediaDetailsText::Field field = fieldOf(m_column);
                if (media && MediaDetailsText::isNumericField(field))
                    key.size = MediaDetailsText::fieldNumber(field, *media);
                else if (media)
                    key.type = MediaDetailsText::fieldText(field, *media);
            }
        }
        const int column = m_column;
        // Equal sizes and equal dates compare as equal and are left to the stable sort, which
        // keeps them in natural order. Equal types and media values fall back to the name.
        auto less = [&](int x, int y) {
            const SortKey& a = keys[size_t(x)];
            const SortKey& b = keys[size_t(y)];
            switch (column) {
            case SizeColumn:
                return a.size < b.size;
            case ModifiedColumn:
                return a.modified < b.modified;
            case TypeColumn: {
                const int byType = NameOrder::compare(a.type, b.type);
                return byType != 0 ? byType < 0 : NameOrder::less(*a.name, *b.name);
            }
            default:
                if (isMediaColumn(column)) {
                    if (MediaDetailsText::isNumericField(fieldOf(column)))
                        return a.size != b.size ? a.size < b.size : NameOrder::less(*a.name, *b.name);
                    const int byText = NameOrder::compare(a.type, b.type);
                    return byText != 0 ? byText < 0 : NameOrder::less(*a.name, *b.name);
                }
                return NameOrder::less(*a.name, *b.name);
            }
        };
        // Folders and files are sorted apart: folders stay on top in both directions.
        const bool descending = m_sortOrder == Qt::DescendingOrder;
        // Descending swaps the arguments instead of negating the result: negation would call equal
        // rows "less" both ways, which std::stable_sort does not allow. With the swap, rows that
        // compare equal keep their natural order in both directions.
        auto sortPart = [&](int from, int to) {
            if (descending)
                std::stable_sort(m_order.begin() + from, m_order.begin() + to,
                                 [&](int x, int y) { return less(y, x); });
            else
                std::stable_sort(m_order.begin() + from, m_order.begin() + to, less);
        };
        sortPart(0, m_folderCount);
        sortPart(m_folderCount, count);
    }
    // Builds the inverse of m_order on every path, sorted or not. For m_order {2, 0, 1} it becomes
    // {1, 2, 0}: stored row 2 is shown first, so m_viewRow[2] is 0.
    m_viewRow.resize(count);
    for (int i = 0; i < count; ++i)
        m_viewRow[m_order[i]] = i;
}

// Out-of-range rows give id -1, which itemOf and opensLevel treat as "no row".
DiskContentModel::Row DiskContentModel::rowAt(int row) const
{
    if (row < 0 || row >= m_order.size())
        return {0, -1};
    return m_rows[m_order[row]];
}

// Searches m_rows, which no sort reorders, and converts the position found to a view row at the
// end. With folders 4 and 6 and files 2 and 9, file 9 is found at position 3 and m_viewRow[3] is
// returned.
int DiskContentModel::rowOf(int kind, int id) const
{
    if (kind == ItemRoles::EntryRow) {
        // Ids grow along each part (folders, the rest): the row is found by halving either.
        for (const auto& [from, to] : {std::pair(m_rows.cbegin(), m_rows.cbegin() + m_folderCount),
                                       std::pair(m_rows.cbegin() + m_folderCount, m_rows.cend())}) {
            // lower_bound stops at the first id not below the wanted one, so the id has to be
            // compared again. A miss among the folders goes on to the other part.
            const auto found =
                std::lower_bound(from, to, id, [](const Row& row, int value) { return row.id < value; });
            if (found != to && found->id == id && found->kind == kind)
                return m_viewRow[int(found - m_rows.cbegin())];
        }
        return -1;
    }
    // Ids of a kind grow along the natural order, so the row is found by halving.
    const auto from = kind == ItemRoles::FolderRow ? m_rows.cbegin() : m_rows.cbegin() + m_folderCount;
    const auto to = kind == ItemRoles::FolderRow ? m_rows.cbegin() + m_folderCount : m_rows.cend();
    const auto found =
        std::lower_bound(from, to, id, [](const Row& row, int value) { return row.id < value; });
    // The kind is tested too because a file may be asked for while an archive level is listed,
    // where an entry can carry the same number.
    if (found == to || found->id != id || found->kind != kind)
        return -1;
    return m_viewRow[int(found - m_rows.cbegin())];
}

vdEngine::IViewItem* DiskContentModel::itemAt(int row) const
{
    return itemOf(rowAt(row));
}

// The id is looked up in the engine on each call and no pointer is kept in the row. Callers must
// handle null, which also results from the id -1 of an out-of-range row.
vdEngine::IViewItem* DiskContentModel::itemOf(const Row& at) const
{
    if (!m_disk || at.id < 0)
        return nullptr;
    if (at.kind == ItemRoles::FolderRow)
        return engine->folderAt(m_disk, at.id);
    if (at.kind == ItemRoles::EntryRow)
        return engine->archiveEntryAt(m_disk, at.id);
    return engine->fileAt(m_disk, at.id);
}

bool DiskContentModel::opensLevel(int row) const
{
    const Row at = rowAt(row);
    return at.id >= 0 && opens(at);
}

// Answers from m_opens when it can and asks the engine otherwise. Being const, it can serve data
// while painting, which is why the cache is mutable.
bool DiskContentModel::opens(const Row& row) const
{
    // Folders answer before the cache is read: a folder and a file of one level may have the same
    // id, and m_opens does not tell kinds apart.
    if (row.kind == ItemRoles::FolderRow)
        return true;
    if (!m_disk)
        return false;
    const auto known = m_opens.constFind(row.id);
    if (known != m_opens.constEnd())
        return known.value();
    bool opens = false;
    using State = vdEngine::IEngine::ArchiveLook::State;
    if (row.kind == ItemRoles::FileRow) {
        opens = engine->archiveLook(m_disk, row.id).state == State::Looked;
    } else if (row.kind == ItemRoles::EntryRow) {
        const vdEngine::IArchiveEntryItem* entry = engine->archiveEntryAt(m_disk, row.id);
        // A nested archive opens even when nothing of it was listed: its level says why.
        opens =
            entry && (entry->kind() == vdEngine::IArchiveEntryItem::Kind::Folder || entry->holdsEntries() ||
                      engine->archiveLook(m_disk, entry->fileId(), entry->id()).state == State::Looked);
    }
    m_opens.insert(row.id, opens);
    return opens;
}

// The cache is static, so all models share it and it lasts as long as the program. Names without
// an extension share the icon made under the empty key.
QIcon DiskContentModel::openableIcon(const QString& name)
{
    static QHash<QString, QIcon> made; // by extension key: the desktop's icon is one per type
    const QString key = extensionKey(name);
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return found.value();
    // A folder over the lower right corner: the file also opens as one.
    const QIcon icon = markedIcon(fileIcon(name), [](QPainter& painter, int size) {
        // The mark takes nine sixteenths of the icon's side: at size 16 it is 9 pixels wide and
        // starts at 7, at size 32 it is 18 and starts at 14.
        const int mark = size * 9 / 16;
        if (icons.folder)
            icons.folder->paint(&painter, QRect(size - mark, size - mark, mark, mark));
    });
    made.insert(key, icon);
    return icon;
}

void DiskContentModel::refreshRow(int row)
{
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

// An unchanged state emits nothing, which avoids a needless repaint. Only the media columns are
// announced, as no other cell depends on this flag.
void DiskContentModel::setMediaReading(bool reading)
{
    if (reading == m_mediaReading)
        return;
    m_mediaReading = reading;
    if (rowCount() > 0)
        emit dataChanged(index(0, FirstMediaColumn), index(rowCount() - 1, ColumnCount - 1));
}

void DiskContentModel::setMediaRows(std::shared_ptr<const vdEngine::DiskMediaRows> rows)
{
    m_mediaReading = false;
    m_media = std::move(rows);
    // The sort keys come from m_media, so an order by a media column is stale once the rows are
    // replaced. Passing the current order to setOrder sorts again and carries persistent indexes
    // along.
    if (!m_natural && isMediaColumn(m_column))
        setOrder(m_natural, m_column, m_sortOrder);
    if (rowCount() > 0)
        emit dataChanged(index(0, FirstMediaColumn), index(rowCount() - 1, ColumnCount - 1));
}

void DiskContentModel::retranslate()
{
    // The cached names are in the previous language and must go before the signals, since views
    // may read the cells again as soon as they are told.
    m_typeNames.clear();
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// Folders, links and special files are settled by kind first, so a folder called "photos.zip" is
// still a folder. Only the rest are named by extension, and the answer is cached for each
// extension.
QString DiskContentModel::typeText(const Row& row, const vdEngine::IViewItem* item) const
{
    if (row.kind == ItemRoles::FolderRow || isFolderEntry(item))
        return tr("Folder", "Папка");
    if (item && item->type() == vdEngine::IViewItem::EntryType) {
        const auto kind = static_cast<const vdEngine::IArchiveEntryItem*>(item)->kind();
        if (kind == vdEngine::IArchiveEntryItem::Kind::Link)
            return tr("Link", "Ссылка");
        if (kind == vdEngine::IArchiveEntryItem::Kind::Other)
            return tr("Special file", "Особый файл");
    }
    const QString key = item ? extensionKey(item->name()) : QString();
    if (key.isEmpty())
        return tr("File", "Файл");
    const auto found = m_typeNames.constFind(key);
    if (found != m_typeNames.constEnd())
        return found.value();
    static const QMimeDatabase mimeDatabase;
    // Known by the extension alone: no file is touched.
    const QMimeType type =
        mimeDatabase.mimeTypeForFile(QStringLiteral("x.") + key, QMimeDatabase::MatchExtension);
    // An extension the MIME database does not know, or knows without a description, is named after
    // itself: "abc" becomes "ABC file".
    const QString text = type.isDefault() || type.comment().isEmpty()
                             ? tr("%1 file", "Файл %1").arg(key.toUpper())
                             : type.comment();
    m_typeNames.insert(key, text);
    return text;
}

QModelIndex DiskContentModel::index(int row, int column, const QModelIndex& parent) const
{
    // A valid parent gets no children, which keeps the model flat. Rows are checked against
    // m_order, so an index made here can be used on it directly.
    if (parent.isValid() || row < 0 || row >= m_order.size() || column < 0 || column >= ColumnCount)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex DiskContentModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int DiskContentModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int DiskContentModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Roles are answered from cheapest to dearest: kind and id come straight from the row, unsupported
// roles and alignment leave next, and only then is the item fetched. Kind and Value therefore work
// even for a row whose item cannot be read.
QVariant DiskContentModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_order.size())
        return QVariant();
    const Row& row = m_rows[m_order[index.row()]];
    const int column = index.column();
    if (column == NameColumn && role == ItemRoles::Kind)
        return row.kind;
    if (column == NameColumn && role == ItemRoles::Value)
        return row.id;
    if (column == NameColumn && role == Qt::AccessibleDescriptionRole)
        return row.kind != ItemRoles::FolderRow && !isFolderEntry(itemOf(row)) && opens(row)
                   ? tr("Archive: Enter lists what it holds", "Архив: Enter показывает его содержимое")
                   : QVariant();
    if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::ToolTipRole &&
        role != Qt::AccessibleTextRole && role != Qt::TextAlignmentRole)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return column == SizeColumn ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    vdEngine::IViewItem* item = itemOf(row);
    if (!item)
        return QVariant();
    // From here on folder entries of an archive are treated like real folders, so they get the
    // folder icon and no archive tooltip.
    const bool folder = row.kind == ItemRoles::FolderRow || isFolderEntry(item);
    switch (column) {
    case NameColumn:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return item->name();
        if (role == Qt::DecorationRole) {
            if (folder)
                return icons.folder ? *icons.folder : QIcon();
            return opens(row) ? openableIcon(item->name()) : fileIcon(item->name());
        }
        if (role == Qt::ToolTipRole && !folder && opens(row))
            return tr("An archive: double-click or Enter lists what it holds",
                      "Архив: двойной щелчок или Enter показывает его содержимое");
        return QVariant();
    case NoteColumn:
        if (item->note().isEmpty())
            return QVariant();
        if (role == Qt::DecorationRole)
            return icons.note16 ? *icons.note16 : QIcon();
        if (role == Qt::ToolTipRole)
            return notePreview(item->note());
        if (role == Qt::AccessibleTextRole)
            return tr("Note: %1", "Заметка: %1").arg(notePreview(item->note()));
        return QVariant();
    case SizeColumn:
        return role == Qt::DisplayRole || role == Qt::AccessibleTextRole ? vdEngine::sizeText(sizeOf(item))
                                                                         : QVariant();
    case ModifiedColumn: {
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return QVariant();
        const QDateTime modified = modifiedOf(item);
        return modified.isValid() ? QLocale().toString(modified, QLocale::ShortFormat) : QString();
    }
    case TypeColumn:
        return role == Qt::DisplayRole || role == Qt::AccessibleTextRole ? typeText(row, item) : QVariant();
    default:
        if (isMediaColumn(column) &&
            (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)) {
            // The reading mark is shown only while there are no details at all; during a repeated
            // reading the known values stay visible. The cell shows an ellipsis, while tooltips
            // and screen readers get words.
            if (m_mediaReading && !m_media && row.kind == ItemRoles::FileRow)
                return role == Qt::DisplayRole ? QStringLiteral("\u2026") : tr("Being read", "Читаются");
            const vdBase::vdMediaData* media =
                m_media && row.kind == ItemRoles::FileRow ? m_media->find(row.id) : nullptr;
            return media ? MediaDetailsText::fieldText(fieldOf(column), *media) : QString();
        }
        return QVariant();
    }
}

QVariant DiskContentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    // Matches the alignment data gives the cells, so the size title stands over its right-aligned
    // numbers.
    if (role == Qt::TextAlignmentRole)
        return section == SizeColumn ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return QVariant();
    switch (section) {
    case NameColumn:
        return tr("Name", "Имя");
    case NoteColumn:
        // No title on screen (the column is as narrow as its icon); a screen reader reads one.
        return role == Qt::AccessibleTextRole ? tr("Note", "Заметка") : QString();
    case SizeColumn:
        return tr("Size", "Размер");
    case ModifiedColumn:
        return tr("Modified", "Изменён");
    case TypeColumn:
        return tr("Type", "Тип");
    default:
        return isMediaColumn(section) ? MediaDetailsText::fieldName(fieldOf(section)) : QVariant();
    }
}
