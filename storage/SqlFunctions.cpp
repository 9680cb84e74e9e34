// The SQL functions through which the search and compare runs visit every row of a content table.
// SQLite calls the function once per row of a COUNT(*) scan; the function rebuilds the record and
// hands it to the visitor passed as the function's user data, so concurrent runs on different
// connections never share state.
#include "storage/Base.h"

namespace vdBase {

using namespace proBase;

namespace {

// What a file or folder function is handed as user data.
template <class Visitor> struct Run
{
    const Visitor& visitor;
    const Visitor& filter; // may be empty
};

template <class Record>
bool visit(sqlite3_context* context, Record* record, sqlite3_value* created, sqlite3_value* modified)
{
    const auto* run = static_cast<const Run<std::function<bool(const Record*)>>*>(sqlite3_user_data(context));
    if (run->filter && !run->filter(record))
        return false;
    record->dateCreation = valueDate(created);
    record->dateModify = valueDate(modified);
    return run->visitor(record);
}

void fileFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    vdFileData f;
    f.id = sqlite3_value_int(argv[0]);
    f.parentId = sqlite3_value_int(argv[1]);
    f.name = valueText(argv[2]);
    f.note = valueText(argv[3]);
    f.size = sqlite3_value_int64(argv[4]);
    f.detailCount = sqlite3_value_int(argv[7]);
    sqlite3_result_int(context, visit(context, &f, argv[5], argv[6]) ? 1 : 0);
}

void folderFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    vdFolderData f;
    f.id = sqlite3_value_int(argv[0]);
    f.parentId = sqlite3_value_int(argv[1]);
    f.name = valueText(argv[2]);
    f.note = valueText(argv[3]);
    f.size = sqlite3_value_int64(argv[4]);
    f.firstFolder = sqlite3_value_int(argv[7]);
    f.foldersCount = sqlite3_value_int(argv[8]);
    f.firstFile = sqlite3_value_int(argv[9]);
    f.filesCount = sqlite3_value_int(argv[10]);
    sqlite3_result_int(context, visit(context, &f, argv[5], argv[6]) ? 1 : 0);
}

void detailFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    vdDetailData d;
    d.fileId = sqlite3_value_int(argv[0]);
    d.order = sqlite3_value_int(argv[1]);
    d.kind = sqlite3_value_int64(argv[2]);
    d.text = valueText(argv[3]);
    const auto& visitor = *static_cast<const DetailVisitor*>(sqlite3_user_data(context));
    sqlite3_result_int(context, visitor(&d) ? 1 : 0);
}

using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

// Registers `function` under `name` with `userData`, drives it through `sql`, and unregisters it
// again so that no registration outlives the visitor.
bool run(sqlite3* db, const char* name, int argumentCount, SqlFunction function, const void* userData,
         const char* sql)
{
    if (!db)
        return false;
    if (sqlite3_create_function(db, name, argumentCount, SQLITE_UTF8, const_cast<void*>(userData), function,
                                nullptr, nullptr) != SQLITE_OK)
        return false;
    bool ok = false;
    if (Statement st = prepare(db, QString::fromLatin1(sql)))
        ok = sqlite3_step(st.get()) == SQLITE_ROW;
    sqlite3_create_function(db, name, argumentCount, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
    return ok;
}

} // namespace

bool runFileSearchOn(sqlite3* db, const FileVisitor& visitor, const FileVisitor& filter)
{
    const Run<FileVisitor> userData{visitor, filter};
    return run(db, "fileSearch4Utf8", 8, fileFunction, &userData,
               "SELECT COUNT(*) FROM [file] WHERE fileSearch4Utf8( [id],[parentId],[name], "
               "[note],[size],[dateCreation],[dateModify],[detailCount]);");
}

bool runFolderSearchOn(sqlite3* db, const FolderVisitor& visitor, const FolderVisitor& filter)
{
    const Run<FolderVisitor> userData{visitor, filter};
    return run(
        db, "folderSearch4Utf8", 11, folderFunction, &userData,
        "SELECT COUNT(*) FROM [folder] WHERE folderSearch4Utf8( [id],[parentId],[name], "
        "[note],[size],[dateCreation],[dateModify],[firstFolder],[foldersCount],[firstFile],[filesCount]);");
}

bool runDetailSearchOn(sqlite3* db, const DetailVisitor& visitor)
{
    return run(db, "DetailSearch4Utf8", 4, detailFunction, &visitor,
               "SELECT COUNT(*) FROM [detail] WHERE detailSearch4Utf8( [fileid],[order],[kind], [text]);");
}

bool runFileCompareOn(sqlite3* db, const FileVisitor& visitor, const FileVisitor& filter)
{
    const Run<FileVisitor> userData{visitor, filter};
    return run(db, "fileCompare4Utf8", 8, fileFunction, &userData,
               "SELECT COUNT(*) FROM [file] WHERE fileCompare4Utf8( [id],[parentId],[name], "
               "[note],[size],[dateCreation],[dateModify],[detailCount]);");
}

} // namespace vdBase
