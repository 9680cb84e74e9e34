/*
 * Writes catalogue rows as CSV text: ready-made rows, hits resolved through the engine, or a
 * disk's folder tree read from its content file. All three pass CsvRow values to a BlockWriter,
 * which formats them with line(), gathers them in blocks, watches the cancel flag and reports
 * progress. For a disk, diskPart() first copies what is needed out of the DiskItem, and
 * writeDisk() then works from that copy and the storage alone. None of the three puts out the
 * header, and when one returns false the blocks already written stay on the device.
 */
#include "engine/CsvExport.h"

#include "engine/DiskItem.h"
#include "engine/IArchiveEntryItem.h"
#include "engine/IEngine.h"
#include "storage/Base.h"
#include "storage/ContentCheck.h"
#include "storage/DateText.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vdEngine {

namespace {

// Rows are gathered into blocks of about this size before they go to the device.
constexpr qsizetype blockBytes = 64 * 1024;
// How many rows pass between two looks at the cancel flag and two progress reports.
constexpr qint64 rowsPerCheck = 512;

bool isEdgeSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Collects lines and hands them to the device a block at a time.
class BlockWriter
{
public:
    // progress is kept by reference and must outlive the writer. total is only an estimate for the
    // reports: for one folder of a disk it still counts the rows of the whole disk.
    BlockWriter(QIODevice* out, const std::atomic_bool* cancel, const CsvExport::Progress& progress,
                qint64 total)
        : m_out(out), m_cancel(cancel), m_progress(progress), m_total(total)
    {
        // A block is flushed only after the row that takes it to the limit, so there is room for
        // some overshoot; a longer row just makes the block grow.
        m_block.reserve(blockBytes + 1024);
    }

    // False once the device refused a write or the run was cancelled.
    bool add(const CsvRow& row)
    {
        if (m_failed)
            return false;
        m_block += CsvExport::line(row);
        ++m_done;
        if (m_block.size() >= blockBytes && !flush())
            return false;
        // Rows 512, 1024 and so on look at the flag; finish() looks once more, so a shorter run
        // can be cancelled too.
        if (m_done % rowsPerCheck == 0) {
            if (m_cancel && *m_cancel) {
                m_failed = true;
                return false;
            }
            // Taking the larger number keeps the done count from passing the total when the
            // estimate was too low.
            if (m_progress)
                m_progress(m_done, qMax(m_done, m_total));
        }
        return true;
    }

    bool finish()
    {
        if (m_failed || !flush())
            return false;
        if (m_cancel && *m_cancel)
            return false;
        // The done count serves as its own total, so the last report is complete even if the
        // estimate was too high.
        if (m_progress)
            m_progress(m_done, m_done);
        return true;
    }

private:
    // A short write counts as a failure, since the rest of the block would be lost. m_failed then
    // stays set and makes later calls of add() and finish() return false. An empty block is not
    // written, so a run without rows can succeed.
    bool flush()
    {
        if (!m_block.isEmpty() && m_out->write(m_block) != m_block.size())
            m_failed = true;
        m_block.clear();
        return !m_failed;
    }

    QIODevice* m_out;
    const std::atomic_bool* m_cancel;
    const CsvExport::Progress& m_progress;
    qint64 m_total;
    qint64 m_done = 0;
    QByteArray m_block;
    bool m_failed = false;
};

CsvRow rowOf(const QString& diskName, const QString& path, const vdBase::vdItem& item,
             const vdBase::vdPersist& persist, const char* kind)
{
    CsvRow row;
    row.disk = diskName;
    row.path = path;
    row.name = item.name;
    row.kind = QLatin1String(kind);
    row.size = persist.size;
    row.modified = persist.dateModify;
    row.note = item.note;
    return row;
}

} // namespace

CsvDiskPart CsvExport::diskPart(IDiskItem* disk, int folderId, bool recursive)
{
    auto* item = static_cast<DiskItem*>(disk);
    CsvDiskPart part;
    part.disk = item->data();
    // The file keeps its old name while a new one waits to be applied.
    part.disk.name = item->fileName;
    part.diskName = disk->name();
    part.folderId = folderId;
    part.recursive = recursive;
    return part;
}

