// The disk writer: a new disk's content file written ahead on a worker, then taken by addDisk
// together with the catalogue row; every way of giving it up leaves no file behind.
#include "EngineFixtures.h"

#include "storage/SqliteHandle.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>
#include <mutex>

using namespace vdEngine;
using namespace fixtures;

class TestDiskWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesAheadAndAddDiskTakesIt();
    void givenUpWriteLeavesNoFile_data();
    void givenUpWriteLeavesNoFile();
    void onlyNewNamedDisksGetWriters();
};

namespace {

// `folders` folders of `files` files each; the last file of each folder has two details.
QList<Node> wideTree(int folders, int files)
{
    QList<Node> root;
    for (int f = 0; f < folders; ++f) {
        QList<Node> children;
        for (int i = 0; i + 1 < files; ++i)
            children << file(QStringLiteral("file%1").arg(i), i);
        children << fileWithDetails(QStringLiteral("setup%1.exe").arg(f), {"Setup", "1.0"});
        root << folder(QStringLiteral("dir%1").arg(f), children);
    }
    return root;
}

IDiskItem* scannedDisk(IEngine& e, const QString& name, const QList<Node>& root)
{
    IDiskItem* disk = e.createDisk();
    IDiskSaver* saver = e.createDiskSaver();
    feed(saver, root);
    disk->setName(name);
    e.applyScan(disk, &saver);
    return disk;
}

// Runs the writer to its end; whether it wrote. `progress` (optional) receives rowsWritten() at
// every report, recorded on the writer's thread as it reports.
bool runToEnd(IDiskWriter* writer, QList<int>* progress = nullptr)
{
    QObject context;
    std::mutex lock;
    QList<int> reports;
    int ends = 0;
    QObject::connect(
        writer, &IDiskWriter::sigProgressFromWrite, &context,
        [&] {
            std::lock_guard<std::mutex> locker(lock);
            reports << writer->rowsWritten();
        },
        Qt::DirectConnection);
    QObject::connect(
        writer, &IDiskWriter::sigFinishFromWrite, &context,
        [&] {
            std::lock_guard<std::mutex> locker(lock);
            ++ends;
        },
        Qt::DirectConnection);
    writer->start();
    if (!writer->wait(60000))
        return false;
    std::lock_guard<std::mutex> locker(lock);
    if (progress)
        *progress = reports;
    return ends == 1 && writer->isWritten();
}

QStringList filesIn(const Catalogue& c)
{
    return QDir(c.dir.path()).entryList(QDir::Files, QDir::Name);
}

} // namespace

void TestDiskWriter::writesAheadAndAddDiskTakesIt()
{
    Catalogue c;
    Engine& e = *c.engine;
    IDiskItem* disk = scannedDisk(e, "Big", wideTree(10, 1000));
    std::unique_ptr<IDiskWriter> writer(e.createDiskWriter(disk));
    QVERIFY(writer);
    // 10 folders, 10,000 files, 20 details.
    QCOMPARE(writer->totalRows(), 10030);
    QList<int> progress;
    QVERIFY(runToEnd(writer.get(), &progress));
    QVERIFY(writer->isWritten());
    // Every few thousand rows, rising, ending at the total.
    QVERIFY(progress.size() >= 3);
    for (qsizetype i = 1; i < progress.size(); ++i)
        QVERIFY(progress.at(i) > progress.at(i - 1));
    QVERIFY(progress.first() > 0);
    QCOMPARE(progress.last(), 10030);
    QCOMPARE(writer->rowsWritten(), 10030);
    // Staged, not yet a content file: no row names it.
    QCOMPARE(filesIn(c), QStringList({"Big.db.saving", "Verdalo.db_"}));

    QCOMPARE(e.addRootDisk(disk), 0);
    QCOMPARE(filesIn(c), QStringList({"Big.db", "Verdalo.db_"}));
    // The writer is done with: deleting it keeps the file the catalogue took.
    writer.reset();
    QCOMPARE(filesIn(c), QStringList({"Big.db", "Verdalo.db_"}));

    c.reopen();
    IEngine& again = *c.engine;
    std::unique_ptr<Iterator<IDiskItem>> disks(again.rootDiskIterator());
    disks->first();
    IDiskItem* stored = disks->current();
    QCOMPARE(stored->name(), QString("Big"));
    QCOMPARE(stored->filesCount(), 10000);
    QCOMPARE(again.fileAt(stored, 9999)->name(), QString("setup9.exe"));
    QCOMPARE(again.loadDetails(stored, 9999), 2);
    QCOMPARE(again.detailText(stored, 9999, 1), QString("1.0"));
}

void TestDiskWriter::givenUpWriteLeavesNoFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QStringList>("files");
    // Cancelled: nothing staged; a later addDisk writes the content itself.
    QTest::newRow("cancelled") << "cancel" << true << QStringList({"New.db", "Old.db", "Verdalo.db_"});
    // Written but never added: deleting the writer removes the staged file.
    QTest::newRow("writer deleted") << "delete" << false << QStringList({"Old.db", "Verdalo.db_"});
    // Renamed after the write: the content is written again under the new name.
    QTest::newRow("renamed") << "rename" << true << QStringList({"Old.db", "Renamed.db", "Verdalo.db_"});
    // The name of a catalogued disk: refused, and that disk's file stays as it was.
    QTest::newRow("name taken") << "taken" << false << QStringList({"Old.db", "Verdalo.db_"});
    // A catalogue that refuses every write.
    QTest::newRow("row refused") << "refuse" << false << QStringList({"Old.db", "Verdalo.db_"});
}

void TestDiskWriter::givenUpWriteLeavesNoFile()
{
    QFETCH(QString, how);
    QFETCH(bool, added);
    QFETCH(QStringList, files);
    Catalogue c;
    Engine& e = *c.engine;
    QVERIFY(addDisk(e, nullptr, "Old", {file("old")}));
    const QByteArray oldContent = [&] {
        QFile f(c.contentPath("Old"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    IDiskItem* disk = scannedDisk(e, how == "taken" ? "Old" : "New", wideTree(3, 3000));
    std::unique_ptr<IDiskWriter> writer(e.createDiskWriter(disk));
    QVERIFY(writer);
    if (how == "cancel")
        writer->cancel();
    QCOMPARE(runToEnd(writer.get()), how != "cancel");
    QCOMPARE(writer->isWritten(), how != "cancel");
    if (how == "delete")
        writer.reset();
    if (how == "rename")
        disk->setName("Renamed");
    if (how == "refuse")
        QVERIFY(proBase::execute(c.base->connection(), "PRAGMA query_only = ON;"));
    if (how != "delete")
        QCOMPARE(e.addRootDisk(disk) >= 0, added);
    writer.reset();
    QCOMPARE(filesIn(c), files);
    QCOMPARE(e.diskCount(), added ? 2 : 1);
    QFile f(c.contentPath("Old"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), oldContent);
}

void TestDiskWriter::onlyNewNamedDisksGetWriters()
{
    Catalogue c;
    Engine& e = *c.engine;
    IDiskItem* stored = addDisk(e, nullptr, "Stored", {file("a")});
    QCOMPARE(e.createDiskWriter(stored), nullptr);
    IDiskItem* unnamed = scannedDisk(e, QString(), {file("a")});
    QCOMPARE(e.createDiskWriter(unnamed), nullptr);
    QCOMPARE(e.createDiskWriter(nullptr), nullptr);
}

QTEST_MAIN(TestDiskWriter)
#include "tst_diskwriter.moc"
