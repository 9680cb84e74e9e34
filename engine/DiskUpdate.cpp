#include "engine/DiskUpdate.h"

#include "engine/DiskSaver.h"
#include "storage/DateText.h"
#include "storage/RawContentRows.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>

namespace vdEngine {

using vdBase::vdFileData;
using vdBase::vdFolderData;

namespace {

// Paths of folders by id, each built from the nearest folder above whose path is kept. `parentOf`
// and `nameOf` answer for an id; a parent outside the list, a chain that loops or an empty path on
// the way gives an empty path (no match). The chain comes from the file and may be as deep as it
// has folders: it is walked without recursion, and only paths up to keptLength are kept, so that a
// deep chain costs what its paths asked for, not the square of its depth.
class FolderPaths
{
public:
    FolderPaths(int count, std::function<int(int)> parentOf, std::function<QString(int)> nameOf)
        : m_paths(count), m_state(count, unknown), m_parentOf(std::move(parentOf)),
          m_nameOf(std::move(nameOf))
    {
    }

    // The path of a folder; empty for -1 (the root) and for an id that cannot have one.
    QString pathOf(int id)
    {
        if (!inList(id))
            return QString();
        // Up to the root, a kept path or a folder known to have none; every folder met on the way
        // whose path is not known yet is marked, so that meeting it again is a loop.
        m_chain.clear();
        int at = id;
        bool reachable = true;
        for (;;) {
            if (at == -1)
                break;
            if (!inList(at) || m_state[size_t(at)] == none || m_state[size_t(at)] == busy) {
                reachable = false;
                break;
            }
            if (m_state[size_t(at)] == kept)
                break;
            if (m_state[size_t(at)] == unknown)
                m_state[size_t(at)] = busy;
            m_chain.push_back(at);
            at = m_parentOf(at);
        }
        // Down again, joining the names into one text, whose beginnings are the paths of the
        // folders above.
        if (!reachable) {
            for (int folder : m_chain)
                m_state[size_t(folder)] = none;
            return QString();
        }
        QString path = at == -1 ? QString() : m_paths[size_t(at)];
        m_names.clear();
        qsizetype length = path.size();
        for (auto it = m_chain.rbegin(); it != m_chain.rend(); ++it) {
            m_names.push_back(m_nameOf(*it));
            length += m_names.back().size() + 1;
        }
        path.reserve(length);
        for (size_t i = 0; i < m_names.size(); ++i) {
            const size_t folder = size_t(m_chain[m_chain.size() - 1 - i]);
            if (reachable) {
                if (i > 0 || at != -1)
                    path += QLatin1Char('/');
                path += m_names[i];
                // A top folder without a name, and so everything below it.
                reachable = !path.isEmpty();
            }
            if (!reachable) {
                m_state[folder] = none;
            } else if (m_state[folder] == busy) {
                m_state[folder] = path.size() <= keptLength ? kept : tooLong;
                // A copy of its own: shared, the next name would copy the whole text again.
                if (m_state[folder] == kept)
                    m_paths[folder] = QString(path.constData(), path.size());
            }
        }
        return reachable ? path : QString();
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
    // Longer paths are made again whenever they are asked for: kept, a deep chain's would hold the
    // square of its depth.
    static constexpr qsizetype keptLength = 4096;
    enum State : char
    {
        unknown,
        busy,    // on the walk under way
        none,    // cannot have a path
        kept,    // its path is in m_paths
        tooLong, // has a path, too long to keep
    };

    bool inList(int id) const { return id >= 0 && id < int(m_paths.size()); }

    std::vector<QString> m_paths;
    std::vector<State> m_state;
    std::vector<int> m_chain;
    std::vector<QString> m_names;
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

// A date's text packed into a number while it has the common shape "2020-09-13T12:26:40"
// (yyyymmddhhmmss): equal numbers are equal texts. -1 for no date, -2 for any other text.
qint64 packDate(const char* text, int bytes)
{
    if (bytes <= 0)
        return -1;
    if (bytes != proBase::isoDateLength || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return -2;
    qint64 packed = 0;
    for (int i = 0; i < bytes; ++i) {
        if (i == 4 || i == 7 || i == 10 || i == 13 || i == 16)
            continue;
        if (text[i] < '0' || text[i] > '9')
            return -2;
        packed = packed * 10 + (text[i] - '0');
    }
    return packed;
}

// A date as the comparison keeps it: packed, or the text itself when it has another shape.
struct KeptDate
{
    qint64 packed = -1;
    const char* text = nullptr; // only for packed == -2
    int bytes = 0;

    QByteArray textOf() const
    {
        if (packed == -2)
            return QByteArray(text, bytes);
        if (packed < 0)
            return QByteArray();
        char out[proBase::isoDateLength];
        qint64 rest = packed;
        for (int i = proBase::isoDateLength - 1; i >= 0; --i) {
            if (i == 4 || i == 7) {
                out[i] = '-';
            } else if (i == 10) {
                out[i] = 'T';
            } else if (i == 13 || i == 16) {
                out[i] = ':';
            } else {
                out[i] = char('0' + rest % 10);
                rest /= 10;
            }
        }
        return QByteArray(out, proBase::isoDateLength);
    }

    QDateTime date() const
    {
        const QByteArray text = textOf();
        return proBase::dateFromIsoText(text.constData(), int(text.size()));
    }
};

bool sameKeptDate(const KeptDate& a, const KeptDate& b)
{
    if (a.packed >= 0 && a.packed == b.packed)
        return true;
    if (a.packed == -1 && b.packed == -1)
        return true;
    // Another spelling of the same second, from a file written by another version.
    return sameDate(a.date(), b.date());
}

// Texts copied into blocks that never move, for the lifetime of the comparison.
class TextBlocks
{
public:
    const char* keep(const char* text, int bytes, const char* more = nullptr, int moreBytes = 0)
    {
        const size_t total = size_t(std::max(bytes, 0)) + size_t(std::max(moreBytes, 0));
        if (total == 0)
            return "";
        if (m_blocks.empty() || m_used + total > m_blockSize) {
            // Left unfilled: every byte is written before it is read, and a small disk's comparison
            // would otherwise spend its time zeroing megabytes.
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(std::max(m_blockSize, total)));
            m_used = 0;
        }
        char* at = m_blocks.back().get() + m_used;
        if (bytes > 0)
            std::memcpy(at, text, size_t(bytes));
        if (moreBytes > 0)
            std::memcpy(at + std::max(bytes, 0), more, size_t(moreBytes));
        m_used += total;
        return at;
    }

private:
    static constexpr size_t m_blockSize = 1 << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = 0;
};

KeptDate keepDate(const char* text, int bytes, TextBlocks* blocks)
{
    KeptDate date;
    date.packed = packDate(text, bytes);
    if (date.packed == -2) {
        date.bytes = std::min(bytes, 255);
        date.text = blocks->keep(text, date.bytes);
    }
    return date;
}

// One folder row, whole: folders are few beside files.
struct FolderRow
{
    qint32 id = 0;
    qint32 parentId = -1;
    QString name;
    qint64 size = 0;
    KeptDate date;
    QString note;
};

// A folder's place: its folder (as resolved) and its name.
struct FolderKey
{
    int parent;
    QString name;
    bool operator==(const FolderKey& other) const { return parent == other.parent && name == other.name; }
};

size_t qHash(const FolderKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.parent, key.name);
}

// A folder table read whole, with each id's row (the first of that id; ids outside the table's
// rows are passed over, as a damaged file may have them), and each folder resolved to the first
// folder of its place, from the root down: -2 for one the root does not reach (a parent that is
// missing, or a chain that loops).
struct FolderTable
{
    std::vector<FolderRow> rows;
    std::vector<int> byId; // row index, or -1
    std::vector<int> resolved;
    QHash<FolderKey, int> byPlace;

