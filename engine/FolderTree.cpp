#include "engine/FolderTree.h"

namespace vdEngine {

void FolderTree::set(qint32 id, qint32 parentId, const QString& name)
{
    if (id < 0 || size_t(id) >= m_parents.size() || m_parents[size_t(id)] != unknown)
        return;
    // -2 is our mark for a row not seen; a stored -2 (damage) is no parent either.
    m_parents[size_t(id)] = parentId == unknown ? -1 : parentId;
    m_names[size_t(id)] = name;
}

QString FolderTree::prefix(qint32 parentId) const
{
    // Collected upwards, joined downwards: one allocation for the whole path.
    const QString* parts[64];
    std::vector<const QString*> more;
    int count = 0;
    qsizetype length = 0;
    qint64 previous = qint64(parentId) + 1;
    for (qint32 id = parentId; id >= 0 && id < previous && size_t(id) < m_parents.size();) {
        if (m_parents[size_t(id)] == unknown)
            break;
        const QString* name = &m_names[size_t(id)];
        if (count < 64)
            parts[count] = name;
        else
            more.push_back(name);
        ++count;
        length += name->size() + 1;
        previous = id;
        id = m_parents[size_t(id)];
    }
    QString path;
    path.reserve(length);
    for (int i = count - 1; i >= 0; --i) {
        path += i < 64 ? *parts[i] : *more[size_t(i - 64)];
        path += QLatin1Char('/');
    }
    return path;
}

} // namespace vdEngine
