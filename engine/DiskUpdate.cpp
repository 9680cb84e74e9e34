#include "engine/DiskUpdate.h"

#include "engine/DiskSaver.h"
#include "storage/DateText.h"
#include "storage/RawContentRows.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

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

bool sameDateText(const char* a, int aBytes, const char* b, int bBytes)
{
    if (aBytes == bBytes && (aBytes == 0 || std::memcmp(a, b, size_t(aBytes)) == 0))
        return true;
    // Another spelling of the same second, from a file written by another version.
    return sameDate(proBase::dateFromIsoText(a, aBytes), proBase::dateFromIsoText(b, bBytes));
}

QDateTime dateOf(const char* text, int bytes)
{
    return proBase::dateFromIsoText(text, bytes);
}

// One folder row, whole: folders are few beside files.
struct FolderRow
{
    qint32 id = 0;
    qint32 parentId = -1;
    QString name;
    qint64 size = 0;
    QByteArray date;
    QString note;
};

// A folder table read whole, with each id's row (the first of that id; ids outside the table's
// rows are passed over, as a damaged file may have them).
struct FolderTable
{
    std::vector<FolderRow> rows;
    std::vector<int> byId; // row index, or -1

    bool read(const QString& path)
    {
        const bool ok = vdBase::visitRawRows(path, vdBase::ContentTable::Folders,
                                             [this](const vdBase::RawContentRow& raw) {
                                                 FolderRow row;
                                                 row.id = raw.id;
                                                 row.parentId = raw.parentId;
                                                 row.name = QString::fromUtf8(raw.name, raw.nameBytes);
                                                 row.size = raw.size;
                                                 row.date = QByteArray(raw.date, raw.dateBytes);
                                                 if (raw.noteBytes > 0)
                                                     row.note = QString::fromUtf8(raw.note, raw.noteBytes);
                                                 rows.push_back(std::move(row));
                                                 return true;
                                             });
        byId.assign(rows.size(), -1);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int id = rows[i].id;
            if (id >= 0 && size_t(id) < rows.size() && byId[size_t(id)] < 0)
                byId[size_t(id)] = int(i);
        }
        return ok;
    }

    const FolderRow* at(int id) const
    {
        return id >= 0 && size_t(id) < byId.size() && byId[size_t(id)] >= 0 ? &rows[size_t(byId[size_t(id)])]
                                                                            : nullptr;
    }

    FolderPaths paths() const
    {
        return FolderPaths(
            int(byId.size()),
            [this](int id) {
                const FolderRow* row = at(id);
                return row ? row->parentId : -2;
            },
            [this](int id) {
                const FolderRow* row = at(id);
                return row ? row->name : QString();
            });
    }
};

// The stored files packed for lookup by folder and name: the texts in blocks that never move, an
// open-addressed table of entry indexes. About a third of what the rows as records would take.
class StoredFiles
{
public:
    struct Entry
    {
        const char* name;
        const char* date;
        qint64 size;
        qint32 id;
        qint32 parentId;
        int nameBytes;
        quint8 dateBytes;
        bool matched;
        bool duplicate;
    };

    void add(const vdBase::RawContentRow& row)
    {
        Entry entry;
        entry.name = keep(row.name, row.nameBytes);
        // A date text is never longer than its common shape unless damaged; a longer one compares
        // by its first bytes only after its parse, so it is kept whole up to 255 bytes.
        const int dateBytes = std::min(row.dateBytes, 255);
        entry.date = keep(row.date, dateBytes);
        entry.size = row.size;
        entry.id = row.id;
        entry.parentId = row.parentId;
        entry.nameBytes = row.nameBytes;
        entry.dateBytes = quint8(dateBytes);
        entry.matched = false;
        entry.duplicate = false;
        if (row.noteBytes > 0)
            m_notes.insert(int(m_entries.size()), QString::fromUtf8(row.note, row.noteBytes));
        m_entries.push_back(entry);
    }

