// The group picker over a real catalogue and the folder picker over real folders.
#include "dialogs/CGroupSelectDialog.h"
#include "dialogs/PickFolder.h"
#include "platform/MountTable.h"
#include "tests/dialogs/DialogFixtures.h"
#include "uikit/ItemRoles.h"

#include <QTreeWidget>

using namespace dialogtest;
using vdEngine::IGroupItem;

// Checks two tree pickers that fill their rows step by step: one for catalogue groups, one for
// folders on disk. Both are read through their tree, their path line and their Pick button. The
// group picker tests build a small catalogue and expect a null group for the root; the folder
// picker tests build a temporary folder tree and expect the text of the path line as the result.
// Row counts are compared before and after expanding, which is how late filling and repeated
// filling show up. The last test parses a made-up mount table, so it needs no real disc.
class TestPickers : public QObject
{
    Q_OBJECT

private slots:
    void groupPickerRootOnly();
    void groupPickerDeepGroup();
    void groupPickerLazyRows();
    void folderPickerRows();
    void folderPickerPath();
    void volumeMountPoints();
};

void TestPickers::groupPickerRootOnly()
{
    Catalogue c;
    c.addGroup("A");
    CGroupSelectDialog dlg("Move", nullptr);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QString("Move"));
    QCOMPARE(dlg.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = dlg.tree()->topLevelItem(0);
    QCOMPARE(root->text(0), QString("My Disks"));
    QCOMPARE(root->data(0, ItemRoles::Kind).toInt(), 5);
    QVERIFY(!root->isExpanded());
    // The row for group A is there although the root is still collapsed.
    QCOMPARE(root->childCount(), 1);
    // Nothing has been chosen yet, so the line is empty; it reads My Disks only once the root row
    // is made current.
    QCOMPARE(dlg.pathLine()->text(), QString());
    button(&dlg, "Pick")->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // A null group stands for the root, so accepting with no choice made means the top level.
    QCOMPARE(dlg.selectedGroup(), nullptr);
}

void TestPickers::groupPickerDeepGroup()
{
    Catalogue c;
    // Builds A / B / C / Below, with B2 beside B and Side beside A, so the path to C has siblings
    // on the way and a child beneath it.
    IGroupItem* a = c.addGroup("A");
    c.addGroup("Side");
    IGroupItem* b = c.addGroup("B", a);
    c.addGroup("B2", a);
    IGroupItem* deep = c.addGroup("C", b);
    c.addGroup("Below", deep);
    CGroupSelectDialog dlg("Move", deep);
    dlg.show();
    QTreeWidgetItem* current = dlg.tree()->currentItem();
    QVERIFY(current);
    QCOMPARE(current->data(0, ItemRoles::Value).value<IGroupItem*>(), deep);
    QCOMPARE(dlg.pathLine()->text(), QString("A / B / C"));
    // Climbs from the picked row to the root: each ancestor has to be open, or the picked row
    // would be hidden.
    for (QTreeWidgetItem* up = current->parent(); up; up = up->parent())
        QVERIFY(up->isExpanded());
    // The picked group's own children wait behind a placeholder.
    QCOMPARE(current->childCount(), 1);
    QCOMPARE(current->child(0)->data(0, ItemRoles::Kind).toInt(), 0);
    // Two steps up from C is A. Its placeholder has to go when the real rows come in, or the count
    // would be 3.
    QCOMPARE(current->parent()->parent()->childCount(), 2); // B and B2, no placeholder left
    QCOMPARE(dlg.selectedGroup(), deep);

    dlg.tree()->setCurrentItem(dlg.tree()->topLevelItem(0));
    QCOMPARE(dlg.pathLine()->text(), QString("My Disks"));
    QCOMPARE(dlg.selectedGroup(), nullptr);
    dlg.tree()->setCurrentItem(current->parent());
    button(&dlg, "Pick")->click();
    QCOMPARE(dlg.selectedGroup(), b);
}

