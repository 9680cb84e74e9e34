/*
 * Exercises the in-memory saver that collects a scan: the ids it hands out, the parent links, the
 * child counts and first-child ids kept on each parent, the details hung on files, and the state
 * of a fresh item. A caller sets the current folder, with -1 for the root of the disk, and the
 * items made next become its children. Results are read through the interfaces, or by a cast to
 * the concrete item for fields such as parentId and firstFile.
 */
#include "engine/DiskSaver.h"

#include <QTest>

using namespace vdEngine;

class TestDiskSaver : public QObject
{
    Q_OBJECT

private slots:
    void twoRootFoldersOneFile();
    void firstFolderAfterFiles();
    void detailsCountAndOrder();
    void emptyScan();
    void newItemsStartEmpty();
};

void TestDiskSaver::twoRootFoldersOneFile()
{
    DiskSaver saver;
    saver.setCurrentFolder(-1);
    IFolderItem* a = saver.newFolder();
    IFolderItem* b = saver.newFolder();
    saver.setCurrentFolder(a->id());
    IFileItem* f = saver.newFile();
    // Entering b without adding anything must leave it as it was: first ids at -1 and both counts
    // at 0.
    saver.setCurrentFolder(b->id());

    QCOMPARE(a->id(), 0);
    QCOMPARE(b->id(), 1);
    QCOMPARE(saver.rootFolders(), 2);
    QCOMPARE(saver.rootFiles(), 0);
    QCOMPARE(saver.folderTotal(), 2);
    auto* aItem = static_cast<FolderItem*>(saver.folderAt(0));
    auto* bItem = static_cast<FolderItem*>(saver.folderAt(1));
    QCOMPARE(aItem->parentId, -1);
    QCOMPARE(bItem->parentId, -1);
    QCOMPARE(aItem->firstFile, 0);
    QCOMPARE(a->filesCount(), 1);
    QCOMPARE(bItem->firstFile, -1);
    QCOMPARE(b->filesCount(), 0);
    QCOMPARE(bItem->firstFolder, -1);
    QCOMPARE(b->foldersCount(), 0);
    QCOMPARE(static_cast<FileItem*>(f)->parentId, 0);
    QCOMPARE(saver.fileAt(0), f);
    QCOMPARE(saver.fileAt(1), nullptr);
}

void TestDiskSaver::firstFolderAfterFiles()
{
    DiskSaver saver;
    saver.setCurrentFolder(-1);
    saver.newFolder(); // 0
    saver.newFolder(); // 1
    saver.setCurrentFolder(0);
    saver.newFile();
    saver.newFile();
    saver.newFile();
    // Folder ids run on across the whole disk and files are numbered apart, so the three files
    // before it do not shift this id: it follows root folders 0 and 1.
    IFolderItem* sub = saver.newFolder(); // 2
    saver.newFolder();                    // 3
    auto* zero = static_cast<FolderItem*>(saver.folderAt(0));
    QCOMPARE(sub->id(), 2);
    QCOMPARE(zero->firstFolder, 2);
    QCOMPARE(zero->vdFolderData::foldersCount, 2);
    QCOMPARE(zero->firstFile, 0);
    QCOMPARE(zero->vdFolderData::filesCount, 3);
}

void TestDiskSaver::detailsCountAndOrder()
{
    DiskSaver saver;
    saver.setCurrentFolder(-1);
    for (int i = 0; i < 6; ++i)
        saver.newFile();
    // The leading 5 is the file id, so all three details go to the last of files 0 to 5.
    for (int i = 0; i < 3; ++i)
        saver.addDetail({5, i, qint64(i), QStringLiteral("text %1").arg(i)});
    auto* file = static_cast<FileItem*>(saver.fileAt(5));
    QCOMPARE(file->detailCount, 3);
    QCOMPARE(file->details.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(file->details.at(i).text, QStringLiteral("text %1").arg(i));
    QCOMPARE(static_cast<FileItem*>(saver.fileAt(4))->detailCount, 0);
    saver.reserved(1, 2, 3); // accepted and ignored
    QCOMPARE(file->detailCount, 3);
}

void TestDiskSaver::emptyScan()
{
    DiskSaver saver;
    saver.setCurrentFolder(-1);
    QCOMPARE(saver.folderTotal(), 0);
    QCOMPARE(saver.rootFolders(), 0);
    QCOMPARE(saver.rootFiles(), 0);
    QVERIFY(saver.takeFolders().empty());
    QVERIFY(saver.takeFiles().empty());
}

void TestDiskSaver::newItemsStartEmpty()
{
    DiskSaver saver;
    saver.setDriveType(5);
    saver.setLabel(QStringLiteral("LABEL"));
    saver.setSerial(QStringLiteral("a4c01f3"));
    // No current folder was set in this test, and the file made below still gets parent -1: a new
    // saver starts at the root.
    auto* folder = static_cast<FolderItem*>(saver.newFolder());
    QCOMPARE(folder->vdFolderData::size, 0);
    QVERIFY(folder->name().isEmpty());
    QVERIFY(!folder->loaded);
    QVERIFY(folder->dateModify().isNull());
    auto* file = static_cast<FileItem*>(saver.newFile());
    QCOMPARE(file->detailCount, 0);
    QCOMPARE(file->parentId, -1);
    QCOMPARE(saver.driveType(), 5);
    QCOMPARE(saver.label(), "LABEL");
    QCOMPARE(saver.serial(), "a4c01f3");
}

QTEST_GUILESS_MAIN(TestDiskSaver)
#include "tst_disksaver.moc"