    bool read(const QString& path, TextBlocks* blocks)
    {
        const bool ok = vdBase::visitRawRows(path, vdBase::ContentTable::Folders,
                                             [this, blocks](const vdBase::RawContentRow& raw) {
                                                 FolderRow row;
                                                 row.id = raw.id;
                                                 row.parentId = raw.parentId;
                                                 row.name = QString::fromUtf8(raw.name, raw.nameBytes);
                                                 row.size = raw.size;
                                                 row.date = keepDate(raw.date, raw.dateBytes, blocks);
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
        resolve();
        return ok;
    }

    const FolderRow* at(int id) const
    {
        return id >= 0 && size_t(id) < byId.size() && byId[size_t(id)] >= 0 ? &rows[size_t(byId[size_t(id)])]
                                                                            : nullptr;
    }

    // The resolved folder of `id`; -1 stays the root.
    int resolvedOf(int id) const
    {
        if (id == -1)
            return -1;
        return id >= 0 && size_t(id) < resolved.size() ? resolved[size_t(id)] : -2;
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

private:
    static constexpr int unknown = -3;

    void resolve()
    {
        resolved.assign(byId.size(), unknown);
        // Which walk up last met each folder: a folder met twice in one walk is in a loop.
        std::vector<int> metBy(byId.size(), -1);
        std::vector<int> chain;
        for (size_t start = 0; start < byId.size(); ++start) {
            // Up to the root or a folder resolved already, then down again.
            chain.clear();
            int id = int(start);
            int above = -1;
            for (;;) {
                const FolderRow* row = at(id);
                if (!row || metBy[size_t(id)] == int(start)) {
                    above = -2;
                    break;
                }
                if (resolved[size_t(id)] != unknown) {
                    above = resolved[size_t(id)];
                    break;
                }
                metBy[size_t(id)] = int(start);
                chain.push_back(id);
                if (row->parentId == -1) {
                    above = -1;
                    break;
                }
                id = row->parentId;
            }
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                const int folder = *it;
                if (above == -2) {
                    resolved[size_t(folder)] = -2;
                    continue;
                }
                const FolderKey key{above, at(folder)->name};
                const auto known = byPlace.constFind(key);
                above = known == byPlace.cend() ? folder : known.value();
                if (known == byPlace.cend())
                    byPlace.insert(key, folder);
                resolved[size_t(folder)] = above;
            }
        }
    }
};

// The stored files packed for lookup by folder and name: names (and dates of another shape) in
// blocks that never move, an open-addressed table of entry indexes.
class StoredFiles
{
public:
    // 32 bytes: there is one per stored file. A date of another shape than the common one follows
    // the name in its block.
    struct Entry
    {
        const char* name;
        qint64 packedDate;
        qint64 size;
        qint32 parentId;
        quint16 nameBytes;
        quint8 otherDateBytes;
        quint8 flags;

        KeptDate date() const
        {
            KeptDate date;
            date.packed = packedDate;
            if (packedDate == -2) {
                date.text = name + nameBytes;
                date.bytes = otherDateBytes;
            }
            return date;
        }
        bool matched() const { return flags & 1; }
        bool duplicate() const { return flags & 2; }
    };

    void add(const vdBase::RawContentRow& row)
    {
        Entry entry;
        // Names are at most a few hundred bytes; a longer one (a damaged file) is kept cut, and is
        // then simply not found.
        entry.nameBytes = quint16(std::min(row.nameBytes, 65535));
        entry.packedDate = packDate(row.date, row.dateBytes);
        entry.otherDateBytes = entry.packedDate == -2 ? quint8(std::min(row.dateBytes, 255)) : 0;
        entry.name = m_texts.keep(row.name, entry.nameBytes, row.date, entry.otherDateBytes);
        entry.size = row.size;
        entry.parentId = row.parentId;
        entry.flags = 0;
        if (row.noteBytes > 0)
            m_notes.insert(int(m_entries.size()), QString::fromUtf8(row.note, row.noteBytes));
        m_entries.push_back(entry);
        m_ids.push_back(row.id);
    }

    // Builds the lookup; the first of two entries with one folder and name wins.
    void index()
    {
        // At most three quarters full.
        size_t capacity = 16;
        while (capacity * 3 < m_entries.size() * 4)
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
                    entry.flags |= 2;
                    break;
                }
            }
        }
    }

