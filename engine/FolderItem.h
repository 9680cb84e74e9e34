#pragma once

#include "engine/IFolderItem.h"
#include "storage/Records.h"

namespace vdEngine {

// A folder record as an item. Owned by its disk item or, during a scan, by the disk saver.
class FolderItem : public IFolderItem, public vdBase::vdFolderData
{
public:
    FolderItem() = default;
    explicit FolderItem(const vdBase::vdFolderData& record) : vdFolderData(record) {}

    vdBase::vdFolderData& data() { return *this; }
    const vdBase::vdFolderData& data() const { return *this; }

    const QString& name() const override { return vdFolderData::name; }
    const QString& note() const override { return vdFolderData::note; }
    int type() const override { return FolderType; }
    int id() const override { return vdFolderData::id; }
    void setName(const QString& name) override { vdFolderData::name = name; }
    void setNote(const QString& note) override { vdFolderData::note = note; }

    void setSize(qint64 size) override { vdFolderData::size = size; }
    qint64 size() const override { return vdFolderData::size; }
    QString sizeText() const override;
    void setDateCreation(const QDateTime& date) override;
    QDateTime dateCreation() const override { return vdFolderData::dateCreation; }
    void setDateModify(const QDateTime& date) override;
    QDateTime dateModify() const override { return vdFolderData::dateModify; }

    int foldersCount() const override { return vdFolderData::foldersCount; }
    int filesCount() const override { return vdFolderData::filesCount; }
    void setParentId(int id) override { vdFolderData::parentId = id; }

    // The folder's direct children have been read into its disk's lists.
    bool loaded = false;
};

} // namespace vdEngine