// Quotes a field only when it holds a comma, a quote or a line break, or begins or ends with a
// space or tab. Thus a,b becomes "a,b" and 5" disk becomes "5"" disk", while an empty text stays
// empty.
QByteArray CsvExport::field(const QString& text)
{
    bool quote = !text.isEmpty() && (isEdgeSpace(text.front()) || isEdgeSpace(text.back()));
    for (const QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n')) {
            quote = true;
            break;
        }
    }
    const QByteArray utf8 = text.toUtf8();
    if (!quote)
        return utf8;
    QByteArray quoted;
    quoted.reserve(utf8.size() + 8);
    quoted += '"';
    // Going byte by byte works in UTF-8: the bytes of a multi-byte character are all above 127 and
    // cannot equal a quote.
    for (const char c : utf8) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

QByteArray CsvExport::fieldsLine(const QStringList& fields)
{
    QByteArray bytes;
    // Separators go between fields only, so a single field gets no comma and an empty list gives a
    // bare line end.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            bytes += ',';
        bytes += field(fields.at(i));
    }
    return bytes + "\r\n";
}

QByteArray CsvExport::header(bool details)
{
    // The order must stay that of line(), which writes these seven columns without looking at the
    // header.
    QByteArray bytes = QByteArrayLiteral("disk,path,name,kind,size,modified,note");
    if (details) {
        for (const QString& name : detailHeader())
            bytes += ',' + name.toLatin1();
    }
    return bytes + "\r\n";
}

// detailFields() returns its values in this order, one for each name. A name added or moved here
// has to be matched there, or values land in the wrong column.
QStringList CsvExport::detailHeader()
{
    return {QStringLiteral("media"),      QStringLiteral("created"),   QStringLiteral("width"),
            QStringLiteral("height"),     QStringLiteral("duration"),  QStringLiteral("make"),
            QStringLiteral("model"),      QStringLiteral("lens"),      QStringLiteral("orientation"),
            QStringLiteral("latitude"),   QStringLiteral("longitude"), QStringLiteral("exposure"),
            QStringLiteral("aperture"),   QStringLiteral("iso"),       QStringLiteral("title"),
            QStringLiteral("artist"),     QStringLiteral("album"),     QStringLiteral("track"),
            QStringLiteral("year"),       QStringLiteral("genre"),     QStringLiteral("bitrate"),
            QStringLiteral("samplerate"), QStringLiteral("framerate"), QStringLiteral("videocodec"),
            QStringLiteral("audiocodec"), QStringLiteral("author"),    QStringLiteral("pages"),
            QStringLiteral("problem")};
}

QStringList CsvExport::detailFields(const vdBase::vdMediaData* media)
{
    // Without a media record the row still gets one blank field per name, so its columns line up
    // with the header.
    if (!media)
        return QStringList(detailHeader().size());
    // Zero or less gives a blank field, not a 0.
    auto count = [](qint64 n) { return n > 0 ? QString::number(n) : QString(); };
    // Decimals as typed, without trailing zeros: "2.8", "29.97".
    auto decimal = [](double v) {
        // The negated test also catches NaN, for which v > 0 is false.
        if (!(v > 0) || !std::isfinite(v))
            return QString();
        QString text = QString::number(v, 'f', 3);
        // The text has three decimals, so the loop stops at the point at the latest: 100 goes from
        // "100.000" to "100." and then to "100", keeping its own zeros.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return text;
    };
    // The gps flag decides and not the value, because 0 degrees is a real latitude or longitude.
    auto degrees = [&media](double v) { return media->gps ? QString::number(v, 'f', 6) : QString(); };
    QString kind;
    switch (media->kind) {
    case 1:
        kind = QStringLiteral("photo");
        break;
    case 2:
        kind = QStringLiteral("audio");
        break;
    case 3:
        kind = QStringLiteral("video");
        break;
    case 4:
        kind = QStringLiteral("pdf");
        break;
    default:
        break;
    }
    // Milliseconds become seconds with three decimals. The remainder is padded with zeros: 83045
    // gives 83.045, which without the padding would read 83.45.
    const QString duration = media->durationMs > 0
                                 ? QStringLiteral("%1.%2")
                                       .arg(media->durationMs / 1000)
                                       .arg(media->durationMs % 1000, 3, 10, QLatin1Char('0'))
                                 : QString();
    return {kind,
            media->created,
            count(media->width),
            count(media->height),
            duration,
            media->cameraMake,
            media->cameraModel,
            media->lens,
            count(media->orientation),
            degrees(media->latitude),
            degrees(media->longitude),
            media->exposureTime,
            decimal(media->aperture),
            count(media->iso),
            media->title,
            media->artist,
            media->album,
            count(media->track),
            count(media->year),
            media->genre,
            count(media->bitRate),
            count(media->sampleRate),
            decimal(media->frameRate),
            media->videoCodec,
            media->audioCodec,
            media->author,
            count(media->pages),
            media->problem};
}

