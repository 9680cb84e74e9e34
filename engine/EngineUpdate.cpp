// Updating a stored disk from a new scan of its medium or folder: the comparison by path and the
// replacement of the disk's content.
#include "engine/DiskSaver.h"
#include "engine/DiskUpdate.h"
#include "engine/Engine.h"
#include "engine/EngineLists.h"
#include "engine/EngineLog.h"
#include "engine/StreamingDiskSaver.h"

#include <mutex>

namespace vdEngine {

using namespace engineLists;

namespace {

template <class Item>
void moveAll(std::vector<std::unique_ptr<Item>>& list, std::vector<std::unique_ptr<Item>>* keep)
{
    for (std::unique_ptr<Item>& item : list) {
        if (item)
            keep->push_back(std::move(item));
    }
}

// The fields of a disk's row that an update sets.
void takeUpdatedFields(vdBase::vdDiskData* row, const vdBase::vdDiskData& fresh)
{
    row->note = fresh.note;
    row->size = fresh.size;
    row->dateModify = fresh.dateModify;
    row->sourceType = fresh.sourceType;
    row->sourcePath = fresh.sourcePath;
    row->label = fresh.label;
    row->serial = fresh.serial;
    row->rootFoldersCount = fresh.rootFoldersCount;
    row->rootFilesCount = fresh.rootFilesCount;
    row->foldersCount = fresh.foldersCount;
    row->filesCount = fresh.filesCount;
}

} // namespace

DiskDifferences Engine::compareScan(IDiskItem* disk, IDiskSaver* saver)
{
    return scanComparison(disk, saver)();
}

void Engine::prepareComparison(IDiskItem* disk, IDiskSaver* saver)
{
    auto* streamed = dynamic_cast<StreamingDiskSaver*>(saver);
    if (!streamed || !isLive(disk))
        return;
    const vdBase::vdDiskData record = contentRecord(diskOf(disk));
    streamed->readStoredAhead(m_base.contentPath(&record));
}

std::function<DiskDifferences()> Engine::streamedComparison(IDiskItem* disk, StreamingDiskSaver* streamed,
                                                            bool verify)
{
    if (!isLive(disk))
        return [] { return DiskDifferences(); };
    // What is known of the file already; whether every row can be read, the comparison finds
    // out as it reads them (a full check would read the file once more).
    const bool knownSound = contentHealth(disk).problem == vdBase::ContentProblem::None;
    const vdBase::vdDiskData record = contentRecord(diskOf(disk));
    const QString storedPath = m_base.contentPath(&record);
    // Both sides are read from their files, row by row.
    return [storedPath, streamed, knownSound, verify] {
        streamed->finish();
        streamed->movedNotes() = MovedNotes();
        bool storedReadable = true;
        bool scanReadable = true;
        // Read while the scan ran when the caller asked for it, else now.
        std::shared_ptr<StoredSide> stored = streamed->takeStoredSide();
        if (!stored)
            stored = readStoredSide(storedPath);
        DiskDifferences differences =
            compareWithScanFile(stored, streamed->filePath(), &streamed->movedNotes(), &storedReadable,
                                &scanReadable, verify ? storedPath : QString());
        differences.scannedLabel = streamed->label();
        differences.scannedSerial = streamed->serial();
        differences.storedReadable = knownSound && storedReadable && scanReadable;
        return differences;
    };
}

std::function<DiskDifferences()> Engine::scanVerification(IDiskItem* disk, IDiskSaver* saver)
{
    auto* streamed = dynamic_cast<StreamingDiskSaver*>(saver);
    if (!streamed || !isLive(disk))
        return [] {
            DiskDifferences none;
            none.storedReadable = false;
            return none;
        };
    return streamedComparison(disk, streamed, true);
}

std::function<DiskDifferences()> Engine::scanComparison(IDiskItem* disk, IDiskSaver* saver)
{
    if (auto* streamed = dynamic_cast<StreamingDiskSaver*>(saver))
        return streamedComparison(disk, streamed, false);
    auto* scan = dynamic_cast<DiskSaver*>(saver);
    if (!isLive(disk) || !scan)
        return [] { return DiskDifferences(); };
    const bool readable = checkContentHealth(disk).problem == vdBase::ContentProblem::None;
    const vdBase::vdDiskData record = contentRecord(diskOf(disk));
    const vdBase::Base* base = &m_base;
    // Only the record's name and the base: nothing the GUI thread may change meanwhile.
    return [base, record, scan, readable] {
        QList<vdBase::vdFolderData*> folders;
        QList<vdBase::vdFileData*> files;
        base->loadAll(&record, &folders, &files);
        DiskDifferences differences = compareWithScan(folders, files, scan);
        differences.storedReadable = readable;
        qDeleteAll(folders);
        qDeleteAll(files);
        return differences;
    };
}

bool Engine::updateDisk(IDiskItem* disk, IDiskSaver** saver, const QString& note, const QString& sourcePath)
{
    if (!saver || !*saver)
        return false;
    if (!isLive(disk) || (!dynamic_cast<DiskSaver*>(*saver) && !dynamic_cast<StreamingDiskSaver*>(*saver)) ||
        indexIn(diskListOf(diskOf(disk)->parent), diskOf(disk)) < 0) {
        delete *saver; // only a stored disk can be updated
        *saver = nullptr;
        return false;
    }
    DiskItem* item = diskOf(disk);
    std::vector<EntryNote> entryNotes = entryNotesOf(item);
    if (auto* streamed = dynamic_cast<StreamingDiskSaver*>(*saver)) {
        const bool updated = updateFromStreamedScan(item, saver, streamed, note, sourcePath);
        if (updated)
            restoreEntryNotes(item, entryNotes);
        return updated;
    }
    // The new content is made ready beside the disk: until the catalogue has taken it, the disk,
    // its items and every view keep the old one.
    auto scratch = std::make_unique<DiskItem>(item->data());
    {
        std::lock_guard<std::mutex> locker(m_lock);
        scratch->vdDiskData::name = item->fileName;
    }
    applyScan(scratch.get(), saver);
    scratch->vdDiskData::note = note;
    scratch->vdDiskData::sourcePath = sourcePath;
    // The row keeps whole seconds; the update mark reads the date back from it.
    const QDateTime now = QDateTime::currentDateTime();
    scratch->vdDiskData::dateModify = now.addMSecs(-now.time().msec());

    std::unique_ptr<vdBase::DiskContentWriter> content = m_base.createContentWriter();
    if (!fillContent(scratch.get(), content.get()) ||
        !m_base.replaceDiskContent(&scratch->data(), content.get())) {
        qCWarning(lcEngine) << "the catalogue refused the new content of" << item->fileName;
        return false;
    }

    Retired forgotten;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        moveAll(item->folders, &forgotten.folders);
        moveAll(item->files, &forgotten.files);
        item->folders = std::move(scratch->folders);
        item->files = std::move(scratch->files);
        item->folderTree.reset();
        takeUpdatedFields(&item->data(), scratch->data());
        forgotten.archives = std::move(item->archiveItems);
        item->markNewContent(true);
    }
    // Texts read from the old file must not answer a search of the new one.
    m_searchIndex.forget(item);
    if (!forgotten.folders.empty() || !forgotten.files.empty() || forgotten.archives)
        retire(std::move(forgotten));
    restoreEntryNotes(item, entryNotes);
    return true;
}

