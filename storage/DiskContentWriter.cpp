#include "storage/DiskContentWriter.h"

#include <QFile>
#include <QFileInfo>

namespace vdBase {

using namespace proBase;

const char* const DiskContentWriter::createFolderSql =
    " CREATE TABLE [folder] ( [id] INT, [parentId] INT, [name] NCHAR(255), [note] NTEXT, [foldersCount] INT, "
    "[filesCount] INT, [firstFolder] INT, [firstFile] INT, [size] INTEGER, [dateCreation] NCHAR(20), "
    "[dateModify] NCHAR(20) );";
const char* const DiskContentWriter::createFileSql =
    " CREATE TABLE [file] ( [id] INT, [parentId] INT, [name] NCHAR(255), [note] NTEXT, [size] INTEGER, "
    "[dateCreation] NCHAR(20), [dateModify] NCHAR(20), [detailCount] INT );";
const char* const DiskContentWriter::createDetailSql =
    " CREATE TABLE [detail] ( [fileId] INT, [order] INT, [kind] INTEGER, [text] NTEXT );";
const char* const DiskContentWriter::insertFolderSql =
    " INSERT INTO [folder] ( [id], [parentId], [name], [note], [foldersCount], [filesCount] , [firstFolder], "
    "[firstFile] , [size], [dateCreation], [dateModify] ) VALUES ( @id, @parentId, @name, @note, "
    "@foldersCount, "
    "@filesCount, @firstFolder, @firstFile, @size, @dateCreation, @dateModify );";
const char* const DiskContentWriter::insertFileSql =
    " INSERT INTO [file] ( [id], [parentId], [name], [note], [size], [dateCreation] , [dateModify], "
    "[detailCount] ) VALUES ( @id, @parentId, @name, @note, @size, @dateCreation, @dateModify, @detailCount "
    ");";
const char* const DiskContentWriter::insertDetailSql =
    " INSERT INTO [detail] ( [fileId], [order], [kind], [text] ) VALUES ( @fileId, @order, @kind, @text );";

DiskContentWriter::DiskContentWriter()
{
    m_memory = openConnection(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    m_failed = !(m_memory && execute(m_memory.get(), QString::fromLatin1(createFolderSql)) &&
                 execute(m_memory.get(), QString::fromLatin1(createFileSql)) &&
                 execute(m_memory.get(), QString::fromLatin1(createDetailSql)));
}

DiskContentWriter::~DiskContentWriter()
{
    // The statement must go before its connection.
    m_statement.reset();
    m_memory.reset();
}

bool DiskContentWriter::begin(const char* sql)
{
    m_statement = prepare(m_memory.get(), QString::fromLatin1(sql));
    if (!m_statement)
        m_failed = true;
    return m_statement != nullptr;
}

bool DiskContentWriter::step()
{
    sqlite3_stmt* st = m_statement.get();
    const bool done = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    if (!done)
        m_failed = true;
    return done;
}

static void bindFolder(sqlite3_stmt* st, const vdFolderData* f)
{
    sqlite3_bind_int(st, 1, f->id);
    sqlite3_bind_int(st, 2, f->parentId);
    bindText(st, 3, f->name);
    bindText(st, 4, f->note);
    sqlite3_bind_int(st, 5, f->foldersCount);
    sqlite3_bind_int(st, 6, f->filesCount);
    sqlite3_bind_int(st, 7, f->firstFolder);
    sqlite3_bind_int(st, 8, f->firstFile);
    sqlite3_bind_int64(st, 9, f->size);
    bindDate(st, 10, f->dateCreation);
    bindDate(st, 11, f->dateModify);
}

static void bindFile(sqlite3_stmt* st, const vdFileData* f)
{
    sqlite3_bind_int(st, 1, f->id);
    sqlite3_bind_int(st, 2, f->parentId);
    bindText(st, 3, f->name);
    bindText(st, 4, f->note);
    sqlite3_bind_int64(st, 5, f->size);
    bindDate(st, 6, f->dateCreation);
    bindDate(st, 7, f->dateModify);
    sqlite3_bind_int(st, 8, f->detailCount);
}

static void bindDetail(sqlite3_stmt* st, const vdDetailData* d)
{
    sqlite3_bind_int(st, 1, d->fileId);
    sqlite3_bind_int(st, 2, d->order);
    sqlite3_bind_int64(st, 3, d->kind);
    bindText(st, 4, d->text);
}

bool DiskContentWriter::beginFolders(const vdFolderData* folder)
{
    return begin(insertFolderSql) && nextFolder(folder);
}

bool DiskContentWriter::nextFolder(const vdFolderData* folder)
{
    if (!m_statement)
        return fail();
    bindFolder(m_statement.get(), folder);
    return step();
}

bool DiskContentWriter::beginFiles(const vdFileData* file)
{
    return begin(insertFileSql) && nextFile(file);
}

bool DiskContentWriter::nextFile(const vdFileData* file)
{
    if (!m_statement)
        return fail();
    bindFile(m_statement.get(), file);
    return step();
}

bool DiskContentWriter::beginDetails(const vdDetailData* detail)
{
    return begin(insertDetailSql) && nextDetail(detail);
}

bool DiskContentWriter::nextDetail(const vdDetailData* detail)
{
    if (!m_statement)
        return fail();
    bindDetail(m_statement.get(), detail);
    return step();
}

void DiskContentWriter::finish()
{
    m_statement.reset();
}

bool DiskContentWriter::saveTo(const QString& path)
{
    finish();
    if (m_failed || !m_memory || path.isEmpty())
        return false;
    const bool existed = QFileInfo::exists(path);
    bool ok = false;
    {
        Connection file = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (file) {
            sqlite3_backup* backup = sqlite3_backup_init(file.get(), "main", m_memory.get(), "main");
            if (backup) {
                const int stepped = sqlite3_backup_step(backup, -1);
                const int finished = sqlite3_backup_finish(backup);
                ok = stepped == SQLITE_DONE && finished == SQLITE_OK;
            }
        }
    }
    // Leave no empty or half-written file of our own making behind.
    if (!ok && !existed && QFileInfo(path).isFile())
        QFile::remove(path);
    return ok;
}

} // namespace vdBase
