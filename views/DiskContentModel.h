#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QVector>

#include <QIcon>

#include <memory>

namespace vdEngine {
class DiskMediaRows;
class IDiskItem;
class IViewItem;
} // namespace vdEngine

// The rows of the disk page: the folders, then the files of one level of a disk, or the entries of
// one level inside an archive file (its folders above the rest). A row holds only its kind and id;
// what it shows is read from the engine when the view asks, so a level of a million files costs
// what its visible rows cost. The order in force (natural, or a column ascending or descending)
// keeps folders above files. GUI thread only.
class DiskContentModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column
    {
        NameColumn = 0,
        NoteColumn = 1,
        SizeColumn = 2,
        ModifiedColumn = 3,
        TypeColumn = 4,
        // The media details a scan read, one column per MediaDetailsText::Field in its order;
        // hidden unless the user shows them.
        FirstMediaColumn = 5,
        ColumnCount = FirstMediaColumn + 8, // MediaDetailsText::fieldCount
    };
    static bool isMediaColumn(int column) { return column >= FirstMediaColumn && column < ColumnCount; }

    struct Row
    {
        int kind; // ItemRoles::FolderRow, FileRow or EntryRow
        int id;
    };

    explicit DiskContentModel(QObject* parent = nullptr);

    // Reads the level (-1: the disk's root) and shows it in the order in force. Rows whose item is
    // missing or belongs to another folder (a damaged content file) are left out.
    void setLevel(vdEngine::IDiskItem* disk, int folderId);
    // Reads a level inside the archive file `fileId`: its top (parentEntry -1) or one of its folders
    // or nested archives.
    void setArchiveLevel(vdEngine::IDiskItem* disk, int fileId, int parentEntry);
    void clear();
    // The order in force: natural (the engine's order) when `natural`, else the column in `order`.
    void setOrder(bool natural, int column, Qt::SortOrder order);

    int folderCount() const { return m_folderCount; }
    int fileCount() const { return m_fileCount; }
    Row rowAt(int row) const;
    // The view row of a folder, file or entry; -1 when the level has none.
    int rowOf(int kind, int id) const;
    // The folder, file or entry of a view row; null when it cannot be read.
    vdEngine::IViewItem* itemAt(int row) const;
    // Whether the row lists a level of its own: a folder, a file the scan looked into (an archive),
    // a folder entry or a nested archive that was looked into.
    bool opensLevel(int row) const;
    // The archive file whose level is listed; -1 for a folder level.
    int archiveFile() const { return m_archiveFile; }
    // The file icon of an archive that opens: the file's own, with a folder in its corner.
    static QIcon openableIcon(const QString& name);
    // After a row's note changed.
    void refreshRow(int row);
    // The media details of the listed disk's files, as the media columns show them (null: none
    // known yet); the columns are redrawn, and re-sorted when the order is by one of them.
    void setMediaRows(std::shared_ptr<const vdEngine::DiskMediaRows> rows);
    const std::shared_ptr<const vdEngine::DiskMediaRows>& mediaRows() const { return m_media; }
    // While the rows are being read, the media cells of files say so ("…"); setMediaRows ends it.
    void setMediaReading(bool reading);
    vdEngine::IDiskItem* disk() const { return m_disk; }
    // Header titles and type names in the interface language of the moment.
    void retranslate();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Puts m_order into the order in force.
    void sortRows();
    QString typeText(const Row& row, const vdEngine::IViewItem* item) const;
    vdEngine::IViewItem* itemOf(const Row& row) const;
    bool opens(const Row& row) const;

    vdEngine::IDiskItem* m_disk = nullptr;
    QVector<Row> m_rows;    // natural order: folders, then files, as the engine gives them
    QVector<int> m_order;   // view row -> index into m_rows
    QVector<int> m_viewRow; // index into m_rows -> view row
    int m_folderCount = 0;
    int m_fileCount = 0;
    bool m_natural = true;
    int m_column = NameColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    mutable QHash<QString, QString> m_typeNames; // by extension key, in the current language
    int m_archiveFile = -1;
    // Whether a file or entry opens, asked once per row shown: the engine's answer costs a lookup.
    mutable QHash<int, bool> m_opens;
    std::shared_ptr<const vdEngine::DiskMediaRows> m_media;
    bool m_mediaReading = false;
};
