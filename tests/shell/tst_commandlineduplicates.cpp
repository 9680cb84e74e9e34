// `verdalo duplicates` through the real executable: the text blocks and the JSON lines (parsed
// strictly) of a catalogue with copies by checksum and by key, the minimum size and the group at
// their ends, a disk that cannot be read, and the exit codes of refusals and usage errors.
#include "tests/engine/DuplicateFixtures.h"
#include "tests/shell/ProgramRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace duplicateFixtures;

// Runs the real program against one sample catalogue and compares its output, errors and exit code
// with exact expectations. The first slot builds that catalogue through the engine under a
// temporary folder, and the later slots query it, so its folders and disks are shared state. The
// data-driven slots take their rows from the matching _data functions. One test moves a disk's
// content file away and has to put it back, because the refusals that follow use the same
// catalogue.
class TestCommandLineDuplicates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void text_data();
    void text();
    void json();
    void unreadableDiskIsSaid();
    void refusals_data();
    void refusals();

private:
    Run run(const QStringList& args)
    {
        return runProgram(QStringLiteral(VERDALO_EXECUTABLE), QStringList{"--data", m_data} + args, m_home);
    }

    QTemporaryDir m_root;
    QString m_home;
    QString m_data;
};

// Qt Test calls this once, before the other slots. The Base and the engine are locals, so both are
// destroyed before the program first opens the same folder.
void TestCommandLineDuplicates::initTestCase()
{
    m_home = m_root.path() + "/home";
    m_data = m_root.path() + "/data";
    QVERIFY(QDir().mkpath(m_home));
    QVERIFY(QDir().mkpath(m_data + "/Base"));
    vdBase::Base base(m_data + "/Base/");
    vdEngine::Engine engine(base);
    // A: root, B: G, C and F: G/S, D: root. big.iso has one content under three names; x.txt two
    // contents under one key; r.pdf is there twice without checksums; e is empty everywhere.
    const QList<SampleDisk> disks = {
        {"A", "", {{"big.iso", 5000, 1}, {"x.txt", 100, 2}}, true},
        {"D", "", {{"r.pdf", 300}, {"e", 0}}},
        {"B", "G", {{"copy.iso", 5000, 1, 60}, {"x.txt", 100, 3}}, true},
        {"C", "G/S", {{"docs/r.pdf", 300}, {"e", 0}}},
        {"F", "G/S", {{"iso/copy\t2.iso", 5000, 1}}, true},
    };
    for (const SampleDisk& sample : disks)
        addSampleDisk(engine, groupAt(engine, sample.group), sample);
}

void TestCommandLineDuplicates::text_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("out");

    // The header is size, number of copies, bytes saved and kind of match. Saved counts all copies
    // but one: 5000 * (3 - 1) = 10000. Tabs separate the columns, so the real tab in F's path is
    // expected as a backslash and a t.
    const QByteArray isos = "5000\t3\t10000\tchecksum\nA\tbig.iso\nB\tcopy.iso\nF\tiso/copy\\t2.iso\n";
    // D comes before C because D is in the root and C in G/S; sorting by disk name would turn them
    // round. The empty file e, though on both disks, forms no group.
    const QByteArray pdfs = "300\t2\t300\tkey\nD\tr.pdf\nC\tdocs/r.pdf\n";
    QTest::newRow("every disk") << QStringList{} << isos + "\n" + pdfs;
    QTest::newRow("minimum size at the smaller group's size")
        << QStringList{"--min-size", "300"} << isos + "\n" + pdfs;
    QTest::newRow("minimum size a byte above it") << QStringList{"--min-size", "301"} << isos;
    // Empty output needs 5K to be more than 5000: with K as 1024 it is 5120, while 5 * 1000 would
    // still let the isos through.
    QTest::newRow("minimum size with a suffix") << QStringList{"--min-size", "5K"} << QByteArray();
    // Only copies inside G and below it count, so A's big.iso drops out and the saving falls to
    // 5000. The pdf has one copy left there, on C, and is no longer a duplicate.
    QTest::newRow("a group with its sub-group")
        << QStringList{"--in", "G"}
        << QByteArray("5000\t2\t5000\tchecksum\nB\tcopy.iso\nF\tiso/copy\\t2.iso\n");
    // C and F have no file in common, so nothing is printed and the exit code is still 0.
    QTest::newRow("a sub-group alone") << QStringList{"--in", "G/S"} << QByteArray();
}

