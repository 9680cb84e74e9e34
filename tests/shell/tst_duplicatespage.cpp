// The duplicates page in the window: reached from the Data menu, its search run on a worker with
// the filters of the page, a copy opened on its disk page, the list exported to CSV, copies on
// deleted disks dropped, and every control named for a screen reader.
#include "shell/MainWindow.h"
#include "tests/engine/DuplicateFixtures.h"
#include "tests/shell/ShellFixtures.h"
#include "views/CDiskPage.h"
#include "views/CDuplicatesPage.h"
#include "views/DuplicatesModel.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace duplicateFixtures;

namespace {

std::unique_ptr<MainWindow> makeWindow()
{
    uiLanguage = 1;
    DriveSource source;
    source.startMonitor = [](vdPlatform::MediaMonitor&) { return false; };
    return std::make_unique<MainWindow>(source);
}

QAction* menuAction(MainWindow& window, const QString& text)
{
    for (QAction* menu : window.menuBar()->actions()) {
        for (QAction* action : menu->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

vdEngine::IDiskItem* diskNamed(const QString& name)
{
    QList<vdEngine::IDiskItem*> all;
    std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> root(engine->rootDiskIterator());
    for (root->first(); root->isValid(); root->next())
        all << root->current();
    std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(engine->rootGroupIterator());
    for (groups->first(); groups->isValid(); groups->next()) {
        std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(
            engine->diskIterator(groups->current()));
        for (disks->first(); disks->isValid(); disks->next())
            all << disks->current();
    }
    for (vdEngine::IDiskItem* disk : all) {
        if (disk->name() == name)
            return disk;
    }
    return nullptr;
}

// Runs the page's search to its end.
bool findAndWait(CDuplicatesPage* page)
{
    QSignalSpy ended(page, &CDuplicatesPage::searchEnded);
    page->find();
    return ended.wait(20000);
}

} // namespace

class TestDuplicatesPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findOpenAndExport();
    void filters();
    void deletedDisksLeaveTheList();
    void controlsAreNamed();

private:
    std::unique_ptr<ShellCatalogue> m_catalogue;
    std::unique_ptr<MainWindow> m_window;
    CDuplicatesPage* m_page = nullptr;
};

void TestDuplicatesPage::init()
{
    m_catalogue = std::make_unique<ShellCatalogue>();
    const QList<SampleDisk> disks = {
        {"A", "", {{"big.iso", 5000, 1}, {"dir/x", 10}}, true},
        {"B", "G", {{"copy.iso", 5000, 1}, {"dir2/x", 10}}, true},
    };
    for (const SampleDisk& sample : disks)
        addSampleDisk(*engine, groupAt(*engine, sample.group), sample);
    m_window = makeWindow();
    m_window->show();
    QAction* action = menuAction(*m_window, "Dupl&icates");
    QVERIFY(action);
    action->trigger();
    QCOMPARE(m_window->currentPage(), 5);
    m_page = m_window->duplicatesPage();
    QVERIFY(m_page->isVisible());
}

void TestDuplicatesPage::cleanup()
{
    m_window.reset();
    m_catalogue.reset();
}

void TestDuplicatesPage::findOpenAndExport()
{
    QVERIFY(findAndWait(m_page));
    DuplicatesModel* model = m_page->model();
    QCOMPARE(model->rowCount(), 2);
    const QModelIndex isos = model->index(0, 0);
    QCOMPARE(model->data(isos).toString(), QStringLiteral("big.iso"));
    QCOMPARE(model->data(model->index(0, DuplicatesModel::CopiesColumn)).toInt(), 2);
    QCOMPARE(model->data(model->index(0, DuplicatesModel::MatchColumn)).toString(),
             QStringLiteral("same content"));
    QCOMPARE(model->data(model->index(1, DuplicatesModel::MatchColumn)).toString(),
             QStringLiteral("same name, size and date"));
    QCOMPARE(model->rowCount(isos), 2);
    QCOMPARE(model->data(model->index(1, DuplicatesModel::PathColumn, isos)).toString(),
             QStringLiteral("copy.iso"));
    QVERIFY(m_window->statusText().startsWith("2 groups of duplicates"));

    QBuffer csv;
    QVERIFY(csv.open(QIODevice::WriteOnly));
    QVERIFY(m_page->writeCsv(&csv));
    const QByteArray date = when.toString(Qt::ISODate).toUtf8();
    QCOMPARE(csv.data(), "size,copies,saved,match,disk,path,modified\r\n"
                         "5000,2,5000,checksum,A,big.iso," +
                             date + "\r\n5000,2,5000,checksum,B,copy.iso," + date +
                             "\r\n10,2,10,key,A,dir/x," + date + "\r\n10,2,10,key,B,dir2/x," + date + "\r\n");
    // A device that refuses writes is said, not passed over.
    QBuffer closed;
    QVERIFY(!m_page->writeCsv(&closed));

    // Enter on a copy goes to it as a search hit does: its folder on its disk page, the file there.
    QTreeView* view = m_page->view();
    view->setFocus();
    view->setCurrentIndex(model->index(1, 0, model->index(1, 0)));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(m_window->currentPage(), 4);
    QCOMPARE(m_window->diskPage()->currentDisk(), diskNamed("B"));
    QVERIFY(m_window->diskPage()->currentRow() >= 0);
}

void TestDuplicatesPage::filters()
{
    // A size that does not parse starts nothing and says so.
    m_page->minSizeEdit()->setText("lots");
    QSignalSpy ended(m_page, &CDuplicatesPage::searchEnded);
    m_page->find();
    QVERIFY(!m_page->isSearching());
    QVERIFY(m_window->statusText().contains("lots"));
    QCOMPARE(ended.count(), 0);

    // The bound itself is kept, one byte below is dropped.
    m_page->minSizeEdit()->setText("5000");
    QVERIFY(findAndWait(m_page));
    QCOMPARE(m_page->model()->rowCount(), 1);
    m_page->minSizeEdit()->setText("11");
    QVERIFY(findAndWait(m_page));
    QCOMPARE(m_page->model()->rowCount(), 1);
    m_page->minSizeEdit()->setText("10");
    QVERIFY(findAndWait(m_page));
    QCOMPARE(m_page->model()->rowCount(), 2);

    // The group G holds B alone: no copy has a second there.
    QComboBox* groups = m_page->groupBox();
    QCOMPARE(groups->count(), 2);
    groups->setCurrentIndex(groups->findText("G"));
    QVERIFY(findAndWait(m_page));
    QCOMPARE(m_page->model()->rowCount(), 0);
}

void TestDuplicatesPage::deletedDisksLeaveTheList()
{
    QVERIFY(findAndWait(m_page));
    QCOMPARE(m_page->model()->rowCount(), 2);
    vdEngine::IDiskItem* b = diskNamed("B");
    QVERIFY(engine->deleteDisk(b));
    m_page->forgetDisks({b});
    QCOMPARE(m_page->model()->rowCount(), 0);
    QBuffer csv;
    QVERIFY(csv.open(QIODevice::WriteOnly));
    QVERIFY(m_page->writeCsv(&csv));
    QCOMPARE(csv.data(), QByteArray("size,copies,saved,match,disk,path,modified\r\n"));
}

void TestDuplicatesPage::controlsAreNamed()
{
    const QList<QWidget*> widgets = m_page->findChildren<QWidget*>();
    int focusable = 0;
    for (QWidget* widget : widgets) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || widget->parentWidget() != m_page)
            continue;
        ++focusable;
        QVERIFY2(!widget->accessibleName().isEmpty(), widget->metaObject()->className());
    }
    // The size, the group, Find, Cancel, Export and the list.
    QCOMPARE(focusable, 6);
}

QTEST_MAIN(TestDuplicatesPage)
#include "tst_duplicatespage.moc"
