#include "engine/DiskUpdate.h"

#include "engine/DiskSaver.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>

namespace vdEngine {

using vdBase::vdFileData;
using vdBase::vdFolderData;

namespace {

// Paths of folders by id, each built once from its parent's. `parentOf` and `nameOf` answer for
// an id; a parent outside the list or a chain that loops gives an empty path (no match).
class FolderPaths
{
public:
    FolderPaths(int count, std::function<int(int)> parentOf, std::function<QString(int)> nameOf)
        : m_paths(count), m_state(count, 0), m_parentOf(std::move(parentOf)), m_nameOf(std::move(nameOf))
    {
    }

    // The path of a folder; empty for -1 (the root) and for an id that cannot have one.
    QString pathOf(int id)
    {
        if (id < 0 || id >= int(m_paths.size()))
            return QString();
        if (m_state[size_t(id)] == done)
            return m_paths[size_t(id)];
        if (m_state[size_t(id)] == busy)
            return QString(); // a loop
        m_state[size_t(id)] = busy;
        const int parent = m_parentOf(id);
        QString path;
        if (parent == -1) {
            path = m_nameOf(id);
        } else {
            const QString above = pathOf(parent);
            if (!above.isEmpty())
                path = above + QLatin1Char('/') + m_nameOf(id);
        }
        m_paths[size_t(id)] = path;
        m_state[size_t(id)] = done;
        return path;
    }

    // The path of an entry named `name` in folder `parent`; empty when the folder has none.
    QString childPath(int parent, const QString& name)
    {
        if (parent == -1)
            return name;
        const QString above = pathOf(parent);
        return above.isEmpty() ? QString() : above + QLatin1Char('/') + name;
    }

private:
    static constexpr char busy = 1;
    static constexpr char done = 2;
    std::vector<QString> m_paths;
    std::vector<char> m_state;
    std::function<int(int)> m_parentOf;
    std::function<QString(int)> m_nameOf;
};

bool sameDate(const QDateTime& a, const QDateTime& b)
{
    // The stored date went through text to the second.
    if (a.isValid() != b.isValid())
        return false;
    return !a.isValid() || a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
}

} // namespace

DiskDifferences compareWithScan(const QList<vdFolderData*>& folders, const QList<vdFileData*>& files,
                                DiskSaver* scan)
{
    DiskDifferences out;
    out.scannedLabel = scan->label();
    out.scannedSerial = scan->serial();

    // Stored rows by id: a row's id is its position, but a damaged file may break that.
    QHash<int, const vdFolderData*> storedFolders;
    for (const vdFolderData* row : folders) {
        if (row && row->id >= 0 && row->id < folders.size() && !storedFolders.contains(row->id))
            storedFolders.insert(row->id, row);
    }
    FolderPaths oldPaths(
        int(folders.size()),
        [&storedFolders](int id) {
            const vdFolderData* row = storedFolders.value(id);
            return row ? row->parentId : -2;
        },
        [&storedFolders](int id) {
            const vdFolderData* row = storedFolders.value(id);
            return row ? row->name : QString();
        });
    QHash<QString, const vdFolderData*> oldFolderAt;
    for (const vdFolderData* row : std::as_const(storedFolders)) {
        const QString path = oldPaths.pathOf(row->id);
        if (!path.isEmpty() && !oldFolderAt.contains(path))
            oldFolderAt.insert(path, row);
    }
    QHash<QString, const vdFileData*> oldFileAt;
    for (const vdFileData* row : files) {
        const QString path = row ? oldPaths.childPath(row->parentId, row->name) : QString();
        if (!path.isEmpty() && !oldFileAt.contains(path))
            oldFileAt.insert(path, row);
    }

    const int newFolderCount = scan->folderTotal();
    FolderPaths newPaths(
        newFolderCount,
        [scan](int id) {
            const FolderItem* folder = static_cast<const FolderItem*>(scan->folderAt(id));
            return folder->vdFolderData::parentId;
        },
        [scan](int id) { return scan->folderAt(id)->name(); });

    QSet<QString> keptFolders;
    for (int id = 0; id < newFolderCount; ++id) {
        auto* folder = static_cast<FolderItem*>(scan->folderAt(id));
        const QString path = newPaths.pathOf(id);
        const vdFolderData* old = oldFolderAt.value(path);
        if (!old) {
            out.items.push_back(
                {DiskDifference::Added, true, path, 0, 0, QDateTime(), folder->dateModify(), QString()});
            continue;
        }
        keptFolders.insert(path);
        folder->setNote(old->note);
        if (!sameDate(old->dateModify, folder->dateModify()))
            out.items.push_back({DiskDifference::Changed, true, path, 0, 0, old->dateModify,
                                 folder->dateModify(), QString()});
    }
    QSet<QString> keptFiles;
    for (int id = 0; id < scan->fileTotal(); ++id) {
        auto* file = static_cast<FileItem*>(scan->fileAt(id));
        const QString path = newPaths.childPath(file->vdFileData::parentId, file->name());
        const vdFileData* old = oldFileAt.value(path);
        if (!old) {
            out.items.push_back({DiskDifference::Added, false, path, 0, file->size(), QDateTime(),
                                 file->dateModify(), QString()});
            continue;
        }
        keptFiles.insert(path);
        file->setNote(old->note);
        if (old->size != file->size() || !sameDate(old->dateModify, file->dateModify()))
            out.items.push_back({DiskDifference::Changed, false, path, old->size, file->size(),
                                 old->dateModify, file->dateModify(), QString()});
    }
    for (auto it = oldFolderAt.cbegin(); it != oldFolderAt.cend(); ++it) {
        if (!keptFolders.contains(it.key()))
            out.items.push_back({DiskDifference::Removed, true, it.key(), it.value()->size, 0,
                                 it.value()->dateModify, QDateTime(), it.value()->note});
    }
    for (auto it = oldFileAt.cbegin(); it != oldFileAt.cend(); ++it) {
        if (!keptFiles.contains(it.key()))
            out.items.push_back({DiskDifference::Removed, false, it.key(), it.value()->size, 0,
                                 it.value()->dateModify, QDateTime(), it.value()->note});
    }
    // By path; at one path a removal comes before the addition that took its place.
    std::sort(out.items.begin(), out.items.end(), [](const DiskDifference& a, const DiskDifference& b) {
        const int byPath = QString::compare(a.path, b.path);
        if (byPath != 0)
            return byPath < 0;
        return int(a.kind == DiskDifference::Removed ? 0 : 1) <
               int(b.kind == DiskDifference::Removed ? 0 : 1);
    });
    return out;
}

} // namespace vdEngine
