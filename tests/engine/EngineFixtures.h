#pragma once

// Helpers shared by the engine tests: a catalogue in a temporary folder, and disks built from a
// small tree description through the same saver protocol the folder scanner uses.

#include "engine/Engine.h"
#include "engine/IDiskSaver.h"
#include "storage/Base.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace fixtures {

// Moves the modification time of every content file written in the last minute about an hour
// back, as if it had been written a while ago: the index file keeps only parts of files whose time
// can no longer stand still through a change. Each call moves by a millisecond less than the one
// before, so a file changed within its clock tick between two calls still gets a new time.
inline void settleContentFiles(const QString& folder)
{
    static long calls = 0;
    ++calls;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString& name : QDir(folder).entryList({"*.db"}, QDir::Files)) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        struct stat info;
        if (::stat(path.constData(), &info) != 0 || now.toSecsSinceEpoch() - info.st_mtim.tv_sec > 60)
            continue;
        struct timespec times[2] = {info.st_atim, info.st_mtim};
        times[1].tv_sec -= 3600;
        times[1].tv_nsec += calls * 1000000;
        times[1].tv_sec += times[1].tv_nsec / 1000000000;
        times[1].tv_nsec %= 1000000000;
        QVERIFY(::utimensat(AT_FDCWD, path.constData(), times, 0) == 0);
    }
}

struct Node
{
    QString name;
    bool isFolder = false;
    qint64 size = 0;
    QDateTime modified;
    QList<Node> children;
    QStringList details; // version strings of a file, in order
    QString note;
};

inline Node folder(const QString& name, const QList<Node>& children = {})
{
    Node n;
    n.name = name;
    n.isFolder = true;
    n.children = children;
    return n;
}

inline Node file(const QString& name, qint64 size = 1, const QDateTime& modified = QDateTime())
{
    Node n;
    n.name = name;
    n.size = size;
    n.modified = modified;
    return n;
}

inline Node fileWithDetails(const QString& name, const QStringList& details, const QString& note = QString())
{
    Node n = file(name, 10);
    n.details = details;
    n.note = note;
    return n;
}

inline Node withNote(Node n, const QString& note)
{
    n.note = note;
    return n;
}

// Feeds a tree to a saver breadth first, as the folder scanner does.
inline void feed(vdEngine::IDiskSaver* saver, const QList<Node>& root)
{
    QList<QPair<int, const Node*>> queue; // folder id and its node
    auto create = [&](const QList<Node>& entries) {
        for (const Node& entry : entries) {
            if (entry.isFolder) {
                vdEngine::IFolderItem* item = saver->newFolder();
                item->setName(entry.name);
                item->setNote(entry.note);
                queue.append({item->id(), &entry});
            } else {
                vdEngine::IFileItem* item = saver->newFile();
                item->setName(entry.name);
                item->setNote(entry.note);
                item->setSize(entry.size);
                item->setDateModify(entry.modified);
                for (int i = 0; i < entry.details.size(); ++i)
                    saver->addDetail({item->id(), i, (qint64(6) << 32) | 0x409, entry.details.at(i)});
            }
        }
    };
    saver->setCurrentFolder(-1);
    create(root);
    for (int i = 0; i < queue.size(); ++i) {
        saver->setCurrentFolder(queue.at(i).first);
        create(queue.at(i).second->children);
    }
}

// The files of a tree, at every depth.
inline int fileCount(const QList<Node>& root)
{
    int count = 0;
    for (const Node& node : root)
        count += node.isFolder ? fileCount(node.children) : 1;
    return count;
}

// A made-up checksum for a file, different for every `file` and `seed`.
inline QByteArray madeUpChecksum(int file, int seed = 0)
{
    QByteArray bytes(16, '\0');
    for (int i = 0; i < 16; ++i)
        bytes[i] = char((file * 37 + seed * 101 + i * 13) & 0xff);
    return bytes;
}

// Checksum rows for the files 0 .. files - 1, as a scan that read them all gives them.
inline std::vector<vdBase::vdChecksumData> checksumRows(int files, int seed = 0)
{
    std::vector<vdBase::vdChecksumData> rows;
    for (int i = 0; i < files; ++i)
        rows.push_back({i, madeUpChecksum(i, seed), QString()});
    return rows;
}

