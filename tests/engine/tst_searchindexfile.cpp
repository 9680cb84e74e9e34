// The index file beside the catalogue: what a restart takes from it and what it reads again, its
// records at the bounds of their numbers, and damage of every kind, which costs a rebuild and
// never a wrong hit.
#include "EngineFixtures.h"
#include "SearchEvents.h"

#include "engine/IndexBytes.h"
#include "engine/SearchIndexFile.h"
#include "engine/Searcher.h"
#include "storage/SqliteHandle.h"

#include <QTest>
#include <limits>
#include <tuple>
#include <unistd.h>

using namespace vdEngine;
using namespace fixtures;

namespace {

// The ends of the range a link's id may take. The last check of linksAtTheirBounds writes a number
// one past the upper end and expects a refusal.
constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();

// Runs SQL on a content file by its path, past the engine, as another program would. A failing
// check leaves only this helper: the test that called it goes on, already marked as failed.
void exec(const QString& path, const char* sql)
{
    proBase::Connection db = proBase::openConnection(path, SQLITE_OPEN_READWRITE);
    QVERIFY2(db, qPrintable(path));
    // An UPDATE or DELETE that matches no row is still SQLITE_OK, so a mistyped name in the SQL
    // shows only in what the test compares afterwards.
    QVERIFY2(sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
}

// Sets the text alone; the other options keep the values a fresh SearchOptions has.
SearchOptions textOnly(const QString& text)
{
    SearchOptions options;
    options.text = text;
    return options;
}

// What one start of the engine found, and where the index took its parts from: the content files
// or the index file.
struct Restart
{
    QStringList hits;
    SearchIndex::Footprint parts;
};

// A new start on the catalogue in `folder`, searching `text` through the index.
Restart restartAndSearch(const QString& folder, const QString& text)
{
    // Base, engine and index live for this one call, so the next call knows only what lies on
    // disk. The engine is declared after the base it refers to and so is destroyed before it.
    vdBase::Base base(folder, vdBase::Base::Access::ReadOnly);
    Engine engine(base);
    Restart out;
    out.hits = searchEvents(engine, textOnly(text), true);
    // Taken after the search, because the search is what loads parts: how many depends on the text
    // looked for.
    out.parts = engine.searchIndex().footprint();
    return out;
}

// Names of the parts in the order the file holds them. A file that cannot be read gives the one
// name "unreadable", so a comparison fails with a message that says why.
QStringList partNames(const QString& indexPath)
{
    std::vector<IndexSection> sections;
    if (!IndexFile::read(indexPath, &sections))
        return {"unreadable"};
    QStringList names;
    for (const IndexSection& section : sections)
        names << section.name;
    return names;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // Truncating matters when the new bytes are fewer than the old: no old tail may stay behind
    // them. The file is flushed and closed when it goes out of scope.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestSearchIndexFile : public QObject
{
    Q_OBJECT

private slots:
    void keptInStep_data();
    void keptInStep();
    void recentFilesAreNotKept();
    void trigramsSkipDisksUnread_data();
    void trigramsSkipDisksUnread();
    void numbersAtTheirBounds_data();
    void numbersAtTheirBounds();
    void linksAtTheirBounds();
    void textsRoundTrip();
    void entryTextsRoundTrip();
    void everyCutAndFlipIsRefused();
};

// The first column picks the branch of keptInStep that makes the change. Alpha and beta have two
// parts each, so 4 means that all was read again, 2 that one disk was, and 1 that only the texts
// of one disk were.
void TestSearchIndexFile::keptInStep_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("partsRead");    // texts and links the restart reads from content files
    QTest::addColumn<QStringList>("hits"); // the restart's hits for "report"

    // "notes.txt" and "a.jpg" do not hold the word, so three events remain, the closing "finish"
    // among them.
    const QStringList unchanged = {"alpha file: report.txt", "beta folder: reports", "finish"};
    QTest::newRow("nothing") << "none" << 0 << unchanged;
    QTest::newRow("note written by another program")
        << "note" << 2
        << QStringList{"alpha file: report.txt", "alpha file: the report, read", "beta folder: reports",
                       "finish"};
    // Only gamma is read, its texts and its links; the parts of the other two still stand.
    QTest::newRow("disk added") << "add" << 2
                                << QStringList{"alpha file: report.txt", "beta folder: reports",
                                               "gamma file: report 2.txt", "finish"};
    // Losing a disk makes nothing stale in the parts that remain, so no content file is read.
    QTest::newRow("disk deleted") << "delete" << 0 << QStringList{"alpha file: report.txt", "finish"};
    QTest::newRow("content file touched") << "touch" << 2 << unchanged;
    // One missing byte costs all four parts, not just the part at the end.
    QTest::newRow("index file cut short") << "cut" << 4 << unchanged;
    QTest::newRow("index file empty") << "empty" << 4 << unchanged;
    QTest::newRow("index file of random bytes") << "garbage" << 4 << unchanged;
    // Damage inside one part stays there: beta's texts are read again, while its links and all of
    // alpha still come from the index file.
    QTest::newRow("byte flipped in a part's texts") << "flip texts" << 1 << unchanged;
    // The texts themselves are sound, so damaged trigrams cost no reading of a content file.
    QTest::newRow("byte flipped in a part's trigrams") << "flip trigrams" << 0 << unchanged;
    QTest::newRow("index file missing") << "remove" << 4 << unchanged;
    QTest::newRow("index file is a link") << "link" << 4 << unchanged;
    QTest::newRow("index file is a folder") << "folder" << 4 << unchanged;
}

void TestSearchIndexFile::keptInStep()
{
    QFETCH(QString, change);
    QFETCH(int, partsRead);
    QFETCH(QStringList, hits);
    Catalogue c;
    const QString base = c.dir.path() + QLatin1Char('/');
    const QString index = base + "Verdalo.index";
    QVERIFY(addDisk(*c.engine, nullptr, "alpha", {file("report.txt"), file("notes.txt")}));
    QVERIFY(addDisk(*c.engine, nullptr, "beta", {folder("reports", {file("a.jpg")})}));
    // Must come before the search: parts of content files written a moment ago are not kept, and
    // the index file would lack both disks.
    settleContentFiles(base);
    // The first search reads both content files and writes the index file.
    QCOMPARE(searchEvents(*c.engine, textOnly("report"), true).size(), 3);
    QCOMPARE(partNames(index), QStringList({"alpha.db", "beta.db"}));
    // The engine goes before the base it works on. With both closed, the change below happens
    // between two runs of the program.
    c.engine.reset();
    c.base.reset();

    // Texts and links are a part each.
    if (change == "note") {
        // The name "notes.txt" does not match "report", so the extra hit can come from the note
        // alone.
        exec(c.contentPath("alpha"),
             "UPDATE [file] SET [note] = 'the report, read' WHERE [name] = 'notes.txt';");
    } else if (change == "add") {
        c.reopen();
        QVERIFY(addDisk(*c.engine, nullptr, "gamma", {file("report 2.txt")}));
    } else if (change == "delete") {
        c.reopen();
        std::unique_ptr<Iterator<IDiskItem>> it(c.engine->rootDiskIterator());
        // The body is empty on purpose: the loop stops on beta or runs off the end. The check
        // after it tells the two apart before current() is used.
        for (it->first(); it->isValid() && it->current()->name() != "beta"; it->next()) {
        }
        QVERIFY(it->isValid() && c.engine->deleteDisk(it->current()));
    } else if (change == "touch") {
        // The first entry is the access time, left as it is; the second sets the modification time
        // to a fixed moment long past. The bytes do not change, so the time alone has to cause the
        // new reading.
        struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(c.contentPath("beta")).constData(), times, 0) == 0);
    } else if (change == "cut") {
        QVERIFY(QFile::resize(index, QFileInfo(index).size() - 1));
    } else if (change == "empty") {
        QVERIFY(QFile::resize(index, 0));
    } else if (change == "garbage") {
        QByteArray bytes = readBytes(index);
        // Keeps the length and gives the same bytes in each run: 7, 138, 13 and so on for i = 0,
        // 1, 2.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + 7) & 0xff);
        writeBytes(index, bytes);
    } else if (change.startsWith("flip")) {
        // The file ends with the last part's texts, links and trigrams, each after its length.
        std::vector<IndexSection> sections;
        QVERIFY(IndexFile::read(index, &sections));
        const IndexSection& last = sections.back();
        // Below 128 a length takes one byte, and the "- 1" terms below count on that. The length
        // of the texts is never stepped over, so it has no such bound.
        QVERIFY(last.trigrams.size() < 128 && last.links.size() < 128);
        QByteArray bytes = readBytes(index);
        // Counts back from the end to the middle of the chosen part. In a file of 300 bytes with
        // 60 of texts, 30 of links and 20 of trigrams, the trigrams fill 280 to 299 and byte 290
        // is flipped; the texts fill 188 to 247 and byte 218 is flipped.
        const qsizetype at = change == "flip trigrams" ? bytes.size() - last.trigrams.size() / 2
                                                       : bytes.size() - last.trigrams.size() - 1 -
                                                             last.links.size() - 1 - last.texts.size() / 2;
        bytes[at] = char(bytes[at] ^ 0x40);
        writeBytes(index, bytes);
    } else if (change == "remove") {
        QVERIFY(QFile::remove(index));
    } else if (change == "link") {
        // The link leads to a sound index file, so the four parts read again show that the link
        // was not followed.
        QVERIFY(QFile::rename(index, base + "elsewhere"));
        QVERIFY(QFile::link(base + "elsewhere", index));
    } else if (change == "folder") {
        // The file has to go first, since a folder cannot be made under a name that is taken.
        QVERIFY(QFile::remove(index));
        QVERIFY(QDir(base).mkdir("Verdalo.index"));
    }
    // Again, because a content file changed just now would count as recent: the first restart
    // could not keep its parts and the second would read them once more.
    settleContentFiles(base);

