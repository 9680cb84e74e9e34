// The address bar over a real disk: the path of a deep folder, climbing back by its buttons, the
// buttons added by descending, and a path on another disk.
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "views/CAddressBar.h"
#include "views/CAddressItem.h"

#include <QSignalSpy>
#include <QTest>

using namespace fixtures;

class TestAddressBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void deepFolderPath();
    void climbToTopLevelFolder();
    void diskButtonReturnsToRoot();
    void descendingAddsButtons();
    void pathOnAnotherDisk();
    void cyclicParentChainEnds_data();
    void cyclicParentChainEnds();

private:
    // The buttons in tool bar order, with their texts and whether they are enabled ("top", "-deep").
    static QStringList buttons(CAddressBar& bar)
    {
        QStringList out;
        for (QAction* action : bar.actions()) {
            if (auto* button = qobject_cast<CAddressItemPro*>(bar.widgetForAction(action)))
                out << (button->isEnabled() ? "" : "-") + button->text();
        }
        return out;
    }
    static CAddressItemPro* button(CAddressBar& bar, int index)
    {
        return qobject_cast<CAddressItemPro*>(bar.widgetForAction(bar.actions().value(index)));
    }

    QTemporaryDir m_dir;
    vdEngine::IDiskItem* m_disk = nullptr;
    vdEngine::IDiskItem* m_other = nullptr;
    int m_top = -1, m_mid = -1, m_deep = -1;
};

void TestAddressBar::initTestCase()
{
    QVERIFY(views::startCatalogue(m_dir));
    m_disk = addDisk(*engine, nullptr, "Disk",
                     {folder("top", {folder("mid", {folder("deep", {file("f")})}), file("g")}), file("r")});
    m_other = addDisk(*engine, nullptr, "Other", {folder("elsewhere", {file("h")})});
    QVERIFY(m_disk && m_other);
    m_top = engine->folderFirstFolder(m_disk, -1);
    m_mid = engine->folderFirstFolder(m_disk, m_top);
    m_deep = engine->folderFirstFolder(m_disk, m_mid);
    QCOMPARE(engine->folderAt(m_disk, m_deep)->name(), QString("deep"));
}

void TestAddressBar::deepFolderPath()
{
    CAddressBar bar;
    bar.setPath(m_disk, m_deep);
    QCOMPARE(buttons(bar), QStringList({"Disk", "top", "mid", "-deep"}));
    QCOMPARE(bar.disk(), m_disk);
    QCOMPARE(bar.folderIds(), std::vector<int>({m_top, m_mid, m_deep}));
    QCOMPARE(bar.height(), 31);
    QVERIFY(!button(bar, 0)->accessibleName().isEmpty());
}

void TestAddressBar::climbToTopLevelFolder()
{
    CAddressBar bar;
    bar.setPath(m_disk, m_deep);
    QSignalSpy folders(&bar, &CAddressBar::Address_SetFolder);
    QSignalSpy disks(&bar, &CAddressBar::Address_SetDisk);
    button(bar, 1)->click();
    QCOMPARE(folders.count(), 1);
    QCOMPARE(folders.first().first().toInt(), m_top);
    QCOMPARE(disks.count(), 0);
    QCOMPARE(buttons(bar), QStringList({"Disk", "-top"}));
}

void TestAddressBar::diskButtonReturnsToRoot()
{
    CAddressBar bar;
    bar.setPath(m_disk, m_mid);
    QSignalSpy disks(&bar, &CAddressBar::Address_SetDisk);
    button(bar, 0)->click();
    QCOMPARE(disks.count(), 1);
    QCOMPARE(disks.first().first().value<vdEngine::IDiskItem*>(), m_disk);
    QCOMPARE(buttons(bar), QStringList({"Disk"}));
    QCOMPARE(bar.disk(), m_disk);
    bar.clearPath();
    QCOMPARE(buttons(bar), QStringList());
    QVERIFY(!bar.disk());
}

void TestAddressBar::descendingAddsButtons()
{
    CAddressBar bar;
    bar.setDiskButton(m_disk);
    bar.pushFolder(m_top);
    QCOMPARE(buttons(bar), QStringList({"Disk", "-top"}));
    bar.pushFolder(m_mid);
    QCOMPARE(buttons(bar), QStringList({"Disk", "top", "-mid"}));
}

void TestAddressBar::pathOnAnotherDisk()
{
    CAddressBar bar;
    bar.setPath(m_disk, m_mid);
    const int elsewhere = engine->folderFirstFolder(m_other, -1);
    bar.setPath(m_other, elsewhere);
    QCOMPARE(buttons(bar), QStringList({"Other", "-elsewhere"}));
    QCOMPARE(bar.disk(), m_other);
    // Back to the root of a disk: only its button.
    bar.clearPath();
    bar.setPath(m_disk, -1);
    QCOMPARE(buttons(bar), QStringList({"Disk"}));
}

void TestAddressBar::cyclicParentChainEnds_data()
{
    // Folder ids of a disk not yet stored: 0 "one" at the root, 1 "two" in it, 2 "three" in that.
    // The parents given to them in memory, and the buttons the path of "three" must show.
    QTest::addColumn<QList<int>>("parents");
    QTest::addColumn<QStringList>("path");
    QTest::newRow("sound") << QList<int>{-1, 0, 1} << QStringList{"Cycle", "one", "two", "-three"};
    QTest::newRow("loop through all") << QList<int>{2, 0, 1} << QStringList{"Cycle", "one", "two", "-three"};
    QTest::newRow("loop above") << QList<int>{1, 0, 1} << QStringList{"Cycle", "one", "two", "-three"};
    QTest::newRow("own parent") << QList<int>{-1, 0, 2} << QStringList{"Cycle", "-three"};
}

void TestAddressBar::cyclicParentChainEnds()
{
    QFETCH(QList<int>, parents);
    QFETCH(QStringList, path);
    vdEngine::IDiskItem* disk = engine->createDisk();
    vdEngine::IDiskSaver* saver = engine->createDiskSaver();
    feed(saver, {folder("one", {folder("two", {folder("three")})})});
    disk->setName("Cycle");
    engine->applyScan(disk, &saver);
    for (int id = 0; id < parents.size(); ++id)
        static_cast<vdEngine::IFolderItem*>(engine->folderAt(disk, id))->setParentId(parents.at(id));

    CAddressBar bar;
    bar.setPath(disk, 2);
    // The walk ends at the first folder met again: every folder at most once.
    QCOMPARE(buttons(bar), path);
}

QTEST_MAIN(TestAddressBar)
#include "tst_addressbar.moc"
