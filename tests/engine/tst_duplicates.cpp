// The files that are there more than once across disks: grouped by checksum where the copies have
// one, by name, size and date otherwise, never across different checksums, empty files never, the
// minimum size and the group filter at their ends, disks that cannot be read passed over and named.
#include "DuplicateFixtures.h"

#include <QTest>

using namespace fixtures;
using namespace duplicateFixtures;
using vdEngine::DuplicateList;
using vdEngine::DuplicateMatch;
using vdEngine::IDiskItem;

namespace {

// "size saved kind: disk:path disk:path", the groups in the list's order.
QStringList rendered(const DuplicateList& list)
{
    // Each group becomes one line, so a failed comparison shows wrong order, wrong kind and wrong
    // copies in plain text.
    QStringList out;
    for (const DuplicateList::Group& g : list.groups()) {
        // saved() is what deleting all but one copy would free: three copies of 100 bytes print as
        // "100 200".
        QString line = QStringLiteral("%1 %2 %3:")
                           .arg(g.size)
                           .arg(g.saved())
                           .arg(g.match == DuplicateMatch::Content ? "content" : "key");
        // The copies of a group lie side by side in one list shared by all groups, so c runs from
        // firstCopy and is an index into the whole list, not into the group.
        for (int c = g.firstCopy; c < g.firstCopy + g.copies; ++c)
            line += QLatin1Char(' ') + list.diskName(c) + QLatin1Char(':') + list.path(c);
        out << line;
    }
    return out;
}

// Prepares the search and calls the returned job at once. A null cancel means the run cannot be
// stopped; progress, when given, receives each report flattened as done, total, so one report adds
// two numbers.
DuplicateList run(vdEngine::IEngine& engine, vdEngine::IGroupItem* group, qint64 minSize,
                  const std::atomic_bool* cancel = nullptr, QList<int>* progress = nullptr)
{
    const vdEngine::DuplicateJob job = engine.duplicateSearch(group, minSize);
    // The callback is handed over even when nobody wants the numbers, so it has to check for null
    // itself.
    return job(cancel, [progress](int done, int total) {
        if (progress)
            *progress << done << total;
    });
}

} // namespace

// groups() carries the matching rules as table rows. The other tests hold what a row cannot
// express: the accessors of the list, damaged content files, and changes between preparing and
// running.
class TestDuplicates : public QObject
{
    Q_OBJECT

private slots:
    void groups_data();
    void groups();
    void pathsDatesAndDisksOfTheCopies();
    void unreadableDisksArePassedOverAndNamed();
    void deletedAndCancelled();
};