    const Restart first = restartAndSearch(base, "report");
    QCOMPARE(first.hits, hits);
    QCOMPARE(first.parts.partsFromContent, size_t(partsRead));
    // What was read again is in the file now, and nothing else: a second restart reads no content
    // file, unless a folder stands where the file would be written.
    const Restart second = restartAndSearch(base, "report");
    QCOMPARE(second.hits, hits);
    // With a folder in the way the first restart could write nothing, so the second pays the full
    // price again.
    QCOMPARE(second.parts.partsFromContent, change == "folder" ? size_t(4) : size_t(0));
    if (change != "folder") {
        QStringList expected = {"alpha.db", "beta.db"};
        if (change == "add")
            expected << "gamma.db";
        if (change == "delete")
            expected = QStringList{"alpha.db"};
        // The exact list also shows that the part of a deleted disk has left the file.
        QCOMPARE(partNames(index), expected);
        // In the "link" row a real file has to have taken the place of the link.
        QVERIFY(!QFileInfo(index).isSymLink());
    }
    // Nothing staged is left beside it.
    QCOMPARE(QDir(base).entryList({"Verdalo.index.*"}, QDir::Files), QStringList());
}

void TestSearchIndexFile::recentFilesAreNotKept()
{
    // A file written a moment ago may change again within its time stamp: its part is read anew
    // by every start until the time has settled.
    Catalogue c;
    const QString base = c.dir.path() + QLatin1Char('/');
    QVERIFY(addDisk(*c.engine, nullptr, "old", {file("report old.txt")}));
    // Stands between the two adds on purpose: "old" is settled here, while "new" is written
    // afterwards and stays recent.
    settleContentFiles(base);
    QVERIFY(addDisk(*c.engine, nullptr, "new", {file("report new.txt")}));
    const QStringList hits = {"new file: report new.txt", "old file: report old.txt", "finish"};
    QCOMPARE(searchEvents(*c.engine, textOnly("report"), true), hits);
    // The second start shows that the first did not keep the parts of "new" either. Each start
    // takes two parts of "old" from the index file and two of "new" from its content file.
    for (int start = 0; start < 2; ++start) {
        const Restart restart = restartAndSearch(base, "report");
        QCOMPARE(restart.hits, hits);
        QCOMPARE(restart.parts.partsFromContent, size_t(2));
        QCOMPARE(restart.parts.partsFromFile, size_t(2));
    }
    QCOMPARE(partNames(base + "Verdalo.index"), QStringList{"old.db"});
}

