// Replacing a disk's content with a new scan of its medium: the new content file and the disk's
// row land together, and a kill in between is settled at the next opening.
#include "storage/Base.h"

#include "storage/CatalogTransaction.h"
#include "storage/ContentFileIntent.h"
#include "storage/ScanContentFile.h"
#include "storage/StorageLog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace vdBase {

using namespace proBase;

QString Base::updateMark(const vdDiskData& disk)
{
    // Whole seconds: the row keeps no more of the date.
    const QString date =
        disk.dateModify.isValid() ? QString::number(disk.dateModify.toSecsSinceEpoch()) : QStringLiteral("-");
    const QStringList fields = {QString::number(disk.id),
                                QString::number(disk.size),
                                QString::number(disk.sourceType),
                                disk.label,
                                disk.serial,
                                date,
                                QString::number(disk.rootFoldersCount),
                                QString::number(disk.rootFilesCount),
                                QString::number(disk.foldersCount),
                                QString::number(disk.filesCount)};
    // A digest: a label may hold a line break, and the mark travels as one line of a note.
    return QString::fromLatin1(
        QCryptographicHash::hash(fields.join(QChar(0)).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString Base::updateMarkOfRow(const QString& diskName) const
{
    const CTable& t = m_disks;
    Statement st = prepare(
        m_db.get(),
        QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM [disk] WHERE [name] = @name;")
            .arg(column(t, "id"), column(t, "size"), column(t, "sourceType"), column(t, "label"),
                 column(t, "serial"), column(t, "dateModify"), column(t, "rootFoldersCount"),
                 column(t, "rootFilesCount"), column(t, "foldersCount"))
            .arg(column(t, "filesCount")));
    if (!st)
        return QString();
    bindText(st.get(), 1, diskName);
    if (sqlite3_step(st.get()) != SQLITE_ROW)
        return QString();
    sqlite3_stmt* s = st.get();
    vdDiskData row;
    row.id = sqlite3_column_int(s, 0);
    row.size = sqlite3_column_int64(s, 1);
    row.sourceType = sqlite3_column_int(s, 2);
    row.label = columnText(s, 3);
    row.serial = columnText(s, 4);
    row.dateModify = columnDate(s, 5);
    row.rootFoldersCount = sqlite3_column_int(s, 6);
    row.rootFilesCount = sqlite3_column_int(s, 7);
    row.foldersCount = sqlite3_column_int(s, 8);
    row.filesCount = sqlite3_column_int(s, 9);
    return updateMark(row);
}

bool Base::replaceDiskContent(const vdDiskData* disk, DiskContentWriter* content,
                              const std::atomic_bool* cancel)
{
    m_lastWriteError.clear();
    const QString path = contentPath(disk);
    if (isReadOnly() || path.isEmpty())
        return false;
    // Announced before anything is written: the note names the staged file and the old content's
    // side name, and carries the new row's mark, by which the next opening tells which row landed.
    ContentFileIntent intent(m_basePath);
    if (!intent.announceUpdate(disk->name, updateMark(*disk))) {
        m_lastWriteError = ContentFileIntent::notePrefix(m_basePath) + QStringLiteral(": ") + intent.error();
        return false;
    }
    // Written outside the catalogue's write lock, as a new disk's content is.
    if (!stageContent(content, disk->name, cancel)) {
        if (!content->writeError().isEmpty())
            m_lastWriteError = path + QStringLiteral(": ") + content->writeError();
        return false;
    }
    return placeStagedContent(disk);
}

bool Base::replaceDiskContent(const vdDiskData* disk, ScanContentFile* scan)
{
    m_lastWriteError.clear();
    const QString path = contentPath(disk);
    if (isReadOnly() || path.isEmpty() || !scan || !scan->isCommitted())
        return false;
    ContentFileIntent intent(m_basePath);
    if (!intent.announceUpdate(disk->name, updateMark(*disk))) {
        m_lastWriteError = ContentFileIntent::notePrefix(m_basePath) + QStringLiteral(": ") + intent.error();
        return false;
    }
    // The scan's file becomes the staged content: a stale one of an earlier run goes first.
    dropStagedContent(disk->name);
    if (!scan->moveTo(stagedContentPath(disk->name))) {
        m_lastWriteError = stagedContentPath(disk->name) + QStringLiteral(": ") + scan->error();
        return false;
    }
    return placeStagedContent(disk);
}

bool Base::placeStagedContent(const vdDiskData* disk)
{
    const QString path = contentPath(disk);
    const QString staged = stagedContentPath(disk->name);
    const QString replaced = ContentFileIntent::replacedPath(path);
    const QByteArray stagedName = QFile::encodeName(staged);
    const QByteArray pathName = QFile::encodeName(path);
    const QByteArray replacedName = QFile::encodeName(replaced);
    auto fail = [this, disk](const QString& where, const QString& reason) {
        m_lastWriteError = where + QStringLiteral(": ") + reason;
        dropStagedContent(disk->name);
        return false;
    };

    CatalogTransaction transaction(m_db.get());
    if (!transaction.isOpen() || !updateDisk(disk))
        return fail(catalogPath(), QString::fromUtf8(sqlite3_errmsg(m_db.get())));
    // The old content stays reachable under a side name until the row has landed: a second link to
    // the same file, so that the content path itself never stands empty.
    ::unlink(replacedName.constData());
    const bool hadContent = QFileInfo::exists(path);
    if (hadContent && ::link(pathName.constData(), replacedName.constData()) != 0)
        return fail(replaced, qt_error_string(errno));
    if (::rename(stagedName.constData(), pathName.constData()) != 0) {
        const QString reason = qt_error_string(errno);
        ::unlink(replacedName.constData());
        return fail(path, reason);
    }
    if (!transaction.commit()) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db.get()));
        if (hadContent)
            ::rename(replacedName.constData(), pathName.constData());
        else
            ::unlink(pathName.constData());
        m_lastWriteError = catalogPath() + QStringLiteral(": ") + reason;
        return false;
    }
    ::unlink(replacedName.constData());
    return true;
}

} // namespace vdBase
