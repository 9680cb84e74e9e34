/*
 * Declares the entry that a comparison fills: a run looks up the listed file's name, size, date
 * and checksum and appends a ComparerItem for each copy it finds. Comparer reads an itemCount of 0
 * as a file with no copy. The copies carry plain disk pointers, so they have to be dropped before
 * those disks are freed.
 */
#pragma once

#include "engine/ComparerItem.h"
#include "engine/IComparer.h"

#include <QList>

#include <memory>
#include <vector>

namespace vdEngine {

// One file of the listed folder and the catalogued copies found of it (owned).
class ComparerEntry : public IComparer::IEntry
{
public:
    ComparerEntry() = default;
    // During a run Comparer's lookup tables point at the entries, so an entry is not copied.
    ComparerEntry(const ComparerEntry&) = delete;
    ComparerEntry& operator=(const ComparerEntry&) = delete;

    void setSize(qint64 size) override { m_size = size; }
    qint64 size() const override { return m_size; }
    QString sizeText() const override;
    void setDateCreation(const QDateTime& date) override;
    QDateTime dateCreation() const override { return m_dateCreation; }
    void setDateModify(const QDateTime& date) override;
    QDateTime dateModify() const override { return m_dateModify; }

    int itemCount() const override { return int(m_items.size()); }
    IComparer::IItem* item(int index) const override;
    void setName(const QString& name) override { m_name = name; }
    QString name() const override { return m_name; }
    void setFolderPath(const QString& path) override { m_folderPath = path; }
    QString folderPath() const override { return m_folderPath; }
    void setChecksum(const QByteArray& checksum) override { m_checksum = checksum; }
    QByteArray checksum() const override { return m_checksum; }
    void setChecksumProblem(const QString& problem) override { m_checksumProblem = problem; }
    QString checksumProblem() const override { return m_checksumProblem; }

    // entryId is the entry inside an archive file, or -1 when the copy is the catalogued file
    // itself.
    void addItem(int fileId, IDiskItem* disk, bool byChecksum, int entryId = -1);
    void clearItems() { m_items.clear(); }
    // Removes the copies on these disks, keeping the others in order.
    void dropItemsOn(const QList<IDiskItem*>& disks);

private:
    QString m_name;
    QString m_folderPath;
    // Comparer matches by it only when it has 16 bytes and m_size is above 0.
    QByteArray m_checksum;
    QString m_checksumProblem;
    qint64 m_size = 0;
    QDateTime m_dateCreation;
    QDateTime m_dateModify;
    // Held by pointer so that an item() result stays valid when a later addItem grows the list.
    std::vector<std::unique_ptr<ComparerItem>> m_items;
};

} // namespace vdEngine