void TestCommandLineDuplicates::text()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, out);
    const Run r = run(QStringList{"duplicates"} + args);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QCOMPARE(r.out, out);
}

void TestCommandLineDuplicates::json()
{
    const Run r = run({"duplicates", "--json"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QList<QByteArray> lines = r.out.split('\n');
    // Two groups, each ended by a line break, split into three pieces, the last one empty.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.takeLast().isEmpty());
    QList<QJsonObject> groups;
    for (const QByteArray& line : lines) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QVERIFY(document.isObject());
        groups << document.object();
    }
    // QJsonObject returns its keys sorted, so this checks which keys exist, not the order they
    // were printed in.
    QCOMPARE(groups[0].keys(), (QStringList{"copies", "match", "saved", "size"}));
    QCOMPARE(groups[0]["size"].toInteger(), 5000);
    QCOMPARE(groups[0]["match"].toString(), QStringLiteral("checksum"));
    QCOMPARE(groups[0]["saved"].toInteger(), 10000);
    const QJsonArray copies = groups[0]["copies"].toArray();
    QCOMPARE(copies.size(), 3);
    QCOMPARE(copies[2].toObject()["disk"].toString(), QStringLiteral("F"));
    // In JSON the tab is JSON's own escape, not the text lines'.
    QCOMPARE(copies[2].toObject()["path"].toString(), QStringLiteral("iso/copy\t2.iso"));
    // B's copy was given an offset of 60 seconds in the sample, which shows that each copy carries
    // its own date.
    QCOMPARE(copies[1].toObject()["modified"].toString(), when.addSecs(60).toString(Qt::ISODate));
    QCOMPARE(copies[0].toObject().keys(), (QStringList{"disk", "modified", "path"}));
    QCOMPARE(groups[1]["match"].toString(), QStringLiteral("key"));
    QCOMPARE(groups[1]["saved"].toInteger(), 300);
    QCOMPARE(groups[1]["copies"].toArray()[1].toObject()["path"].toString(), QStringLiteral("docs/r.pdf"));
}

void TestCommandLineDuplicates::unreadableDiskIsSaid()
{
    const QString content = m_data + "/Base/C.db";
    const QString aside = m_data + "/C.db.aside";
    QVERIFY(QFile::rename(content, aside));
    const Run r = run({"duplicates"});
    // Put back before any comparison: a failing QCOMPARE returns at once and would leave the disk
    // broken for the later tests.
    QVERIFY(QFile::rename(aside, content));
    QCOMPARE(r.exitCode, 3);
    // Without C the pdf is left with D's copy alone, so its group vanishes, while the iso group is
    // still printed in full.
    QCOMPARE(r.out, QByteArray("5000\t3\t10000\tchecksum\nA\tbig.iso\nB\tcopy.iso\nF\tiso/copy\\t2.iso\n"));
    QCOMPARE(r.err, QByteArray("verdalo: skipped 1 disks whose content file is missing or damaged: C\n"));
}

void TestCommandLineDuplicates::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("an argument") << QStringList{"duplicates", "x"} << 2 << QByteArray("wrong arguments");
    QTest::newRow("a size that does not parse")
        << QStringList{"duplicates", "--min-size", "lots"} << 2 << QByteArray("--min-size takes");
    QTest::newRow("a search option") << QStringList{"duplicates", "--glob", "*"} << 2
                                     << QByteArray("--glob does not go with duplicates");
    QTest::newRow("min-size twice") << QStringList{"duplicates", "--min-size", "1", "--min-size", "2"} << 2
                                    << QByteArray("more than once");
    QTest::newRow("no such group") << QStringList{"duplicates", "--in", "Nope"} << 1
                                   << QByteArray("no group Nope");
    QTest::newRow("no data folder") << QStringList{"--data", "/nonexistent/verdalo", "duplicates"} << 1
                                    << QByteArray("No Base found");
}

void TestCommandLineDuplicates::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    // A row that starts with --data brings its own folder and is passed as it is; the others get
    // the shared catalogue put in front. Each row therefore needs at least one argument.
    const Run r = runProgram(QStringLiteral(VERDALO_EXECUTABLE),
                             args.first() == "--data" ? args : QStringList{"--data", m_data} + args, m_home);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(err), r.err.constData());
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandLineDuplicates)
#include "tst_commandlineduplicates.moc"
