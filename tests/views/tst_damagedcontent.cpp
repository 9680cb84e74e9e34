// The pages over disks whose content file is missing, cut short, misshapen, damaged in one table or
// full of rows that contradict each other: the warning state of the disk rows, the disk page's one
// line, a refused note, and the skipped disks at the end of a search and a comparison; and, run as an
// unprivileged user, a content file the system refuses to let it read.
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "engine/Engine.h"
#include "storage/Base.h"
#include "storage/SqliteHandle.h"
#include "tests/Unprivileged.h"
#include "uikit/CNavigationTree.h"
#include "uikit/ContentWarning.h"
#include "uikit/SummaryTexts.h"
#include "views/CDiskPage.h"
#include "views/CGroupPage.h"
#include "views/CSavedFilesPage.h"
#include "views/CSearchPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace fixtures;
using vdEngine::IDiskItem;

namespace {

const QDateTime noon(QDate(2022, 6, 1), QTime(12, 0, 0));

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool runSql(const QString& path, const char* sql)
{
    proBase::Connection db = proBase::openConnection(path, SQLITE_OPEN_READWRITE);
    return db && sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Overwrites the first bytes of the file's last page, where the detail table lives: the folder and
// file rows stay readable, the file as a whole is damaged.
bool scratchLastPage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() < 8192)
        return false;
    const qint64 pageSize = 4096;
    return file.seek(file.size() - pageSize) && file.write(QByteArray(16, char(0x7f))) == 16;
}

// The engine a new start of the program would make: it lists the disks anew and knows nothing of
// their content files yet.
void restartEngine()
{
    delete static_cast<vdEngine::Engine*>(engine);
    engine = new vdEngine::Engine(*catalog);
}

IDiskItem* diskNamed(const QString& name)
{
    std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(engine->rootGroupIterator());
    groups->first();
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(engine->diskIterator(groups->current()));
    for (disks->first(); disks->isValid(); disks->next()) {
        if (disks->current()->name() == name)
            return disks->current();
    }
    return nullptr;
}

QTreeWidgetItem* addTreeRow(RecordingMainWindow& main, IDiskItem* disk)
{
    auto* row = new QTreeWidgetItem(&main.tree);
    row->setText(0, disk->name());
    row->setData(0, ItemRoles::Kind, int(ItemRoles::DiskRow));
    row->setData(0, ItemRoles::Value, QVariant::fromValue(disk));
    ContentWarning::markDiskRow(row, 0, disk);
    return row;
}

bool hasWarningIcon(const QTreeWidgetItem* row, const IDiskItem* disk)
{
    return row->icon(0).cacheKey() != diskIcon(disk->sourceType()).cacheKey();
}

} // namespace

class TestDamagedContent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void groupPageKnowsOnlyMissingFiles();
    void diskPageSaysWhatIsWrong_data();
    void diskPageSaysWhatIsWrong();
    void noteOnDamagedDiskRefused();
    void searchAndComparisonCountSkippedDisks();
    void unreadableContentFile();

private:
    QString pathOf(const QString& name) const { return basePath + name + ".db"; }

    QTemporaryDir m_dir;
};

namespace {

const QList<Node> sampleTree()
{
    return {folder("docs", {file("letter.txt", 300, noon), folder("old", {file("memo.txt", 5, noon)})}),
            file("readme.txt", 20, noon)};
}

} // namespace

void TestDamagedContent::initTestCase()
{
    QVERIFY(views::startCatalogue(m_dir));
    vdEngine::IGroupItem* shelf = addGroup(*engine, nullptr, "Shelf");
    QVERIFY(shelf);
    const QList<Node> tree = sampleTree();
    for (const char* name : {"Sound", "Gone", "Cut", "Shaped", "Scratched", "Tangled"})
        QVERIFY(addDisk(*engine, shelf, name, tree));
    QVERIFY(QFile::remove(pathOf("Gone")));
    QVERIFY(QFile::resize(pathOf("Cut"), QFileInfo(pathOf("Cut")).size() / 2));
    QVERIFY(runSql(pathOf("Shaped"), "ALTER TABLE [file] DROP COLUMN [dateModify];"));
    QVERIFY(scratchLastPage(pathOf("Scratched")));
    // memo.txt and the folder old claim parents that do not exist.
    QVERIFY(runSql(pathOf("Tangled"), "UPDATE [file] SET [parentId] = 77 WHERE [name] = 'memo.txt';"
                                      "UPDATE [folder] SET [parentId] = 78 WHERE [name] = 'old';"));
    restartEngine();
}