void TestSearchIndexFile::trigramsSkipDisksUnread_data()
{
    QTest::addColumn<QString>("text");
    // Counts texts and links. "ze" is too short for a trigram, so the texts of both disks are
    // unpacked, and the links of alpha, which has the hit, make three. With "zeb" beta drops out
    // and two are left.
    QTest::addColumn<int>("partsRead"); // from the index file
    QTest::addColumn<QStringList>("hits");
    // "Zebra" is on alpha only: from three bytes on, beta's texts are not even unpacked.
    QTest::newRow("two bytes") << "ze" << 3 << QStringList{"alpha file: zebra.txt", "finish"};
    QTest::newRow("three bytes") << "zeb" << 2 << QStringList{"alpha file: zebra.txt", "finish"};
    QTest::newRow("in any case") << "ZEBRA.T" << 2 << QStringList{"alpha file: zebra.txt", "finish"};
    // "txt" and "cat" both occur on alpha, but no trigram such as "xtc" may arise where one name
    // ends and the next begins.
    QTest::newRow("across a name's end") << "txtcat" << 0 << QStringList{"finish"};
    // The disk is found by its own name without any part, and "beta" occurs in no text of either
    // disk.
    QTest::newRow("a disk's own name") << "beta" << 0 << QStringList{"beta disk: beta", "finish"};
}

