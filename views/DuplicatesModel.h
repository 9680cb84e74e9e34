#pragma once

#include "engine/Duplicates.h"

#include <QAbstractItemModel>
#include <QList>

#include <memory>
#include <vector>

// The duplicates page's tree: a row per group (its first copy's name, size, copies, bytes to save
// and how they were matched) with a row per copy below it (disk, path, modification date). Paths
// are made only for the rows drawn. Copies on disks deleted since the search are left out, and so
// is a group left with one copy.
//
// Threads: GUI thread only.
class DuplicatesModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column
    {
        NameColumn, // the group's file name; a copy's disk
        PathColumn,
        SizeColumn,
        CopiesColumn,
        SavedColumn,
        MatchColumn,
        ModifiedColumn,
        ColumnCount
    };
    // One group as shown: its index in the list and the copies still there.
    struct ShownGroup
    {
        int group = 0;
        std::vector<int> copies;
    };

    explicit DuplicatesModel(QObject* parent = nullptr);

    // Shows a new list (null: none).
    void setList(std::shared_ptr<const vdEngine::DuplicateList> list);
    const std::shared_ptr<const vdEngine::DuplicateList>& list() const { return m_list; }
    const std::vector<ShownGroup>& shown() const { return m_shown; }
    // Drops the copies on these disks (deleted).
    void forgetDisks(const QList<vdEngine::IDiskItem*>& disks);
    // The copy a row stands for: -1 for a group row or an invalid index.
    int copyAt(const QModelIndex& index) const;
    qint64 savedBytes() const;
    // The column titles and match words follow the interface language.
    void retranslate();
    static QString matchText(vdEngine::DuplicateMatch match);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Group rows carry no internal id (0); copy rows their group's row + 1.
    std::shared_ptr<const vdEngine::DuplicateList> m_list;
    std::vector<ShownGroup> m_shown;
};
