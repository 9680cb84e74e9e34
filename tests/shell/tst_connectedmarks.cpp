// The marks of connected disks in the navigation tree, on the group page and on the disk page, over a
// fake list of mounted volumes: a disc found by its serial, a folder disk while its folder is there, and the
// marks following media notices.
#include "engine/DiskItem.h"
#include "platform/MediaMonitor.h"
#include "shell/MainWindow.h"
#include "tests/shell/ShellFixtures.h"
#include "uikit/CNavigationTree.h"
#include "uikit/ConnectedDisks.h"
#include "uikit/ItemRoles.h"
#include "views/CAddressBar.h"
#include "views/CDiskPage.h"
#include "views/CGroupPage.h"
#include "views/DiskContentModel.h"

#include <QAction>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

using namespace fixtures;

namespace {

// The tool tip of the tree row of each disk under "My Disks", by name.
QHash<QString, QString> diskTips(QTreeWidget* tree)
{
    QHash<QString, QString> tips;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, ItemRoles::Kind).toInt() == ItemRoles::DiskRow)
            tips.insert((*it)->text(0), (*it)->toolTip(0));
    }
    return tips;
}

vdEngine::IDiskItem* addDiskFrom(const QString& name, const QString& serial, const QString& label,
                                 const QString& source)
{
    vdEngine::IDiskItem* disk = engine->createDisk();
    vdEngine::IDiskSaver* saver = engine->createDiskSaver();
    saver->setSerial(serial);
    saver->setLabel(label);
    feed(saver, {file("a.txt")});
    disk->setName(name);
    disk->setSourcePath(source);
    engine->applyScan(disk, &saver);
    return engine->addRootDisk(disk) >= 0 ? disk : nullptr;
}

} // namespace

class TestConnectedMarks : public QObject
{
    Q_OBJECT

private slots:
    void marksFollowTheMountedVolumes();
};

void TestConnectedMarks::marksFollowTheMountedVolumes()
{
    ShellCatalogue cat;
    QTemporaryDir folder;
    QVERIFY(addDiskFrom("Holiday", "9a3c41f2", "HOLIDAY", "/media/user/HOLIDAY"));
    QVERIFY(addDiskFrom("Elsewhere", "9a3c41f2", "HOLIDAY", "/media/old/place"));
    vdEngine::IDiskItem* unplugged = addDiskFrom("Unplugged", "12345678", "STICK", "/media/user/STICK");
    QVERIFY(unplugged);
    QVERIFY(addDiskFrom("Folder", "", "", folder.path()));
    QVERIFY(addDiskFrom("Gone folder", "", "", folder.path() + "/gone"));

    QList<mountedMedia::Volume> mounted{{"/media/user/HOLIDAY2", "HOLIDAY", "9a3c41f2"},
                                        {"/", "root", "11112222"}};
    vdPlatform::MediaMonitor* monitor = nullptr;
    uiLanguage = 1;
    DriveSource source;
    source.drives = {"sr0"};
    source.startMonitor = [&monitor](vdPlatform::MediaMonitor& m) {
        monitor = &m;
        return true;
    };
    source.volumes = [&mounted] { return mounted; };
    MainWindow window(source);
    QTreeWidget* tree = window.findChild<CNavigationTree*>();
    QVERIFY(tree);
    QVERIFY(monitor);

    QHash<QString, QString> tips = diskTips(tree);
    // A disc is found by its serial wherever it is mounted now.
    QCOMPARE(tips.value("Holiday"), QStringLiteral("Connected: /media/user/HOLIDAY2"));
    QCOMPARE(tips.value("Elsewhere"), QStringLiteral("Connected: /media/user/HOLIDAY2"));
    QCOMPARE(tips.value("Unplugged"), QString());
    QCOMPARE(tips.value("Folder"), "Connected: " + folder.path());
    QCOMPARE(tips.value("Gone folder"), QString());

    // The disc is taken out, the stick comes in: the next notice moves the marks.
    mounted = {{"/media/user/STICK", "STICK", "12345678"}};
    emit monitor->sigMediaRemoved("sr0");
    tips = diskTips(tree);
    QCOMPARE(tips.value("Holiday"), QString());
    QCOMPARE(tips.value("Unplugged"), QStringLiteral("Connected: /media/user/STICK"));
    QCOMPARE(tips.value("Folder"), "Connected: " + folder.path());

    // The group page's disk rows carry the same marks, and follow the notices too.
    window.groupPage()->showRootDisks(nullptr);
    QCOMPARE(diskTips(window.groupPage()->list()).value("Unplugged"),
             QStringLiteral("Connected: /media/user/STICK"));
    mounted.clear();
    emit monitor->sigMediaRemoved("sr0");
    QCOMPARE(diskTips(window.groupPage()->list()).value("Unplugged"), QString());
    mounted = {{"/media/user/STICK", "STICK", "12345678"}};
    emit monitor->sigMediaArrived("sr0");
    QCOMPARE(diskTips(window.groupPage()->list()).value("Unplugged"),
             QStringLiteral("Connected: /media/user/STICK"));

    // The disk page marks its disk and offers its real items while it is there.
    window.openDisk(unplugged);
    QToolButton* diskButton = window.diskPage()->addressBar()->diskButton();
    QVERIFY(diskButton);
    QCOMPARE(diskButton->toolTip(), QStringLiteral("Connected: /media/user/STICK"));
    window.diskPage()->list()->setCurrentIndex(window.diskPage()->model()->index(0, 0));
    QVERIFY(window.diskPage()->openFromDiskAction()->isEnabled());
    mounted.clear();
    emit monitor->sigMediaRemoved("sr0");
    QCOMPARE(diskButton->toolTip(), QString());
    QVERIFY(!window.diskPage()->openFromDiskAction()->isEnabled());
    mounted = {{"/media/user/STICK", "STICK", "12345678"}};
    emit monitor->sigMediaArrived("sr0");
    QCOMPARE(diskButton->toolTip(), QStringLiteral("Connected: /media/user/STICK"));

    // The tool tips follow the language.
    window.setLanguage(2);
    QCOMPARE(diskTips(tree).value("Unplugged"), QStringLiteral("Подключён: /media/user/STICK"));
    QCOMPARE(diskButton->toolTip(), QStringLiteral("Подключён: /media/user/STICK"));
    window.setLanguage(1);
    ConnectedDisks::set({});
}

QTEST_MAIN(TestConnectedMarks)
#include "tst_connectedmarks.moc"
