#pragma once

// The benchmark catalogue: 100 disks of 1,000 folders and 10,000 files each (1.1 million rows),
// or as many disks as asked (1,000 for 11 million rows), made once through the engine in a folder
// that later runs reuse. A rare word sits in the names
// of a few files; every disk holds a copy of files "photo <n>.jpg" that the comparison looks for.

#include "engine/Engine.h"
#include "engine/IDiskSaver.h"
#include "storage/Base.h"
#include "storage/DateText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace bench {

constexpr int diskCount = 100;
constexpr int foldersPerDisk = 1000;
constexpr int filesPerDisk = 10000;
const QString rareWord = QStringLiteral("Quetzalcoatl");
const QDateTime modified(QDate(2020, 1, 1), QTime(8, 0, 0));

inline QString fileName(int disk, int file)
{
    if (file % 2000 == 17 && disk % 25 == 3)
        return QStringLiteral("notes about %1 %2.txt").arg(rareWord).arg(file);
    if (file % 10 == 0)
        return QStringLiteral("photo %1.jpg").arg(file / 10 + disk * 50);
    static const char* words[] = {"report", "invoice", "setup",  "readme",
                                  "music",  "video",   "letter", "draft"};
    return QStringLiteral("%1 %2-%3.dat").arg(words[(file * 7 + disk) % 8]).arg(disk).arg(file);
}

inline qint64 fileSize(int disk, int file)
{
    return file % 10 == 0 ? 1000 + (file / 10 + disk * 50) : 100 + file;
}

// The folder holding the catalogue of `disks` disks (in `folder` when given), made unless it is
// complete already; names.txt beside it lists every file name once a line, paths.txt every folder
// and file as "disk/folder/.../name" (the reference tools' copies of the same data).
inline QString catalogueFolder(int disks = diskCount, QString folder = QString())
{
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/verdalo-bench-catalogue") +
                 (disks == diskCount ? QString() : QStringLiteral("-%1").arg(disks)) + '/';
    if (QFile::exists(folder + "complete"))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::printf("making the catalogue in %s (once) ...\n", qPrintable(folder));
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    vdBase::Base base(folder);
    vdEngine::Engine engine(base);
    QFile names(folder + "names.txt");
    QFile pathList(folder + "paths.txt");
    if (!names.open(QIODevice::WriteOnly) || !pathList.open(QIODevice::WriteOnly))
        return QString();
    QTextStream out(&names);
    QTextStream paths(&pathList);
    for (int d = 0; d < disks; ++d) {
        vdEngine::IDiskItem* disk = engine.createDisk();
        disk->setName(QStringLiteral("disk %1").arg(d, 3, 10, QLatin1Char('0')));
        vdEngine::IDiskSaver* saver = engine.createDiskSaver();
        saver->setCurrentFolder(-1);
        QStringList folderPaths; // by folder id
        for (int f = 0; f < 10; ++f) {
            saver->newFolder()->setName(QStringLiteral("top %1").arg(f));
            folderPaths << disk->name() + QStringLiteral("/top %1").arg(f);
        }
        // 99 more folders under each top folder, then 10 files in each of the 1,000 folders.
        for (int parent = 0; parent < 10; ++parent) {
            saver->setCurrentFolder(parent);
            for (int f = 0; f < 99; ++f) {
                saver->newFolder()->setName(QStringLiteral("folder %1-%2").arg(parent).arg(f));
                folderPaths << folderPaths.at(parent) + QStringLiteral("/folder %1-%2").arg(parent).arg(f);
            }
        }
        for (const QString& path : std::as_const(folderPaths))
            paths << path << '\n';
        int file = 0;
        for (int folder = 0; folder < foldersPerDisk; ++folder) {
            saver->setCurrentFolder(folder);
            for (int k = 0; k < filesPerDisk / foldersPerDisk; ++k, ++file) {
                vdEngine::IFileItem* item = saver->newFile();
                item->setName(fileName(d, file));
                item->setSize(fileSize(d, file));
                item->setDateModify(modified);
                out << item->name() << '\n';
                paths << folderPaths.at(folder) << '/' << item->name() << '\n';
            }
        }
        engine.applyScan(disk, &saver);
        if (engine.addRootDisk(disk) < 0)
            return QString();
    }
    out.flush();
    paths.flush();
    QFile marker(folder + "complete");
    marker.open(QIODevice::WriteOnly);
    std::printf("made in %.1f s\n", double(timer.elapsed()) / 1000.0);
    return folder;
}

} // namespace bench