void TestSearchIndexFile::trigramsSkipDisksUnread()
{
    QFETCH(QString, text);
    QFETCH(int, partsRead);
    QFETCH(QStringList, hits);
    Catalogue c;
    const QString base = c.dir.path() + QLatin1Char('/');
    QVERIFY(addDisk(*c.engine, nullptr, "alpha", {file("zebra.txt"), file("cat.txt")}));
    QVERIFY(addDisk(*c.engine, nullptr, "beta", {file("horse.txt")}));
    settleContentFiles(base);
    // Run only to have the index file written; what it finds does not matter here.
    searchEvents(*c.engine, textOnly("cat"), true);
    const Restart restart = restartAndSearch(base, text);
    QCOMPARE(restart.hits, hits);
    QCOMPARE(restart.parts.partsFromContent, size_t(0));
    QCOMPARE(restart.parts.partsFromFile, size_t(partsRead));
}

// Each byte carries seven bits, the lowest group first, and its top bit says that another byte
// follows. So 80 01 is 0 + (1 << 7) = 128.
void TestSearchIndexFile::numbersAtTheirBounds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint64>("value");
    // The length is given because a zero byte would otherwise end the string and leave an empty
    // array.
    QTest::newRow("0") << QByteArray("\x00", 1) << true << quint64(0);
    QTest::newRow("127, one byte") << QByteArray("\x7f") << true << quint64(127);
    QTest::newRow("128, two bytes") << QByteArray("\x80\x01") << true << quint64(128);
    // Nine bytes carry 63 bits, so the tenth has room for one more and may only be 0 or 1. The
    // next row puts 2 there, which would need a 65th bit.
    QTest::newRow("largest, ten bytes") << QByteArray("\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01") << true
                                        << std::numeric_limits<quint64>::max();
    QTest::newRow("tenth byte too large")
        << QByteArray("\xff\xff\xff\xff\xff\xff\xff\xff\xff\x02") << false << quint64(0);
    // Ten bytes that each announce another are refused, even though the number they spell is zero.
    QTest::newRow("eleven bytes") << QByteArray("\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x00", 11) << false
                                  << quint64(0);
    // The top bit promises a byte that never comes.
    QTest::newRow("cut short") << QByteArray("\xff") << false << quint64(0);
    QTest::newRow("nothing") << QByteArray() << false << quint64(0);
}

