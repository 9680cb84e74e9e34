#pragma once

#include "engine/ArchiveItems.h"
#include "engine/DiskMediaRows.h"
#include "engine/FileItem.h"
#include "engine/FolderItem.h"
#include "engine/FolderTree.h"
#include "engine/IDiskItem.h"
#include "engine/ShownRows.h"
#include "storage/ContentCheck.h"
#include "storage/Records.h"
#include "storage/ScanContentFile.h"

#include <memory>
#include <vector>

namespace vdEngine {

class GroupItem;

// A disk record as an item, with the folder and file items of the disk read so far.
//
// Threads: the GUI thread owns the record fields and `parent`. The folder and file lists, the
// items in them, `fileName`, `removed` and the content check's fields are shared with the search and compare
// threads and are read or changed only under the engine's lock (see Engine).
class DiskItem : public IDiskItem, public vdBase::vdDiskData
{
public:
    DiskItem() = default;
    explicit DiskItem(const vdBase::vdDiskData& record) : vdDiskData(record), fileName(record.name) {}

    vdBase::vdDiskData& data() { return *this; }
    const vdBase::vdDiskData& data() const { return *this; }

    const QString& name() const override { return vdDiskData::name; }
    const QString& note() const override { return vdDiskData::note; }
    int type() const override { return DiskType; }
    int id() const override { return vdDiskData::id; }
    void setName(const QString& name) override { vdDiskData::name = name; }
    void setNote(const QString& note) override { vdDiskData::note = note; }

    void setSize(qint64 size) override { vdDiskData::size = size; }
    qint64 size() const override { return vdDiskData::size; }
    QString sizeText() const override;
    void setDateCreation(const QDateTime& date) override;
    QDateTime dateCreation() const override { return vdDiskData::dateCreation; }
    void setDateModify(const QDateTime& date) override;
    QDateTime dateModify() const override { return vdDiskData::dateModify; }

    int sourceType() const override { return vdDiskData::sourceType; }
    const QString& sourcePath() const override { return vdDiskData::sourcePath; }
    const QString& label() const override { return vdDiskData::label; }
    const QString& serial() const override { return vdDiskData::serial; }
    int foldersCount() const override { return vdDiskData::foldersCount; }
    int filesCount() const override { return vdDiskData::filesCount; }
    void setSourcePath(const QString& path) override { vdDiskData::sourcePath = path; }
    bool isLoaded() const override { return fullyLoaded; }

    // Creates the folder and file lists unless they exist: foldersCount and filesCount empty
    // entries, but never more than the content file has rows (ids are positions, so an id at or
    // beyond the rows can only come from a damaged file and is dropped).
    void makeLists(int folderRows, int fileRows);
    // Takes what a look at the content file found, unless the lists are made already: the lists,
    // sized by the file's rows, the file's problem, and which rows the views may reach.
    void takeCheck(const vdBase::ContentCheck& check);
    // The folder item of this id, created on first use; null for an id outside the list or one
    // of a row the views cannot reach (see ShownRows).
    FolderItem* folderSlot(int id);
    FileItem* fileSlot(int id);
    FolderItem* folderIfLoaded(int id) const;
    // An id inside the folder list whose row the views may reach (loaded or not).
    bool mayShowFolder(int id) const;
    // The row read is the one the views may show under its id (see ShownRows).
    bool isShownRow(const vdBase::vdFolderData& row) const;
    bool isShownRow(const vdBase::vdFileData& row) const;
    FileItem* fileIfLoaded(int id) const;
    // The content was just replaced: by items in memory (a scan applied whole), every one of them
    // there and sound, or by a file to be read like any stored disk's. Under the engine's lock.
    void markNewContent(bool inMemory);

    GroupItem* parent = nullptr;
    // Indexed by id; null entries for items not yet read.
    std::vector<std::unique_ptr<FolderItem>> folders;
    std::vector<std::unique_ptr<FileItem>> files;
    bool listsMade = false;
    bool fullyLoaded = false;
    bool rootLoaded = false;
    // The names and parents of all folders, read for the first path asked of the disk; null until
    // then and after the folders are replaced.
    std::shared_ptr<const FolderTree> folderTree;
    // The name the content file has on disk. Equal to the record's name except while a view has
    // set a new name that the engine has not yet applied; the worker threads read this one.
    QString fileName;
    // What is known of the content file: Missing from a look at the file system when the disk was
    // listed, the rest from takeCheck (contentChecked), with the rows dropped as inconsistent.
    vdBase::ContentProblem contentProblem = vdBase::ContentProblem::None;
    QString contentDetail;
    bool contentChecked = false;
    // Empty until checked and for a scan just applied: every id may be shown.
    ShownRows shown;
    // The name under which a disk writer has staged the content of this new disk; empty when
    // nothing is staged. Set by the writer's run (which owns the disk while it goes), then read
    // and cleared by the GUI thread (addDisk, or the writer's deletion).
    QString stagedName;
    // The content file a scan wrote as it ran, until the disk is added (the file then is its
    // content file) or dropped (the file goes with it). A disk with one has no items in memory.
    // Read by the disk writer's run, which owns the disk while it goes, and by the GUI thread.
    std::unique_ptr<vdBase::ScanContentFile> scan;
    // The checksum rows of a scan applied whole (the in-memory saver's) until its content file is
    // written; null when it took none, and for every disk read from its file.
    std::unique_ptr<std::vector<vdBase::vdChecksumData>> checksums;
    // What a scan found inside the disk's archives, until it is stored; null when it did not look.
    std::unique_ptr<vdBase::ArchiveContent> archives;
    // The media details a scan read, until they are stored; null when it read none.
    std::unique_ptr<vdBase::MediaContent> media;
    // The archive entries as items, read for the first look into an archive; null until then and
    // after the content is replaced.
    std::shared_ptr<ArchiveItems> archiveItems;
    // The media details of every file, read for the first view that shows them; null until then
    // and after the content is replaced. Under the engine's lock.
    std::shared_ptr<const DiskMediaRows> mediaRows;
    // Counts content replacements, so that rows read from the file before one are not kept.
    quint64 contentEpoch = 0;
    // Deleted from the catalogue; the item stays allocated while a run that may reach it holds it
    // (see Engine), and its workers read this mark to skip it.
    bool removed = false;
};

} // namespace vdEngine
