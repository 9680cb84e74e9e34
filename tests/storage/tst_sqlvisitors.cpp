// The SQL functions that hand every content row to a visitor, on the search and compare connections.
#include "StorageFixtures.h"

#include <QTest>
#include <QThread>

using namespace vdBase;

// Saves small disks into a temporary catalogue and checks that the run functions pass the stored
// rows to a visitor complete, in order and on the right connection. Each test opens a disk's
// content, runs visitors that gather copies or counts, and closes it before judging the result.
// Search and compare have their own open, run and close calls, and the last test drives both at
// once from two threads.
class TestSqlVisitors : public QObject
{
    Q_OBJECT

private slots:
    void filesInTableOrderWithEveryField();
    void foldersAndDetails();
    void filterDefersDates();
    void noRowsNoCalls();
    void searchAndCompareSideBySide();
};

void TestSqlVisitors::filesInTableOrderWithEveryField()
{
    TempCatalog c;
    const vdDiskData d = makeDisk("files");
    const SampleTree tree;
    QVERIFY(tree.write(*c.base, d));
    QVERIFY(c.base->openSearchContent(&d));
    QList<vdFileData> seen;
    // The visitor's answer must not change which rows are visited.
    QVERIFY(c.base->runFileSearch([&](const vdFileData* f) {
        // The append comes first, so the answers for three rows are false, true, false. A run that
        // stopped at either answer would come up short in the size check below.
        seen.append(*f);
        return seen.size() % 2 == 0;
    }));
    // Closed before the comparisons, because a failing QCOMPARE returns from the slot at once and
    // would skip it.
    c.base->closeSearchContent();
    // Also guards the loop: with a different number of rows the test ends here instead of indexing
    // past a list.
    QCOMPARE(seen.size(), tree.files.size());
    for (int i = 0; i < seen.size(); ++i) {
        QCOMPARE(seen[i].id, tree.files[i].id);
        QCOMPARE(seen[i].parentId, tree.files[i].parentId);
        QCOMPARE(seen[i].name, tree.files[i].name);
        QCOMPARE(seen[i].note, tree.files[i].note);
        QCOMPARE(seen[i].size, tree.files[i].size);
        QCOMPARE(seen[i].dateCreation, tree.files[i].dateCreation);
        QCOMPARE(seen[i].dateModify, tree.files[i].dateModify);
        QCOMPARE(seen[i].detailCount, tree.files[i].detailCount);
    }
    // The loop only proves equality with the fixture. This shows that row 1 really has no creation
    // date, so a missing date is covered too.
    QVERIFY(seen[1].dateCreation.isNull());

    // The compare function sees the same rows on its own connection.
    QVERIFY(c.base->openCompareContent(&d));
    QStringList compared;
    QVERIFY(c.base->runFileCompare([&](const vdFileData* f) {
        compared << f->name;
        return true;
    }));
    c.base->closeCompareContent();
    // The parentheses around the list keep its commas from being taken as separators of macro
    // arguments.
    QCOMPARE(compared, (QStringList{tree.files[0].name, tree.files[1].name, tree.files[2].name}));
}

void TestSqlVisitors::foldersAndDetails()
{
    TempCatalog c;
    const vdDiskData d = makeDisk("folders");
    SampleTree tree;
    // Gives 51539607551. Reading it as 32 bits would lose the 11, and sign-extending the low half,
    // which is -1 as a signed int, would overwrite the upper half. It must be set before the tree
    // is written.
    tree.details[1].kind = (qint64(11) << 32) | 0xFFFFFFFFLL; // every bit of both halves
    QVERIFY(tree.write(*c.base, d));
    QVERIFY(c.base->openSearchContent(&d));
    QList<vdFolderData> folders;
    // Answers false for each folder, yet all three are expected.
    QVERIFY(c.base->runFolderSearch([&](const vdFolderData* f) {
        folders.append(*f);
        return false;
    }));
    QList<vdDetailData> details;
    QVERIFY(c.base->runDetailSearch([&](const vdDetailData* x) {
        details.append(*x);
        return true;
    }));
    c.base->closeSearchContent();

    QCOMPARE(folders.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(folders[i].id, tree.folders[i].id);
        QCOMPARE(folders[i].parentId, tree.folders[i].parentId);
        QCOMPARE(folders[i].name, tree.folders[i].name);
        QCOMPARE(folders[i].firstFolder, tree.folders[i].firstFolder);
        QCOMPARE(folders[i].foldersCount, tree.folders[i].foldersCount);
        QCOMPARE(folders[i].firstFile, tree.folders[i].firstFile);
        QCOMPARE(folders[i].filesCount, tree.folders[i].filesCount);
        QCOMPARE(folders[i].size, tree.folders[i].size);
        QCOMPARE(folders[i].dateCreation, tree.folders[i].dateCreation);
        QCOMPARE(folders[i].dateModify, tree.folders[i].dateModify);
    }
    QCOMPARE(details.size(), 2);
    QCOMPARE(details[0].fileId, 2);
    QCOMPARE(details[0].order, 0);
    QCOMPARE(details[0].kind, tree.details[0].kind);
    QCOMPARE(details[1].kind, tree.details[1].kind);
    QCOMPARE(details[1].text, tree.details[1].text);
}

