// The SQL functions through which the search and compare runs visit every row of a content table.
// SQLite calls the function once per row of a COUNT(*) scan; the function rebuilds the record and
// hands it to the visitor passed as the function's user data, so concurrent runs on different
// connections never share state.
#include "storage/Base.h"

#include "storage/DetailRows.h"
#include "storage/FileRows.h"
#include "storage/FolderRows.h"

namespace vdBase {

using namespace proBase;

namespace {

// What a file or folder function is handed as user data.
template <class Visitor> struct Run
{
    const Visitor& visitor;
    const Visitor& filter; // may be empty
};

// One row of a file or folder run: the record is decoded without its dates, offered to the
// filter, and completed for the visitor only when the filter keeps it.
template <class Record, const RowStatement<Record>& statement>
void visitRow(sqlite3_context* context, int, sqlite3_value** argv)
{
    const auto* run = static_cast<const Run<std::function<bool(const Record*)>>*>(sqlite3_user_data(context));
    const FunctionArguments arguments(argv);
    Record record;
    statement.decode(arguments, &record, RowStatement<Record>::WithoutDates);
    bool counted = false;
    if (!run->filter || run->filter(&record)) {
        statement.decodeDates(arguments, &record);
        counted = run->visitor(&record);
    }
    sqlite3_result_int(context, counted ? 1 : 0);
}

void visitDetail(sqlite3_context* context, int, sqlite3_value** argv)
{
    vdDetailData d;
    DetailRows::search.decode(FunctionArguments(argv), &d);
    const auto& visitor = *static_cast<const DetailVisitor*>(sqlite3_user_data(context));
    sqlite3_result_int(context, visitor(&d) ? 1 : 0);
}

using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

// Registers `function` under the statement's function name with `userData`, drives it through the
// statement, and unregisters it again so that no registration outlives the visitor.
template <class Record>
bool run(sqlite3* db, const char* name, const RowStatement<Record>& statement, SqlFunction function,
         const void* userData)
{
    if (!db)
        return false;
    const int argumentCount = int(statement.fields.size());
    if (sqlite3_create_function(db, name, argumentCount, SQLITE_UTF8, const_cast<void*>(userData), function,
                                nullptr, nullptr) != SQLITE_OK)
        return false;
    bool ok = false;
    if (Statement st = prepare(db, statement.text())) {
        const int rc = sqlite3_step(st.get());
        ok = rc == SQLITE_ROW;
        if (!ok)
            logFailedStep(st.get(), rc);
    }
    sqlite3_create_function(db, name, argumentCount, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
    return ok;
}

} // namespace

bool runFileSearchOn(sqlite3* db, const FileVisitor& visitor, const FileVisitor& filter)
{
    const Run<FileVisitor> userData{visitor, filter};
    return run(db, FileRows::searchFunction, FileRows::search, visitRow<vdFileData, FileRows::search>,
               &userData);
}

bool runFolderSearchOn(sqlite3* db, const FolderVisitor& visitor, const FolderVisitor& filter)
{
    const Run<FolderVisitor> userData{visitor, filter};
    return run(db, FolderRows::searchFunction, FolderRows::search, visitRow<vdFolderData, FolderRows::search>,
               &userData);
}

bool runDetailSearchOn(sqlite3* db, const DetailVisitor& visitor)
{
    return run(db, DetailRows::searchFunction, DetailRows::search, visitDetail, &visitor);
}

bool runFileCompareOn(sqlite3* db, const FileVisitor& visitor, const FileVisitor& filter)
{
    const Run<FileVisitor> userData{visitor, filter};
    return run(db, FileRows::compareFunction, FileRows::compare, visitRow<vdFileData, FileRows::compare>,
               &userData);
}

} // namespace vdBase
