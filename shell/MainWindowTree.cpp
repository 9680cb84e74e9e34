// The navigation tree's rows: lazy filling, revealing paths, and keeping the rows in step with the
// catalogue after new, edited, moved and deleted groups and disks.
#include "shell/MainWindow.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/CNavigationTree.h"
#include "uikit/ContentWarning.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"
#include "uikit/SummaryTexts.h"
#include "views/CDiskPage.h"
#include "views/CGroupPage.h"

#include <QLabel>
#include <QMessageBox>
#include <QSet>

#include <memory>

using vdEngine::IDiskItem;
using vdEngine::IGroupItem;

// Builds the tree's rows from the engine's groups and disks and keeps them in step as these
// change. A group with content starts with one placeholder child, which gives way to real rows
// when the group is expanded or a path is revealed through it. Rows hold pointers to engine items
// and are found again by comparing those pointers. Edits go to the engine first, and the rows
// follow only if it accepts them, at the position it returns. Under each parent the groups come
// before the disks. Two guard flags keep the tree's handlers quiet while code expands or selects
// rows.
void MainWindow::setRowForGroup(QTreeWidgetItem* row, IGroupItem* group)
{
    row->setText(0, group->name());
    row->setIcon(0, *icons.database16);
    row->setData(0, ItemRoles::Kind, int(ItemRoles::GroupRow));
    row->setData(0, ItemRoles::Value, QVariant::fromValue(group));
}

void MainWindow::setRowForDisk(QTreeWidgetItem* row, IDiskItem* disk)
{
    row->setText(0, disk->name());
    row->setData(0, ItemRoles::Kind, int(ItemRoles::DiskRow));
    row->setData(0, ItemRoles::Value, QVariant::fromValue(disk));
    ContentWarning::markDiskRow(row, 0, disk);
}

// Gives an unfilled row its expand mark; the kind set here is what tells fillRowIfNeeded that the
// real rows are still to be made.
void MainWindow::addPlaceholderRow(QTreeWidgetItem* row)
{
    auto* placeholder = new QTreeWidgetItem(row);
    placeholder->setData(0, ItemRoles::Kind, int(ItemRoles::PlaceholderRow));
}

// The row belongs to no tree yet: the caller inserts it. A group with no groups but 2 disks gets a
// placeholder; an empty one gets none and so shows no expand mark.
QTreeWidgetItem* MainWindow::newGroupRow(IGroupItem* group)
{
    auto* row = new QTreeWidgetItem;
    setRowForGroup(row, group);
    if (group->groupsCount() + group->disksCount() > 0)
        addPlaceholderRow(row);
    return row;
}

QTreeWidgetItem* MainWindow::newDiskRow(IDiskItem* disk)
{
    auto* row = new QTreeWidgetItem;
    setRowForDisk(row, disk);
    return row;
}

// Appends without clearing, so "My Disks" must be empty beforehand or its rows would double.
// Groups go before disks, the order groupRowCount relies on.
void MainWindow::fillRootRows()
{
    std::unique_ptr<vdEngine::Iterator<IGroupItem>> groups(engine->rootGroupIterator());
    for (groups->first(); groups->isValid(); groups->next())
        m_myDisksRow->addChild(newGroupRow(groups->current()));
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(engine->rootDiskIterator());
    for (disks->first(); disks->isValid(); disks->next())
        m_myDisksRow->addChild(newDiskRow(disks->current()));
}

void MainWindow::fillGroupRows(QTreeWidgetItem* row, IGroupItem* group)
{
    if (!group) {
        fillRootRows();
        return;
    }
    // A damaged catalogue may list a group below itself: a group already on the row's path gets
    // no row, so expanding everything below a row ("*") ends.
    QSet<int> path;
    // The row's own group counts too: filling group 5 below group 2 gives the ids 5 and 2, so
    // neither appears again under 5. The climb stops at the first row that is not a group's.
    for (QTreeWidgetItem* up = row; up && itemKind(up) == ItemRoles::GroupRow; up = up->parent()) {
        if (IGroupItem* onPath = itemGroup(up))
            path.insert(onPath->id());
    }
    std::unique_ptr<vdEngine::Iterator<IGroupItem>> groups(engine->groupIterator(group));
    for (groups->first(); groups->isValid(); groups->next()) {
        if (!path.contains(groups->current()->id()))
            row->addChild(newGroupRow(groups->current()));
    }
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(engine->diskIterator(group));
    for (disks->first(); disks->isValid(); disks->next())
        row->addChild(newDiskRow(disks->current()));
}