// A sample file reads as path, size, content number and a shift of its date; the flag closing a
// disk says whether its files have checksums. Copies are expected in the order the disks are
// added, groups by the bytes they save.
void TestDuplicates::groups_data()
{
    QTest::addColumn<QList<SampleDisk>>("disks");
    QTest::addColumn<qint64>("minSize");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("expected");

    // Name and date both differ here, so only the checksum can bring the two together.
    QTest::newRow("same content, different names: one content group")
        << QList<SampleDisk>{{"d1", "", {{"a.bin", 10, 1}}, true},
                             {"d2", "", {{"sub/b.bin", 10, 1, 60}}, true}}
        << qint64(0) << QString() << QStringList{"10 10 content: d1:a.bin d2:sub/b.bin"};
    QTest::newRow("same key, different content: no group")
        << QList<SampleDisk>{{"d1", "", {{"x.bin", 10, 1}}, true}, {"d2", "", {{"x.bin", 10, 2}}, true}}
        << qint64(0) << QString() << QStringList{};
    // The folder is no part of the key, only the file's own name is. Three copies save (3 - 1) *
    // 100 = 200; d4 differs in nothing but the date.
    QTest::newRow("three copies on three disks by key, a fourth with another date left out")
        << QList<SampleDisk>{{"d1", "", {{"dir/x", 100}}},
                             {"d2", "", {{"x", 100}}},
                             {"d3", "", {{"other/deep/x", 100}}},
                             {"d4", "", {{"x", 100, -1, 1}}}}
        << qint64(0) << QString() << QStringList{"100 200 key: d1:dir/x d2:x d3:other/deep/x"};
    // With a checksum on one side only there is nothing to compare it with, so the key decides and
    // the group is marked as the weaker kind.
    QTest::newRow("a disk without checksums next to one with them: grouped by key")
        << QList<SampleDisk>{{"d1", "", {{"x", 10, 1}}, true}, {"d2", "", {{"x", 10}}}} << qint64(0)
        << QString() << QStringList{"10 10 key: d1:x d2:x"};
    // d1:a and d2:b share content 1, and d3:a has the key of d1:a. That key leads to one content
    // only, so d3 can join, but one unproven copy turns the whole group into "key".
    QTest::newRow("a copy without checksum joins the one content of its key, and says so")
        << QList<SampleDisk>{{"d1", "", {{"a", 10, 1}}, true},
                             {"d2", "", {{"b", 10, 1}}, true},
                             {"d3", "", {{"a", 10}}}}
        << qint64(0) << QString() << QStringList{"10 20 key: d1:a d2:b d3:a"};
    // The key of x leads to contents 1 and 2, and nothing tells which of them d3 and d4 hold. They
    // pair up with each other, and d1 and d2 stay single.
    QTest::newRow("copies without checksum beside two contents of their key: only each other")
        << QList<SampleDisk>{{"d1", "", {{"x", 10, 1}}, true},
                             {"d2", "", {{"x", 10, 2}}, true},
                             {"d3", "", {{"x", 10}}},
                             {"d4", "", {{"x", 10}}}}
        << qint64(0) << QString() << QStringList{"10 10 key: d3:x d4:x"};
    // A content of -1 leaves the file without a checksum on a disk that otherwise has them; two
    // such files must not count as equal or different by that alone.
    QTest::newRow("a file the checksum pass could not read is matched by key")
        << QList<SampleDisk>{{"d1", "", {{"x", 10, -1}}, true}, {"d2", "", {{"x", 10, -1}}, true}}
        << qint64(0) << QString() << QStringList{"10 10 key: d1:x d2:x"};
    // The minimum size is 0 here, so it is not the bound that drops them: size 0 is left out by
    // itself, even where the checksums agree.
    QTest::newRow("empty files are no duplicates")
        << QList<SampleDisk>{{"d1", "", {{"e", 0, 1}, {"f", 0}}, true},
                             {"d2", "", {{"e", 0, 1}, {"f", 0}}, true}}
        << qint64(0) << QString() << QStringList{};
    QTest::newRow("two copies on one disk")
        << QList<SampleDisk>{{"d1", "", {{"a/x", 5}, {"b/x", 5}}}} << qint64(0) << QString()
        << QStringList{"5 5 key: d1:a/x d1:b/x"};
    // With two copies each, 101 saves more than 100 and comes first.
    QTest::newRow("minimum size: the bound kept, one byte below dropped")
        << QList<SampleDisk>{{"d1", "", {{"x", 100}, {"y", 99}, {"z", 101}}},
                             {"d2", "", {{"x", 100}, {"y", 99}, {"z", 101}}}}
        << qint64(100) << QString() << QStringList{"101 101 key: d1:z d2:z", "100 100 key: d1:x d2:x"};
    QTest::newRow("minimum size one byte above the largest file: nothing")
        << QList<SampleDisk>{{"d1", "", {{"x", 100}}}, {"d2", "", {{"x", 100}}}} << qint64(101) << QString()
        << QStringList{};
    // many saves 4 * 300 = 1200 and leads although its files are the smallest. big saves 1 * 1000
    // and tie 2 * 500, the same sum, so the larger size goes first.
    QTest::newRow("ordered by bytes to save, then by size")
        << QList<SampleDisk>{{"d1", "", {{"big", 1000}, {"many", 300}, {"tie", 500}}},
                             {"d2", "", {{"big", 1000}, {"many", 300}, {"tie", 500}}},
                             {"d3", "", {{"many", 300}, {"tie", 500}}},
                             {"d4", "", {{"many", 300}}},
                             {"d5", "", {{"many", 300}}}}
        << qint64(0) << QString()
        << QStringList{"300 1200 key: d1:many d2:many d3:many d4:many d5:many",
                       "1000 1000 key: d1:big d2:big", "500 1000 key: d1:tie d2:tie d3:tie"};
    // The same file at the root, in G, in its sub-group G/S and in H, so the copies listed show
    // exactly which disks were searched.
    const QList<SampleDisk> grouped = {{"r", "", {{"x", 10}}},
                                       {"g1", "G", {{"x", 10}}},
                                       {"s1", "G/S", {{"x", 10}}},
                                       {"h1", "H", {{"x", 10}}}};
    QTest::newRow("a group's disks and its sub-group's")
        << grouped << qint64(0) << QString("G") << QStringList{"10 10 key: g1:x s1:x"};
    QTest::newRow("a sub-group alone has one copy")
        << grouped << qint64(0) << QString("G/S") << QStringList{};
    // An empty path searches the disks outside any group as well: four copies, 3 * 10 = 30 to
    // save.
    QTest::newRow("every disk") << grouped << qint64(0) << QString()
                                << QStringList{"10 30 key: r:x g1:x s1:x h1:x"};
}