void TestSearchIndexFile::numbersAtTheirBounds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(quint64, value);
    ByteReader in(bytes.constData(), size_t(bytes.size()));
    const quint64 read = in.unsignedNumber();
    // The reader reports damage through ok() and not through the number it returns, so a caller
    // must ask before using the value.
    QCOMPARE(in.ok(), ok);
    if (!ok)
        return;
    QCOMPARE(read, value);
    QVERIFY(in.atEnd());
    ByteWriter out;
    out.unsignedNumber(value);
    // Writing the number gives the same bytes back, which also pins down that the writer uses the
    // shortest form.
    QCOMPARE(QByteArray::fromStdString(out.result()), bytes);
    // Signed numbers at both ends.
    for (const qint64 number :
         {std::numeric_limits<qint64>::min(), qint64(-1), qint64(0), std::numeric_limits<qint64>::max()}) {
        // No expected bytes for signed numbers: they must come back unchanged and leave nothing
        // unread.
        ByteWriter w;
        w.signedNumber(number);
        ByteReader r(w.result().data(), w.result().size());
        QCOMPARE(r.signedNumber(), number);
        QVERIFY(r.ok() && r.atEnd());
    }
}

// Sends links with ids at both ends of the int range, and links without a valid id, through
// encodeCheck and decodeCheck and compares what comes back.
void TestSearchIndexFile::linksAtTheirBounds()
{
    vdBase::ContentCheck check;
    auto link = [](bool idValid, int id, bool parentValid, int parent, qint64 counts = 0) {
        vdBase::ContentLink l;
        l.idValid = idValid;
        l.id = id;
        l.parentValid = parentValid;
        l.parentId = parent;
        l.firstFolder = counts;
        // The opposite sign tells this field from its neighbours if two were swapped. It is also
        // why the lowest count used below is the minimum plus one: the minimum itself has no
        // negative in 64 bits.
        l.foldersCount = -counts;
        l.firstFile = counts;
        l.filesCount = counts;
        return l;
    };
    // Neighbouring ids jump from one end of the range to the other, a distance of 4294967295,
    // which an int cannot hold.
    check.folders = {
        link(true, 0, true, -1, 2), link(true, intMax, true, intMin, std::numeric_limits<qint64>::max()),
        link(true, intMin, true, intMax, std::numeric_limits<qint64>::min() + 1), link(false, -1, false, -1)};
    // Files are given no counts, and the comparison of files further down leaves the counts out.
    check.files = {link(true, intMin, true, intMax), link(true, intMax, true, intMin),
                   link(false, 0, true, 5)};
    const std::string bytes = IndexFile::encodeCheck(check);
    vdBase::ContentCheck back;
    QVERIFY(IndexFile::decodeCheck(bytes.data(), bytes.size(), &back));
    // The sizes are compared first, because the loops below index both lists by the size of the
    // original.
    QCOMPARE(back.folders.size(), check.folders.size());
    QCOMPARE(back.files.size(), check.files.size());
    for (size_t i = 0; i < check.folders.size(); ++i) {
        const vdBase::ContentLink& a = check.folders[i];
        const vdBase::ContentLink& b = back.folders[i];
        QCOMPARE(std::tuple(b.idValid, b.id, b.parentValid, b.parentId, b.firstFolder, b.foldersCount,
                            b.firstFile, b.filesCount),
                 std::tuple(a.idValid, a.id, a.parentValid, a.parentId, a.firstFolder, a.foldersCount,
                            a.firstFile, a.filesCount));
    }
    for (size_t i = 0; i < check.files.size(); ++i) {
        const vdBase::ContentLink& a = check.files[i];
        const vdBase::ContentLink& b = back.files[i];
        QCOMPARE(std::tuple(b.idValid, b.id, b.parentValid, b.parentId),
                 std::tuple(a.idValid, a.id, a.parentValid, a.parentId));
    }
    // An id one past the int range is damage.
    ByteWriter out;
    out.unsignedNumber(0); // no folders
    out.unsignedNumber(1);
    out.unsignedNumber(3);
    // As a 64-bit number 2147483648 is well formed, so the refusal has to come from the check
    // against the int range.
    out.signedNumber(qint64(intMax) + 1);
    out.signedNumber(0);
    QVERIFY(!IndexFile::decodeCheck(out.result().data(), out.result().size(), &back));
}