// Looking at the first child is enough: a placeholder is added to a new, childless row and removed
// before real rows come.
bool MainWindow::isPlaceholderParent(QTreeWidgetItem* row)
{
    return row && row->childCount() > 0 && itemKind(row->child(0)) == ItemRoles::PlaceholderRow;
}

// Can be called again at no cost: the placeholder goes first, so a filled row fails the test
// above. takeChild() hands the child over, hence the delete.
void MainWindow::fillRowIfNeeded(QTreeWidgetItem* row)
{
    if (!isPlaceholderParent(row))
        return;
    delete row->takeChild(0);
    fillGroupRows(row, itemGroup(row));
}

void MainWindow::onExpanded_navigationItem(QTreeWidgetItem* row)
{
    // Code that holds the guard fills the row itself.
    if (m_treeExpandGuard)
        return;
    if (itemKind(row) == ItemRoles::GroupRow)
        fillRowIfNeeded(row);
}

// Looks at direct children only, and an unfilled row holds none to match, so fill it first. A null
// row is accepted, which lets callers pass on a failed revealPath.
QTreeWidgetItem* MainWindow::findChildRow(QTreeWidgetItem* row, vdEngine::IViewItem* item)
{
    if (!row || !item)
        return nullptr;
    for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem* child = row->child(i);
        const int kind = itemKind(child);
        if (kind == ItemRoles::GroupRow && itemGroup(child) == item)
            return child;
        if (kind == ItemRoles::DiskRow && static_cast<vdEngine::IViewItem*>(itemDisk(child)) == item)
            return child;
    }
    return nullptr;
}

// Finds the group the current row stands for: a group row gives itself, a disk row its parent.
// Otherwise the answer is the root, a null group with the "My Disks" row. Either out pointer may
// be null.
void MainWindow::currentGroup(IGroupItem** group, QTreeWidgetItem** row)
{
    QTreeWidgetItem* current = m_tree->currentItem();
    IGroupItem* foundGroup = nullptr;
    QTreeWidgetItem* foundRow = m_myDisksRow;
    const int kind = itemKind(current);
    if (current && kind == ItemRoles::GroupRow) {
        foundGroup = itemGroup(current);
        foundRow = current;
    } else if (current && kind != ItemRoles::FixedRow && current->parent()) {
        foundRow = current->parent();
        foundGroup = foundRow == m_myDisksRow ? nullptr : itemGroup(foundRow);
    }
    if (group)
        *group = foundGroup;
    if (row)
        *row = foundRow;
}

// The path runs from the top down and ends at the group to open: for A, B it opens "My Disks",
// then A, then B, and returns B's row. An empty path gives "My Disks"; a group without a row gives
// null, with the rows above it left open.
QTreeWidgetItem* MainWindow::revealPath(const QVector<IGroupItem*>& path)
{
    m_treeExpandGuard = true;
    QTreeWidgetItem* row = m_myDisksRow;
    for (IGroupItem* group : path) {
        fillRowIfNeeded(row);
        row->setExpanded(true);
        row = findChildRow(row, group);
        if (!row)
            break;
    }
    if (row) {
        fillRowIfNeeded(row);
        row->setExpanded(true);
    }
    // Cleared, not put back to its former value, so a caller holding this guard loses it here.
    m_treeExpandGuard = false;
    return row;
}

// Moves the selection without the tree's handler opening a page for it.
void MainWindow::makeCurrentGuarded(QTreeWidgetItem* row)
{
    m_treeSelectGuard = true;
    m_tree->setCurrentItem(row);
    m_treeSelectGuard = false;
}

// The handler will not fill the row here, so the caller must have done so, or the placeholder
// would show.
void MainWindow::expandGuarded(QTreeWidgetItem* row)
{
    m_treeExpandGuard = true;
    row->setExpanded(true);
    m_treeExpandGuard = false;
}

// The engine counts a disk's position among disks only; this is the offset to its row. With 3
// groups, disk position 1 is child 4.
int MainWindow::groupRowCount(IGroupItem* group)
{
    return group ? group->groupsCount() : engine->rootGroupCount();
}

void MainWindow::selectDiskInTree(IDiskItem* disk)
{
    QVector<IGroupItem*> path;
    engine->diskGroupPath(disk, path);
    QTreeWidgetItem* row = findChildRow(revealPath(path), disk);
    if (!row)
        return;
    m_tree->scrollToItem(row);
    makeCurrentGuarded(row);
}

void MainWindow::openGroup(IGroupItem* group)
{
    if (!group)
        return;
    QVector<IGroupItem*> path;
    engine->groupPath(group, path);
    // The path stops at the group's parent, so the group itself is looked for among the children
    // of the last row.
    QTreeWidgetItem* row = findChildRow(revealPath(path), group);
    if (!row)
        return;
    m_tree->scrollToItem(row);
    // Not guarded: the tree's handler shows the group's page as a click would.
    m_tree->setCurrentItem(row);
}