void TestDuplicates::groups()
{
    QFETCH(QList<SampleDisk>, disks);
    QFETCH(qint64, minSize);
    QFETCH(QString, group);
    QFETCH(QStringList, expected);

    Catalogue c;
    for (const SampleDisk& sample : disks)
        addSampleDisk(*c.engine, groupAt(*c.engine, sample.group), sample);
    const DuplicateList list = run(*c.engine, groupAt(*c.engine, group), minSize);
    QVERIFY(!list.cancelled());
    // Rows that expect no groups would also pass if the disks had not been read, so an empty
    // skipped list is part of the proof.
    QVERIFY(list.skipped().empty());
    QCOMPARE(rendered(list), expected);
}

// Two copies on one disk, the second below folders with a space and non-ASCII letters, to check
// each accessor against the engine's own answers.
void TestDuplicates::pathsDatesAndDisksOfTheCopies()
{
    Catalogue c;
    addSampleDisk(*c.engine, nullptr, {"one", "", {{"x", 10}, {"ü/ä b/x", 10, -1}}, false});
    QList<int> progress;
    const DuplicateList list = run(*c.engine, nullptr, 0, nullptr, &progress);
    // Progress counts disks, not files: one disk gives the single report 1 of 1.
    QCOMPARE(progress, (QList<int>{1, 1}));
    QCOMPARE(list.groups().size(), size_t(1));
    const DuplicateList::Group& g = list.groups().front();
    QCOMPARE(g.copies, 2);
    QCOMPARE(list.path(g.firstCopy + 1), QStringLiteral("ü/ä b/x"));
    QCOMPARE(list.name(g.firstCopy + 1), QStringLiteral("x"));
    QCOMPARE(list.modified(g.firstCopy), when);
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(c.engine->rootDiskIterator());
    disks->first();
    // The pointers are compared: the list refers to the engine's own disk item, which callers can
    // pass back to the engine.
    QCOMPARE(list.disk(g.firstCopy), disks->current());
    // The file id opens the copy on its disk.
    vdEngine::IFileItem* item = c.engine->fileAt(list.disk(g.firstCopy + 1), list.fileId(g.firstCopy + 1));
    QVERIFY(item);
    QCOMPARE(c.engine->itemPath(list.disk(g.firstCopy + 1), item), QStringLiteral("ü/ä b/x"));
}

void TestDuplicates::unreadableDisksArePassedOverAndNamed()
{
    Catalogue c;
    for (const char* name : {"a", "b", "gone", "garbage"})
        addSampleDisk(*c.engine, nullptr, {name, "", {{"x", 10}}, false});
    // The catalogue still lists this disk, only its content file is gone.
    QVERIFY(QFile::remove(c.contentPath("gone")));
    QFile garbage(c.contentPath("garbage"));
    QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // This file exists and can be opened, but its bytes are no database, so reading fails at a
    // later point than for the missing one.
    QVERIFY(garbage.write(QByteArray(4096, 'z')) == 4096);
    garbage.close();
    const DuplicateList list = run(*c.engine, nullptr, 0);
    QCOMPARE(rendered(list), (QStringList{"10 10 key: a:x b:x"}));
    QStringList skipped;
    for (const DuplicateList::SkippedDisk& disk : list.skipped())
        skipped << disk.name;
    // The skipped disks come by name; "gone" was added before "garbage".
    QCOMPARE(skipped, (QStringList{"garbage", "gone"}));
}

void TestDuplicates::deletedAndCancelled()
{
    Catalogue c;
    for (const char* name : {"a", "b", "c"})
        addSampleDisk(*c.engine, nullptr, {name, "", {{"x", 10}}, false});
    // A disk deleted after the search was prepared is passed over, and its item stays readable.
    const vdEngine::DuplicateJob job = c.engine->duplicateSearch(nullptr, 0);
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(c.engine->rootDiskIterator());
    disks->first();
    IDiskItem* first = disks->current();
    QVERIFY(c.engine->deleteDisk(first));
    // Neither a cancel flag nor a callback is required: null and an empty function are both
    // accepted.
    const DuplicateList list = job(nullptr, {});
    QCOMPARE(rendered(list), (QStringList{"10 10 key: b:x c:x"}));

    // The flag is set before the job starts, so it must be noticed ahead of the first report; a
    // cancelled list holds no partial groups.
    const std::atomic_bool cancel{true};
    QList<int> progress;
    const DuplicateList cancelled = run(*c.engine, nullptr, 0, &cancel, &progress);
    QVERIFY(cancelled.cancelled());
    QVERIFY(cancelled.groups().empty());
    QVERIFY(progress.isEmpty());
}

QTEST_GUILESS_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
