#include "storage/ContentCheck.h"

#include "storage/SqliteHandle.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace vdBase {

using namespace proBase;

namespace {

// The columns each table must have for the readers, the search and the comparison.
struct TableShape
{
    const char* table;
    std::vector<const char*> columns;
};

const TableShape shapes[] = {
    {"folder",
     {"id", "parentId", "name", "note", "foldersCount", "filesCount", "firstFolder", "firstFile", "size",
      "dateCreation", "dateModify"}},
    {"file", {"id", "parentId", "name", "note", "size", "dateCreation", "dateModify", "detailCount"}},
    {"detail", {"fileId", "order", "kind", "text"}},
};

// Sets the problem from a failed SQLite call; SQLite tells a file that is no database apart from
// one whose pages contradict each other.
void failWith(sqlite3* db, int rc, ContentCheck* out)
{
    out->problem = (rc & 0xff) == SQLITE_NOTADB ? ContentProblem::NotDatabase : ContentProblem::Damaged;
    out->detail = QString::fromUtf8(sqlite3_errmsg(db));
}

// Prepares without the storage log's warning: a damaged file is an expected answer here.
Statement prepareQuiet(sqlite3* db, const char* sql, ContentCheck* out)
{
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement st(raw);
    if (rc != SQLITE_OK) {
        failWith(db, rc, out);
        return nullptr;
    }
    return st;
}

// Whether `table` is a table (and not, say, a view, which a hand-made file may put in its place
// to hand out rows without end); false with the problem set when it is not, or cannot be told.
bool isTable(sqlite3* db, const char* table, ContentCheck* out)
{
    Statement st = prepareQuiet(
        db, "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE);",
        out);
    if (!st)
        return false;
    sqlite3_bind_text(st.get(), 1, table, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW && sqlite3_column_int(st.get(), 0) == 1)
        return true;
    if (rc != SQLITE_ROW) {
        failWith(db, rc, out);
        return false;
    }
    out->problem = ContentProblem::MissingTable;
    out->detail = QString::fromLatin1(table);
    return false;
}

bool checkShape(sqlite3* db, ContentCheck* out)
{
    for (const TableShape& shape : shapes) {
        if (!isTable(db, shape.table, out))
            return false;
        const QByteArray sql = QByteArray("PRAGMA table_info([") + shape.table + "]);";
        Statement st = prepareQuiet(db, sql.constData(), out);
        if (!st)
            return false;
        QSet<QString> present;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
            present.insert(columnText(st.get(), 1).toLower());
        if (rc != SQLITE_DONE) {
            failWith(db, rc, out);
            return false;
        }
        if (present.isEmpty()) {
            out->problem = ContentProblem::MissingTable;
            out->detail = QString::fromLatin1(shape.table);
            return false;
        }
        for (const char* column : shape.columns) {
            if (!present.contains(QString::fromLatin1(column).toLower())) {
                out->problem = ContentProblem::MissingColumn;
                out->detail =
                    QString::fromLatin1(shape.table) + QLatin1Char('.') + QString::fromLatin1(column);
                return false;
            }
        }
    }
    return true;
}

bool quickCheck(sqlite3* db, ContentCheck* out)
{
    Statement st = prepareQuiet(db, "PRAGMA quick_check(1);", out);
    if (!st)
        return false;
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) {
        failWith(db, rc, out);
        return false;
    }
    const QString answer = columnText(st.get(), 0);
    if (answer == QLatin1String("ok"))
        return true;
    out->problem = ContentProblem::Damaged;
    out->detail = answer;
    return false;
}

// An integer column within the int range.
bool intColumn(sqlite3_stmt* st, int column, int* value)
{
    if (sqlite3_column_type(st, column) != SQLITE_INTEGER)
        return false;
    const qint64 wide = sqlite3_column_int64(st, column);
    if (wide < INT_MIN || wide > INT_MAX)
        return false;
    *value = int(wide);
    return true;
}

qint64 wideColumn(sqlite3_stmt* st, int column)
{
    return sqlite3_column_type(st, column) == SQLITE_INTEGER ? sqlite3_column_int64(st, column) : 0;
}

bool readLinks(sqlite3* db, const char* sql, bool folders, std::vector<ContentLink>* links, ContentCheck* out)
{
    Statement st = prepareQuiet(db, sql, out);
    if (!st)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        ContentLink link;
        link.idValid = intColumn(st.get(), 0, &link.id);
        link.parentValid = intColumn(st.get(), 1, &link.parentId);
        if (folders) {
            link.firstFolder = wideColumn(st.get(), 2);
            link.foldersCount = wideColumn(st.get(), 3);
            link.firstFile = wideColumn(st.get(), 4);
            link.filesCount = wideColumn(st.get(), 5);
        }
        links->push_back(link);
    }
    if (rc != SQLITE_DONE) {
        failWith(db, rc, out);
        return false;
    }
    return true;
}

} // namespace

bool noViewsInPlaceOfTables(sqlite3* db)
{
    Statement st = prepare(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'view' AND [name] "
                                              "COLLATE NOCASE IN ('folder', 'file', 'detail');"));
    return st && sqlite3_step(st.get()) == SQLITE_DONE;
}

ContentCheck checkContentFile(const QString& path, bool thorough)
{
    ContentCheck out;
    const EntryKind kind = path.isEmpty() ? EntryKind::Absent : entryKind(path);
    if (kind == EntryKind::Absent) {
        out.problem = ContentProblem::Missing;
        return out;
    }
    // Looked at before any open: a FIFO would block the open for good.
    if (kind == EntryKind::Other || entryKind(path + QStringLiteral("-journal")) == EntryKind::Other) {
        out.problem = ContentProblem::NotRegularFile;
        out.detail = QStringLiteral("not a regular file");
        return out;
    }
    // SQLite would only say it cannot open the file; the system says why.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.problem = ContentProblem::Unreadable;
        out.detail = qt_error_string(errno);
        return out;
    }
    ::close(fd);
    const QFileInfo info(path);
    if (info.size() == 0) {
        out.problem = ContentProblem::Empty;
        return out;
    }
    // Read-only and without creating: a look must never change the file.
    prepareLibrary();
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const Connection db(raw);
    if (opened != SQLITE_OK) {
        failWith(raw, opened, &out);
        return out;
    }
    if (!checkShape(db.get(), &out))
        return out;
    // A failed quick check still leaves the links to read: the damage may lie elsewhere, and the
    // disk page shows what can be read. So are the rows read before damage stops the reading.
    if (thorough)
        quickCheck(db.get(), &out);
    if (readLinks(db.get(),
                  "SELECT [id], [parentId], [firstFolder], [foldersCount], [firstFile], [filesCount] FROM "
                  "[folder];",
                  true, &out.folders, &out) &&
        readLinks(db.get(), "SELECT [id], [parentId] FROM [file];", false, &out.files, &out)) {
        // Counting walks every page of the detail table, which the links do not reach.
        std::vector<ContentLink> count;
        readLinks(db.get(), "SELECT COUNT(*), 0 FROM [detail];", false, &count, &out);
    }
    return out;
}

} // namespace vdBase
