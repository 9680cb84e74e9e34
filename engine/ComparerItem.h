#pragma once

#include "engine/IComparer.h"

namespace vdEngine {

// One catalogued copy found by the comparer. The disk belongs to the engine.
class ComparerItem : public IComparer::IItem
{
public:
    ComparerItem(int fileId, IDiskItem* disk, bool byChecksum, int entryId = -1)
        : m_fileId(fileId), m_entryId(entryId), m_disk(disk), m_byChecksum(byChecksum)
    {
    }

    IDiskItem* disk() const override { return m_disk; }
    int fileId() const override { return m_fileId; }
    int entryId() const override { return m_entryId; }
    bool byChecksum() const override { return m_byChecksum; }

private:
    int m_fileId;
    int m_entryId;
    IDiskItem* m_disk;
    bool m_byChecksum;
};

} // namespace vdEngine
