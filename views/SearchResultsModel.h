#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class MediaLoader;

namespace vdEngine {
class DiskMediaRows;
class IDiskItem;
class IViewItem;
} // namespace vdEngine

// The hits of a search as a flat list, in the order they arrived. A row holds only the pointers and
// the remark; every text and icon is made when a view asks for it, and the folder path once per
// row, so a million hits cost what the rows on screen cost. Hits join a batch at a time (one
// insertion per batch). GUI thread only.
class SearchResultsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Hit
    {
        vdEngine::IDiskItem* disk;
        // Null for a hit on the disk record itself; an IArchiveEntryItem for an entry inside an
        // archive file of the disk.
        vdEngine::IViewItem* item;
        QString remark;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Appends the hits after the last row.
    void append(std::vector<Hit>&& hits);
    void clear();
    // Drops the rows of these disks (they were deleted); the other rows keep their place.
    void removeDisks(const QList<vdEngine::IDiskItem*>& disks);
    const Hit& hitAt(int row) const { return m_rows[size_t(row)].hit; }
    // The media details each file hit shows (SearchRoles::Media), as MediaDetailsText::Field
    // numbers in the order shown; none by default. Each disk's details are read once, through
    // the loader, the first time a hit of it shows them.
    void setMediaFields(const QList<int>& fields);
    const QList<int>& mediaFields() const { return m_mediaFields; }
    void setMediaLoader(MediaLoader* loader);

    // The folder a hit lies in inside its disk, as the list shows it: "/" for the root,
    // "/Work/Docs" below it, "/Work/photos.zip/2019" for an entry inside an archive; empty for a
    // disk hit. Reads the levels above the item.
    static QString folderPathOf(const Hit& hit);
    // A hit's size: the disk's, the folder's or file's, or the archive entry's.
    static qint64 sizeOf(const Hit& hit);
    // The icon of an entry inside an archive: its file's or folder's icon with an archive's mark
    // in the lower right corner.
    static QIcon entryIcon(const QIcon& base);
    // A text drawn on one line: every line break becomes a visible mark.
    static QString oneLine(const QString& text);

private:
    struct Row
    {
        Hit hit;
        // Made on the first request: a path costs a walk up the disk's folders.
        mutable QString folderPath;
        mutable bool pathKnown = false;
    };
    const QString& folderPath(const Row& row) const;
    QString accessibleText(const Row& row) const;
    QString mediaText(const Hit& hit) const;

    std::vector<Row> m_rows;
    QList<int> m_mediaFields;
    MediaLoader* m_loader = nullptr;
    // The details of the disks whose hits showed them; dropped with the hits.
    mutable QHash<vdEngine::IDiskItem*, std::shared_ptr<const vdEngine::DiskMediaRows>> m_media;
};