bool Engine::updateFromStreamedScan(DiskItem* item, IDiskSaver** saver, StreamingDiskSaver* scan,
                                    const QString& note, const QString& sourcePath)
{
    scan->finish();
    vdBase::vdDiskData fresh = item->data();
    {
        std::lock_guard<std::mutex> locker(m_lock);
        fresh.name = item->fileName;
    }
    fresh.note = note;
    fresh.sourcePath = sourcePath;
    fresh.sourceType = scan->driveType();
    fresh.label = scan->label();
    fresh.serial = scan->serial();
    fresh.size = scan->totalSize();
    fresh.rootFoldersCount = scan->rootFolders();
    fresh.rootFilesCount = scan->rootFiles();
    fresh.foldersCount = scan->folderTotal();
    fresh.filesCount = scan->fileTotal();
    // The row keeps whole seconds; the update mark reads the date back from it.
    const QDateTime now = QDateTime::currentDateTime();
    fresh.dateModify = now.addMSecs(-now.time().msec());
    std::unique_ptr<vdBase::ScanContentFile> file = scan->takeFile();
    const MovedNotes notes = scan->movedNotes();
    delete *saver;
    *saver = nullptr;
    if (!file || !file->writeNotes(notes.folders, notes.files) ||
        !m_base.replaceDiskContent(&fresh, file.get())) {
        qCWarning(lcEngine) << "the catalogue refused the new content of" << fresh.name;
        return false;
    }
    file->release();

    Retired forgotten;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        moveAll(item->folders, &forgotten.folders);
        moveAll(item->files, &forgotten.files);
        item->folders.clear();
        item->files.clear();
        item->folderTree.reset();
        takeUpdatedFields(&item->data(), fresh);
        forgotten.archives = std::move(item->archiveItems);
        // Read from the new file on the next look, like any stored disk.
        item->markNewContent(false);
    }
    m_searchIndex.forget(item);
    if (!forgotten.folders.empty() || !forgotten.files.empty() || forgotten.archives)
        retire(std::move(forgotten));
    return true;
}

