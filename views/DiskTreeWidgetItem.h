#pragma once

#include <QTreeWidgetItem>

namespace vdEngine {
class IFileItem;
class IFolderItem;
} // namespace vdEngine

// A folder or file row of the disk page. Folders stay above files in every order: natural order
// (the engine's order: ids), by name (UTF-16 code units) or by size, ascending
// or descending. The row keeps its kind, id and size so that sorting 100,000 rows asks the engine
// nothing. GUI thread only.
class DiskTreeWidgetItem : public QTreeWidgetItem
{
public:
    explicit DiskTreeWidgetItem(vdEngine::IFolderItem* folder);
    explicit DiskTreeWidgetItem(vdEngine::IFileItem* file);

    bool operator<(const QTreeWidgetItem& other) const override;

    int kind() const { return m_kind; }
    int id() const { return m_id; }

private:
    int m_kind;
    int m_id;
    qint64 m_size;
};