QByteArray CsvExport::line(const CsvRow& row)
{
    QByteArray out;
    out += field(row.disk);
    out += ',';
    out += field(row.path);
    out += ',';
    out += field(row.name);
    out += ',';
    out += field(row.kind);
    out += ',';
    // Written without field(), as a plain number has nothing to quote.
    out += QByteArray::number(row.size);
    out += ',';
    out += field(proBase::isoDateText(row.modified));
    out += ',';
    out += field(row.note);
    // An empty list adds no columns, which fits header(false); under header(true) the list must
    // hold as many fields as detailHeader() has names.
    for (const QString& detail : row.details) {
        out += ',';
        out += field(detail);
    }
    out += "\r\n";
    return out;
}

bool CsvExport::writeRows(const QList<CsvRow>& rows, QIODevice* out, const std::atomic_bool* cancel,
                          const Progress& progress)
{
    BlockWriter writer(out, cancel, progress, rows.size());
    for (const CsvRow& row : rows) {
        if (!writer.add(row))
            return false;
    }
    return writer.finish();
}

CsvRow CsvExport::hitRow(IEngine& engine, const CsvHit& hit)
{
    CsvRow row;
    row.disk = hit.disk->name();
    // A null item means that the hit is the disk itself, whose row has an empty path.
    if (!hit.item) {
        row.name = hit.disk->name();
        row.kind = QStringLiteral("disk");
        row.size = hit.disk->size();
        row.modified = hit.disk->dateModify();
        row.note = hit.disk->note();
        return row;
    }
    // Tested before the casts below, which would take an archive entry for a folder.
    if (hit.item->type() == IViewItem::EntryType) {
        // Inside an archive: the path runs through the archive file; a folder entry is a folder.
        const auto* entry = static_cast<const IArchiveEntryItem*>(hit.item);
        row.path = engine.itemPath(hit.disk, hit.item);
        row.name = entry->name();
        // Links and entries of kind Other are written as "file" too.
        row.kind = entry->kind() == IArchiveEntryItem::Kind::Folder ? QStringLiteral("folder")
                                                                    : QStringLiteral("file");
        row.size = entry->size();
        row.modified = entry->dateModify();
        row.note = entry->note();
        return row;
    }
    // What is neither an archive entry nor a file is taken for a folder. The casts check nothing
    // at run time, so type() has to agree with the real class of the item.
    const bool isFile = hit.item->type() == IViewItem::FileType;
    const IPersistItem* persist = isFile
                                      ? static_cast<const IPersistItem*>(static_cast<IFileItem*>(hit.item))
                                      : static_cast<const IPersistItem*>(static_cast<IFolderItem*>(hit.item));
    row.path = engine.itemPath(hit.disk, hit.item);
    row.name = hit.item->name();
    row.kind = isFile ? QStringLiteral("file") : QStringLiteral("folder");
    row.size = persist->size();
    row.modified = persist->dateModify();
    row.note = hit.item->note();
    return row;
}

bool CsvExport::writeHits(IEngine& engine, const QList<CsvHit>& hits, QIODevice* out,
                          const std::atomic_bool* cancel, const Progress& progress)
{
    BlockWriter writer(out, cancel, progress, hits.size());
    // Each hit is resolved only when its turn comes, so the disks and items must stay alive until
    // the last row.
    for (const CsvHit& hit : hits) {
        if (!writer.add(hitRow(engine, hit)))
            return false;
    }
    return writer.finish();
}