    Entry* find(int parentId, const char* name, int nameBytes)
    {
        if (m_slots.empty() || nameBytes > 65535)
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
    qint32 idOf(const Entry& entry) const { return m_ids[size_t(&entry - m_entries.data())]; }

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

    TextBlocks m_texts;
    std::vector<Entry> m_entries;
    std::vector<qint32> m_ids; // each entry's file id, beside it: the entries stay 32 bytes
    std::vector<int> m_slots;
    QHash<int, QString> m_notes;
};

// A content file's checksum table, looked up by file id: the rows come in file id order, and a
// damaged file's ids may be anything, so they are kept sorted rather than indexed.
class FileChecksums
{
public:
    enum State : quint8
    {
        None,    // no row: not a regular file, or no table
        Sum,     // read, with its checksum
        Problem, // could not be read
    };
    struct Found
    {
        State state = None;
        const quint8* sum = nullptr;
        QString problem;
    };

    vdBase::ChecksumRowsRead read(const QString& path)
    {
        const vdBase::ChecksumRowsRead read =
            vdBase::visitChecksumRows(path, [this](const vdBase::RawChecksumRow& raw) {
                Row row;
                row.fileId = raw.fileId;
                if (raw.xxh3Bytes == int(row.sum.size())) {
                    row.state = Sum;
                    std::memcpy(row.sum.data(), raw.xxh3, row.sum.size());
                } else {
                    row.state = Problem;
                    if (raw.problemBytes > 0)
                        m_problems.insert(raw.fileId, QString::fromUtf8(raw.problem, raw.problemBytes));
                }
                m_rows.push_back(row);
                return true;
            });
        // Written in file id order; sorted again only if a hand-made file was not.
        if (!std::is_sorted(m_rows.begin(), m_rows.end(), byId))
            std::stable_sort(m_rows.begin(), m_rows.end(), byId);
        return read;
    }

