/*
 * Checks how an IComparer matches a listing of files against the catalogued disks, by name, size
 * and time, by checksum and inside archives. Each test builds its own temporary Catalogue, adds
 * entries to the engine's comparer, marks the listing as Listed, and only then runs compare(),
 * which starts the compare thread and returns its signals as words. The copies found are read back
 * through copiesOf(), which turns each into a short string, so that a single QCOMPARE covers disk,
 * file, archive entry, kind of match and order. Going back to Listed or Empty is what clears
 * earlier results.
 */
#include "EngineFixtures.h"

#include <QSignalSpy>
#include <QTest>
#include <mutex>

using namespace vdEngine;
using namespace fixtures;

namespace {

// The moment the tests count from: entries and catalogued files take it as it is or with a stated
// offset, so a difference between two dates is exactly that offset.
const QDateTime noon(QDate(2022, 6, 1), QTime(12, 0, 0));

// Adds one file to the comparer's listing and returns the entry for later checks. The creation
// date is set a day before the modification date, while feed() sets none on the catalogued files;
// the matches found in these tests therefore show that the creation date plays no part.
IComparer::IEntry* addEntry(IComparer* comparer, const QString& name, qint64 size, const QDateTime& modified)
{
    IComparer::IEntry* entry = comparer->newEntry();
    entry->setName(name);
    entry->setSize(size);
    entry->setDateCreation(modified.addDays(-1));
    entry->setDateModify(modified);
    return entry;
}

// Runs a comparison to its end; the signals in emission order, recorded on the compare thread.
QStringList compare(IComparer* comparer, std::function<void()> onNextDisk = {})
{
    // Ends the three connections when this function returns. Some tests compare twice with the
    // same comparer, and a connection left from the first run would write to locals that are gone.
    QObject context;
    std::mutex lock;
    QStringList events;
    auto record = [&](const char* event) {
        std::lock_guard<std::mutex> locker(lock);
        events << event;
    };
    // Direct, so the lambda runs on the compare thread as the signal is emitted. A queued call
    // would wait for this thread's event loop, which does not run during wait(), and the list
    // would come back empty.
    QObject::connect(
        comparer, &IComparer::sig_nextDisk, &context,
        [&] {
            // Recorded before the hook runs, so what the hook causes is listed after its disk.
            // record() has released the mutex by then, which matters because a hook that leads to
            // another recorded signal on this thread would otherwise lock it twice.
            record("disk");
            if (onNextDisk)
                onNextDisk();
        },
        Qt::DirectConnection);
    QObject::connect(
        comparer, &IComparer::sig_stop, &context, [&] { record("stop"); }, Qt::DirectConnection);
    QObject::connect(
        comparer, &IComparer::sig_finish, &context, [&] { record("finish"); }, Qt::DirectConnection);
    comparer->start();
    // A run that does not end within 20 seconds gives a list that no test expects, so the
    // comparison fails and the test does not hang.
    if (!comparer->wait(20000))
        return {"timeout"};
    std::lock_guard<std::mutex> locker(lock);
    return QStringList(events);
}

// Writes each copy as disk#file, then @entry when it lies inside an archive, then ~ when only the
// checksum matched. So "packed#0@1" is entry 1 in file 0 of the disk "packed", and "sums#0~" is
// file 0 of "sums" found by content. The comparer's order is kept, so tests can check that too.
QStringList copiesOf(IComparer::IEntry* entry)
{
    QStringList copies;
    for (int i = 0; i < entry->itemCount(); ++i)
        copies << QStringLiteral("%1#%2%3%4")
                      .arg(entry->item(i)->disk()->name())
                      .arg(entry->item(i)->fileId())
                      .arg(entry->item(i)->entryId() >= 0
                               ? QStringLiteral("@%1").arg(entry->item(i)->entryId())
                               : QString())
                      .arg(entry->item(i)->byChecksum() ? "~" : "");
    return copies;
}

// A disk "packed" whose file 0, pics/photos.zip, holds these entries (ids in order; a parent of -1
// is the archive's top).
IDiskItem* addDiskWithArchive(Catalogue& c, const std::vector<vdBase::vdArchiveEntryData>& entries)
{
    // The zip is the only file in the tree, so feed() gives it id 0, the id that archived() writes
    // into every entry.
    IDiskItem* disk = c.engine->createDisk();
    IDiskSaver* saver = c.engine->createStreamingSaver();
    feed(saver, {folder("pics", {file("photos.zip", 4000, noon)})});
    vdBase::ArchiveContent content;
    content.entries = entries;
    // One state row, for file 0 itself; the last field, which names the entry of a nested archive,
    // is left at its default.
    content.states = {{0, 0, 0, QString()}};
    saver->setArchives(content);
    disk->setName("packed");
    c.engine->applyScan(disk, &saver);
    return c.engine->addRootDisk(disk) >= 0 ? disk : nullptr;
}

// Makes one entry of file 0 for addDiskWithArchive(). The parent is the id of another entry in the
// same list, or -1; kind is 0 for a file, 1 for a folder and 2 for a link.
vdBase::vdArchiveEntryData archived(int id, int parent, const QString& name, qint64 size,
                                    const QDateTime& date, int kind = 0)
{
    vdBase::vdArchiveEntryData e;
    e.id = id;
    e.fileId = 0;
    e.parentId = parent;
    e.name = name;
    e.size = size;
    e.dateModify = date;
    e.kind = kind;
    return e;
}

} // namespace

