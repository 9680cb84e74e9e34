// The helpers of Base that read and annotate one disk's content file.
#include "storage/Base.h"

namespace vdBase {

using namespace proBase;

namespace {

const char* const selectAllFoldersSql = "SELECT [id] , [parentId] , [name] , [note], [foldersCount], "
                                        "[filesCount], [firstFolder], [firstFile], [size], "
                                        "[dateCreation] , [dateModify] FROM [folder] ORDER BY [id];";
const char* const selectAllFilesSql = "SELECT [id] , [parentId] , [name] , [note], [size], [dateCreation], "
                                      "[dateModify], [detailCount] FROM [file] ORDER BY [id];";
const char* const selectChildFoldersSql =
    "SELECT [id] , [name] , [note], [foldersCount], [filesCount], [firstFolder], [firstFile], [size], "
    "[dateCreation] , [dateModify] FROM [folder] WHERE ([parentid]==@parentId) ORDER BY [id];";
const char* const selectChildFilesSql =
    "SELECT [id] , [name] , [note], [size], [dateCreation], [dateModify], "
    "[detailCount] FROM [file] WHERE ( [parentId]=@parentId ) ORDER BY [id];";

void readChildren(sqlite3* db, int parentId, QList<vdFolderData*>* folders, QList<vdFileData*>* files)
{
    if (Statement st = prepare(db, QString::fromLatin1(selectChildFoldersSql))) {
        sqlite3_stmt* s = st.get();
        sqlite3_bind_int(s, 1, parentId);
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto* f = new vdFolderData;
            f->id = sqlite3_column_int(s, 0);
            f->name = columnText(s, 1);
            f->note = columnText(s, 2);
            f->foldersCount = sqlite3_column_int(s, 3);
            f->filesCount = sqlite3_column_int(s, 4);
            f->firstFolder = sqlite3_column_int(s, 5);
            f->firstFile = sqlite3_column_int(s, 6);
            f->size = sqlite3_column_int64(s, 7);
            f->dateCreation = columnDate(s, 8);
            f->dateModify = columnDate(s, 9);
            f->parentId = parentId;
            folders->append(f);
        }
    }
    if (Statement st = prepare(db, QString::fromLatin1(selectChildFilesSql))) {
        sqlite3_stmt* s = st.get();
        sqlite3_bind_int(s, 1, parentId);
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto* f = new vdFileData;
            f->id = sqlite3_column_int(s, 0);
            f->name = columnText(s, 1);
            f->note = columnText(s, 2);
            f->size = sqlite3_column_int64(s, 3);
            f->dateCreation = columnDate(s, 4);
            f->dateModify = columnDate(s, 5);
            f->detailCount = sqlite3_column_int(s, 6);
            f->parentId = parentId;
            files->append(f);
        }
    }
}

bool saveNote(sqlite3* db, const char* sql, const QString& note, int id)
{
    Statement st = prepare(db, QString::fromLatin1(sql));
    if (!st)
        return false;
    bindText(st.get(), 1, note);
    sqlite3_bind_int(st.get(), 2, id);
    return sqlite3_step(st.get()) == SQLITE_DONE && sqlite3_changes(db) > 0;
}

class DiskPathLoader : public Base::IDiskPathLoader
{
public:
    DiskPathLoader(const vdDiskData* disk, Connection db) : m_disk(disk), m_db(std::move(db)) {}

    int parentOf(int folderId) override
    {
        Statement st =
            prepare(m_db.get(), QStringLiteral("SELECT [parentId] FROM [folder] WHERE ([id] = @parent)"));
        if (!st)
            return 0;
        sqlite3_bind_int(st.get(), 1, folderId);
        if (sqlite3_step(st.get()) != SQLITE_ROW)
            return 0;
        return sqlite3_column_int(st.get(), 0);
    }

    void loadChildren(int folderId, QList<vdFolderData*>* folders, QList<vdFileData*>* files) override
    {
        readChildren(m_db.get(), folderId, folders, files);
    }

private:
    const vdDiskData* m_disk;
    Connection m_db;
};

} // namespace

Connection Base::openContent(const vdDiskData* disk, int flags) const
{
    const QString path = contentPath(disk);
    if (path.isEmpty())
        return nullptr;
    Connection db = openConnection(path, flags);
    // Whole-table scans of a search read every page once: mapping the file spares copying each
    // page out of the page cache. Content files are small beside the address space.
    if (db && (flags & SQLITE_OPEN_READONLY))
        execute(db.get(), QStringLiteral("PRAGMA mmap_size = 1073741824;"));
    return db;
}

std::unique_ptr<DiskContentWriter> Base::createContentWriter() const
{
    return std::make_unique<DiskContentWriter>();
}

bool Base::saveContent(DiskContentWriter* writer, const vdDiskData* disk) const
{
    return writer->saveTo(contentPath(disk));
}