    Found find(qint32 fileId) const
    {
        Row key;
        key.fileId = fileId;
        const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), key, byId);
        Found found;
        if (it == m_rows.end() || it->fileId != fileId)
            return found;
        found.state = it->state;
        found.sum = it->sum.data();
        if (it->state == Problem)
            found.problem = m_problems.value(fileId);
        return found;
    }

    static QByteArray bytes(const quint8* sum) { return QByteArray(reinterpret_cast<const char*>(sum), 16); }

private:
    struct Row
    {
        qint32 fileId = 0;
        State state = None;
        std::array<quint8, 16> sum{};
    };
    static bool byId(const Row& a, const Row& b) { return a.fileId < b.fileId; }

    std::vector<Row> m_rows;
    QHash<qint32, QString> m_problems;
};

// A difference without what only a verification tells.
DiskDifference difference(DiskDifference::Kind kind, bool isFolder, const QString& path, qint64 oldSize,
                          qint64 newSize, const QDateTime& oldDate, const QDateTime& newDate,
                          const QString& note)
{
    DiskDifference d;
    d.kind = kind;
    d.isFolder = isFolder;
    d.path = path;
    d.oldSize = oldSize;
    d.newSize = newSize;
    d.oldDate = oldDate;
    d.newDate = newDate;
    d.note = note;
    return d;
}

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

// The stored side: what cannot be read simply is not there; the caller hears that it could not all
// be read, since the notes of what could not would be lost.
struct StoredSide
{
    TextBlocks texts;
    FolderTable folders;
    StoredFiles files;
    bool readAll = true;
};

std::shared_ptr<StoredSide> readStoredSide(const QString& storedPath)
{
    auto side = std::make_shared<StoredSide>();
    side->readAll = side->folders.read(storedPath, &side->texts);
    // Files whose stored folder the root does not reach are never matched, as no scanned file can
    // reach them; two folders of one place meet as the first.
    side->readAll = vdBase::visitRawRows(storedPath, vdBase::ContentTable::Files,
                                         [&side](const vdBase::RawContentRow& row) {
                                             vdBase::RawContentRow placed = row;
                                             placed.parentId = side->folders.resolvedOf(row.parentId);
                                             if (placed.parentId != -2)
                                                 side->files.add(placed);
                                             return true;
                                         }) &&
                    side->readAll;
    side->files.index();
    return side;
}

DiskDifferences compareWithScanFile(const std::shared_ptr<StoredSide>& side, const QString& scanPath,
                                    MovedNotes* notes, bool* storedReadable, bool* scanReadable,
                                    const QString& verifyAgainst)
{
    DiskDifferences out;
    TextBlocks texts;
    // A verification also compares what was read with the stored checksums.
    const bool verify = !verifyAgainst.isEmpty();
    FileChecksums storedSums;
    FileChecksums scannedSums;
    bool sumsReadable = true;
    if (verify) {
        const vdBase::ChecksumRowsRead stored = storedSums.read(verifyAgainst);
        out.checksumsCompared = stored == vdBase::ChecksumRowsRead::Read;
        sumsReadable = stored != vdBase::ChecksumRowsRead::Unreadable;
        sumsReadable = scannedSums.read(scanPath) != vdBase::ChecksumRowsRead::Unreadable && sumsReadable;
    }
    // Folders meet by their place (their folder's twin and their name), from the root down; paths
    // are made only for the differences.
    const FolderTable& stored = side->folders;
    StoredFiles& files = side->files;
    const bool storedAll = side->readAll;
    FolderTable scanned;
    bool readable = scanned.read(scanPath, &texts);
    FolderPaths oldPaths = stored.paths();
    FolderPaths newPaths = scanned.paths();

    // Each scanned folder's stored twin, or -2 for a new folder.
    std::vector<int> storedTwin(scanned.byId.size(), -2);
    std::vector<char> kept(stored.byId.size(), 0);
    for (size_t id = 0; id < scanned.byId.size(); ++id) {
        const FolderRow* folder = scanned.at(int(id));
        if (!folder || scanned.resolvedOf(int(id)) != int(id))
            continue;
        const int parentTwin = folder->parentId == -1
                                   ? -1
                                   : (folder->parentId >= 0 && size_t(folder->parentId) < storedTwin.size()
                                          ? storedTwin[size_t(folder->parentId)]
                                          : -2);
        const auto old =
            parentTwin == -2 ? stored.byPlace.cend() : stored.byPlace.constFind({parentTwin, folder->name});
        if (old == stored.byPlace.cend()) {
            out.items.push_back(difference(DiskDifference::Added, true, newPaths.pathOf(int(id)), 0, 0,
                                           QDateTime(), folder->date.date(), QString()));
            continue;
        }
        storedTwin[id] = old.value();
        kept[size_t(old.value())] = 1;
        const FolderRow* twin = stored.at(old.value());
        if (!twin->note.isEmpty())
            notes->folders.push_back({int(id), twin->note});
        if (!sameKeptDate(twin->date, folder->date))
            out.items.push_back(difference(DiskDifference::Changed, true, newPaths.pathOf(int(id)), 0, 0,
                                           twin->date.date(), folder->date.date(), QString()));
    }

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
                const KeptDate date = keepDate(row.date, row.dateBytes, &texts);
                auto pathOfRow = [&] {
                    return newPaths.childPath(parent, QString::fromUtf8(row.name, row.nameBytes));
                };
                if (old) {
                    old->flags |= 1;
                    const QString note = files.noteOf(*old);
                    if (!note.isEmpty())
                        notes->files.push_back({row.id, note});
                }
                // What could not be read is the news, whatever else changed.
                const FileChecksums::Found read = verify ? scannedSums.find(row.id) : FileChecksums::Found();
                if (read.state == FileChecksums::Problem) {
                    DiskDifference unreadable =
                        difference(DiskDifference::Unreadable, false, pathOfRow(), old ? old->size : 0,
                                   row.size, old ? old->date().date() : QDateTime(), date.date(), QString());
                    unreadable.problem = read.problem;
                    out.items.push_back(std::move(unreadable));
                    return true;
                }
                if (!old) {
                    out.items.push_back(difference(DiskDifference::Added, false, pathOfRow(), 0, row.size,
                                                   QDateTime(), date.date(), QString()));
                    return true;
                }
                if (old->size != row.size || !sameKeptDate(old->date(), date)) {
                    out.items.push_back(difference(DiskDifference::Changed, false, pathOfRow(), old->size,
                                                   row.size, old->date().date(), date.date(), QString()));
                    return true;
                }
                if (read.state == FileChecksums::Sum) {
                    const FileChecksums::Found stored = storedSums.find(files.idOf(*old));
                    if (stored.state == FileChecksums::Sum && std::memcmp(stored.sum, read.sum, 16) != 0) {
                        DiskDifference damaged =
                            difference(DiskDifference::ContentChanged, false, pathOfRow(), old->size,
                                       row.size, old->date().date(), date.date(), QString());
                        damaged.oldChecksum = FileChecksums::bytes(stored.sum);
                        damaged.newChecksum = FileChecksums::bytes(read.sum);
                        out.items.push_back(std::move(damaged));
                        return true;
                    }
                }
                ++out.unchangedFiles;
                return true;
            }) &&
        readable;

    for (const FolderRow& row : stored.rows) {
        if (stored.at(row.id) != &row || stored.resolvedOf(row.id) != row.id || kept[size_t(row.id)])
            continue;
        out.items.push_back(difference(DiskDifference::Removed, true, oldPaths.pathOf(row.id), row.size, 0,
                                       row.date.date(), QDateTime(), row.note));
    }
    for (StoredFiles::Entry& entry : files.entries()) {
        if (entry.matched() || entry.duplicate())
            continue;
        const QString name = QString::fromUtf8(entry.name, entry.nameBytes);
        out.items.push_back(difference(DiskDifference::Removed, false,
                                       oldPaths.childPath(entry.parentId, name), entry.size, 0,
                                       entry.date().date(), QDateTime(), files.noteOf(entry)));
    }
    sortDifferences(&out);
    if (storedReadable)
        *storedReadable = storedAll && sumsReadable;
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
            out.items.push_back(difference(DiskDifference::Added, true, path, 0, 0, QDateTime(),
                                           folder->dateModify(), QString()));
            continue;
        }
        keptFolders.insert(path);
        folder->setNote(old->note);
        if (!sameDate(old->dateModify, folder->dateModify()))
            out.items.push_back(difference(DiskDifference::Changed, true, path, 0, 0, old->dateModify,
                                           folder->dateModify(), QString()));
    }
    QSet<QString> keptFiles;
    for (int id = 0; id < scan->fileTotal(); ++id) {
        auto* file = static_cast<FileItem*>(scan->fileAt(id));
        const QString path = newPaths.childPath(file->vdFileData::parentId, file->name());
        const vdFileData* old = oldFileAt.value(path);
        if (!old) {
            out.items.push_back(difference(DiskDifference::Added, false, path, 0, file->size(), QDateTime(),
                                           file->dateModify(), QString()));
            continue;
        }
        keptFiles.insert(path);
        file->setNote(old->note);
        if (old->size != file->size() || !sameDate(old->dateModify, file->dateModify()))
            out.items.push_back(difference(DiskDifference::Changed, false, path, old->size, file->size(),
                                           old->dateModify, file->dateModify(), QString()));
    }
    for (auto it = oldFolderAt.cbegin(); it != oldFolderAt.cend(); ++it) {
        if (!keptFolders.contains(it.key()))
            out.items.push_back(difference(DiskDifference::Removed, true, it.key(), it.value()->size, 0,
                                           it.value()->dateModify, QDateTime(), it.value()->note));
    }
    for (auto it = oldFileAt.cbegin(); it != oldFileAt.cend(); ++it) {
        if (!keptFiles.contains(it.key()))
            out.items.push_back(difference(DiskDifference::Removed, false, it.key(), it.value()->size, 0,
                                           it.value()->dateModify, QDateTime(), it.value()->note));
    }
    sortDifferences(&out);
    return out;
}

} // namespace vdEngine
