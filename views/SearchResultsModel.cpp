#include "views/SearchResultsModel.h"

#include "dialogs/ItemPath.h"
#include "engine/IArchiveEntryItem.h"
#include "engine/IDiskItem.h"
#include "engine/IEngine.h"
#include "engine/IFileItem.h"
#include "engine/IFolderItem.h"
#include "engine/SizeText.h"
#include "uikit/AppCatalog.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"
#include "uikit/MediaDetailsText.h"
#include "uikit/SummaryTexts.h"
#include "views/MediaLoader.h"
#include "views/SearchRoles.h"

#include <QHash>
#include <QPainter>

#include <algorithm>

namespace {

const vdEngine::IArchiveEntryItem* entryOf(const vdEngine::IViewItem* item)
{
    return item && item->type() == vdEngine::IViewItem::EntryType
               ? static_cast<const vdEngine::IArchiveEntryItem*>(item)
               : nullptr;
}

bool isFolderEntry(const vdEngine::IArchiveEntryItem* entry)
{
    return entry->kind() == vdEngine::IArchiveEntryItem::Kind::Folder;
}

} // namespace

int SearchResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return QVariant();
    const Row& row = m_rows[size_t(index.row())];
    const Hit& hit = row.hit;
    switch (role) {
    case Qt::DisplayRole:
        return hit.item ? hit.item->name() : hit.disk->name();
    case Qt::DecorationRole:
        if (!hit.item)
            return diskIcon(hit.disk->sourceType());
        if (const vdEngine::IArchiveEntryItem* entry = entryOf(hit.item)) {
            // One marked icon per kind of icon: the file icons are cached by extension alike.
            static QHash<QString, QIcon> marked;
            const QString key = isFolderEntry(entry) ? QStringLiteral("folder")
                                                     : QLatin1Char('.') + hit.item->name().section('.', -1);
            auto found = marked.find(key);
            if (found == marked.end())
                found = marked.insert(key, entryIcon(isFolderEntry(entry)
                                                         ? (icons.folder ? *icons.folder : QIcon())
                                                         : fileIcon(hit.item->name())));
            return *found;
        }
        if (hit.item->type() == vdEngine::IViewItem::FolderType)
            return icons.folder ? *icons.folder : QIcon();
        return fileIcon(hit.item->name());
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return accessibleText(row);
    case SearchRoles::Item:
        return hit.item ? QVariant::fromValue(hit.item) : QVariant();
    case SearchRoles::Disk:
        return QVariant::fromValue(hit.disk);
    case SearchRoles::Remark:
        return hit.remark;
    case SearchRoles::FolderPath:
        return folderPath(row);
    case SearchRoles::Media:
        return mediaText(hit);
    default:
        return QVariant();
    }
}

const QString& SearchResultsModel::folderPath(const Row& row) const
{
    if (!row.pathKnown) {
        row.folderPath = folderPathOf(row.hit);
        row.pathKnown = true;
    }
    return row.folderPath;
}

QString SearchResultsModel::folderPathOf(const Hit& hit)
{
    if (!hit.item)
        return QString();
    if (entryOf(hit.item)) {
        // The path runs through the archive file; the entry's own name (which may hold a "/") ends it.
        QString path = engine->itemPath(hit.disk, hit.item);
        const QString name = hit.item->name();
        if (path.endsWith(name))
            path.chop(name.size());
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        return QLatin1Char('/') + path;
    }
    int parent = -1;
    if (hit.item->type() == vdEngine::IViewItem::FileType) {
        engine->loadPathToFile(hit.disk, hit.item->id());
        parent = engine->fileParent(hit.disk, hit.item->id());
    } else {
        engine->loadPathToFolder(hit.disk, hit.item->id());
        parent = engine->folderParent(hit.disk, hit.item->id());
    }
    QString path = itemPathText(hit.disk, parent);
    path.chop(1); // the closing "/"
    return QLatin1Char('/') + path;
}

QString SearchResultsModel::accessibleText(const Row& row) const
{
    const Hit& hit = row.hit;
    if (!hit.item) {
        // A disk found by a search, as a screen reader reads the row: name and size.
        return tr("Disk %1, %2", "Диск %1, %2").arg(hit.disk->name(), vdEngine::sizeText(hit.disk->size()));
    }
    const QString size = vdEngine::sizeText(sizeOf(hit));
    if (const vdEngine::IArchiveEntryItem* entry = entryOf(hit.item)) {
        const QString text =
            isFolderEntry(entry)
                // A folder inside an archive found by a search: name, size, disk and the path to it.
                ? tr("Folder %1 inside an archive, %2, on %3 in %4",
                     "Папка %1 в архиве, %2, на диске %3 в %4")
                // A file inside an archive found by a search: name, size, disk and the path to it.
                : tr("File %1 inside an archive, %2, on %3 in %4", "Файл %1 в архиве, %2, на диске %3 в %4");
        return text.arg(hit.item->name(), size, hit.disk->name(), folderPath(row));
    }
    const QString text = hit.item->type() == vdEngine::IViewItem::FolderType
                             // A folder found by a search: name, size, disk and the folder it lies in.
                             ? tr("Folder %1, %2, on %3 in %4", "Папка %1, %2, на диске %3 в %4")
                             // A file found by a search: name, size, disk and the folder it lies in.
                             : tr("File %1, %2, on %3 in %4", "Файл %1, %2, на диске %3 в %4");
    return text.arg(hit.item->name(), size, hit.disk->name(), folderPath(row));
}

