/*
 * Supplies what the storage tests work on: a throwaway base folder with a catalogue open on it,
 * bare disk and group rows, and a small fixed disk tree. TempCatalog owns both folder and Base,
 * and reopen() repeats an opening on whatever stands in the folder by then. SampleTree keeps its
 * rows in memory; fill() pushes them into a content writer, folders first, then files, then
 * details, and write() saves that content for a disk row. sqliteSchema looks at a database file
 * from outside Base.
 */
#pragma once

#include "storage/Base.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

// A temporary data folder with its Base folder and a catalogue opened on it.
struct TempCatalog
{
    // Declared first on purpose: basePath is taken from it, and members are destroyed in reverse
    // order, so the catalogue closes before its folder is deleted.
    QTemporaryDir dir;
    QString basePath = dir.path() + QStringLiteral("/Base/");
    std::unique_ptr<vdBase::Base> base;

    TempCatalog()
    {
        QDir().mkpath(basePath);
        reopen();
    }
    void reopen()
    {
        // Closes the old catalogue first; the assignment alone would build the new Base while the
        // old one was still open.
        base.reset();
        base = std::make_unique<vdBase::Base>(basePath);
    }
};

inline vdBase::vdDiskData makeDisk(const QString& name, int parentId = -1)
{
    vdBase::vdDiskData d;
    d.name = name;
    d.parentId = parentId;
    return d;
}

inline vdBase::vdGroupData makeGroup(const QString& name, int parentId = -1)
{
    vdBase::vdGroupData g;
    g.name = name;
    g.parentId = parentId;
    return g;
}

// A small disk tree: root -> {A, B, f0, f1}, A -> {A1, a.exe}. Folder ids 0 A, 1 B, 2 A1; file ids
// 0 f0, 1 f1, 2 a.exe (two details).
struct SampleTree
{
    QList<vdBase::vdFolderData> folders;
    QList<vdBase::vdFileData> files;
    QList<vdBase::vdDetailData> details;

    SampleTree()
    {
        const QDateTime t1 = QDateTime::fromSecsSinceEpoch(1600000000);
        const QDateTime t2 = QDateTime::fromSecsSinceEpoch(1700000000);
        // Children are given as ranges of ids: the first id and a count, or -1 and 0 for none.
        auto folder = [&](int id, int parent, const QString& name, int firstFolder, int nFolders,
                          int firstFile, int nFiles, qint64 size) {
            vdBase::vdFolderData f;
            f.id = id;
            f.parentId = parent;
            f.name = name;
            f.firstFolder = firstFolder;
            f.foldersCount = nFolders;
            f.firstFile = firstFile;
            f.filesCount = nFiles;
            f.size = size;
            f.dateCreation = t1;
            f.dateModify = t2;
            folders.append(f);
        };
        // A has one sub-folder from id 2 (A1) and one file from id 2 (a.exe); its size, that of
        // a.exe, does not fit in 32 bits.
        folder(0, -1, QStringLiteral("A"), 2, 1, 2, 1, 5000000000LL);
        folder(1, -1, QStringLiteral("B"), -1, 0, -1, 0, 0);
        folder(2, 0, QStringLiteral("A1"), -1, 0, -1, 0, 0);
        auto file = [&](int id, int parent, const QString& name, qint64 size, int detailCount) {
            vdBase::vdFileData f;
            f.id = id;
            f.parentId = parent;
            f.name = name;
            f.size = size;
            f.dateModify = t2;
            f.detailCount = detailCount;
            files.append(f);
        };
        file(0, -1, QStringLiteral("f0.txt"), 10, 0);
        file(1, -1, QString::fromUtf8("Фото ñ.jpg"), 20, 0);
        file(2, 0, QStringLiteral("a.exe"), 5000000000LL, 2);
        files[0].dateCreation = t1;
        files[1].note = QString::fromUtf8("первая строка\nsecond line");
        vdBase::vdDetailData d;
        d.fileId = 2;
        d.order = 0;
        // Two numbers packed in one: the first in the upper 32 bits, the second in the lower. The
        // cast widens before the shift, which an int could not take.
        d.kind = (qint64(6) << 32) | 0x0409;
        d.text = QStringLiteral("Setup program");
        details.append(d);
        d.order = 1;
        d.kind = (qint64(9) << 32) | 0x0419;
        d.text = QString::fromUtf8("1.2.3 бета");
        details.append(d);
    }

    // Writes the tree the way the engine does: each non-empty table with begin + next, then finish.
    bool write(vdBase::Base& base, const vdBase::vdDiskData& disk) const
    {
        auto writer = base.createContentWriter();
        fill(writer.get());
        return base.saveContent(writer.get(), &disk);
    }

    // Rows go out in list order. An empty list begins nothing and gets only its finish().
    void fill(vdBase::DiskContentWriter* writer) const
    {
        for (int i = 0; i < folders.size(); ++i)
            i == 0 ? writer->beginFolders(&folders[i]) : writer->nextFolder(&folders[i]);
        writer->finish();
        for (int i = 0; i < files.size(); ++i)
            i == 0 ? writer->beginFiles(&files[i]) : writer->nextFile(&files[i]);
        writer->finish();
        for (int i = 0; i < details.size(); ++i)
            i == 0 ? writer->beginDetails(&details[i]) : writer->nextDetail(&details[i]);
        writer->finish();
    }
};

// `.schema` of a database file as the sqlite3 command-line tool prints it.
inline QString sqliteSchema(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, QStringLiteral(".schema")});
    // A missing or hanging tool yields a text no schema equals, so the comparison shows the
    // reason.
    if (!p.waitForFinished(30000))
        return QStringLiteral("<sqlite3 did not run>");
    return QString::fromUtf8(p.readAllStandardOutput());
}