// Slots ending in _data fill the table for the slot of the same name, which then runs once per
// row. No slot relies on another, as each one makes its own catalogue and takes the comparer from
// that engine.
class TestComparer : public QObject
{
    Q_OBJECT

private slots:
    void matchRules_data();
    void matchRules();
    void copiesOnTwoDisksInWalkOrder();
    void deletedDiskCopiesAreDropped();
    void cancelKeepsItemsFound();
    void stateTransitions();
    void emptyCatalogue();
    void totals();
    void checksumRules_data();
    void checksumRules();
    void everyEntryOfTheKeyGetsTheCopy();
    void copiesInsideArchives_data();
    void copiesInsideArchives();
    void twoCopiesInOneArchive();
};

// The rows vary the catalogued file, while the entry looked for stays "a.txt", 10 bytes, 300 ms
// past noon.
void TestComparer::matchRules_data()
{
    QTest::addColumn<QString>("catalogued");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<bool>("found");
    QTest::newRow("same name, size and time") << "a.txt" << qint64(10) << noon << true;
    QTest::newRow("letter case differs") << "A.txt" << qint64(10) << noon << false;
    QTest::newRow("size differs") << "a.txt" << qint64(11) << noon << false;
    // 4294967306 bytes, whose low 32 bits are 10: a comparison cut to 32 bits would take it for
    // the same size.
    QTest::newRow("high bits of the size differ") << "a.txt" << (qint64(1) << 32) + 10 << noon << false;
    QTest::newRow("time differs by a second") << "a.txt" << qint64(10) << noon.addSecs(1) << false;
    // 999 ms against the entry's 300 ms, both within the second 12:00:00.
    QTest::newRow("milliseconds do not count") << "a.txt" << qint64(10) << noon.addMSecs(999) << true;
}

void TestComparer::matchRules()
{
    QFETCH(QString, catalogued);
    QFETCH(qint64, size);
    QFETCH(QDateTime, modified);
    QFETCH(bool, found);
    Catalogue c;
    // "other" shares the size and time and comes first, so the file under test gets id 1 and a
    // copy reported as disk#0 would mean the name was ignored.
    addDisk(*c.engine, nullptr, "disk", {file("other", 10, noon), file(catalogued, size, modified)});
    IComparer* comparer = c.engine->comparer();
    comparer->setState(IComparer::Empty);
    IComparer::IEntry* entry = addEntry(comparer, "a.txt", 10, noon.addMSecs(300));
    comparer->setState(IComparer::Listed);
    // An undisturbed run gives one "disk" per disk and then "finish"; "stop" comes only with a
    // cancel.
    QCOMPARE(compare(comparer), QStringList({"disk", "finish"}));
    QCOMPARE(comparer->state(), int(IComparer::Compared));
    QCOMPARE(copiesOf(entry), found ? QStringList{"disk#1"} : QStringList{});
    QCOMPARE(comparer->unmatchedCount(), found ? 0 : 1);
}