void TestDamagedContent::groupPageKnowsOnlyMissingFiles()
{
    RecordingMainWindow main;
    CGroupPage page(&main);
    std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(engine->rootGroupIterator());
    groups->first();
    page.showGroupDisks(groups->current(), nullptr);
    QMap<QString, QString> tips;
    for (int i = 0; i < page.list()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = page.list()->topLevelItem(i);
        tips.insert(row->text(0), row->toolTip(0));
        // Listing a group only looks whether each file is there: no file is opened for it.
        QCOMPARE(hasWarningIcon(row, diskNamed(row->text(0))), row->text(0) == "Gone");
    }
    QCOMPARE(tips.size(), 6);
    QVERIFY(tips.value("Gone").contains(QDir::toNativeSeparators(pathOf("Gone"))));
    QVERIFY(tips.value("Gone").contains("missing"));
    QVERIFY(tips.value("Sound").isEmpty());
    QVERIFY(tips.value("Cut").isEmpty());
}

void TestDamagedContent::diskPageSaysWhatIsWrong_data()
{
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("says"); // empty: no line
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("sound") << "Sound"
                           << "" << QStringList{"docs", "readme.txt"};
    QTest::newRow("missing") << "Gone"
                             << "The content file of this disk is missing; it should be " << QStringList();
    QTest::newRow("cut short") << "Cut"
                               << "The content file of this disk is damaged (unreadable data): "
                               << QStringList();
    QTest::newRow("missing column")
        << "Shaped"
        << "The content file of this disk is damaged (column file.dateModify is missing): " << QStringList();
    // SQLite's quick check finds the damage in a table the listing never reads; what can be read
    // is still shown.
    QTest::newRow("one table damaged") << "Scratched"
                                       << "The content file of this disk is damaged (unreadable data): "
                                       << QStringList{"docs", "readme.txt"};
    QTest::newRow("dangling parents") << "Tangled"
                                      << "The content file of this disk has rows that contradict each other: "
                                      << QStringList{"docs", "readme.txt"};
}

void TestDamagedContent::diskPageSaysWhatIsWrong()
{
    QFETCH(QString, disk);
    QFETCH(QString, says);
    QFETCH(QStringList, rows);

    IDiskItem* item = diskNamed(disk);
    QVERIFY(item);
    const QByteArray before = bytesOf(pathOf(disk));
    RecordingMainWindow main;
    QTreeWidgetItem* treeRow = addTreeRow(main, item);
    CDiskPage page(&main);
    page.showDiskContent(item, -1, nullptr);
    QCoreApplication::processEvents(); // the tree's rows are marked from the event loop

    QStringList listed;
    const QAbstractItemModel* model = page.list()->model();
    for (int i = 0; i < model->rowCount(); ++i)
        listed << model->index(i, 0).data().toString();
    QCOMPARE(listed, rows);
    const QString line = page.contentWarning()->text();
    QCOMPARE(page.contentWarning()->isVisibleTo(&page), !says.isEmpty());
    if (says.isEmpty()) {
        QVERIFY(line.isEmpty());
        QVERIFY(!hasWarningIcon(treeRow, item));
    } else {
        QVERIFY2(line.startsWith(says + QDir::toNativeSeparators(pathOf(disk))), qPrintable(line));
        // The tree row takes what the page found, icon and words.
        QVERIFY(hasWarningIcon(treeRow, item));
        QCOMPARE(treeRow->toolTip(0), line);
    }
    if (disk == "Tangled") {
        // The folder old and memo.txt are dropped, not shown anywhere else.
        QVERIFY2(line.endsWith(". Inconsistent rows dropped from the view: 2"), qPrintable(line));
        const int docs = engine->folderFirstFolder(item, -1);
        page.showDiskContent(item, docs, nullptr);
        QCOMPARE(page.list()->model()->rowCount(), 1);
        QCOMPARE(page.list()->model()->index(0, 0).data().toString(), QString("letter.txt"));
    }
    QCOMPARE(bytesOf(pathOf(disk)), before);
}

