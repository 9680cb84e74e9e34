// Makes a disk's content file from the fuzz input and runs on it the readers an update uses: the
// raw row visitor, the stored side and the comparison against a small sound scan (or the fuzzed file
// as the scan against a sound stored side), and the check made when a content file is opened.
//
// SQLite is not the target, what rows may hold is: the input is mostly rows, written with SQLite
// into a fresh file of the content layout. Byte 0 picks the mode: its low two bits say rows or raw
// bytes (the whole file, for damaged pages), as the stored or as the scan side; bit 2 asks for the
// thorough check; the high four bits make one more visit stop after that many rows. For rows, byte
// 1 shapes the tables (Shape), byte 2 names the column a table leaves out, then come records: an op
// byte (a folder, file or detail row, or a chain of folders) and its values, each a tag byte and
// its payload (Tag). What runs out reads as zero bytes; a value past the end is NULL.
//
// With VERDALO_FUZZ_SEEDS set to a folder, the binary writes its seeds there through the same
// encoding and exits.

#include "engine/DiskUpdate.h"
#include "storage/ContentCheck.h"
#include "storage/DetailRows.h"
#include "storage/FileRows.h"
#include "storage/FolderRows.h"
#include "storage/RawContentRows.h"
#include "storage/ScanContentFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

using vdBase::ContentTable;
using vdEngine::DiskDifference;

namespace {

// A broken expectation of the harness or of the readers: libFuzzer keeps the input.
void must(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_contentfile: %s\n", what);
        std::abort();
    }
}

// ---- The encoding, shared by the decoder and the seed writer ----

enum Mode : uint8_t
{
    RowsAsStored = 0,
    RowsAsScan = 1,
    RawAsStored = 2,
    RawAsScan = 3,
};
constexpr uint8_t thoroughBit = 4;

enum Shape : uint8_t
{
    NoFolderTable = 1,
    NoFileTable = 2,
    NoDetailTable = 4,
    Untyped = 8,        // columns without a type, so no value is turned into a number
    DropColumn = 16,    // each table leaves out the column byte 2 names
    BigPages = 32,      // 4096-byte pages instead of 512
    ExtraColumn = 64,   // one more column in front of the others
    FolderIsView = 128, // [folder] a view repeating the rows of another table without end
};

enum Op : uint8_t
{
    FolderRow = 0,
    FileRow = 1,
    DetailRow = 2,
    // A chain of folders named "c", each the child of the one before: a count byte, a flags byte
    // (ChainFlags), a start id (a value).
    Chain = 3,
    opCount = 4,
};

enum ChainFlags : uint8_t
{
    Reversed = 1,   // written from the deepest up
    ClosedLoop = 2, // the first folder's parent is the last
    LongTop = 4,    // the first folder's name is longer than the paths the comparison keeps
};

enum Tag : uint8_t
{
    Null = 0,
    Small = 1,       // 1 byte, signed
    Edge = 2,        // 1 byte, an index into edgeValues
    Int64 = 3,       // 8 bytes, little-endian
    Text = 4,        // a length byte, the bytes
    LongText = 5,    // a byte n, a fill byte: n * 512 bytes of the fill
    Blob = 6,        // a length byte, the bytes
    Real = 7,        // 8 bytes of a double
    Date = 8,        // 6 bytes: century bit and year, month, day, hour, minute, second, each % 100
    KnownName = 9,   // 1 byte, an index into knownNames
    NumberText = 10, // 1 byte, signed, as decimal text
    tagCount = 11,
};

const int64_t edgeValues[] = {0,
                              -1,
                              -2,
                              1,
                              INT_MAX,
                              INT_MIN,
                              int64_t(INT_MAX) + 1,
                              int64_t(INT_MIN) - 1,
                              int64_t(UINT32_MAX),
                              int64_t(1) << 32,
                              (int64_t(1) << 32) + 1,
                              INT64_MAX,
                              INT64_MIN,
                              65535,
                              65536,
                              1000000};
constexpr int edgeCount = int(sizeof(edgeValues) / sizeof(edgeValues[0]));

// A name that is not ASCII (its last hex escape cut off from the letters after it).
const char unicodeName[] = "\xc3\x9cn\xc3\xaf"
                           "code";