    // Builds the lookup; the first of two entries with one folder and name wins.
    void index()
    {
        size_t capacity = 16;
        while (capacity < m_entries.size() * 2)
            capacity *= 2;
        m_slots.assign(capacity, -1);
        for (size_t i = 0; i < m_entries.size(); ++i) {
            Entry& entry = m_entries[i];
            size_t slot = hashOf(entry.parentId, entry.name, entry.nameBytes) & (capacity - 1);
            for (;; slot = (slot + 1) & (capacity - 1)) {
                const int taken = m_slots[slot];
                if (taken < 0) {
                    m_slots[slot] = int(i);
                    break;
                }
                if (sameKey(m_entries[size_t(taken)], entry.parentId, entry.name, entry.nameBytes)) {
                    entry.duplicate = true;
                    break;
                }
            }
        }
    }

    Entry* find(int parentId, const char* name, int nameBytes)
    {
        if (m_slots.empty())
            return nullptr;
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = hashOf(parentId, name, nameBytes) & mask;; slot = (slot + 1) & mask) {
            const int taken = m_slots[slot];
            if (taken < 0)
                return nullptr;
            if (sameKey(m_entries[size_t(taken)], parentId, name, nameBytes))
                return &m_entries[size_t(taken)];
        }
    }

    std::vector<Entry>& entries() { return m_entries; }
    QString noteOf(const Entry& entry) const { return m_notes.value(int(&entry - m_entries.data())); }

private:
    static size_t hashOf(int parentId, const char* name, int nameBytes)
    {
        return qHash(QByteArrayView(name, nameBytes), size_t(parentId + 2) * size_t(0x9E3779B97F4A7C15ull));
    }

    static bool sameKey(const Entry& entry, int parentId, const char* name, int nameBytes)
    {
        return entry.parentId == parentId && entry.nameBytes == nameBytes &&
               (nameBytes == 0 || std::memcmp(entry.name, name, size_t(nameBytes)) == 0);
    }

    const char* keep(const char* text, int bytes)
    {
        if (bytes <= 0)
            return "";
        if (m_blocks.empty() || m_used + size_t(bytes) > m_blockSize) {
            const size_t size = std::max(m_blockSize, size_t(bytes));
            m_blocks.push_back(std::make_unique<char[]>(size));
            m_used = 0;
        }
        char* at = m_blocks.back().get() + m_used;
        std::memcpy(at, text, size_t(bytes));
        m_used += size_t(bytes);
        return at;
    }

    static constexpr size_t m_blockSize = 1 << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = 0;
    std::vector<Entry> m_entries;
    std::vector<int> m_slots;
    QHash<int, QString> m_notes;
};

void sortDifferences(DiskDifferences* out)
{
    // By path; at one path a removal comes before the addition that took its place.
    std::sort(out->items.begin(), out->items.end(), [](const DiskDifference& a, const DiskDifference& b) {
        const int byPath = QString::compare(a.path, b.path);
        if (byPath != 0)
            return byPath < 0;
        return int(a.kind == DiskDifference::Removed ? 0 : 1) <
               int(b.kind == DiskDifference::Removed ? 0 : 1);
    });
}

} // namespace