void TestDamagedContent::noteOnDamagedDiskRefused()
{
    IDiskItem* item = diskNamed("Scratched");
    QVERIFY(item);
    const QByteArray before = bytesOf(pathOf("Scratched"));
    RecordingMainWindow main;
    CDiskPage page(&main);
    page.show();
    page.showDiskContent(item, -1, nullptr);
    QVERIFY(page.list()->model()->rowCount() > 0);
    page.list()->setCurrentIndex(page.list()->model()->index(0, 0));
    QApplication::setActiveWindow(&page);
    page.list()->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return page.list()->hasFocus(); }, 2000));

    // The Note command: the same words as the page's line, and no note editor.
    QString shown;
    QString kind;
    QTimer::singleShot(0, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        kind = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            shown = box->text();
        if (modal)
            modal->close();
    });
    page.editNote();
    QCOMPARE(kind, QString("QMessageBox"));
    QCOMPARE(shown, page.contentWarning()->text());
    QVERIFY(!shown.isEmpty());

    // Whatever asks the engine directly is refused as well.
    QVERIFY(!engine->saveFolderNote(item, 0));
    QVERIFY(!engine->saveFileNote(item, 0));
    QCOMPARE(bytesOf(pathOf("Scratched")), before);
}

void TestDamagedContent::searchAndComparisonCountSkippedDisks()
{
    const QString skipped = "; skipped 4 disks whose content file is missing or damaged";
    {
        RecordingMainWindow main;
        CSearchPage page(&main);
        page.searchText("readme");
        QVERIFY(QTest::qWaitFor([&] { return !page.isSearching(); }, 20000));
        QCOMPARE(main.status(), "Searching completed: 2 found" + skipped);
        // Only the two disks whose files can be read are found.
        QCOMPARE(page.list()->model()->rowCount(), 2);
    }
    {
        vdEngine::IComparer* comparer = engine->comparer();
        comparer->setState(vdEngine::IComparer::Empty);
        vdEngine::IComparer::IEntry* entry = comparer->newEntry();
        entry->setName("readme.txt");
        entry->setSize(20);
        entry->setDateModify(noon);
        comparer->setState(vdEngine::IComparer::Listed);
        QSignalSpy done(comparer, &vdEngine::IComparer::sig_finish);
        comparer->start();
        QVERIFY(QTest::qWaitFor([&] { return done.count() > 0; }, 20000));
        comparer->wait();
        QCOMPARE(comparer->skippedDisks(), 4);
        QCOMPARE(entry->itemCount(), 2);
        RecordingMainWindow main;
        CSavedFilesPage page(&main);
        page.fillList();
        page.updateStatus();
        QVERIFY2(main.status().endsWith(skipped), qPrintable(main.status()));
    }
}

void TestDamagedContent::unreadableContentFile()
{
    VERDALO_NEEDS_UNPRIVILEGED();
    std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(engine->rootGroupIterator());
    groups->first();
    QVERIFY(addDisk(*engine, groups->current(), "Locked", sampleTree()));
    const QString path = pathOf("Locked");
    // Written, not readable: only a refusal stands between the user and a sound file.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    struct Restore
    {
        QString path;
        ~Restore() { QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); }
    } restore{path};
    const QFileInfo before(path);
    restartEngine();
    IDiskItem* item = diskNamed("Locked");
    QVERIFY(item);

    RecordingMainWindow main;
    QTreeWidgetItem* treeRow = addTreeRow(main, item);
    CDiskPage page(&main);
    page.show();
    page.showDiskContent(item, -1, nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(page.list()->model()->rowCount(), 0);
    const QString line = page.contentWarning()->text();
    QVERIFY(page.contentWarning()->isVisibleTo(&page));
    QVERIFY2(line.startsWith(
                 "The content file of this disk cannot be read: the system refuses this user access to " +
                 QDir::toNativeSeparators(path)),
             qPrintable(line));
    QVERIFY(hasWarningIcon(treeRow, item));
    QCOMPARE(treeRow->toolTip(0), line);

    // A search goes past it, says so and finds the readable copies only; nothing waits for it.
    {
        RecordingMainWindow searchMain;
        CSearchPage search(&searchMain);
        search.searchText("readme");
        QVERIFY(QTest::qWaitFor([&] { return !search.isSearching(); }, 20000));
        QCOMPARE(searchMain.status(),
                 QString("Searching completed: 2 found; skipped 5 disks whose content file is "
                         "missing or damaged"));
        QCOMPARE(search.list()->model()->rowCount(), 2);
    }

    // Nothing was removed or written.
    const QFileInfo after(path);
    QVERIFY(after.exists());
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.lastModified(), before.lastModified());
    QCOMPARE(after.permissions(), before.permissions());
    QVERIFY(!engine->isDiskRemoved(item));
}

QTEST_MAIN(TestDamagedContent)
#include "tst_damagedcontent.moc"
