#pragma once

#include "storage/MediaRecords.h"
#include "storage/Records.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QIODevice;

namespace vdBase {
class Base;
}

namespace vdEngine {

class IDiskItem;
class IEngine;
class IViewItem;

// One search hit to export: the disk, and the folder, file or archive entry found in it (null for
// the disk).
struct CsvHit
{
    IDiskItem* disk = nullptr;
    IViewItem* item = nullptr;
};

// One line of an exported list: a disk, folder or file.
struct CsvRow
{
    QString disk;
    QString path; // inside the disk, "/" between the parts, ending with the item's name
    QString name;
    QString kind; // "disk", "folder" or "file"
    qint64 size = 0;
    QDateTime modified;
    QString note;
    // The media detail columns (see CsvExport::detailHeader), when the export has them.
    QStringList details;
};

// What to export from one disk's content file: every row below a folder (-1: the root), either
// the folder's own sub-folders and files only or everything below it.
struct CsvDiskPart
{
    vdBase::vdDiskData disk; // its name names the content file
    QString diskName;        // what the disk column shows
    int folderId = -1;
    bool recursive = true;
    bool details = false; // the media detail columns follow every row
};

// Comma-separated lists of catalogue items: UTF-8, a header row, fields quoted as RFC 4180 asks
// (a field with a comma, a quote, a line break or a space at either end is put in quotes, and its
// quotes are doubled), lines ended by CR LF. Sizes are byte counts, dates ISO 8601 local time.
//
// Threads: any. writeDisk reads through a connection of its own; the caller owns the device.
class CsvExport
{
public:
    // What to export of a disk of the engine: its content file and shown name, read now. GUI thread.
    static CsvDiskPart diskPart(IDiskItem* disk, int folderId, bool recursive);

    static QByteArray field(const QString& text);
    // A line of any fields, quoted and ended the same way.
    static QByteArray fieldsLine(const QStringList& fields);
    // The header row; with `details`, the media detail columns follow the others.
    static QByteArray header(bool details = false);
    // The names of the media detail columns.
    static QStringList detailHeader();
    // A file's media details in the columns of detailHeader: a number or text the file did not give
    // is empty, a duration in seconds with three decimals, a position in degrees; all empty for null.
    static QStringList detailFields(const vdBase::vdMediaData* media);
    static QByteArray line(const CsvRow& row);

    // Called now and then while rows are written: rows written so far, rows in all.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Writes the rows of `part` (no header) in the order the disk page shows a tree: each folder
    // followed by what lies inside it. False when the content file cannot be read (not a regular
    // file, empty, damaged, missing a table or a column, or with `details` its media table), the
    // device refuses a write, or `cancel` was set (checked between rows).
    static bool writeDisk(const vdBase::Base& base, const CsvDiskPart& part, QIODevice* out,
                          const std::atomic_bool* cancel = nullptr, const Progress& progress = {});
    // The row of a search hit, its path from the engine (see IEngine::itemPath).
    static CsvRow hitRow(IEngine& engine, const CsvHit& hit);
    // Writes the rows of the hits (no header), each built as it is written; false when the device
    // refuses a write or on a cancel. Any thread, while the hits' disks and items exist.
    static bool writeHits(IEngine& engine, const QList<CsvHit>& hits, QIODevice* out,
                          const std::atomic_bool* cancel = nullptr, const Progress& progress = {});
    // Writes the rows (no header); false when the device refuses a write or on a cancel.
    static bool writeRows(const QList<CsvRow>& rows, QIODevice* out, const std::atomic_bool* cancel = nullptr,
                          const Progress& progress = {});
};

} // namespace vdEngine