bool CsvExport::writeDisk(const vdBase::Base& base, const CsvDiskPart& part, QIODevice* out,
                          const std::atomic_bool* cancel, const Progress& progress)
{
    const QString contentPath = base.contentPath(&part.disk);
    // Only a regular file is opened (the check looks before it opens), and only one that has what
    // the rows are read from: the readers below stay quiet about a file they cannot read, which
    // would pass for an empty disk.
    if (vdBase::checkContentFile(contentPath, false).problem != vdBase::ContentProblem::None)
        return false;
    QList<vdBase::vdFolderData*> folders;
    QList<vdBase::vdFileData*> files;
    // The lists hold plain pointers that are freed here, and the guard does so on each of the
    // returns below.
    const auto release = qScopeGuard([&] {
        qDeleteAll(folders);
        qDeleteAll(files);
    });
    base.loadAll(&part.disk, &folders, &files);
    std::vector<vdBase::vdMediaData> media;
    // Only Unreadable stops the export. Any other outcome goes on, and a file without a media row
    // gets blank details.
    if (part.details && base.loadMedia(&part.disk, &media) == vdBase::Base::MediaTables::Unreadable)
        return false;
    const QStringList noDetails = part.details ? detailFields(nullptr) : QStringList();
    // The rows are in file id order.
    auto detailsOf = [&media](int fileId) -> const vdBase::vdMediaData* {
        const auto at = std::lower_bound(media.begin(), media.end(), fileId,
                                         [](const vdBase::vdMediaData& r, int id) { return r.fileId < id; });
        return at != media.end() && at->fileId == fileId ? &*at : nullptr;
    };

    QHash<int, qsizetype> folderIndex;
    QHash<int, QList<qsizetype>> subFolders; // parent id -> positions in `folders`
    QHash<int, QList<qsizetype>> subFiles;   // parent id -> positions in `files`
    for (qsizetype i = 0; i < folders.size(); ++i) {
        folderIndex.insert(folders[i]->id, i);
        subFolders[folders[i]->parentId].append(i);
    }
    for (qsizetype i = 0; i < files.size(); ++i)
        subFiles[files[i]->parentId].append(i);

    // The path of the starting folder, walked upwards. A damaged file may link folders in a ring;
    // no walk takes more steps than there are folders.
    QString startPrefix;
    // Folder 5 named b inside top folder 2 named a gives "a/b/". A start of -1 gives the empty
    // prefix, and an id that is not found ends the walk with what has been gathered.
    for (int id = part.folderId, steps = 0; id != -1 && steps <= folders.size(); ++steps) {
        const auto at = folderIndex.constFind(id);
        if (at == folderIndex.constEnd())
            break;
        startPrefix.prepend(folders[*at]->name + QLatin1Char('/'));
        id = folders[*at]->parentId;
    }

    BlockWriter writer(out, cancel, progress, folders.size() + files.size());
    std::vector<bool> entered(size_t(folders.size()), false);
    const auto start = folderIndex.constFind(part.folderId);
    // The start counts as entered, so a ring leading back to it writes its row but does not walk
    // it again.
    if (start != folderIndex.constEnd())
        entered[size_t(*start)] = true;

    // The walk keeps its own stack, so deeply nested folders do not use up the call stack. next is
    // the position of the sub-folder to take when the walk comes back to this frame.
    struct Frame
    {
        int folderId;
        QString prefix;
        qsizetype next = 0;
    };
    std::vector<Frame> stack;
    stack.push_back({part.folderId, startPrefix});
    // With folder A holding folder B and file x, the rows are A, A/B, what B holds, then A/x. When
    // not recursive, only the direct sub-folders and files of the start are written.
    while (!stack.empty()) {
        // Copied out, because the frame is popped before its files are looked up by this id.
        const int folderId = stack.back().folderId;
        const QList<qsizetype> children = subFolders.value(folderId);
        if (stack.back().next < children.size()) {
            // next moves on before a child is pushed, so that the walk later goes on with the
            // following sub-folder instead of repeating this one.
            const qsizetype index = children[stack.back().next++];
            const vdBase::vdFolderData* folder = folders[index];
            const QString path = stack.back().prefix + folder->name;
            CsvRow row = rowOf(part.diskName, path, *folder, *folder, "folder");
            row.details = noDetails;
            if (!writer.add(row))
                return false;
            // Each folder is entered once, so a ring in a damaged file ends.
            if (part.recursive && !entered[size_t(index)]) {
                entered[size_t(index)] = true;
                stack.push_back({folder->id, path + QLatin1Char('/')});
            }
            continue;
        }
        // The folder's files follow its sub-folders, as on the disk page.
        const QString prefix = stack.back().prefix;
        stack.pop_back();
        for (const qsizetype index : subFiles.value(folderId)) {
            const vdBase::vdFileData* file = files[index];
            CsvRow row = rowOf(part.diskName, prefix + file->name, *file, *file, "file");
            if (part.details)
                row.details = detailFields(detailsOf(file->id));
            if (!writer.add(row))
                return false;
        }
    }
    return writer.finish();
}

} // namespace vdEngine