std::vector<Engine::EntryNote> Engine::entryNotesOf(DiskItem* disk)
{
    std::vector<EntryNote> notes;
    bool loaded = false;
    vdBase::vdDiskData record;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        loaded = disk->archiveItems != nullptr;
        record = contentRecord(disk);
    }
    // Entries not read yet are read only when one has a note: one pass of SQLite over the table.
    if (!loaded && !m_base.anyArchiveNote(&record))
        return notes;
    const std::shared_ptr<ArchiveItems> items = archiveItemsOf(disk);
    std::vector<std::pair<int, int>> noted; // file id, entry id
    {
        std::lock_guard<std::mutex> locker(m_lock);
        for (const ArchiveEntryItem* entry : items->placed()) {
            if (!entry->vdArchiveEntryData::note.isEmpty())
                noted.push_back({entry->vdArchiveEntryData::fileId, entry->vdArchiveEntryData::id});
        }
    }
    for (const auto& [fileId, entryId] : noted) {
        QString note;
        {
            std::lock_guard<std::mutex> locker(m_lock);
            note = items->entry(entryId)->vdArchiveEntryData::note;
        }
        notes.push_back({entryPath(disk, fileId, entryId), note});
    }
    return notes;
}

void Engine::restoreEntryNotes(DiskItem* disk, const std::vector<EntryNote>& notes)
{
    if (notes.empty())
        return;
    QHash<QString, QString> byPath;
    for (const EntryNote& note : notes)
        byPath.insert(note.path, note.note);
    // The new content's entries, read from its file: a note goes to the entry at its old path.
    const std::shared_ptr<ArchiveItems> items = archiveItemsOf(disk);
    const vdBase::vdDiskData record = contentRecord(disk);
    for (ArchiveEntryItem* entry : items->placed()) {
        const auto found =
            byPath.find(entryPath(disk, entry->vdArchiveEntryData::fileId, entry->vdArchiveEntryData::id));
        if (found == byPath.end())
            continue;
        vdBase::vdArchiveEntryData row;
        {
            std::lock_guard<std::mutex> locker(m_lock);
            entry->vdArchiveEntryData::note = found.value();
            row = *entry;
        }
        if (m_base.saveArchiveEntryNote(&record, &row))
            byPath.erase(found);
    }
    if (byPath.isEmpty())
        return;
    // Entries gone (or a note that could not be written): kept in the disk's note, as the notes of
    // removed files are, never dropped.
    QStringList lines;
    for (const EntryNote& note : notes) {
        if (byPath.contains(note.path))
            lines << note.path + QStringLiteral(": ") + note.note;
    }
    QString& diskNote = disk->vdDiskData::note;
    if (!diskNote.isEmpty())
        diskNote += QLatin1Char('\n');
    diskNote += lines.join(QLatin1Char('\n'));
    if (!m_base.saveNoteOfDisk(&disk->data()))
        qCWarning(lcEngine) << "the notes of archive entries no longer there could not be kept in the note of"
                            << disk->fileName;
    m_searchIndex.forget(disk);
}

} // namespace vdEngine
