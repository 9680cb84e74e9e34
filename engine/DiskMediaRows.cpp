/*
 * Puts media rows in strictly rising file id order once, at construction, so that every later
 * lookup is a binary search.
 */
#include "engine/DiskMediaRows.h"

#include <algorithm>

namespace vdEngine {

DiskMediaRows::DiskMediaRows(State state, std::vector<vdBase::vdMediaData> rows)
    : m_state(state), m_rows(std::move(rows))
{
    // The table is read in file id order, but a damaged or edited file may hold any.
    auto byId = [](const vdBase::vdMediaData& a, const vdBase::vdMediaData& b) {
        return a.fileId < b.fileId;
    };
    if (!std::is_sorted(m_rows.begin(), m_rows.end(), byId))
        std::stable_sort(m_rows.begin(), m_rows.end(), byId);
    // unique drops only neighbours, hence the sort first; as that is stable, ids 7, 3, 7 become 3,
    // 7 with the earlier 7 kept.
    m_rows.erase(std::unique(m_rows.begin(), m_rows.end(),
                             [](const vdBase::vdMediaData& a, const vdBase::vdMediaData& b) {
                                 return a.fileId == b.fileId;
                             }),
                 m_rows.end());
}

const vdBase::vdMediaData* DiskMediaRows::find(int fileId) const
{
    const auto row = std::lower_bound(m_rows.begin(), m_rows.end(), fileId,
                                      [](const vdBase::vdMediaData& r, int id) { return r.fileId < id; });
    // lower_bound gives the first id not below fileId: among 3 and 7, asking for 5 lands on 7.
    return row != m_rows.end() && row->fileId == fileId ? &*row : nullptr;
}

} // namespace vdEngine