void TestSearchIndexFile::textsRoundTrip()
{
    // Rowids with gaps and ids out of order (rows edited by hand), notes, details, names beyond
    // ASCII: what comes back finds what the texts read from the content file find.
    Catalogue c;
    addDisk(*c.engine, nullptr, "edited",
            {file("keep a.txt"), file("gone.txt"), fileWithDetails("keep b.exe", {"Keep Tool"}),
             withNote(file(QString::fromUtf8("ключ.txt")), "keep this"), folder("keep dir"),
             folder("gone dir")});
    const QString path = c.contentPath("edited");
    // The rows are edited before DiskTexts::read opens the file, so the texts are taken from
    // rowids with gaps and from an id that no longer follows its row.
    exec(path, "DELETE FROM [file] WHERE [name] = 'gone.txt';");
    exec(path, "DELETE FROM [folder] WHERE [name] = 'gone dir';");
    exec(path, "UPDATE [file] SET [id] = 7 WHERE [name] = 'keep b.exe';");
    const std::shared_ptr<const DiskTexts> read = DiskTexts::read(path);
    QVERIFY(read);
    const std::string bytes = read->encode();
    // The stamp is not taken from the encoded bytes: whoever decodes has to supply it.
    const std::shared_ptr<const DiskTexts> back = DiskTexts::decode(bytes, read->stamp);
    QVERIFY(back);
    // Equal bytes cannot show something that encode() leaves out, so the searches below compare
    // what both copies find.
    QCOMPARE(back->encode(), bytes);
    QCOMPARE(back->rows(), read->rows());
    // One word in the case it was stored in, one that matches a detail in another case, the
    // Cyrillic name in capitals as UTF-8, and one that finds nothing.
    for (const char* text : {"keep", "KEEP TOOL", "\xd0\x9a\xd0\x9b\xd0\xae\xd0\xa7", "zz"}) {
        const IndexQuery query(QString::fromUtf8(text), false, true, true);
        const IndexCandidates a = read->find(query);
        const IndexCandidates b = back->find(query);
        QCOMPARE(b.fileRowids, a.fileRowids);
        QCOMPARE(b.folderRowids, a.folderRowids);
        QCOMPARE(b.details.size(), a.details.size());
    }
    // Two copies that both find nothing would pass the loop, so one real hit is required.
    QVERIFY(!read->find(IndexQuery("keep", false, true, true)).fileRowids.empty());
}