// The names of the sound tree, and near misses.
const std::string knownNames[] = {"docs",    "media",     "old",      unicodeName,
                                  "top.bin", "a.txt",     "notes.md", "clip.mkv",
                                  "b.txt",   "photo.jpg", "",         std::string("docs\0x", 6),
                                  "DOCS",    "\xff\xfe",  "docs/old", "."};
constexpr int knownCount = int(sizeof(knownNames) / sizeof(knownNames[0]));

// How many values a row of `op` takes (a chain's own bytes aside).
size_t valuesOf(uint8_t op);

// Writes the encoding: the seed writer's half. A row given fewer values gets NULLs for the rest.
class Encoder
{
public:
    Encoder(uint8_t mode, uint8_t shape = 0, uint8_t dropped = 0) { m_bytes = {mode, shape, dropped}; }

    Encoder& op(Op op)
    {
        pad();
        m_pending = valuesOf(op);
        return put(op);
    }
    Encoder& null() { return tag(Null); }
    Encoder& small(int value) { return tag(Small).put(uint8_t(int8_t(value))); }
    Encoder& edge(int64_t value)
    {
        const int at = int(std::find(edgeValues, edgeValues + edgeCount, value) - edgeValues);
        must(at < edgeCount, "seed: no such edge value");
        return tag(Edge).put(uint8_t(at));
    }
    Encoder& int64(int64_t value)
    {
        tag(Int64);
        for (int i = 0; i < 8; ++i)
            put(uint8_t(uint64_t(value) >> (8 * i)));
        return *this;
    }
    Encoder& text(const std::string& bytes) { return lengthPrefixed(Text, bytes); }
    Encoder& blob(const std::string& bytes) { return lengthPrefixed(Blob, bytes); }
    Encoder& longText(int blocks, char fill) { return tag(LongText).put(uint8_t(blocks)).put(uint8_t(fill)); }
    Encoder& real(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        tag(Real);
        for (int i = 0; i < 8; ++i)
            put(uint8_t(bits >> (8 * i)));
        return *this;
    }
    Encoder& date(int year, int month, int day, int hour, int minute, int second)
    {
        return tag(Date)
            .put(uint8_t((year >= 2000 ? 128 : 0) | year % 100))
            .put(uint8_t(month))
            .put(uint8_t(day))
            .put(uint8_t(hour))
            .put(uint8_t(minute))
            .put(uint8_t(second));
    }
    Encoder& known(const std::string& name)
    {
        const int at = int(std::find(knownNames, knownNames + knownCount, name) - knownNames);
        must(at < knownCount, "seed: no such known name");
        return tag(KnownName).put(uint8_t(at));
    }
    Encoder& numberText(int value) { return tag(NumberText).put(uint8_t(int8_t(value))); }
    Encoder& number(int64_t value)
    {
        return value >= -128 && value <= 127 ? small(int(value)) : int64(value);
    }
    Encoder& chain(int count, uint8_t flags, int start)
    {
        op(Chain).put(uint8_t(count)).put(flags);
        return small(start);
    }

    // A sound row with every column: the folder's links, the file's count of details.
    Encoder& folder(int id, int parent, const std::string& name, int firstFolder, int folders, int firstFile,
                    int files, const char* note = "")
    {
        op(FolderRow).number(id).number(parent).known(name).text(note).number(folders).number(files);
        number(firstFolder).number(firstFile).small(0).date(2024, 5, 1, 10, 0, 0);
        return date(2024, 5, 1, 10, 0, 0);
    }
    Encoder& file(int id, int parent, const std::string& name, int size, const char* note = "")
    {
        op(FileRow).number(id).number(parent).known(name).text(note).number(size);
        return date(2024, 5, 1, 10, 0, 0).date(2024, 5, 1, 10, 0, 0).small(0);
    }

    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out = m_bytes;
        out.insert(out.end(), m_pending, uint8_t(Null));
        return out;
    }

private:
    Encoder& put(uint8_t byte)
    {
        m_bytes.push_back(byte);
        return *this;
    }
    Encoder& tag(Tag tag)
    {
        if (m_pending > 0)
            --m_pending;
        return put(tag);
    }
    void pad()
    {
        for (; m_pending > 0; --m_pending)
            put(Null);
    }
    Encoder& lengthPrefixed(Tag kind, const std::string& bytes)
    {
        must(bytes.size() < 256, "seed: text too long");
        tag(kind).put(uint8_t(bytes.size()));
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }

    std::vector<uint8_t> m_bytes;
    size_t m_pending = 0;
};