// Scans `root` into a new disk and adds it under `group` (the root when null); the disk, or null
// when the engine refused it.
// `streamed`: through the saver that writes the content file while the scan runs. `checksums`:
// the scan read every file, giving checksumRows().
inline vdEngine::IDiskItem* addDisk(vdEngine::IEngine& engine, vdEngine::IGroupItem* group,
                                    const QString& name, const QList<Node>& root,
                                    const QString& note = QString(), bool streamed = false,
                                    bool checksums = false)
{
    vdEngine::IDiskItem* disk = engine.createDisk();
    vdEngine::IDiskSaver* saver = streamed ? engine.createStreamingSaver() : engine.createDiskSaver();
    feed(saver, root);
    if (checksums)
        saver->setChecksums(checksumRows(fileCount(root)));
    disk->setName(name);
    disk->setNote(note);
    engine.applyScan(disk, &saver);
    return engine.addDisk(group, disk) >= 0 ? disk : nullptr;
}

// One entry of what a scan found inside a disk's archives (kind 0 file, 1 folder, 2 link, 3 other).
inline vdBase::vdArchiveEntryData archiveEntry(int id, int fileId, int parentId, const QString& name,
                                               int kind = 0, qint64 size = 0,
                                               const QDateTime& modified = QDateTime(),
                                               const QString& note = QString())
{
    vdBase::vdArchiveEntryData entry;
    entry.id = id;
    entry.fileId = fileId;
    entry.parentId = parentId;
    entry.name = name;
    entry.kind = kind;
    entry.size = size;
    entry.dateModify = modified;
    entry.note = note;
    return entry;
}

// Scans `root` into a new disk whose scan looked inside its archives and found `archives`, written
// as the scan runs; the disk, or null when the engine refused it.
inline vdEngine::IDiskItem* addArchiveDisk(vdEngine::IEngine& engine, vdEngine::IGroupItem* group,
                                           const QString& name, const QList<Node>& root,
                                           const vdBase::ArchiveContent& archives)
{
    vdEngine::IDiskItem* disk = engine.createDisk();
    vdEngine::IDiskSaver* saver = engine.createStreamingSaver();
    feed(saver, root);
    saver->setArchives(archives);
    disk->setName(name);
    engine.applyScan(disk, &saver);
    return engine.addDisk(group, disk) >= 0 ? disk : nullptr;
}

inline vdEngine::IGroupItem* addGroup(vdEngine::IEngine& engine, vdEngine::IGroupItem* parent,
                                      const QString& name)
{
    vdEngine::IGroupItem* group = engine.createGroup();
    group->setName(name);
    return engine.addGroup(parent, group) >= 0 ? group : nullptr;
}

// A catalogue in its own temporary folder; reopen() starts a fresh engine on the same files, as a
// new start of the program would.
class Catalogue
{
public:
    Catalogue() { reopen(); }

    void reopen()
    {
        engine.reset();
        base.reset();
        base = std::make_unique<vdBase::Base>(dir.path() + QLatin1Char('/'));
        engine = std::make_unique<vdEngine::Engine>(*base);
    }

    QString contentPath(const QString& diskName) const
    {
        return dir.path() + QLatin1Char('/') + diskName + ".db";
    }

    // A disk at the top level by its name; null when there is none.
    vdEngine::IDiskItem* diskNamed(const QString& name)
    {
        std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> it(engine->rootDiskIterator());
        for (it->first(); it->isValid(); it->next()) {
            if (it->current()->name() == name)
                return it->current();
        }
        return nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<vdBase::Base> base;
    std::unique_ptr<vdEngine::Engine> engine;
};

// Scans `tree` into a new disk through either saver, as the dialogs and the command line do (the
// in-memory saver's disk written by the disk writer), with `extra` given the saver before the scan
// ends (its checksums, archives or media), and adds it at the top level; null when it cannot be
// written or added.
inline vdEngine::IDiskItem* addScannedDisk(Catalogue& c, const QString& name, bool streamed,
                                           const QList<Node>& tree,
                                           const std::function<void(vdEngine::IDiskSaver*)>& extra = {})
{
    vdEngine::IDiskItem* disk = c.engine->createDisk();
    vdEngine::IDiskSaver* saver = streamed ? c.engine->createStreamingSaver() : c.engine->createDiskSaver();
    feed(saver, tree);
    if (extra)
        extra(saver);
    disk->setName(name);
    c.engine->applyScan(disk, &saver);
    if (!streamed) {
        std::unique_ptr<vdEngine::IDiskWriter> writer(c.engine->createDiskWriter(disk));
        writer->start();
        writer->wait();
        if (!writer->isWritten())
            return nullptr;
    }
    return c.engine->addRootDisk(disk) >= 0 ? disk : nullptr;
}

template <class T> QStringList namesOf(vdEngine::Iterator<T>* iterator)
{
    QStringList names;
    for (iterator->first(); iterator->isValid(); iterator->next())
        names << iterator->current()->name();
    delete iterator;
    return names;
}

} // namespace fixtures