void TestSearchIndexFile::entryTextsRoundTrip()
{
    // The entries a scan found inside archives travel with the texts: their names and notes come
    // back and find the same entries, folders stay folders, and a cut anywhere is refused.
    Catalogue c;
    vdBase::ArchiveContent content;
    // Entry 0 is a folder, entry 1 has "keep" only in its note, and entry 2 has a name beyond
    // ASCII.
    content.entries = {archiveEntry(0, 0, -1, "keep dir", 1),
                       archiveEntry(1, 0, 0, "a.txt", 0, 1, {}, "keep note"),
                       archiveEntry(2, 0, 0, QString::fromUtf8("ключ.txt"))};
    content.states = {{0, 0, 0, QString()}};
    QVERIFY(addArchiveDisk(*c.engine, nullptr, "packed", {file("keep.zip", 9)}, content));
    const std::shared_ptr<const DiskTexts> read = DiskTexts::read(c.contentPath("packed"));
    QVERIFY(read);
    QCOMPARE(read->entries(), size_t(3));
    const std::string bytes = read->encode();
    const std::shared_ptr<const DiskTexts> back = DiskTexts::decode(bytes, read->stamp);
    QVERIFY(back);
    QCOMPARE(back->encode(), bytes);
    // The lists are fixed by hand, so a mistake shared by both copies still shows. "keep.zip"
    // matches as well, but it is a file on the disk and not an entry, so it is in none of the
    // lists.
    const struct
    {
        const char* text;
        bool files, folders;
        std::vector<qint32> entries;
    } queries[] = {{"keep", true, true, {0, 1}},
                   {"keep", true, false, {1}},
                   {"keep", false, true, {0}},
                   {"\xd0\x9a\xd0\x9b\xd0\xae\xd0\xa7", true, true, {2}},
                   {"zz", true, true, {}}};
    for (const auto& query : queries) {
        const IndexQuery q(QString::fromUtf8(query.text), false, query.files, query.folders);
        QCOMPARE(read->find(q).entryIds, query.entries);
        QCOMPARE(back->find(q).entryIds, query.entries);
    }
    // Tries each length short of the whole, the empty string included; the whole was decoded
    // above.
    for (size_t length = 0; length < bytes.size(); ++length)
        QVERIFY2(!DiskTexts::decode(bytes.substr(0, length), read->stamp),
                 qPrintable(QString::number(length)));
}

void TestSearchIndexFile::everyCutAndFlipIsRefused()
{
    // Every prefix of a sound file is refused, and so is every byte flipped inside a packed part
    // when the part is unpacked: damage is never read as texts.
    Catalogue c;
    // One disk makes one section, so front() below is the only part there is.
    QVERIFY(addDisk(*c.engine, nullptr, "one", {file("a report.txt"), withNote(folder("b"), "note")}));
    settleContentFiles(c.dir.path());
    searchEvents(*c.engine, textOnly("report"), true);
    const QByteArray bytes = readBytes(c.dir.path() + "/Verdalo.index");
    std::vector<IndexSection> sections;
    QVERIFY(IndexFile::parse(bytes.constData(), size_t(bytes.size()), &sections));
    QCOMPARE(sections.size(), size_t(1));
    for (qsizetype length = 0; length < bytes.size(); ++length)
        QVERIFY2(!IndexFile::parse(bytes.constData(), size_t(length), &sections),
                 qPrintable(QString::number(length)));
    // Read again from the whole file, so that nothing rests on what the refused calls left in the
    // list.
    QVERIFY(IndexFile::parse(bytes.constData(), size_t(bytes.size()), &sections));
    const QByteArray packed = sections.front().texts;
    std::string raw;
    // The untouched part has to unpack, or the refusals below would prove nothing.
    QVERIFY(IndexFile::unpack(packed, &raw));
    for (qsizetype i = 0; i < packed.size(); ++i) {
        // The copy shares its bytes until the write on the next line detaches it, so "packed"
        // stays sound and each round has exactly one changed byte.
        QByteArray flipped = packed;
        flipped[i] = char(flipped[i] ^ 0x01);
        QVERIFY2(!IndexFile::unpack(flipped, &raw), qPrintable(QString::number(i)));
    }
}

// Runs without a display. The moc output is included below because the class with Q_OBJECT is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSearchIndexFile)
#include "tst_searchindexfile.moc"