// One SQL value as the decoder read it.
struct Value
{
    int type = SQLITE_NULL;
    int64_t integer = 0;
    double real = 0;
    std::string bytes;
};

// Reads the encoding: past the end every byte is 0 and every value NULL.
class Decoder
{
public:
    Decoder(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint64_t little(int count)
    {
        uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= uint64_t(byte()) << (8 * i);
        return value;
    }
    std::string bytes(size_t count)
    {
        count = std::min(count, m_size - std::min(m_at, m_size));
        std::string out(reinterpret_cast<const char*>(m_data) + m_at, count);
        m_at += count;
        return out;
    }

    Value value()
    {
        Value v;
        if (atEnd())
            return v;
        switch (byte() % tagCount) {
        case Small:
            v.type = SQLITE_INTEGER;
            v.integer = int8_t(byte());
            break;
        case Edge:
            v.type = SQLITE_INTEGER;
            v.integer = edgeValues[byte() % edgeCount];
            break;
        case Int64:
            v.type = SQLITE_INTEGER;
            v.integer = int64_t(little(8));
            break;
        case Text:
            v.type = SQLITE_TEXT;
            v.bytes = bytes(byte());
            break;
        case LongText: {
            v.type = SQLITE_TEXT;
            const size_t blocks = byte();
            const char fill = char(byte());
            if (m_longBytes < longBudget) {
                v.bytes.assign(blocks * 512, fill);
                m_longBytes += v.bytes.size();
            }
            break;
        }
        case Blob:
            v.type = SQLITE_BLOB;
            v.bytes = bytes(byte());
            break;
        case Real: {
            v.type = SQLITE_FLOAT;
            const uint64_t bits = little(8);
            std::memcpy(&v.real, &bits, sizeof bits);
            break;
        }
        case Date: {
            v.type = SQLITE_TEXT;
            int parts[6];
            for (int& part : parts)
                part = byte();
            char text[32];
            std::snprintf(text, sizeof text, "%02d%02d-%02d-%02dT%02d:%02d:%02d", parts[0] & 128 ? 20 : 19,
                          parts[0] % 128 % 100, parts[1] % 100, parts[2] % 100, parts[3] % 100,
                          parts[4] % 100, parts[5] % 100);
            v.bytes = text;
            break;
        }
        case KnownName:
            v.type = SQLITE_TEXT;
            v.bytes = knownNames[byte() % knownCount];
            break;
        case NumberText:
            v.type = SQLITE_TEXT;
            v.bytes = std::to_string(int(int8_t(byte())));
            break;
        default:
            break;
        }
        return v;
    }

private:
    // Long texts are few: every difference's path holds its folders' names, so their cost grows
    // with the depth times the length, which says nothing about the readers.
    static constexpr size_t longBudget = 1 << 20;

    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    size_t m_longBytes = 0;
};

// ---- Writing the file ----

// A table of the content layout, its columns named as the storage code names them.
struct TableLayout
{
    const char* name;
    const char* createSql;
    std::vector<const char*> columns;
    uint8_t missingBit;
};

template <class Record> std::vector<const char*> columnsOf(const vdBase::RowStatement<Record>& insert)
{
    std::vector<const char*> names;
    for (const auto& field : insert.fields)
        names.push_back(field.name);
    return names;
}

const std::vector<TableLayout>& layouts()
{
    static const std::vector<TableLayout> tables = {
        {"folder", vdBase::FolderRows::createSql, columnsOf(vdBase::FolderRows::insert), NoFolderTable},
        {"file", vdBase::FileRows::createSql, columnsOf(vdBase::FileRows::insert), NoFileTable},
        {"detail", vdBase::DetailRows::createSql, columnsOf(vdBase::DetailRows::insert), NoDetailTable},
    };
    return tables;
}

size_t valuesOf(uint8_t op)
{
    return op < layouts().size() ? layouts()[op].columns.size() : 0;
}

// The rows of an input have a bound, so that one input stays well under the time limit. Chains
// are short: each folder of a chain that differs has a path as long as its depth, so the
// differences alone grow with the square of the chain's length (tests/engine/tst_diskupdate.cpp
// takes a deep one).
constexpr size_t rowLimit = 100000;

void exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "fuzz_contentfile: %s: %s\n", sql.c_str(), error ? error : "?");
        std::abort();
    }
}