void MainWindow::revealGroup(IGroupItem* group, int position)
{
    QVector<IGroupItem*> path;
    engine->groupPath(group, path);
    QTreeWidgetItem* parentRow = revealPath(path);
    if (!parentRow)
        return;
    QTreeWidgetItem* row = findChildRow(parentRow, group);
    // Revealing the path may have just filled the parent from the engine, the group included;
    // inserting blindly would give it two rows.
    if (!row) {
        row = newGroupRow(group);
        parentRow->insertChild(qBound(0, position, parentRow->childCount()), row);
    }
    makeCurrentGuarded(row);
    m_tree->scrollToItem(row);
}

QTreeWidgetItem* MainWindow::revealDisk(IDiskItem* disk, int position)
{
    QVector<IGroupItem*> path;
    engine->diskGroupPath(disk, path);
    QTreeWidgetItem* parentRow = revealPath(path);
    if (!parentRow)
        return nullptr;
    QTreeWidgetItem* row = findChildRow(parentRow, disk);
    if (!row) {
        row = newDiskRow(disk);
        const int index = position + groupRowCount(engine->diskParent(disk));
        parentRow->insertChild(qBound(0, index, parentRow->childCount()), row);
    }
    // With the disk page shown the disk's own row becomes current, otherwise the row of its
    // parent.
    makeCurrentGuarded(m_currentPage == 4 ? row : parentRow);
    m_tree->scrollToItem(row);
    return row;
}

QTreeWidgetItem* MainWindow::addDiskToTree(QTreeWidgetItem* row, IGroupItem* group, IDiskItem* disk,
                                           bool reportFailure)
{
    if (!group)
        row = m_myDisksRow;
    if (!row || !disk)
        return nullptr;
    // A negative position means the engine did not store the disk; no row is made then.
    const int position = group ? engine->addDisk(group, disk) : engine->addRootDisk(disk);
    if (position < 0) {
        if (reportFailure)
            warnNotSaved(tr("The disk \"%1\" could not be stored in the catalogue.",
                            "Диск \"%1\" не удалось сохранить в каталоге.")
                             .arg(disk->name()));
        return nullptr;
    }
    QTreeWidgetItem* diskRow = nullptr;
    if (!row->isExpanded() && isPlaceholderParent(row)) {
        // Filling from the engine gives the new disk its row among the others.
        fillRowIfNeeded(row);
        diskRow = findChildRow(row, disk);
    }
    // Reached when the parent was already filled, or was empty and so had no placeholder.
    if (!diskRow) {
        diskRow = newDiskRow(disk);
        row->insertChild(qBound(0, position + groupRowCount(group), row->childCount()), diskRow);
    }
    if (!row->isExpanded())
        expandGuarded(row);
    // Not guarded, unlike in revealDisk: the tree's handler answers to the new row.
    m_tree->setCurrentItem(diskRow);
    m_tree->scrollToItem(diskRow);
    return diskRow;
}

// The group must already be in the engine, since filling the parent reads it from there. Its
// position needs no offset, as groups come first.
QTreeWidgetItem* MainWindow::insertNewGroupRow(QTreeWidgetItem* parentRow, IGroupItem* group, int position)
{
    if (!parentRow || !group)
        return nullptr;
    QTreeWidgetItem* row = nullptr;
    if (!parentRow->isExpanded() && isPlaceholderParent(parentRow)) {
        fillRowIfNeeded(parentRow);
        row = findChildRow(parentRow, group);
    }
    if (!row) {
        row = newGroupRow(group);
        parentRow->insertChild(qBound(0, position, parentRow->childCount()), row);
    }
    if (!parentRow->isExpanded())
        expandGuarded(parentRow);
    m_tree->setCurrentItem(row);
    m_tree->scrollToItem(row);
    return row;
}

// The group is saved whatever the result. Then -1 leaves the row alone, -2 changes its text in
// place, and another value is the index the row moves to.
void MainWindow::applyGroupEdit(QTreeWidgetItem* row, IGroupItem* group, int result)
{
    if (!row || !group)
        return;
    if (!engine->saveGroup(group)) {
        warnNotSaved(tr("The changes of the group \"%1\" could not be saved.",
                        "Изменения группы \"%1\" не удалось сохранить.")
                         .arg(group->name()));
        return;
    }
    if (result == -1)
        return;
    // The group page may list this group under its old name.
    m_groupPage->groupRenamed(group);
    if (result == -2) {
        row->setText(0, group->name());
        if (row == m_tree->currentItem())
            m_headerTitle->setText(group->name());
        return;
    }
    QTreeWidgetItem* parentRow = row->parent();
    m_treeSelectGuard = true;
    // Removed before the insertion, as the index counts without it: in A, B, C with A moving to 2,
    // B and C remain and A lands after C. The guard is up because deleting the current row makes
    // the tree pick another.
    delete row;
    QTreeWidgetItem* newRow = newGroupRow(group);
    parentRow->insertChild(qBound(0, result, parentRow->childCount()), newRow);
    m_tree->scrollToItem(newRow);
    m_tree->setCurrentItem(newRow);
    m_treeSelectGuard = false;
}

