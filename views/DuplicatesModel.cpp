/*
 * Presents a finished duplicate search as a two-level tree, with groups of equal files at the top
 * and their copies below. setList picks the groups and copies to show into m_shown, which refers
 * to m_list by number, so the two must change together inside a model reset. forgetDisks later
 * narrows m_shown without touching the list. The tree position is coded in each index's internal
 * id: 0 for a group, the group's row plus one for a copy, and index, parent, copyAt and rowCount
 * all depend on that code.
 */
#include "views/DuplicatesModel.h"

#include "engine/IEngine.h"
#include "engine/SizeText.h"
#include "uikit/AppCatalog.h"

#include <QLocale>

DuplicatesModel::DuplicatesModel(QObject* parent) : QAbstractItemModel(parent) {}

void DuplicatesModel::setList(std::shared_ptr<const vdEngine::DuplicateList> list)
{
    beginResetModel();
    m_list = std::move(list);
    m_shown.clear();
    if (m_list) {
        const std::vector<vdEngine::DuplicateList::Group>& groups = m_list->groups();
        for (int g = 0; g < int(groups.size()); ++g) {
            ShownGroup shown{g, {}};
            // A group's copies are consecutive numbers in the list: firstCopy 5 with 3 copies
            // means 5, 6 and 7.
            for (int c = groups[size_t(g)].firstCopy;
                 c < groups[size_t(g)].firstCopy + groups[size_t(g)].copies; ++c) {
                // A disk deleted while the search ran is no place of a copy.
                if (!engine->isDiskRemoved(m_list->disk(c)))
                    shown.copies.push_back(c);
            }
            // A group left with a single copy is no longer a duplicate and is dropped. So every
            // shown group has at least two copies, which makes front() in data valid.
            if (shown.copies.size() > 1)
                m_shown.push_back(std::move(shown));
        }
    }
    endResetModel();
}

void DuplicatesModel::forgetDisks(const QList<vdEngine::IDiskItem*>& disks)
{
    if (!m_list || disks.isEmpty())
        return;
    beginResetModel();
    // Copies go first and groups second, because only then is it known which groups fell below
    // two. Groups that follow a dropped one move up, which changes the internal ids of their
    // copies, hence the full reset.
    for (ShownGroup& shown : m_shown)
        std::erase_if(shown.copies, [&](int c) { return disks.contains(m_list->disk(c)); });
    std::erase_if(m_shown, [](const ShownGroup& shown) { return shown.copies.size() < 2; });
    endResetModel();
}

// Returns the copy's number in the list, or -1 for a group row or an invalid index; data uses this
// to tell the two levels apart.
int DuplicatesModel::copyAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return -1;
    const ShownGroup& shown = m_shown[size_t(index.internalId() - 1)];
    return shown.copies[size_t(index.row())];
}

// One copy of each group has to remain, so three copies of a 10-byte file save 20 bytes. Without a
// list m_shown is empty and the sum is 0.
qint64 DuplicatesModel::savedBytes() const
{
    qint64 total = 0;
    for (const ShownGroup& shown : m_shown)
        total += m_list->groups()[size_t(shown.group)].size * qint64(shown.copies.size() - 1);
    return total;
}

void DuplicatesModel::retranslate()
{
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!m_shown.empty())
        emit dataChanged(index(0, 0), index(int(m_shown.size()) - 1, ColumnCount - 1));
}

QString DuplicatesModel::matchText(vdEngine::DuplicateMatch match)
{
    return match == vdEngine::DuplicateMatch::Content ? tr("same content", "содержимое")
                                                      : tr("same name, size and date", "имя, размер и дата");
}

QModelIndex DuplicatesModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= ColumnCount || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < int(m_shown.size()) ? createIndex(row, column, quintptr(0)) : QModelIndex();
    // Copies have no children, so a parent that is itself a copy gives no index.
    if (parent.internalId() != 0)
        return QModelIndex();
    const ShownGroup& shown = m_shown[size_t(parent.row())];
    // The added one keeps the first group's copies apart from group rows, whose id is 0: a copy
    // under group row 3 carries 4, and parent subtracts one to get back to 3.
    return row < int(shown.copies.size()) ? createIndex(row, column, quintptr(parent.row() + 1))
                                          : QModelIndex();
}

QModelIndex DuplicatesModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return QModelIndex();
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int DuplicatesModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_shown.size());
    // Children hang from column 0 only, the column that parent returns.
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return int(m_shown[size_t(parent.row())].copies.size());
}

int DuplicatesModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant DuplicatesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_list)
        return QVariant();
    if (role == Qt::TextAlignmentRole) {
        const bool number =
            index.column() == SizeColumn || index.column() == CopiesColumn || index.column() == SavedColumn;
        return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    const int copy = copyAt(index);
    if (copy >= 0) {
        switch (index.column()) {
        case NameColumn: {
            vdEngine::IDiskItem* disk = m_list->disk(copy);
            // For a removed disk the name kept in the list is used and the disk pointer is not
            // dereferenced.
            return engine->isDiskRemoved(disk) ? m_list->diskName(copy) : disk->name();
        }
        case PathColumn:
            return m_list->path(copy);
        case ModifiedColumn:
            return QLocale().toString(m_list->modified(copy), QLocale::ShortFormat);
        default:
            return QVariant();
        }
    }
    // Only group rows get this far, so index.row() is a position in m_shown, and shown.group leads
    // on to the group in the list.
    const ShownGroup& shown = m_shown[size_t(index.row())];
    const vdEngine::DuplicateList::Group& group = m_list->groups()[size_t(shown.group)];
    // Counts the copies still shown rather than group.copies, so it agrees with savedBytes after
    // disks are forgotten.
    const qint64 saved = group.size * qint64(shown.copies.size() - 1);
    switch (index.column()) {
    case NameColumn:
        return m_list->name(shown.copies.front());
    case SizeColumn:
        // The cell shows the size as sizeText writes it; the tooltip gives the exact number of
        // bytes.
        return role == Qt::ToolTipRole ? QLocale().toString(group.size) : vdEngine::sizeText(group.size);
    case CopiesColumn:
        return int(shown.copies.size());
    case SavedColumn:
        return role == Qt::ToolTipRole ? QLocale().toString(saved) : vdEngine::sizeText(saved);
    case MatchColumn:
        return matchText(group.match);
    default:
        return QVariant();
    }
}

QVariant DuplicatesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case NameColumn:
        return tr("File / Disk", "Файл / Диск");
    case PathColumn:
        return tr("Path", "Путь");
    case SizeColumn:
        return tr("Size", "Размер");
    case CopiesColumn:
        return tr("Copies", "Копии");
    case SavedColumn:
        return tr("To save", "Экономия");
    case MatchColumn:
        return tr("Matched by", "Совпадение");
    case ModifiedColumn:
        return tr("Modified", "Изменён");
    default:
        return QVariant();
    }
}