void TestPickers::groupPickerLazyRows()
{
    Catalogue c;
    IGroupItem* a = c.addGroup("A");
    c.addGroup("Leaf1", a);
    c.addGroup("Leaf2", a);
    c.addGroup("Z");
    CGroupSelectDialog dlg("Move", nullptr);
    dlg.show();
    QTreeWidgetItem* root = dlg.tree()->topLevelItem(0);
    // Both groups are listed before the root is expanded.
    QCOMPARE(root->childCount(), 2);
    QTreeWidgetItem* rowA = root->child(0);
    QCOMPARE(rowA->text(0), QString("A"));
    QCOMPARE(root->child(1)->childCount(), 0); // Z has no sub-groups: no expansion mark
    root->setExpanded(true);
    rowA->setExpanded(true);
    QCOMPARE(rowA->childCount(), 2);
    QCOMPARE(rowA->child(0)->text(0), QString("Leaf1"));
    // Leaf1 has no sub-groups, so it gets no placeholder and cannot be expanded.
    QCOMPARE(rowA->child(0)->childCount(), 0);
    // Expanding again adds nothing.
    rowA->setExpanded(false);
    rowA->setExpanded(true);
    QCOMPARE(rowA->childCount(), 2);
    button(&dlg, "Cancel")->click();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

void TestPickers::folderPickerRows()
{
    QTemporaryDir dir;
    QDir d(dir.path());
    // Both visible folders have a subfolder of their own, so the test can tell when the next level
    // is read. The capital A and small b differ in case, and the hidden folder and the file must
    // not show up.
    QVERIFY(d.mkpath("top/b/deep"));
    QVERIFY(d.mkpath("top/A/x"));
    QVERIFY(d.mkpath("top/.hidden/y"));
    QFile f(dir.path() + "/top/file.txt");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    PickFolder dlg({{dir.path() + "/top", QIcon()}});
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QString("Pick the source"));
    QCOMPARE(dlg.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* top = dlg.tree()->topLevelItem(0);
    // Folders only, by name ignoring case, no hidden ones; listed one level ahead.
    QCOMPARE(top->childCount(), 2);
    QCOMPARE(top->child(0)->text(0), QString("A"));
    QCOMPARE(top->child(1)->text(0), QString("b"));
    // A does contain x, but its own level is not read until top is expanded; after that its count
    // becomes 1.
    QCOMPARE(top->child(0)->childCount(), 0);
    top->setExpanded(true);
    QCOMPARE(top->child(0)->childCount(), 1);
    QCOMPARE(top->child(1)->child(0)->text(0), QString("deep"));
    QCOMPARE(top->child(1)->child(0)->childCount(), 0);
    top->setExpanded(false);
    top->setExpanded(true);
    // Closing and opening again must not list deep a second time.
    QCOMPARE(top->child(1)->childCount(), 1);
}

void TestPickers::folderPickerPath()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("top/sub"));
    PickFolder dlg({{dir.path() + "/top", QIcon()}});
    dlg.show();
    // The row can be reached without expanding top, because the first level is read when the
    // dialog is built.
    QTreeWidgetItem* sub = dlg.tree()->topLevelItem(0)->child(0);
    dlg.tree()->setCurrentItem(sub);
    QCOMPARE(dlg.pathLine()->text(), dir.path() + "/top/sub");
    // The edited line is what counts, unchecked.
    dlg.pathLine()->setText("/no/such/folder");
    button(&dlg, "Pick")->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.folderPath(), QString("/no/such/folder"));

    // Without a list of its own the picker starts from the system's places: the root folder, then
    // the home folder. Mounted volumes differ between machines, so only a minimum count is
    // checked.
    PickFolder system;
    QVERIFY(system.tree()->topLevelItemCount() >= 2);
    QCOMPARE(system.tree()->topLevelItem(0)->text(0), QString("/"));
    QCOMPARE(system.tree()->topLevelItem(1)->text(0), QDir::homePath());
    QVERIFY(!system.tree()->topLevelItem(0)->icon(0).isNull());
}

void TestPickers::volumeMountPoints()
{
    // Two discs among four mounts: the ext4 root and proc must be left out. The mount table writes
    // a space in a path as \040, an octal code, so the second path has to come back as Second
    // Disc.
    const vdPlatform::MountTable table =
        vdPlatform::MountTable::parse("/dev/sda1 / ext4 rw 0 0\n"
                                      "/dev/sr0 /media/user/DISC iso9660 ro 0 0\n"
                                      "proc /proc proc rw 0 0\n"
                                      "/dev/sr1 /media/user/Second\\040Disc udf ro 0 0\n");
    QCOMPARE(PickFolder::volumeMountPoints(table),
             QStringList({"/media/user/DISC", "/media/user/Second Disc"}));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included afterwards
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