void TestComparer::copiesOnTwoDisksInWalkOrder()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IGroupItem* g = addGroup(e, nullptr, "A group");
    // The disks are added in another order than they are walked: those at the root come before
    // those in a group, so "zz root" is expected first although it was added second.
    addDisk(e, g, "backup 1", {folder("x", {file("photo.jpg", 500, noon)})});
    addDisk(e, nullptr, "zz root", {file("photo.jpg", 500, noon), file("photo.jpg", 500, noon)});
    addDisk(e, g, "backup 2", {file("other.jpg", 500, noon)});
    // From here on the disks come from the stored files. The reference e points to the engine
    // destroyed by this call and must not be used below it.
    c.reopen();
    IComparer* comparer = c.engine->comparer();
    IComparer::IEntry* photo = addEntry(comparer, "photo.jpg", 500, noon);
    IComparer::IEntry* other = addEntry(comparer, "other.jpg", 500, noon);
    IComparer::IEntry* none = addEntry(comparer, "none.jpg", 500, noon);
    comparer->setState(IComparer::Listed);
    QCOMPARE(compare(comparer), QStringList({"disk", "disk", "disk", "finish"}));
    QCOMPARE(copiesOf(photo), QStringList({"zz root#0", "zz root#1", "backup 1#0"}));
    QCOMPARE(copiesOf(other), QStringList({"backup 2#0"}));
    QCOMPARE(none->itemCount(), 0);

    // Compared again from the listing: the same result, nothing doubled.
    comparer->setState(IComparer::Listed);
    compare(comparer);
    QCOMPARE(copiesOf(photo), QStringList({"zz root#0", "zz root#1", "backup 1#0"}));
}

void TestComparer::deletedDiskCopiesAreDropped()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IDiskItem* first = addDisk(e, nullptr, "first", {file("a.jpg", 5, noon), file("b.jpg", 7, noon)});
    IDiskItem* second = addDisk(e, nullptr, "second", {file("a.jpg", 5, noon)});
    QVERIFY(first && second);
    IComparer* comparer = e.comparer();
    IComparer::IEntry* a = addEntry(comparer, "a.jpg", 5, noon);
    IComparer::IEntry* b = addEntry(comparer, "b.jpg", 7, noon);
    comparer->setState(IComparer::Listed);
    compare(comparer);
    QCOMPARE(copiesOf(a), QStringList({"first#0", "second#0"}));
    QCOMPARE(comparer->unmatchedCount(), 0);

    QVERIFY(e.deleteDisk(first));
    // The results have to change at once, without a new comparison.
    comparer->dropDisks({first});
    QCOMPARE(copiesOf(a), QStringList({"second#0"}));
    QCOMPARE(b->itemCount(), 0);
    // b.jpg had its only copy on the deleted disk, so its 7 bytes count as unmatched again, while
    // a.jpg still has the copy on "second".
    QCOMPARE(comparer->unmatchedCount(), 1);
    QCOMPARE(comparer->unmatchedSize(), qint64(7));
    // A disk the entries never named changes nothing.
    comparer->dropDisks({first});
    QCOMPARE(copiesOf(a), QStringList({"second#0"}));
}

void TestComparer::cancelKeepsItemsFound()
{
    Catalogue c;
    IEngine& e = *c.engine;
    IGroupItem* g = addGroup(e, nullptr, "G");
    addDisk(e, g, "d1", {file("f", 1, noon)});
    addDisk(e, g, "d2", {file("f", 1, noon)});
    addDisk(e, g, "d3", {file("f", 1, noon)});
    IComparer* comparer = e.comparer();
    IComparer::IEntry* entry = addEntry(comparer, "f", 1, noon);
    comparer->setState(IComparer::Listed);
    // Touched only by the hook, which runs on the compare thread, so it needs no lock.
    int disks = 0;
    const QStringList events = compare(comparer, [&] {
        if (++disks == 2)
            comparer->cancel();
    });
    // The cancel comes during the signal for d2. That disk is still compared and its copy kept, d3
    // is never begun, and "finish" follows "stop", leaving the state at Compared as after a full
    // run.
    QCOMPARE(events, QStringList({"disk", "disk", "stop", "finish"}));
    QCOMPARE(comparer->state(), int(IComparer::Compared));
    QCOMPARE(copiesOf(entry), QStringList({"d1#0", "d2#0"}));
}

