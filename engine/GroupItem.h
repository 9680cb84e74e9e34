#pragma once

#include "engine/DiskItem.h"
#include "engine/IGroupItem.h"
#include "storage/Records.h"

#include <memory>
#include <vector>

namespace vdEngine {

// A group record as an item, owning the child groups and disks read so far, each list sorted by
// name. GUI thread only.
class GroupItem : public IGroupItem, public vdBase::vdGroupData
{
public:
    GroupItem() = default;
    explicit GroupItem(const vdBase::vdGroupData& record) : vdGroupData(record) {}

    vdBase::vdGroupData& data() { return *this; }
    const vdBase::vdGroupData& data() const { return *this; }

    const QString& name() const override { return vdGroupData::name; }
    const QString& note() const override { return vdGroupData::note; }
    int type() const override { return GroupType; }
    int id() const override { return vdGroupData::id; }
    void setName(const QString& name) override { vdGroupData::name = name; }
    void setNote(const QString& note) override { vdGroupData::note = note; }

    int groupsCount() const override { return vdGroupData::groupsCount; }
    int disksCount() const override { return vdGroupData::disksCount; }

    GroupItem* parent = nullptr;
    std::vector<std::unique_ptr<GroupItem>> groups;
    std::vector<std::unique_ptr<DiskItem>> disks;
};

} // namespace vdEngine
