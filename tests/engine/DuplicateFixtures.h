#pragma once

// Disks for the duplicate tests, described file by file: a path, a size, a date and which content
// a checksum says the file holds.

#include "tests/engine/EngineFixtures.h"

#include <algorithm>

namespace duplicateFixtures {

using namespace fixtures;

inline const QDateTime when(QDate(2021, 5, 1), QTime(10, 0, 0));

// One file of a disk: "dir/sub/name" puts it in folders; content < 0 is a file without checksum.
struct SampleFile
{
    QString path;
    qint64 size = 10;
    int content = -1;
    int secondsLater = 0;
};

struct SampleDisk
{
    QString name;
    QString group; // "" the root, "G" or "G/S"
    QList<SampleFile> files;
    bool checksums = false; // the scan read the files: those with content >= 0 get theirs
};

inline QByteArray contentSum(int content)
{
    return madeUpChecksum(content, 7);
}

// Builds the disk's tree and the checksum rows in the order feed() numbers the files.
inline void addSampleDisk(vdEngine::IEngine& engine, vdEngine::IGroupItem* group, const SampleDisk& sample)
{
    QList<Node> root;
    QList<int> contents; // by the file's position in the order below
    for (const SampleFile& f : sample.files) {
        QStringList parts = f.path.split(QLatin1Char('/'));
        const QString name = parts.takeLast();
        QList<Node>* level = &root;
        for (const QString& part : parts) {
            auto found = std::find_if(level->begin(), level->end(),
                                      [&](const Node& n) { return n.isFolder && n.name == part; });
            if (found == level->end()) {
                level->append(folder(part));
                found = level->end() - 1;
            }
            level = &found->children;
        }
        Node n = file(name, f.size, when.addSecs(f.secondsLater));
        n.note = QString::number(f.content); // carries the content to the numbering below
        level->append(n);
    }
    // Breadth first, a level's files in order, as feed() numbers them.
    std::vector<vdBase::vdChecksumData> rows;
    QList<const QList<Node>*> queue{&root};
    int id = 0;
    for (int i = 0; i < queue.size(); ++i) {
        for (const Node& n : *queue.at(i)) {
            if (n.isFolder) {
                queue.append(&n.children);
                continue;
            }
            const int content = n.note.toInt();
            if (content >= 0)
                rows.push_back({id, contentSum(content), QString()});
            else
                rows.push_back({id, QByteArray(), QStringLiteral("Input/output error")});
            ++id;
        }
    }
    vdEngine::IDiskItem* disk = engine.createDisk();
    vdEngine::IDiskSaver* saver = engine.createDiskSaver();
    feed(saver, root);
    if (sample.checksums)
        saver->setChecksums(rows);
    disk->setName(sample.name);
    engine.applyScan(disk, &saver);
    QVERIFY(engine.addDisk(group, disk) >= 0);
}

inline vdEngine::IGroupItem* groupAt(vdEngine::IEngine& engine, const QString& path)
{
    vdEngine::IGroupItem* group = nullptr;
    if (path.isEmpty())
        return nullptr;
    for (const QString& name : path.split(QLatin1Char('/'))) {
        vdEngine::IGroupItem* found = nullptr;
        std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> it(group ? engine.groupIterator(group)
                                                                           : engine.rootGroupIterator());
        for (it->first(); it->isValid(); it->next()) {
            if (it->current()->name() == name)
                found = it->current();
        }
        group = found ? found : addGroup(engine, group, name);
    }
    return group;
}

} // namespace duplicateFixtures