void TestComparer::stateTransitions()
{
    Catalogue c;
    addDisk(*c.engine, nullptr, "d", {file("f", 1, noon)});
    IComparer* comparer = c.engine->comparer();
    QCOMPARE(comparer->state(), int(IComparer::Empty));
    IComparer::IEntry* entry = addEntry(comparer, "f", 1, noon);
    addEntry(comparer, "g", 2, noon);
    comparer->setState(IComparer::Listed);
    compare(comparer);
    QCOMPARE(entry->itemCount(), 1);

    comparer->setState(IComparer::Compared); // only marks
    QCOMPARE(entry->itemCount(), 1);
    comparer->setState(IComparer::Listed); // drops the result, keeps the listing
    QCOMPARE(comparer->entryCount(), 2);
    QCOMPARE(entry->itemCount(), 0);
    // The same object as before: returning to Listed empties the entries but does not rebuild
    // them, so pointers to them stay usable.
    QCOMPARE(comparer->entry(0), entry);
    comparer->setState(IComparer::Empty); // drops the listing
    QCOMPARE(comparer->entryCount(), 0);
    // An index past the end gives null. The old entry pointer is not used again, since its listing
    // has been dropped.
    QCOMPARE(comparer->entry(0), nullptr);

    // Above, the result was dropped before the listing; this time Empty is set directly on a
    // finished comparison.
    addEntry(comparer, "f", 1, noon);
    comparer->setState(IComparer::Listed);
    compare(comparer);
    comparer->setState(IComparer::Empty); // from compared, everything goes
    QCOMPARE(comparer->entryCount(), 0);
    QCOMPARE(comparer->state(), int(IComparer::Empty));
}

void TestComparer::emptyCatalogue()
{
    Catalogue c;
    IComparer* comparer = c.engine->comparer();
    addEntry(comparer, "f", 1, noon);
    addEntry(comparer, "g", 2, noon);
    comparer->setState(IComparer::Listed);
    // With no disk to walk the run still ends with "finish" and counts as Compared, every entry
    // being unmatched.
    QCOMPARE(compare(comparer), QStringList({"finish"}));
    QCOMPARE(comparer->state(), int(IComparer::Compared));
    QCOMPARE(comparer->unmatchedCount(), 2);
}

void TestComparer::totals()
{
    Catalogue c;
    // 5 << 32 is 21474836480 bytes, exactly 20 times 2^30, hence the text "20.0 Gb" below. Its low
    // 32 bits are zero, so a total cut to 32 bits would show just 1003.
    addDisk(*c.engine, nullptr, "d", {file("big", qint64(5) << 32, noon)});
    IComparer* comparer = c.engine->comparer();
    comparer->setFolder("/home/user/Photos");
    addEntry(comparer, "big", qint64(5) << 32, noon);
    addEntry(comparer, "small", 3, noon);
    addEntry(comparer, "mid", 1000, noon);
    comparer->setState(IComparer::Listed);
    QCOMPARE(comparer->totalSize(), (qint64(5) << 32) + 1003);
    // Before the comparison nothing has a copy, so the unmatched size equals the total. Afterwards
    // "small" and "mid" remain, 3 + 1000 bytes, and the total does not move.
    QCOMPARE(comparer->unmatchedSize(), (qint64(5) << 32) + 1003);
    compare(comparer);
    QCOMPARE(comparer->unmatchedCount(), 2);
    QCOMPARE(comparer->unmatchedSize(), 1003);
    QCOMPARE(comparer->totalSize(), (qint64(5) << 32) + 1003);
    QCOMPARE(comparer->folder(), "/home/user/Photos");
    QCOMPARE(comparer->entry(0)->sizeText(), "20.0 Gb");
}

