// The real path behind a catalogue item of a connected disk: names that would leave the place or name
// something else are refused, the path is built from plain names only, and what lies there now must
// be of the catalogued kind with no link on the way. Then the names an item's path is built from.
#include "ViewsFixture.h"
#include "tests/Unprivileged.h"
#include "uikit/ConnectedDisks.h"
#include "views/RealItem.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace fixtures;

// Lets the enum travel in a QVariant, which the data tables need: addColumn stores a Problem for
// each row and QFETCH takes it out again in join and check.
Q_DECLARE_METATYPE(RealItem::Problem)

class TestRealItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void join_data();
    void join();
    void check_data();
    void check();
    void unreadableFolderOnTheWay();
    void namesOfCatalogueItems();
    void locateFollowsTheConnectedPlace();

private:
    // Holds the catalogue, apart from the files of the pretended disk in m_files.
    QTemporaryDir m_dir;
    QTemporaryDir m_files;
    // The root of the pretended connected disk. It is a folder below m_files, so that the link
    // "through" can stand beside it and not inside it.
    QString m_place;
};

void TestRealItem::initTestCase()
{
    // namesOfCatalogueItems and locateFollowsTheConnectedPlace add their disks to this catalogue;
    // the join and check tables work without it.
    QVERIFY(views::startCatalogue(m_dir));
    // The connected disk's files: a folder with two files, a file with dots inside its name, a
    // hidden file, a pipe, and links to a file and to the folder.
    QVERIFY(m_files.isValid());
    m_place = m_files.path() + "/place";
    QVERIFY(QDir().mkpath(m_place + "/Docs"));
    // The files stay empty, as only their names and kinds matter. Docs must exist by now, because
    // opening a file for writing doesn't create its folder.
    for (const char* name : {"Docs/a.txt", "Docs/Readme.txt", "a..b", ".hidden", "top.txt"}) {
        QFile file(m_place + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A pipe exists but is neither a regular file nor a folder, which gives the check a third kind
    // to refuse.
    QCOMPARE(::mkfifo(QFile::encodeName(m_place + "/pipe").constData(), 0600), 0);
    QVERIFY(QFile::link(m_place + "/Docs/a.txt", m_place + "/ln"));
    QVERIFY(QFile::link(m_place + "/Docs", m_place + "/lnd"));
    // A place reached through a link, as a catalogued folder may be.
    QVERIFY(QFile::link(m_place, m_files.path() + "/through"));
}

void TestRealItem::join_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<RealItem::Problem>("problem");
    QTest::addColumn<QString>("result"); // the path, or the refused name

    // The zero character is joined in by itself, because a QString made from a plain C string
    // would end at it.
    const QString nul = QString("a") + QChar(0) + "b";
    // An empty list of names stands for the disk itself, so the path is the place alone.
    QTest::newRow("disk itself") << "/media/u/STICK" << QStringList{} << RealItem::None << "/media/u/STICK";
    QTest::newRow("place with trailing slash")
        << "/media/u/STICK/" << QStringList{"Docs", "a.txt"} << RealItem::None << "/media/u/STICK/Docs/a.txt";
    QTest::newRow("place with doubled slashes")
        << "/media//u/STICK//" << QStringList{"a"} << RealItem::None << "/media/u/STICK/a";
    // The root already ends in a slash; joining must give /a/b and not //a/b.
    QTest::newRow("root place") << "/" << QStringList{"a", "b"} << RealItem::None << "/a/b";
    QTest::newRow("root place itself") << "/" << QStringList{} << RealItem::None << "/";
    // Only the whole names "." and ".." are special. Dots within a longer name, or three of them,
    // are plain characters.
    QTest::newRow("dots inside names")
        << "/m" << QStringList{"a..b", "...", "..x", "x.."} << RealItem::None << "/m/a..b/.../..x/x..";
    // With spaces around it " .. " is an ordinary name, and a backslash doesn't separate folders
    // here, so both stay in the path unchanged.
    QTest::newRow("hidden and spaced names")
        << "/m" << QStringList{".hidden", " .. ", "a\\b"} << RealItem::None << "/m/.hidden/ .. /a\\b";
    // The refused name is itself empty, so the detail is too, and only the problem tells this row
    // from a success.
    QTest::newRow("empty name") << "/m" << QStringList{"a", ""} << RealItem::BadName << "";
    QTest::newRow("dot") << "/m" << QStringList{".", "a"} << RealItem::BadName << ".";
    QTest::newRow("dot dot") << "/m" << QStringList{"a", ".."} << RealItem::BadName << "..";
    // Names are looked at in order and the first bad one is reported: ".." and not "a/b".
    QTest::newRow("dot dot first of two bad")
        << "/m" << QStringList{"..", "a/b"} << RealItem::BadName << "..";
    QTest::newRow("slash inside") << "/m" << QStringList{"a/b"} << RealItem::BadName << "a/b";
    QTest::newRow("slash alone") << "/m" << QStringList{"/"} << RealItem::BadName << "/";
    QTest::newRow("leading slash") << "/m" << QStringList{"/etc"} << RealItem::BadName << "/etc";
    QTest::newRow("NUL inside") << "/m" << QStringList{nul} << RealItem::BadName << nul;
    QTest::newRow("no place") << "" << QStringList{"a"} << RealItem::NotConnected << "";
    // A place must be absolute. When the place is at fault, the detail holds the place and not a
    // name.
    QTest::newRow("relative place") << "media/u" << QStringList{"a"} << RealItem::NotConnected << "media/u";
}

void TestRealItem::join()
{
    QFETCH(QString, place);
    QFETCH(QStringList, names);
    QFETCH(RealItem::Problem, problem);
    QFETCH(QString, result);
    const RealItem::Result joined = RealItem::join(place, names);
    QCOMPARE(joined.problem, problem);
    // One column serves both outcomes: the path when the join succeeds, the refused name or place
    // when it doesn't.
    QCOMPARE(problem == RealItem::None ? joined.path : joined.detail, result);
    QCOMPARE(joined.ok(), problem == RealItem::None);
    // Every refusal has its sentence.
    QCOMPARE(RealItem::problemText(joined).isEmpty(), problem == RealItem::None);
}

void TestRealItem::check_data()
{
    QTest::addColumn<QString>("place"); // under the temporary folder
    QTest::addColumn<QStringList>("names");
    // The kind the catalogue gives the item: true for a folder, false for a file.
    QTest::addColumn<bool>("folder");
    QTest::addColumn<RealItem::Problem>("problem");
    QTest::addColumn<QString>("path"); // under the temporary folder: where it stopped, or the item

    QTest::newRow("file in a folder")
        << "place" << QStringList{"Docs", "a.txt"} << false << RealItem::None << "place/Docs/a.txt";
    QTest::newRow("folder") << "place" << QStringList{"Docs"} << true << RealItem::None << "place/Docs";
    QTest::newRow("disk itself") << "place" << QStringList{} << true << RealItem::None << "place";
    QTest::newRow("dots inside the name")
        << "place" << QStringList{"a..b"} << false << RealItem::None << "place/a..b";
    QTest::newRow("hidden file") << "place" << QStringList{".hidden"} << false << RealItem::None
                                 << "place/.hidden";
    QTest::newRow("place with trailing slash")
        << "place/" << QStringList{"Docs", "a.txt"} << false << RealItem::None << "place/Docs/a.txt";
    // Links are refused only among the names below the place. The place itself may be one, and the
    // path keeps "through" and isn't resolved to "place".
    QTest::newRow("place through a link")
        << "through" << QStringList{"Docs", "a.txt"} << false << RealItem::None << "through/Docs/a.txt";
    // The path carries the name as the catalogue has it, A.txt, and not the a.txt that lies there.
    QTest::newRow("file name differs in case")
        << "place" << QStringList{"Docs", "A.txt"} << false << RealItem::Missing << "place/Docs/A.txt";
    // The walk stops at the first name that fails, so the path ends at docs and a.txt is not part
    // of it.
    QTest::newRow("folder name differs in case")
        << "place" << QStringList{"docs", "a.txt"} << false << RealItem::Missing << "place/docs";
    QTest::newRow("missing") << "place" << QStringList{"gone.txt"} << false << RealItem::Missing
                             << "place/gone.txt";
    QTest::newRow("missing folder on the way")
        << "place" << QStringList{"gone", "a.txt"} << false << RealItem::Missing << "place/gone";
    // top.txt exists, but another name follows it, so it has to be a folder whatever kind the last
    // item is.
    QTest::newRow("file on the way") << "place" << QStringList{"top.txt", "a.txt"} << false
                                     << RealItem::NotAFolder << "place/top.txt";
    QTest::newRow("file catalogued as a folder")
        << "place" << QStringList{"Docs", "a.txt"} << true << RealItem::NotAFolder << "place/Docs/a.txt";
    QTest::newRow("folder catalogued as a file")
        << "place" << QStringList{"Docs"} << false << RealItem::NotAFile << "place/Docs";
    // NotAFile covers whatever isn't a regular file, not just folders.
    QTest::newRow("pipe catalogued as a file")
        << "place" << QStringList{"pipe"} << false << RealItem::NotAFile << "place/pipe";
    QTest::newRow("link to a file") << "place" << QStringList{"ln"} << false << RealItem::Link << "place/ln";
    // The link leads to a folder and a folder is asked for, yet the answer is Link: the link
    // itself is judged, not its target.
    QTest::newRow("link to a folder")
        << "place" << QStringList{"lnd"} << true << RealItem::Link << "place/lnd";
    // Docs/a.txt could be reached through lnd, but the walk ends at the link before a.txt is
    // looked at.
    QTest::newRow("link on the way") << "place" << QStringList{"lnd", "a.txt"} << false << RealItem::Link
                                     << "place/lnd";
    // Docs is accepted and ".." refused, so the path ends with the last good name. Followed as
    // written, the names would lead out of Docs and back to the place.
    QTest::newRow("bad name") << "place" << QStringList{"Docs", "..", "place"} << true << RealItem::BadName
                              << "place/Docs";
    // With no names left to check, the place itself must still exist and be a folder, as this row
    // and the next two show.
    QTest::newRow("place gone") << "gone" << QStringList{} << true << RealItem::Missing << "gone";
    QTest::newRow("place a file") << "place/top.txt" << QStringList{} << true << RealItem::NotAFolder
                                  << "place/top.txt";
    QTest::newRow("disk itself as a file")
        << "place" << QStringList{} << false << RealItem::NotAFile << "place";
}

void TestRealItem::check()
{
    QFETCH(QString, place);
    QFETCH(QStringList, names);
    QFETCH(bool, folder);
    QFETCH(RealItem::Problem, problem);
    QFETCH(QString, path);
    // A file system that ignores case finds the names that differ only in case.
    if (QString(QTest::currentDataTag()).contains("case") && QFile::exists(m_place + "/DOCS"))
        QSKIP("the temporary folder ignores letter case");
    // The last argument is the catalogued kind, which the item found on the disk has to match.
    const RealItem::Result result = RealItem::check(m_files.path() + "/" + place, names, folder);
    QCOMPARE(result.problem, problem);
    QCOMPARE(result.path, QDir::cleanPath(m_files.path() + "/" + path));
    QCOMPARE(RealItem::problemText(result).isEmpty(), problem == RealItem::None);
    // A bad name is left out because its path ends before the refused name; for the other problems
    // the sentence must show where the check stopped.
    if (problem != RealItem::None && problem != RealItem::BadName)
        QVERIFY(RealItem::problemText(result).contains(result.path));
}

void TestRealItem::unreadableFolderOnTheWay()
{
    // A privileged user passes the permission bits, and the refusal expected below would not come.
    VERDALO_NEEDS_UNPRIVILEGED();
    QVERIFY(QDir().mkpath(m_place + "/locked/inner"));
    // Without search permission on locked nothing inside it can be looked up, while locked itself
    // is still visible from its parent.
    QVERIFY(QFile::setPermissions(m_place + "/locked", QFileDevice::Permissions()));
    const RealItem::Result result = RealItem::check(m_place, {"locked", "inner"}, true);
    // Given back before the results are compared: a failing QCOMPARE leaves the function at once,
    // and the temporary folder could not be emptied with locked still closed.
    QVERIFY(QFile::setPermissions(m_place + "/locked",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(result.problem, RealItem::Unreadable);
    // The failure belongs to inner, the name that could not be looked up, and not to locked.
    QCOMPARE(result.path, m_place + "/locked/inner");
    // The system's words say why.
    QVERIFY(!result.detail.isEmpty());
    QVERIFY(RealItem::problemText(result).contains(result.detail));
}

void TestRealItem::namesOfCatalogueItems()
{
    vdEngine::IDiskItem* disk = addDisk(*engine, nullptr, "Names",
                                        {folder("Docs", {folder("Inner", {file("deep.txt")})}), file("top")});
    QVERIFY(disk);
    // The index -1 stands for the top level of the disk, so this is Docs; passing docs on the next
    // line steps down to Inner.
    const int docs = engine->folderFirstFolder(disk, -1);
    const int inner = engine->folderFirstFolder(disk, docs);
    vdEngine::IFileItem* deep = engine->fileAt(disk, engine->folderFirstFile(disk, inner));
    vdEngine::IFileItem* top = engine->fileAt(disk, engine->folderFirstFile(disk, -1));
    QVERIFY(deep && top);
    // Filled beforehand to show that namesOf replaces the list and doesn't append to it. A null
    // item means the disk itself and leaves the list empty.
    QStringList names{"left over"};
    QVERIFY(RealItem::namesOf(disk, nullptr, &names));
    QCOMPARE(names, QStringList());
    QVERIFY(RealItem::namesOf(disk, top, &names));
    QCOMPARE(names, QStringList{"top"});
    QVERIFY(RealItem::namesOf(disk, engine->folderAt(disk, inner), &names));
    QCOMPARE(names, QStringList({"Docs", "Inner"}));
    QVERIFY(RealItem::namesOf(disk, deep, &names));
    // The names run from the top of the disk down to the item, the order in which join and check
    // take them.
    QCOMPARE(names, QStringList({"Docs", "Inner", "deep.txt"}));
}

void TestRealItem::locateFollowsTheConnectedPlace()
{
    // The catalogue's names as they came: one plain, one that would climb out of the place.
    vdEngine::IDiskItem* disk =
        addDisk(*engine, nullptr, "Located", {folder("Docs", {file("a.txt")}), file("..")});
    QVERIFY(disk);
    vdEngine::IFileItem* a =
        engine->fileAt(disk, engine->folderFirstFile(disk, engine->folderFirstFolder(disk, -1)));
    vdEngine::IFileItem* dots = engine->fileAt(disk, engine->folderFirstFile(disk, -1));
    QVERIFY(a && dots);
    // The catalogue hands the name back unchanged, so the refusal further down is about this very
    // name.
    QCOMPARE(dots->name(), QString(".."));

    // The disk is in the catalogue but has no place yet, so there is nothing to build a path on.
    QCOMPARE(RealItem::locate(disk, a).problem, RealItem::NotConnected);
    // From here the disk has a place. Docs/a.txt exists there since initTestCase, so the item can
    // be found.
    ConnectedDisks::set({{disk, m_place}});
    const RealItem::Result found = RealItem::locate(disk, a);
    QCOMPARE(found.problem, RealItem::None);
    QCOMPARE(found.path, m_place + "/Docs/a.txt");
    // A null item leads to the place itself, as it gives no names in namesOf.
    QCOMPARE(RealItem::locate(disk, nullptr).path, m_place);
    const RealItem::Result refused = RealItem::locate(disk, dots);
    QCOMPARE(refused.problem, RealItem::BadName);
    QCOMPARE(refused.detail, QString(".."));
    // The list of connected disks is shared state; emptying it also shows that locate asks it anew
    // each time and keeps no earlier place.
    ConnectedDisks::set({});
    QCOMPARE(RealItem::locate(disk, nullptr).problem, RealItem::NotConnected);
}

QTEST_MAIN(TestRealItem)
#include "tst_realitem.moc"