void Base::loadAll(const vdDiskData* disk, QList<vdFolderData*>* folders, QList<vdFileData*>* files) const
{
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    if (!db)
        return;
    if (Statement st = prepare(db.get(), QString::fromLatin1(selectAllFoldersSql))) {
        sqlite3_stmt* s = st.get();
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto* f = new vdFolderData;
            f->id = sqlite3_column_int(s, 0);
            f->parentId = sqlite3_column_int(s, 1);
            f->name = columnText(s, 2);
            f->note = columnText(s, 3);
            f->foldersCount = sqlite3_column_int(s, 4);
            f->filesCount = sqlite3_column_int(s, 5);
            f->firstFolder = sqlite3_column_int(s, 6);
            f->firstFile = sqlite3_column_int(s, 7);
            f->size = sqlite3_column_int64(s, 8);
            f->dateCreation = columnDate(s, 9);
            f->dateModify = columnDate(s, 10);
            folders->append(f);
        }
    }
    if (Statement st = prepare(db.get(), QString::fromLatin1(selectAllFilesSql))) {
        sqlite3_stmt* s = st.get();
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto* f = new vdFileData;
            f->id = sqlite3_column_int(s, 0);
            f->parentId = sqlite3_column_int(s, 1);
            f->name = columnText(s, 2);
            f->note = columnText(s, 3);
            f->size = sqlite3_column_int64(s, 4);
            f->dateCreation = columnDate(s, 5);
            f->dateModify = columnDate(s, 6);
            f->detailCount = sqlite3_column_int(s, 7);
            files->append(f);
        }
    }
}

void Base::loadChildren(const vdDiskData* disk, int parentId, QList<vdFolderData*>* folders,
                        QList<vdFileData*>* files) const
{
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    if (db)
        readChildren(db.get(), parentId, folders, files);
}

void Base::loadDetails(const vdDiskData* disk, int fileId, QList<vdDetailData>* out) const
{
    Connection db = openContent(disk, SQLITE_OPEN_READONLY);
    Statement st = prepare(
        db.get(),
        QStringLiteral(
            "SELECT [kind],[order],[text] FROM [detail] WHERE ( [fileId]=@fileId ) ORDER BY [order];"));
    if (!st)
        return;
    sqlite3_bind_int(st.get(), 1, fileId);
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        vdDetailData d;
        d.fileId = fileId;
        d.kind = sqlite3_column_int64(st.get(), 0);
        d.order = sqlite3_column_int(st.get(), 1);
        d.text = columnText(st.get(), 2);
        out->append(d);
    }
}

bool Base::saveFolderNote(const vdDiskData* disk, const vdFolderData* folder) const
{
    Connection db = openContent(disk, SQLITE_OPEN_READWRITE);
    return db && saveNote(db.get(), " UPDATE [folder] SET [note] = @note WHERE [id] = @id;", folder->note,
                          folder->id);
}

bool Base::saveFileNote(const vdDiskData* disk, const vdFileData* file) const
{
    Connection db = openContent(disk, SQLITE_OPEN_READWRITE);
    return db &&
           saveNote(db.get(), " UPDATE [file] SET [note] = @note WHERE [id] = @id;", file->note, file->id);
}

std::unique_ptr<Base::IDiskPathLoader> Base::createPathLoader(const vdDiskData* disk) const
{
    // A loader on a file that cannot be opened simply finds nothing.
    return std::make_unique<DiskPathLoader>(disk, openContent(disk, SQLITE_OPEN_READONLY));
}

bool Base::openSearchContent(const vdDiskData* disk)
{
    m_searchDb = openContent(disk, SQLITE_OPEN_READONLY);
    return m_searchDb != nullptr;
}

void Base::closeSearchContent()
{
    m_searchDb.reset();
}

bool Base::openCompareContent(const vdDiskData* disk)
{
    m_compareDb = openContent(disk, SQLITE_OPEN_READONLY);
    return m_compareDb != nullptr;
}

void Base::closeCompareContent()
{
    m_compareDb.reset();
}

bool Base::runFileSearch(const FileVisitor& visitor, const FileVisitor& filter)
{
    return runFileSearchOn(m_searchDb.get(), visitor, filter);
}

bool Base::runFolderSearch(const FolderVisitor& visitor, const FolderVisitor& filter)
{
    return runFolderSearchOn(m_searchDb.get(), visitor, filter);
}

bool Base::runDetailSearch(const DetailVisitor& visitor)
{
    return runDetailSearchOn(m_searchDb.get(), visitor);
}

bool Base::runFileCompare(const FileVisitor& visitor, const FileVisitor& filter)
{
    return runFileCompareOn(m_compareDb.get(), visitor, filter);
}

} // namespace vdBase