qint64 SearchResultsModel::sizeOf(const Hit& hit)
{
    if (!hit.item)
        return hit.disk ? hit.disk->size() : 0;
    if (const vdEngine::IArchiveEntryItem* entry = entryOf(hit.item))
        return entry->size();
    if (hit.item->type() == vdEngine::IViewItem::FileType)
        return static_cast<vdEngine::IFileItem*>(hit.item)->size();
    return static_cast<vdEngine::IFolderItem*>(hit.item)->size();
}

QIcon SearchResultsModel::entryIcon(const QIcon& base)
{
    // The mark: a small parcel with a zip running down its middle, drawn here so that it shows
    // whatever icon theme the desktop has.
    return markedIcon(base, [](QPainter& painter, int size) {
        const int side = size * 9 / 16;
        const QRectF parcel(size - side, size - side, side - 0.5, side - 0.5);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(90, 60, 20), size / 16.0));
        painter.setBrush(QColor(222, 184, 110));
        painter.drawRect(parcel);
        const qreal middle = parcel.center().x();
        const qreal tooth = parcel.height() / 6;
        painter.setPen(QPen(QColor(60, 40, 10), size / 16.0));
        for (int i = 1; i < 5; ++i) {
            const qreal y = parcel.top() + i * tooth;
            painter.drawLine(QPointF(middle - tooth / 2, y), QPointF(middle + tooth / 2, y));
        }
    });
}

namespace {

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

QString SearchResultsModel::oneLine(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return isLineBreak(c.unicode()); }))
        return text;
    // U+21B5, a downwards arrow with corner leftwards, stands for each line break.
    const QChar mark(0x21B5);
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue; // one mark for a Windows line end
        line += isLineBreak(c) ? mark : text[i];
    }
    return line;
}

void SearchResultsModel::append(std::vector<Hit>&& hits)
{
    if (hits.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(hits.size()) - 1);
    m_rows.reserve(m_rows.size() + hits.size());
    for (Hit& hit : hits)
        m_rows.push_back(Row{std::move(hit), QString(), false});
    endInsertRows();
}

void SearchResultsModel::setMediaFields(const QList<int>& fields)
{
    m_mediaFields.clear();
    for (int field : fields) {
        if (field >= 0 && field < MediaDetailsText::fieldCount && !m_mediaFields.contains(field))
            m_mediaFields.append(field);
    }
    if (!m_rows.empty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {SearchRoles::Media});
}

void SearchResultsModel::setMediaLoader(MediaLoader* loader)
{
    m_loader = loader;
    connect(loader, &MediaLoader::rowsReady, this,
            [this](vdEngine::IDiskItem* disk, std::shared_ptr<const vdEngine::DiskMediaRows> rows) {
                m_media.insert(disk, std::move(rows));
                if (!m_rows.empty())
                    emit dataChanged(index(0), index(int(m_rows.size()) - 1), {SearchRoles::Media});
            });
}

QString SearchResultsModel::mediaText(const Hit& hit) const
{
    if (m_mediaFields.isEmpty() || !m_loader || !hit.item ||
        hit.item->type() != vdEngine::IViewItem::FileType)
        return QString();
    std::shared_ptr<const vdEngine::DiskMediaRows> rows = m_media.value(hit.disk);
    if (!rows) {
        rows = m_loader->rowsOf(hit.disk);
        if (!rows)
            return QString(); // being read: the row is drawn again when they come
        m_media.insert(hit.disk, rows);
    }
    const vdBase::vdMediaData* details = rows->find(hit.item->id());
    if (!details)
        return QString();
    QStringList parts;
    for (int field : m_mediaFields) {
        const QString text = MediaDetailsText::fieldText(MediaDetailsText::Field(field), *details);
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

void SearchResultsModel::clear()
{
    // The next search reads the details again: the disks' content may have changed.
    m_media.clear();
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    endResetModel();
}

void SearchResultsModel::removeDisks(const QList<vdEngine::IDiskItem*>& disks)
{
    for (vdEngine::IDiskItem* disk : disks)
        m_media.remove(disk);
    if (m_loader)
        m_loader->forgetDisks(disks);
    // From the end, one removal per run of doomed rows (a disk's hits arrive together).
    int end = int(m_rows.size());
    while (end > 0) {
        if (!disks.contains(m_rows[size_t(end - 1)].hit.disk)) {
            --end;
            continue;
        }
        int begin = end - 1;
        while (begin > 0 && disks.contains(m_rows[size_t(begin - 1)].hit.disk))
            --begin;
        beginRemoveRows(QModelIndex(), begin, end - 1);
        m_rows.erase(m_rows.begin() + begin, m_rows.begin() + end);
        endRemoveRows();
        end = begin;
    }
}