// With a filter, each row goes to the filter first, before its dates are filled in, and only
// accepted rows reach the visitor with their dates.
void TestSqlVisitors::filterDefersDates()
{
    TempCatalog c;
    const vdDiskData d = makeDisk("filtered");
    const SampleTree tree;
    QVERIFY(tree.write(*c.base, d));
    QStringList filtered, visited;
    // Flags carry the findings out of the lambdas, since QCOMPARE returns without a value on
    // failure and cannot be used in a lambda returning bool.
    bool datesInFilter = false;
    bool complete = true;
    QVERIFY(c.base->openSearchContent(&d));
    QVERIFY(c.base->runFileSearch(
        [&](const vdFileData* f) {
            visited << f->name;
            // Accepted rows arrive complete.
            const vdFileData& stored = tree.files[f->id];
            // Looking up the original by id works because the fixture's file ids equal their
            // positions. The flag is and-ed, so one bad row keeps it false.
            complete = complete && f->dateModify == stored.dateModify &&
                       f->dateCreation == stored.dateCreation && f->size == stored.size;
            return true;
        },
        [&](const vdFileData* f) {
            filtered << f->name;
            datesInFilter = datesInFilter || !f->dateModify.isNull();
            return f->id != 1;
        }));
    // The folder filter sees three folders and lets through only those starting with A, which are
    // A and A1.
    QVERIFY(c.base->runFolderSearch(
        [&](const vdFolderData* f) {
            visited << f->name;
            complete = complete && f->dateModify == tree.folders[f->id].dateModify;
            return true;
        },
        [&](const vdFolderData* f) { return f->name.startsWith('A'); }));
    c.base->closeSearchContent();
    QVERIFY(!datesInFilter);
    QVERIFY(complete);
    QCOMPARE(filtered, (QStringList{"f0.txt", tree.files[1].name, "a.exe"}));
    // Files come before folders because runFileSearch ran first. The file with id 1 appears in
    // filtered but not here.
    QCOMPARE(visited, (QStringList{"f0.txt", "a.exe", "A", "A1"}));
}

void TestSqlVisitors::noRowsNoCalls()
{
    TempCatalog c;
    const vdDiskData empty = makeDisk("empty");
    QVERIFY(SampleTree{}.write(*c.base, makeDisk("other"))); // a disk with rows beside it
    // No row is ever given to this writer, so the disk gets content that opens but holds nothing.
    // The three runs below must still succeed.
    auto writer = c.base->createContentWriter();
    QVERIFY(c.base->saveContent(writer.get(), &empty));
    int calls = 0;
    QVERIFY(c.base->openSearchContent(&empty));
    QVERIFY(c.base->runFileSearch([&](const vdFileData*) { return ++calls > 0; }));
    QVERIFY(c.base->runFolderSearch([&](const vdFolderData*) { return ++calls > 0; }));
    QVERIFY(c.base->runDetailSearch([&](const vdDetailData*) { return ++calls > 0; }));
    c.base->closeSearchContent();
    QCOMPARE(calls, 0);

    // A disk without a content file: nothing opens, nothing runs.
    const vdDiskData missing = makeDisk("missing");
    QVERIFY(!c.base->openCompareContent(&missing));
    QVERIFY(!c.base->runFileCompare([&](const vdFileData*) { return ++calls > 0; }));
    QCOMPARE(calls, 0);
}

// Saves a disk with files numbered from 0, whose names are the disk name and the id: "a" gives a0,
// a1 and so on. The first file goes through beginFiles, the others through nextFile.
static vdDiskData diskWithFiles(TempCatalog& c, const QString& name, int count)
{
    vdDiskData d = makeDisk(name);
    auto writer = c.base->createContentWriter();
    for (int i = 0; i < count; ++i) {
        vdFileData f;
        f.id = i;
        f.name = name + QString::number(i);
        i == 0 ? writer->beginFiles(&f) : writer->nextFile(&f);
    }
    writer->finish();
    c.base->saveContent(writer.get(), &d);
    return d;
}

void TestSqlVisitors::searchAndCompareSideBySide()
{
    TempCatalog c;
    const int rows = 2000;
    const vdDiskData a = diskWithFiles(c, "a", rows);
    const vdDiskData b = diskWithFiles(c, "b", rows);
    Base* base = c.base.get();

    auto walk = [rows, base](bool search, const vdDiskData* disk, const QString& prefix, bool* clean) {
        // Captures by value, so the thread keeps its own copy of prefix, whose argument is a
        // temporary that is gone before the thread starts. The disk and the flag are pointers and
        // must outlive the thread.
        return [=]() {
            for (int round = 0; round < 20; ++round) {
                int seen = 0;
                const FileVisitor visitor = [&](const vdFileData* f) {
                    // The prefix shows that the row belongs to this thread's disk, and the id must
                    // equal the number of rows seen so far, so a swapped, skipped or repeated row
                    // is noticed.
                    if (!f->name.startsWith(prefix) || f->id != seen)
                        *clean = false;
                    ++seen;
                    return true;
                };
                if (search) {
                    base->openSearchContent(disk);
                    base->runFileSearch(visitor);
                    base->closeSearchContent();
                } else {
                    base->openCompareContent(disk);
                    base->runFileCompare(visitor);
                    base->closeCompareContent();
                }
                // Also catches a failed open or run, whose results are not looked at above: with
                // no rows delivered, seen stays 0 instead of 2000.
                if (seen != rows)
                    *clean = false;
            }
        };
    };
    // One flag per thread, read only after wait() has returned, so no locking is needed.
    bool searchClean = true;
    bool compareClean = true;
    std::unique_ptr<QThread> searcher(QThread::create(walk(true, &a, "a", &searchClean)));
    std::unique_ptr<QThread> comparer(QThread::create(walk(false, &b, "b", &compareClean)));
    searcher->start();
    comparer->start();
    QVERIFY(searcher->wait(60000));
    QVERIFY(comparer->wait(60000));
    QVERIFY(searchClean);
    QVERIFY(compareClean);
}

QTEST_GUILESS_MAIN(TestSqlVisitors)
#include "tst_sqlvisitors.moc"