void TestComparer::checksumRules_data()
{
    // The disk "sums" was scanned with checksums: its file n has madeUpChecksum(n). The disk
    // "plain" was not, and holds a file of the same size whose checksum would be madeUpChecksum(0).
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<int>("checksumOf"); // the file whose made-up checksum the entry has; -1 none
    QTest::addColumn<QStringList>("copies");
    const QDateTime later = noon.addSecs(3600);
    QTest::newRow("same content under another name and date")
        << "copy.txt" << qint64(10) << later << 0 << QStringList{"sums#0~"};
    // A checksum counts only together with an equal size.
    QTest::newRow("same checksum, other size") << "copy.txt" << qint64(11) << later << 0 << QStringList{};
    // No file of the disk has checksum 7, yet name, size and time agree, and that is enough. The
    // copy carries no ~, as it was not found by its content.
    QTest::newRow("same key, other content") << "a.txt" << qint64(10) << noon << 7 << QStringList{"sums#0"};
    // Both ways lead to the same file, which is listed once and as a match by key.
    QTest::newRow("key and content both") << "a.txt" << qint64(10) << noon << 0 << QStringList{"sums#0"};
    QTest::newRow("no checksum asked") << "copy.txt" << qint64(10) << later << -1 << QStringList{};
    // The entry has the checksum of the disk's empty file, but at size 0 a checksum is not used,
    // or every empty file would be a copy of every other.
    QTest::newRow("empty files all share a checksum")
        << "nothing" << qint64(0) << later << 1 << QStringList{};
    QTest::newRow("empty file by its key") << "empty" << qint64(0) << noon << 1 << QStringList{"sums#1"};
    // Matches file 2, whose checksum row is the last one, so a search that stops one row short
    // would miss it.
    QTest::newRow("last file of the disk") << "z" << qint64(5) << later << 2 << QStringList{"sums#2~"};
}

void TestComparer::checksumRules()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QDateTime, modified);
    QFETCH(int, checksumOf);
    QFETCH(QStringList, copies);
    Catalogue c;
    addDisk(*c.engine, nullptr, "plain", {file("p.txt", 10, noon.addDays(1))});
    // The final argument gives file n the checksum madeUpChecksum(n), numbered as listed: a.txt 0,
    // empty 1, last 2.
    addDisk(*c.engine, nullptr, "sums",
            {file("a.txt", 10, noon), file("empty", 0, noon), file("last", 5, noon)}, QString(), false, true);
    c.reopen();
    IComparer* comparer = c.engine->comparer();
    IComparer::IEntry* entry = addEntry(comparer, name, size, modified);
    // For -1 the entry keeps no checksum, so only its key can match.
    if (checksumOf >= 0)
        entry->setChecksum(madeUpChecksum(checksumOf));
    comparer->setState(IComparer::Listed);
    QCOMPARE(compare(comparer), QStringList({"disk", "disk", "finish"}));
    QCOMPARE(copiesOf(entry), copies);
}

void TestComparer::everyEntryOfTheKeyGetsTheCopy()
{
    // The same file in two sub-folders of the listed folder: both are backed up by the one copy.
    Catalogue c;
    addDisk(*c.engine, nullptr, "disk", {file("same.txt", 10, noon)});
    IComparer* comparer = c.engine->comparer();
    IComparer::IEntry* first = addEntry(comparer, "same.txt", 10, noon);
    IComparer::IEntry* second = addEntry(comparer, "same.txt", 10, noon);
    // The folder path is not part of the key, so the two entries stay equal in all that is
    // compared and neither may take the copy from the other.
    second->setFolderPath(QStringLiteral("sub"));
    comparer->setState(IComparer::Listed);
    compare(comparer);
    QCOMPARE(copiesOf(first), QStringList{"disk#0"});
    QCOMPARE(copiesOf(second), QStringList{"disk#0"});
    QCOMPARE(comparer->unmatchedCount(), 0);
}

