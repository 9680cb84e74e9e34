/*
 * Takes the saver's place in a scan: it creates and owns the folders and files and hands out raw
 * pointers for the scanner to fill in. An item's id is its position in its vector, and its parent
 * is the folder last named by setCurrentFolder(), so paths can be rebuilt from ids alone. Calls
 * that create items or set disk data add a line to the log; lookups, reserved() and the items' own
 * setters do not. Checksums, archives and media are kept whole, and each pointer stays null until
 * its setter is called.
 */
#pragma once

#include "engine/IDiskSaver.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

// A disk saver that keeps what it is given and writes every call into a log, so that tests can
// compare the exact sequence a scan produces.
class RecordingSaver : public vdEngine::IDiskSaver
{
public:
    // Folders and files share these accessors, so the derived classes add just type() and, for
    // folders, the two counts.
    template <class Interface> class Item : public Interface
    {
    public:
        int itemId = 0;
        int parent = -1;
        QString itemName;
        QString itemNote;
        qint64 itemSize = 0;
        QDateTime created;
        QDateTime modified;
        // Filled by the saver's addDetail(), not through the item itself.
        QList<vdBase::vdDetailData> details;

        const QString& name() const override { return itemName; }
        const QString& note() const override { return itemNote; }
        int id() const override { return itemId; }
        void setName(const QString& name) override { itemName = name; }
        void setNote(const QString& note) override { itemNote = note; }
        void setSize(qint64 size) override { itemSize = size; }
        qint64 size() const override { return itemSize; }
        // Plain digits without a unit: a size of 2048 gives "2048".
        QString sizeText() const override { return QString::number(itemSize); }
        void setDateCreation(const QDateTime& date) override { created = date; }
        QDateTime dateCreation() const override { return created; }
        void setDateModify(const QDateTime& date) override { modified = date; }
        QDateTime dateModify() const override { return modified; }
        void setParentId(int id) override { parent = id; }
    };
    class Folder : public Item<vdEngine::IFolderItem>
    {
    public:
        int type() const override { return FolderType; }
        // Both counts stay 0 whatever is added; children are found through their parent field.
        int foldersCount() const override { return 0; }
        int filesCount() const override { return 0; }
    };
    class File : public Item<vdEngine::IFileItem>
    {
    public:
        int type() const override { return FileType; }
    };

    QStringList log;
    // Held by pointer, so an item already handed out keeps its address when the vector grows.
    std::vector<std::unique_ptr<Folder>> folders;
    std::vector<std::unique_ptr<File>> files;
    // Parent for the next new item; at -1 the item has no parent folder.
    int current = -1;
    // What setChecksums() was given; null without the call.
    std::unique_ptr<std::vector<vdBase::vdChecksumData>> checksums;
    std::unique_ptr<vdBase::ArchiveContent> archives;
    std::unique_ptr<vdBase::MediaContent> media;

    int folderTotal() const override { return int(folders.size()); }
    // The index is stored unchecked. newFolder() does not change it, so a folder must be made
    // current before its contents are added.
    void setCurrentFolder(int index) override
    {
        current = index;
        log.append(QStringLiteral("setCurrentFolder(%1)").arg(index));
    }
    vdEngine::IFolderItem* newFolder() override
    {
        folders.push_back(std::make_unique<Folder>());
        // Taken after the push, hence the minus one: the first folder gets 0, the third 2.
        folders.back()->itemId = int(folders.size()) - 1;
        folders.back()->parent = current;
        log.append(QStringLiteral("newFolder #%1").arg(folders.back()->itemId));
        return folders.back().get();
    }
    vdEngine::IFolderItem* folderAt(int index) const override
    {
        // Gives null outside the range, -1 included; the saver keeps ownership of what it returns.
        return index >= 0 && index < int(folders.size()) ? folders[index].get() : nullptr;
    }
    vdEngine::IFileItem* newFile() override
    {
        files.push_back(std::make_unique<File>());
        files.back()->itemId = int(files.size()) - 1;
        files.back()->parent = current;
        log.append(QStringLiteral("newFile #%1").arg(files.back()->itemId));
        return files.back().get();
    }
    vdEngine::IFileItem* fileAt(int index) const override
    {
        return index >= 0 && index < int(files.size()) ? files[index].get() : nullptr;
    }
    void addDetail(const vdBase::vdDetailData& detail) override
    {
        // An id that newFile() has not given out makes at() throw, and then nothing is logged.
        files.at(detail.fileId)->details.append(detail);
        log.append(QStringLiteral("addDetail #%1").arg(detail.fileId));
    }
    void reserved(qint32, qint32, qint32) override {}
    void setDriveType(int type) override { log.append(QStringLiteral("setDriveType(%1)").arg(type)); }
    void setLabel(const QString& label) override { log.append(QStringLiteral("setLabel(%1)").arg(label)); }
    void setSerial(const QString& serial) override
    {
        log.append(QStringLiteral("setSerial(%1)").arg(serial));
    }
    void setChecksums(std::vector<vdBase::vdChecksumData> rows) override
    {
        // The count is read before the move below takes the rows away. A second call would replace
        // the first one's rows.
        log.append(QStringLiteral("setChecksums(%1)").arg(rows.size()));
        checksums = std::make_unique<std::vector<vdBase::vdChecksumData>>(std::move(rows));
    }
    void setArchives(vdBase::ArchiveContent content) override
    {
        // Counts the entries alone; the states are kept but do not show in the log.
        log.append(QStringLiteral("setArchives(%1)").arg(content.entries.size()));
        archives = std::make_unique<vdBase::ArchiveContent>(std::move(content));
    }
    void setMedia(vdBase::MediaContent content) override
    {
        log.append(QStringLiteral("setMedia(%1)").arg(content.details.size()));
        media = std::make_unique<vdBase::MediaContent>(std::move(content));
    }

    // The names of the folders, in id order.
    QStringList folderNames() const
    {
        QStringList names;
        for (const auto& folder : folders)
            names.append(folder->itemName);
        return names;
    }
    QStringList fileNames() const
    {
        QStringList names;
        for (const auto& file : files)
            names.append(file->itemName);
        return names;
    }
};