// Takes the same codes as applyGroupEdit and hands the result back unchanged, even when saving
// failed.
int MainWindow::applyDiskEdit(QTreeWidgetItem* row, IDiskItem* disk, int result)
{
    if (!row || !disk)
        return result;
    if (!engine->saveDisk(disk)) {
        warnNotSaved(tr("The changes of the disk \"%1\" could not be saved.",
                        "Изменения диска \"%1\" не удалось сохранить.")
                         .arg(disk->name()));
        return result;
    }
    if (result == -1)
        return result;
    // The name changed: the disk page may show it in its address bar.
    m_diskPage->diskRenamed(disk);
    if (result == -2) {
        row->setText(0, disk->name());
        if (row == m_tree->currentItem())
            m_headerTitle->setText(disk->name());
        return result;
    }
    QTreeWidgetItem* parentRow = row->parent();
    // Asked before the delete, after which the tree has a different current row.
    const bool wasCurrent = row == m_tree->currentItem();
    m_treeSelectGuard = true;
    delete row;
    QTreeWidgetItem* newRow = newDiskRow(disk);
    const int index = result + groupRowCount(engine->diskParent(disk));
    parentRow->insertChild(qBound(0, index, parentRow->childCount()), newRow);
    m_tree->scrollToItem(newRow);
    if (m_currentPage == 4 || wasCurrent)
        m_tree->setCurrentItem(newRow);
    m_treeSelectGuard = false;
    return result;
}

// A group may not go into itself or anything below it, which would close a loop. In A > B > C,
// moving A into C is refused because C's path holds A. A null target is the root and suits any
// group.
bool MainWindow::canMoveGroupInto(IGroupItem* group, IGroupItem* target)
{
    if (!group)
        return false;
    if (!target)
        return true;
    if (target == group)
        return false;
    QVector<IGroupItem*> path;
    engine->groupPath(target, path);
    return !path.contains(group);
}

bool MainWindow::moveGroupTo(QTreeWidgetItem* row, IGroupItem* group, IGroupItem* target)
{
    // The present parent is refused as well: revealGroup would find the old row there, and the
    // delete below would then remove the group's only row.
    if (!row || !group || target == engine->groupParent(group) || !canMoveGroupInto(group, target))
        return false;
    const int position = engine->moveGroup(target, group);
    if (position < 0) {
        warnNotSaved(tr("The group \"%1\" could not be moved.", "Группу \"%1\" не удалось перенести.")
                         .arg(group->name()));
        return false;
    }
    revealGroup(group, position);
    delete row;
    return true;
}

bool MainWindow::moveDiskTo(QTreeWidgetItem* row, IDiskItem* disk, IGroupItem* target)
{
    if (!row || !disk)
        return false;
    // Read before the move, which changes the disk's parent.
    IGroupItem* oldGroup = engine->diskParent(disk);
    const int position = engine->moveDisk(target, disk);
    if (position < 0) {
        warnNotSaved(
            tr("The disk \"%1\" could not be moved.", "Диск \"%1\" не удалось перенести.").arg(disk->name()));
        return false;
    }
    // Nothing to move in the tree; going on would find this same row and delete it.
    if (target == oldGroup)
        return true;
    revealDisk(disk, position);
    delete row;
    // The row was made current under the guard, so the group page has to be told to show the
    // target.
    if (m_currentPage == 3) {
        if (target)
            m_groupPage->showGroupDisks(target, disk);
        else
            m_groupPage->showRootDisks(disk);
    }
    return true;
}

void MainWindow::reportDisksAdded(int count)
{
    setStatusText(tr("Disks added ", "Дисков добавлено ") + QString::number(count));
}

// Blocks until the box is closed. The catalogue's reason, when it has one, follows after a blank
// line.
void MainWindow::warnNotSaved(const QString& what)
{
    const QString why = catalogueRefusalText();
    QMessageBox::warning(this, QStringLiteral("Verdalo"),
                         why.isEmpty() ? what : what + QStringLiteral("\n\n") + why);
}