void bindValue(sqlite3_stmt* st, int index, const Value& v)
{
    switch (v.type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(st, index, v.integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(st, index, v.real);
        break;
    case SQLITE_TEXT:
        sqlite3_bind_text(st, index, v.bytes.data(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(st, index, v.bytes.data(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_null(st, index);
        break;
    }
}

struct Statement
{
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

void removeFile(const std::string& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        ::unlink((path + suffix).c_str());
}

// Writes the rows of the input (after the mode byte) as a content file at `path`.
void writeRows(const std::string& path, const uint8_t* data, size_t size)
{
    Decoder in(data, size);
    const uint8_t shape = in.byte();
    const uint8_t dropped = in.byte();
    removeFile(path);
    sqlite3* db = nullptr;
    must(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK,
         "cannot create the content file");
    exec(db, std::string("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA page_size = ") +
                 (shape & BigPages ? "4096" : "512") + "; BEGIN;");

    // Per table: the statement that inserts a row, and how many values a row takes.
    Statement inserts[3];
    size_t valueCounts[3];
    std::vector<int> keptColumns[3];
    for (size_t t = 0; t < layouts().size(); ++t) {
        const TableLayout& layout = layouts()[t];
        valueCounts[t] = layout.columns.size();
        if (shape & layout.missingBit)
            continue;
        const size_t leftOut = shape & DropColumn ? dropped % layout.columns.size() : SIZE_MAX;
        std::string create;
        std::string insert;
        std::string values;
        for (size_t c = 0; c < layout.columns.size(); ++c) {
            if (c == leftOut)
                continue;
            const std::string column = std::string("[") + layout.columns[c] + "]";
            create += (create.empty() ? "" : ", ") + column;
            insert += (insert.empty() ? "" : ", ") + column;
            values += values.empty() ? "?" : ", ?";
            keptColumns[t].push_back(int(c));
        }
        const bool view = (shape & FolderIsView) && t == 0;
        const std::string table = view ? "folderRows" : layout.name;
        if (shape & ExtraColumn)
            create = "[extra] TEXT, " + create;
        // The storage code's own text whenever the layout is the sound one.
        if (!(shape & (Untyped | DropColumn | ExtraColumn)) && !view)
            exec(db, layout.createSql);
        else
            exec(db, "CREATE TABLE [" + table + "] ( " + create + " );");
        if (view)
            exec(db, "CREATE VIEW [folder] AS WITH RECURSIVE [n]([i]) AS (SELECT 0 UNION ALL SELECT [i] + 1 "
                     "FROM [n]) SELECT [folderRows].* FROM [n], [folderRows];");
        const std::string sql = "INSERT INTO [" + table + "] ( " + insert + " ) VALUES ( " + values + " );";
        must(sqlite3_prepare_v2(db, sql.c_str(), -1, &inserts[t].st, nullptr) == SQLITE_OK,
             "cannot prepare an insert");
    }

    auto insertRow = [&](size_t t, const std::vector<Value>& row) {
        if (!inserts[t].st)
            return;
        int index = 1;
        for (int column : keptColumns[t])
            bindValue(inserts[t].st, index++, row[size_t(column)]);
        must(sqlite3_step(inserts[t].st) == SQLITE_DONE, "cannot insert a row");
        sqlite3_reset(inserts[t].st);
    };

    size_t rows = 0;
    std::vector<Value> row;
    while (!in.atEnd() && rows < rowLimit) {
        const uint8_t op = in.byte() % opCount;
        if (op == Chain) {
            const int count = in.byte();
            const uint8_t flags = in.byte();
            const Value start = in.value();
            const int64_t first = start.type == SQLITE_INTEGER ? start.integer : 0;
            for (int i = 0; i < count && rows < rowLimit; ++i, ++rows) {
                const int at = flags & Reversed ? count - 1 - i : i;
                row.assign(valueCounts[0], Value());
                const auto integer = [](int64_t value) {
                    Value v;
                    v.type = SQLITE_INTEGER;
                    v.integer = value;
                    return v;
                };
                // Ids past the int64 range wrap, as they would in a file written elsewhere.
                const auto nth = [first](int n) { return int64_t(uint64_t(first) + uint64_t(n)); };
                row[0] = integer(nth(at));
                row[1] = integer(at > 0 ? nth(at - 1) : (flags & ClosedLoop ? nth(count - 1) : -1));
                row[2].type = SQLITE_TEXT;
                row[2].bytes.assign(at == 0 && (flags & LongTop) ? 4100 : 1, 'c');
                insertRow(0, row);
            }
            continue;
        }
        row.clear();
        for (size_t c = 0; c < valueCounts[op]; ++c)
            row.push_back(in.value());
        insertRow(op, row);
        ++rows;
    }
    for (Statement& insert : inserts) {
        sqlite3_finalize(insert.st);
        insert.st = nullptr;
    }
    exec(db, "COMMIT;");
    must(sqlite3_close(db) == SQLITE_OK, "cannot close the content file");
}

void writeRaw(const std::string& path, const uint8_t* data, size_t size)
{
    removeFile(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    must(fd >= 0, "cannot create the raw file");
    must(::write(fd, data, size) == ssize_t(size), "cannot write the raw file");
    must(::close(fd) == 0, "cannot close the raw file");
}

// ---- The sound side ----

struct SoundFolder
{
    int id, parent;
    const char* name;
    int firstFolder, folders, firstFile, files;
};
struct SoundFile
{
    int id, parent;
    const char* name;
    int size;
};

const SoundFolder soundFolders[] = {
    {0, -1, "docs", 2, 1, 1, 2},
    {1, -1, "media", 3, 1, 3, 1},
    {2, 0, "old", -1, 0, 4, 1},
    {3, 1, unicodeName, -1, 0, 5, 1},
};
const SoundFile soundFiles[] = {
    {0, -1, "top.bin", 100}, {1, 0, "a.txt", 10}, {2, 0, "notes.md", 7},
    {3, 1, "clip.mkv", 900}, {4, 2, "b.txt", 5},  {5, 3, "photo.jpg", 3000},
};
constexpr int soundFolderCount = int(sizeof(soundFolders) / sizeof(soundFolders[0]));
constexpr int soundFileCount = int(sizeof(soundFiles) / sizeof(soundFiles[0]));

const QDateTime soundDate(QDate(2024, 5, 1), QTime(10, 0, 0));

// The sound tree through the encoding, as a seed that must compare equal to the sound scan.
Encoder soundRows(uint8_t mode, uint8_t shape = 0, uint8_t dropped = 0)
{
    Encoder out(mode, shape, dropped);
    for (const SoundFolder& f : soundFolders)
        out.folder(f.id, f.parent, f.name, f.firstFolder, f.folders, f.firstFile, f.files);
    for (const SoundFile& f : soundFiles)
        out.file(f.id, f.parent, f.name, f.size);
    return out;
}

struct Setup
{
    std::string folder;
    std::string fuzzedPath; // where each input's file goes
    // The sound tree, written by the scan's own writer; it holds its file (and the file's lock)
    // for the life of the process.
    vdBase::ScanContentFile* sound = nullptr;
    QString soundPath;
};

Setup* setup = nullptr;

void removeSetup()
{
    if (setup)
        QDir(QString::fromStdString(setup->folder)).removeRecursively();
}

// Writes the sound tree with the writer a scan uses, once per process.
vdBase::ScanContentFile* writeSoundScan(const std::string& folder)
{
    auto* scan = new vdBase::ScanContentFile(QString::fromStdString(folder) + QLatin1Char('/'));
    for (const SoundFolder& f : soundFolders) {
        vdBase::vdFolderData row;
        row.id = f.id;
        row.parentId = f.parent;
        row.name = QString::fromUtf8(f.name);
        row.firstFolder = f.firstFolder;
        row.foldersCount = f.folders;
        row.firstFile = f.firstFile;
        row.filesCount = f.files;
        row.dateCreation = soundDate;
        row.dateModify = soundDate;
        must(scan->appendFolder(row), "cannot write the sound scan's folder");
    }
    for (const SoundFile& f : soundFiles) {
        vdBase::vdFileData row;
        row.id = f.id;
        row.parentId = f.parent;
        row.name = QString::fromUtf8(f.name);
        row.size = f.size;
        row.dateCreation = soundDate;
        row.dateModify = soundDate;
        must(scan->appendFile(row), "cannot write the sound scan's file");
    }
    must(scan->commit(), "cannot commit the sound scan");
    return scan;
}

// ---- Running the readers ----

// Reads every byte a row hands out, so that a wrong length shows as a bad read.
uint64_t touch(const char* text, int bytes)
{
    must(bytes >= 0 && (bytes == 0 || text), "a text without bytes");
    uint64_t sum = 0;
    for (int i = 0; i < bytes; ++i)
        sum += uint8_t(text[i]);
    return sum;
}

// Where the sums of the bytes read go, so that the reads stay.
volatile uint64_t readSum = 0;

struct Visit
{
    bool ok = false;
    size_t rows = 0;
};

Visit visit(const QString& path, ContentTable table, size_t stopAfter = 0)
{
    Visit out;
    uint64_t sum = 0;
    out.ok = vdBase::visitRawRows(path, table, [&](const vdBase::RawContentRow& row) {
        ++out.rows;
        sum +=
            touch(row.name, row.nameBytes) + touch(row.date, row.dateBytes) + touch(row.note, row.noteBytes);
        return stopAfter == 0 || out.rows < stopAfter;
    });
    readSum = sum;
    return out;
}

struct SideVisits
{
    Visit folders;
    Visit files;
    bool ok() const { return folders.ok && files.ok; }
};

SideVisits visitSide(const QString& path, size_t stopAfter)
{
    SideVisits out{visit(path, ContentTable::Folders), visit(path, ContentTable::Files)};
    if (stopAfter > 0) {
        // Stopping early is no failure, and stops where it was asked to.
        for (const auto& [table, full] :
             {std::pair{ContentTable::Folders, out.folders}, std::pair{ContentTable::Files, out.files}}) {
            const Visit part = visit(path, table, stopAfter);
            if (full.ok)
                must(part.ok && part.rows == std::min(stopAfter, full.rows), "an early stop");
        }
    }
    return out;
}

void compare(const QString& storedPath, const SideVisits& stored, const QString& scanPath,
             const SideVisits& scan, bool scanIsSound)
{
    vdEngine::MovedNotes notes;
    bool storedReadable = false;
    bool scanReadable = false;
    const vdEngine::DiskDifferences differences = vdEngine::compareWithScanFile(
        vdEngine::readStoredSide(storedPath), scanPath, &notes, &storedReadable, &scanReadable);
    // What could not be read is said, never taken for "nothing there".
    must(storedReadable == stored.ok(), "the stored side's readability");
    must(scanReadable == scan.ok(), "the scan side's readability");

    size_t added[2] = {0, 0};
    size_t removed[2] = {0, 0};
    size_t changed[2] = {0, 0};
    for (const DiskDifference& d : differences.items) {
        const int kind = d.isFolder ? 1 : 0;
        if (d.kind == DiskDifference::Added)
            ++added[kind];
        else if (d.kind == DiskDifference::Removed)
            ++removed[kind];
        else
            ++changed[kind];
    }
    // Each row makes at most one difference of its side.
    must(added[1] + changed[1] <= scan.folders.rows, "more new folders than scanned");
    must(added[0] + changed[0] <= scan.files.rows, "more new files than scanned");
    must(removed[1] <= stored.folders.rows, "more removed folders than stored");
    must(removed[0] <= stored.files.rows, "more removed files than stored");
    must(notes.folders.size() <= scan.folders.rows && notes.files.size() <= scan.files.rows, "more notes");
    if (scanIsSound) {
        for (const auto& [id, note] : notes.folders)
            must(id >= 0 && id < soundFolderCount && !note.isEmpty(), "a note for no scanned folder");
        for (const auto& [id, note] : notes.files)
            must(id >= 0 && id < soundFileCount && !note.isEmpty(), "a note for no scanned file");
    }
}

void check(const QString& path, bool thorough, const SideVisits& visits)
{
    const vdBase::ContentCheck found = vdBase::checkContentFile(path, thorough);
    if (found.problem != vdBase::ContentProblem::None)
        return;
    // Every page was read: the readers can read the rows too.
    if (thorough)
        must(visits.ok(), "a file the thorough check passed cannot be read");
    if (visits.ok())
        must(found.folders.size() == visits.folders.rows && found.files.size() == visits.files.rows,
             "the check and the visits count other rows");
}

void writeSeeds(const QString& folder)
{
    struct Seed
    {
        const char* name;
        Encoder rows;
    };
    std::vector<Seed> seeds;
    seeds.push_back({"sound", soundRows(RowsAsStored | thoroughBit)});
    seeds.push_back({"sound-as-scan", soundRows(RowsAsScan)});

    // An update's ordinary changes: notes to move, a date and a size, a folder and files gone.
    Encoder changes(RowsAsStored | (2 << 4));
    changes.folder(0, -1, "docs", 2, 1, 1, 2, "docs note").folder(1, -1, "media", 3, 1, 3, 1);
    changes.folder(2, 0, "old", 4, 1, 4, 1).folder(3, 1, unicodeName, -1, 0, 5, 1);
    changes.folder(4, 2, ".", -1, 0, 6, 1, "gone note");
    changes.file(0, -1, "top.bin", 101).file(1, 0, "a.txt", 10, "a note").file(2, 0, "notes.md", 7);
    changes.file(3, 1, "clip.mkv", 900).file(4, 2, "b.txt", 5).file(5, 3, "photo.jpg", 3000);
    changes.file(6, 4, "photo.jpg", 1, "gone file note");
    changes.op(DetailRow).small(1).small(0).int64(int64_t(1) << 32).text("1.0");
    seeds.push_back({"changes", changes});

    // Rows as a damaged or hand-made file may hold them.
    Encoder odd(RowsAsStored | thoroughBit);
    odd.folder(0, -1, "docs", 2, 1, 1, 2).folder(0, -1, "media", 3, 1, 3, 1);  // two of one id
    odd.folder(2, 2, "old", -1, 0, 4, 1);                                      // its own parent
    odd.folder(3, 5, "a.txt", 0, 0, 0, 0).folder(5, 3, "b.txt", 0, 0, 0, 0);   // a loop of two
    odd.folder(100, 0, "docs/old", 0, 0, 0, 0).folder(-5, -1, "", 0, 0, 0, 0); // beyond the rows
    odd.op(FolderRow).numberText(1).edge(-1).text(std::string("med\0ia", 6)).blob("note").real(1.5);
    odd.edge(INT_MAX).edge(INT_MIN).edge(int64_t(1) << 32).int64(INT64_MIN).text("2024-05-01 10:00:00");
    odd.text("2024-05-01T10:00:00.000");
    odd.op(FolderRow).edge((int64_t(1) << 32) + 1).numberText(0).known("\xff\xfe");
    odd.op(FileRow).edge(-1).small(0).known("a.txt").null().real(NAN).date(2024, 13, 45, 25, 61, 61);
    odd.op(FileRow).small(1).small(0).blob("a.txt").null().small(10).null().text("");
    odd.op(FileRow).small(2).edge(INT_MAX).known("notes.md").null().edge(INT64_MAX);
    odd.op(FileRow).small(3).small(1).longText(130, 'x').null().small(1);
    odd.op(FileRow).null().null().null().null().null().null().null().null();
    odd.file(4, 2, "b.txt", 5).file(4, 2, "b.txt", 6).file(5, 3, "photo.jpg", 3000);
    odd.op(DetailRow).text("x").edge(INT_MIN).real(-0.0).blob(std::string("\0", 1));
    seeds.push_back({"odd-rows", odd});

    seeds.push_back({"no-file-table", soundRows(RowsAsStored, NoFileTable)});
    seeds.push_back({"no-folder-table", soundRows(RowsAsStored, NoFolderTable | NoDetailTable)});
    seeds.push_back({"untyped-dropped", soundRows(RowsAsStored | thoroughBit, Untyped | DropColumn, 8)});
    seeds.push_back({"extra-view", soundRows(RowsAsStored, ExtraColumn | FolderIsView | BigPages)});
    // Chains: one written deepest first, a loop, and one whose paths are all too long to keep.
    Encoder chains(RowsAsStored);
    chains.chain(200, Reversed, 10).chain(3, ClosedLoop, 0).chain(100, LongTop | Reversed, 120);
    seeds.push_back({"chains", chains});
    Encoder oddScan = soundRows(RowsAsScan | thoroughBit);
    oddScan.folder(4, 4, "old", -1, 0, -1, 0).file(6, 9, "a.txt", 3).file(7, -1, "top.bin", 100);
    seeds.push_back({"odd-scan", oddScan});

    const QDir out(folder);
    const auto save = [&out](const QString& name, const QByteArray& bytes) {
        QFile file(out.filePath(name));
        must(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
             "cannot write a seed");
        file.close();
        must(file.error() == QFileDevice::NoError, "cannot close a seed");
    };
    for (const Seed& seed : seeds) {
        const std::vector<uint8_t> bytes = seed.rows.bytes();
        save(QString::fromLatin1(seed.name),
             QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }
    // Whole files for the raw modes: the sound tree and the odd rows as SQLite wrote them.
    for (const auto& [name, rows, mode] : {std::tuple{"raw-sound", &seeds[0].rows, RawAsStored},
                                           std::tuple{"raw-changes-as-scan", &seeds[2].rows, RawAsScan}}) {
        const std::vector<uint8_t> bytes = rows->bytes();
        writeRows(setup->fuzzedPath, bytes.data() + 1, bytes.size() - 1);
        QFile file(QString::fromStdString(setup->fuzzedPath));
        must(file.open(QIODevice::ReadOnly), "cannot read a raw seed");
        save(QString::fromLatin1(name), char(mode | thoroughBit) + file.readAll());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A damaged file is an expected answer here; the readers' warnings would drown the output.
    QLoggingCategory::setFilterRules(QStringLiteral("verdalo.*=false"));
    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/verdalo-fuzz-content-XXXXXX";
    must(::mkdtemp(pattern.data()) != nullptr, "cannot make the work folder");
    setup = new Setup;
    setup->folder = pattern;
    setup->fuzzedPath = pattern + "/fuzzed.db";
    std::atexit(removeSetup);
    setup->sound = writeSoundScan(setup->folder);
    setup->soundPath = setup->sound->path();

    // The harness itself: the sound tree through the encoding compares equal to the scan's file.
    const std::vector<uint8_t> sound = soundRows(RowsAsStored).bytes();
    writeRows(setup->fuzzedPath, sound.data() + 1, sound.size() - 1);
    const QString fuzzed = QString::fromStdString(setup->fuzzedPath);
    bool storedReadable = false;
    bool scanReadable = false;
    vdEngine::MovedNotes notes;
    const vdEngine::DiskDifferences same = vdEngine::compareWithScanFile(
        vdEngine::readStoredSide(fuzzed), setup->soundPath, &notes, &storedReadable, &scanReadable);
    must(same.isEmpty() && storedReadable && scanReadable, "the sound tree differs from the sound scan");
    must(vdBase::checkContentFile(fuzzed, true).problem == vdBase::ContentProblem::None,
         "the sound tree fails the check");

    if (const char* seeds = std::getenv("VERDALO_FUZZ_SEEDS")) {
        writeSeeds(QString::fromLocal8Bit(seeds));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0] & 3;
    const bool thorough = data[0] & thoroughBit;
    const size_t stopAfter = data[0] >> 4;
    if (mode == RowsAsStored || mode == RowsAsScan)
        writeRows(setup->fuzzedPath, data + 1, size - 1);
    else
        writeRaw(setup->fuzzedPath, data + 1, size - 1);

    const QString fuzzed = QString::fromStdString(setup->fuzzedPath);
    const SideVisits fuzzedVisits = visitSide(fuzzed, stopAfter);
    const SideVisits soundVisits{{true, size_t(soundFolderCount)}, {true, size_t(soundFileCount)}};
    if (mode == RowsAsStored || mode == RawAsStored)
        compare(fuzzed, fuzzedVisits, setup->soundPath, soundVisits, true);
    else
        compare(setup->soundPath, soundVisits, fuzzed, fuzzedVisits, false);
    check(fuzzed, thorough, fuzzedVisits);
    return 0;
}
