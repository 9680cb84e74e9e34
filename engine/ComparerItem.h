#pragma once

#include "engine/IComparer.h"

namespace vdEngine {

// One catalogued copy found by the comparer. The disk belongs to the engine.
class ComparerItem : public IComparer::IItem
{
public:
    ComparerItem(int fileId, IDiskItem* disk) : m_fileId(fileId), m_disk(disk) {}

    IDiskItem* disk() const override { return m_disk; }
    int fileId() const override { return m_fileId; }

private:
    int m_fileId;
    IDiskItem* m_disk;
};

} // namespace vdEngine
