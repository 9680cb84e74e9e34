#pragma once

#include "engine/DetailList.h"
#include "engine/IFileItem.h"
#include "storage/Records.h"

#include <QList>

namespace vdEngine {

// A file record as an item, with its version details once read or as collected by a scan.
// Owned by its disk item or, during a scan, by the disk saver.
class FileItem : public IFileItem, public vdBase::vdFileData
{
public:
    FileItem() = default;
    explicit FileItem(const vdBase::vdFileData& record) : vdFileData(record) {}

    vdBase::vdFileData& data() { return *this; }
    const vdBase::vdFileData& data() const { return *this; }

    const QString& name() const override { return vdFileData::name; }
    const QString& note() const override { return vdFileData::note; }
    int type() const override { return FileType; }
    int id() const override { return vdFileData::id; }
    void setName(const QString& name) override { vdFileData::name = name; }
    void setNote(const QString& note) override { vdFileData::note = note; }

    void setSize(qint64 size) override { vdFileData::size = size; }
    qint64 size() const override { return vdFileData::size; }
    QString sizeText() const override;
    void setDateCreation(const QDateTime& date) override;
    QDateTime dateCreation() const override { return vdFileData::dateCreation; }
    void setDateModify(const QDateTime& date) override;
    QDateTime dateModify() const override { return vdFileData::dateModify; }

    void setParentId(int id) override { vdFileData::parentId = id; }

    DetailList details;
};

} // namespace vdEngine