DiskDifferences compareWithScanFile(const QString& storedPath, const QString& scanPath, MovedNotes* notes,
                                    bool* storedReadable, bool* scanReadable)
{
    DiskDifferences out;
    // The stored side: what cannot be read simply is not there; the caller hears that it could not
    // all be read, since the notes of what could not would be lost.
    FolderTable stored;
    bool storedAll = stored.read(storedPath);
    FolderPaths oldPaths = stored.paths();
    QHash<QString, int> oldFolderAt; // path -> stored folder id
    // Each stored folder id's stand-in: the first folder of its path, or -2 when it has none (two
    // rows of one path come only from a damaged file; their files meet as one folder's).
    std::vector<int> canonical(stored.byId.size(), -2);
    for (const FolderRow& row : stored.rows) {
        if (stored.at(row.id) != &row)
            continue;
        const QString path = oldPaths.pathOf(row.id);
        if (path.isEmpty())
            continue;
        const auto known = oldFolderAt.constFind(path);
        canonical[size_t(row.id)] = known == oldFolderAt.cend() ? row.id : known.value();
        if (known == oldFolderAt.cend())
            oldFolderAt.insert(path, row.id);
    }

    FolderTable scanned;
    bool readable = scanned.read(scanPath);
    FolderPaths newPaths = scanned.paths();
    // Each scanned folder's stored twin, or -2 for a new folder.
    std::vector<int> storedTwin(scanned.byId.size(), -2);
    QSet<int> keptFolders;
    for (size_t id = 0; id < scanned.byId.size(); ++id) {
        const FolderRow* folder = scanned.at(int(id));
        if (!folder)
            continue;
        const QString path = newPaths.pathOf(int(id));
        const auto old = oldFolderAt.constFind(path);
        if (path.isEmpty() || old == oldFolderAt.cend()) {
            out.items.push_back({DiskDifference::Added, true, path, 0, 0, QDateTime(),
                                 dateOf(folder->date.constData(), int(folder->date.size())), QString()});
            continue;
        }
        storedTwin[id] = old.value();
        keptFolders.insert(old.value());
        const FolderRow* twin = stored.at(old.value());
        if (!twin->note.isEmpty())
            notes->folders.push_back({int(id), twin->note});
        if (!sameDateText(twin->date.constData(), int(twin->date.size()), folder->date.constData(),
                          int(folder->date.size())))
            out.items.push_back({DiskDifference::Changed, true, path, 0, 0,
                                 dateOf(twin->date.constData(), int(twin->date.size())),
                                 dateOf(folder->date.constData(), int(folder->date.size())), QString()});
    }

    // Files whose stored folder has no path are never matched, as no scanned file can reach them.
    StoredFiles files;
    storedAll = vdBase::visitRawRows(storedPath, vdBase::ContentTable::Files,
                                     [&](const vdBase::RawContentRow& row) {
                                         vdBase::RawContentRow placed = row;
                                         if (row.parentId != -1) {
                                             placed.parentId =
                                                 row.parentId >= 0 && size_t(row.parentId) < canonical.size()
                                                     ? canonical[size_t(row.parentId)]
                                                     : -2;
                                             if (placed.parentId == -2)
                                                 return true;
                                         }
                                         files.add(placed);
                                         return true;
                                     }) &&
                storedAll;
    files.index();

    readable =
        vdBase::visitRawRows(
            scanPath, vdBase::ContentTable::Files,
            [&](const vdBase::RawContentRow& row) {
                const int parent = row.parentId;
                const int twinParent = parent == -1 ? -1
                                                    : (parent >= 0 && size_t(parent) < storedTwin.size()
                                                           ? storedTwin[size_t(parent)]
                                                           : -2);
                StoredFiles::Entry* old =
                    twinParent == -2 ? nullptr : files.find(twinParent, row.name, row.nameBytes);
                if (!old) {
                    const QString name = QString::fromUtf8(row.name, row.nameBytes);
                    out.items.push_back({DiskDifference::Added, false, newPaths.childPath(parent, name), 0,
                                         row.size, QDateTime(), dateOf(row.date, row.dateBytes), QString()});
                    return true;
                }
                old->matched = true;
                const QString note = files.noteOf(*old);
                if (!note.isEmpty())
                    notes->files.push_back({row.id, note});
                if (old->size != row.size ||
                    !sameDateText(old->date, old->dateBytes, row.date, row.dateBytes)) {
                    const QString name = QString::fromUtf8(row.name, row.nameBytes);
                    out.items.push_back({DiskDifference::Changed, false, newPaths.childPath(parent, name),
                                         old->size, row.size, dateOf(old->date, old->dateBytes),
                                         dateOf(row.date, row.dateBytes), QString()});
                }
                return true;
            }) &&
        readable;

    for (auto it = oldFolderAt.cbegin(); it != oldFolderAt.cend(); ++it) {
        if (keptFolders.contains(it.value()))
            continue;
        const FolderRow* row = stored.at(it.value());
        out.items.push_back({DiskDifference::Removed, true, it.key(), row->size, 0,
                             dateOf(row->date.constData(), int(row->date.size())), QDateTime(), row->note});
    }
    for (StoredFiles::Entry& entry : files.entries()) {
        if (entry.matched || entry.duplicate)
            continue;
        const QString name = QString::fromUtf8(entry.name, entry.nameBytes);
        out.items.push_back({DiskDifference::Removed, false, oldPaths.childPath(entry.parentId, name),
                             entry.size, 0, dateOf(entry.date, entry.dateBytes), QDateTime(),
                             files.noteOf(entry)});
    }
    sortDifferences(&out);
    if (storedReadable)
        *storedReadable = storedAll;
    if (scanReadable)
        *scanReadable = readable;
    return out;
}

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
    sortDifferences(&out);
    return out;
}

} // namespace vdEngine