void TestComparer::copiesInsideArchives_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("found");
    QTest::newRow("same name, size and time") << "a.txt" << qint64(10) << noon << 0 << true;
    // Zip keeps times to two seconds, rounded either way.
    QTest::newRow("a second later") << "a.txt" << qint64(10) << noon.addSecs(1) << 0 << true;
    QTest::newRow("a second earlier") << "a.txt" << qint64(10) << noon.addSecs(-1) << 0 << true;
    // The first difference that no longer matches: 12:00:01 is still accepted for noon, 12:00:02
    // is not. Files outside archives have no such leeway and fail at one second.
    QTest::newRow("two seconds later") << "a.txt" << qint64(10) << noon.addSecs(2) << 0 << false;
    QTest::newRow("two seconds earlier") << "a.txt" << qint64(10) << noon.addSecs(-2) << 0 << false;
    // An entry without a date matches nothing, even with the right name and size.
    QTest::newRow("no time kept") << "a.txt" << qint64(10) << QDateTime() << 0 << false;
    QTest::newRow("letter case differs") << "A.txt" << qint64(10) << noon << 0 << false;
    QTest::newRow("size differs") << "a.txt" << qint64(11) << noon << 0 << false;
    // From here the name, size and time all agree and only the kind rules the entry out.
    QTest::newRow("a folder of the name") << "a.txt" << qint64(10) << noon << 1 << false;
    QTest::newRow("a link of the name") << "a.txt" << qint64(10) << noon << 2 << false;
}

// A file inside an archive is a copy, named by the archive file and its entry; the file that
// is the archive is not.
void TestComparer::copiesInsideArchives()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QDateTime, modified);
    QFETCH(int, kind);
    QFETCH(bool, found);
    Catalogue c;
    // Entry 0 is the folder 2019 and entry 1 the file in it, so a match reads packed#0@1.
    QVERIFY(addDiskWithArchive(
        c, {archived(0, -1, "2019", 0, noon, 1), archived(1, 0, name, size, modified, kind)}));
    c.reopen();
    IComparer* comparer = c.engine->comparer();
    IComparer::IEntry* entry = addEntry(comparer, "a.txt", 10, noon);
    // Asked for with 10 bytes where the catalogued zip has 4000, so the name and time alone must
    // not give a copy.
    IComparer::IEntry* archive = addEntry(comparer, "photos.zip", 10, noon);
    comparer->setState(IComparer::Listed);
    QCOMPARE(compare(comparer), QStringList({"disk", "finish"}));
    QCOMPARE(copiesOf(entry), found ? QStringList{"packed#0@1"} : QStringList{});
    QCOMPARE(copiesOf(archive), QStringList{});
    // item(0) exists only in the rows that expect a copy. The path runs through the archive as if
    // it were a folder: pics/photos.zip/2019/a.txt.
    if (found)
        QCOMPARE(
            c.engine->itemPath(entry->item(0)->disk(), c.engine->archiveEntryAt(entry->item(0)->disk(), 1)),
            QString("pics/photos.zip/2019/") + name);
}

// Two entries of one archive with the same name, size and time are two copies, not one.
void TestComparer::twoCopiesInOneArchive()
{
    Catalogue c;
    // One a.txt at the archive's top and one in the folder "old", which takes id 1; the copies are
    // therefore entries 0 and 2.
    QVERIFY(addDiskWithArchive(c, {archived(0, -1, "a.txt", 10, noon), archived(1, -1, "old", 0, noon, 1),
                                   archived(2, 1, "a.txt", 10, noon)}));
    IComparer* comparer = c.engine->comparer();
    IComparer::IEntry* entry = addEntry(comparer, "a.txt", 10, noon);
    comparer->setState(IComparer::Listed);
    QCOMPARE(compare(comparer), QStringList({"disk", "finish"}));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(copiesOf(entry), (QStringList{"packed#0@0", "packed#0@2"}));
    QCOMPARE(comparer->unmatchedCount(), 0);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestComparer)
#include "tst_comparer.moc"
