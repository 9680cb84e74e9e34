// The window's commands: navigation, the item commands and which item they act on, the context
// menus, and the places where the dialogs are opened.
#include "shell/MainWindow.h"

#include "dialogs/CAboutDlg.h"
#include "dialogs/CEditDiskDlg.h"
#include "dialogs/CEditGroupDlg.h"
#include "dialogs/CGroupSelectDialog.h"
#include "dialogs/CNewDiskDlg.h"
#include "dialogs/CNewDiskSetDlg.h"
#include "dialogs/CNewGroupDlg.h"
#include "dialogs/CNoteEditDlg.h"
#include "engine/IEngine.h"
#include "engine/SizeText.h"
#include "uikit/AppCatalog.h"
#include "uikit/CNavigationTree.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"
#include "views/CDiskPage.h"
#include "views/CDuplicatesPage.h"
#include "views/CGroupPage.h"
#include "views/CSavedFilesPage.h"
#include "views/CSearchPage.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>

#include <memory>

using vdEngine::IDiskItem;
using vdEngine::IGroupItem;

QTreeWidgetItem* MainWindow::treeCurrentRow() const
{
    return m_tree->currentItem();
}

// Runs on a change of the current row, by click or by code. The header always follows the row; the
// page, the history and the item commands follow only when the select guard is off, because a
// guarded caller has already put the right page up itself.
void MainWindow::onChange_navigationItem(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // The current row is null when the tree has none; the header, page and commands then stay as
    // they were.
    if (!current)
        return;
    // At the screen's own pixel ratio, so a scaled display draws the double-size picture sharp.
    m_headerPicture->setPixmap(current->icon(0).pixmap(QSize(16, 16), devicePixelRatioF()));
    m_headerTitle->setText(current->text(0));
    // Must come after the header update: onCommand_find, for one, makes its row current under the
    // guard and relies on this handler for the header's picture and text alone.
    if (m_treeSelectGuard || current == previous)
        return;
    // This is the one place where a plain row change enters the history; commands that move the
    // current row under the guard have to record their place themselves.
    recordRow(current);
    switch (itemKind(current)) {
    case ItemRoles::GroupRow:
        switchPage(3);
        m_groupPage->showGroupDisks(itemGroup(current), nullptr);
        enableTreeItemCommands();
        break;
    case ItemRoles::DiskRow:
        switchPage(4);
        m_diskPage->showDiskContent(itemDisk(current), -1, nullptr);
        enableTreeItemCommands();
        break;
    case ItemRoles::FixedRow:
        if (current == m_startRow) {
            switchPage(0);
        } else if (current == m_searchRow) {
            switchPage(1);
        } else if (current == m_savedFilesRow) {
            switchPage(2);
        } else {
            // The fixed row left over is "My Disks", the root: it shares page 3 with the groups
            // but lists the disks that belong to no group.
            switchPage(3);
            m_groupPage->showRootDisks(nullptr);
        }
        // Fixed rows can be neither moved, deleted nor edited, so the item commands go off with
        // them.
        disableTreeItemCommands();
        break;
    default:
        break;
    }
}

// The index is ignored: the commands are set by the tree's current row and its kind, not by the
// cell that was activated.
void MainWindow::on_activateItem(const QModelIndex&)
{
    QTreeWidgetItem* row = treeCurrentRow();
    const int kind = itemKind(row);
    if (!row || kind == ItemRoles::FixedRow)
        disableTreeItemCommands();
    else if (kind == ItemRoles::GroupRow)
        enableTreeItemCommands();
    else if (kind == ItemRoles::DiskRow)
        enableItemCommands();
}

// The menu belongs to the current row, not to whatever lies under the pointer, because the
// commands it starts look up the current item themselves. Fixed rows and an empty tree get no
// menu.
void MainWindow::onGroupContextMenu(const QPoint& pos)
{
    QTreeWidgetItem* row = treeCurrentRow();
    if (!row)
        return;
    // The position arrives in the viewport's coordinates, so it is mapped from the viewport and
    // not from the tree widget, whose frame would shift it.
    const QPoint globalPos = m_tree->viewport()->mapToGlobal(pos);
    if (itemKind(row) == ItemRoles::GroupRow)
        showGroupMenu(globalPos);
    else if (itemKind(row) == ItemRoles::DiskRow)
        showDiskMenu(globalPos);
}

void MainWindow::showGroupMenu(QPoint globalPos)
{
    showItemMenu(globalPos, true);
}

void MainWindow::showDiskMenu(QPoint globalPos)
{
    showItemMenu(globalPos, false);
}

// Builds the menu anew for each call, so its texts are in the current language and its entries
// match the commands' present state. The chosen slot is told nothing about the item; it finds it
// through the focus, as from the menu bar.
void MainWindow::showItemMenu(QPoint globalPos, bool groupRow)
{
    QMenu menu;
    // Gives back the action so that a caller can adjust it further; the menu owns it and deletes
    // it when this method returns.
    auto add = [&](Command command, const QString& text, void (MainWindow::*slot)()) {
        QAction* action = menu.addAction(text);
        action->setEnabled(isCommandEnabled(command));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    if (groupRow)
        add(NewGroup, tr("New Group", "Новая Группа"), &MainWindow::onCommand_newGroup);
    add(NewDisk, tr("New Disk", "Новый Диск"), &MainWindow::onCommand_newDisk);
    if (!groupRow)
        add(UpdateDisk, tr("Update Disk...", "Обновить диск..."), &MainWindow::onCommand_updateDisk);
    // The state that add() took from isCommandEnabled is replaced here: Verify can be used
    // whenever commandDisk() finds a disk.
    if (!groupRow)
        add(VerifyDisk, tr("Verify Disk...", "Проверить диск..."), &MainWindow::onCommand_verifyDisk)
            ->setEnabled(commandDisk() != nullptr);
    add(Move, tr("Move", "Перенести"), &MainWindow::onCommand_move);
    menu.addSeparator();
    add(Delete, tr("Delete", "Удалить"), &MainWindow::onCommand_delete);
    menu.addSeparator();
    QAction* property = add(Property, tr("Property", "Свойства"), &MainWindow::onCommand_property);
    // The icon pointer may be null; the entry then shows its text only.
    if (icons.note16)
        property->setIcon(*icons.note16);
    // Blocks until the menu closes, which is why the menu can live on the stack; the chosen
    // command's slot runs inside this call.
    menu.exec(globalPos);
}

void MainWindow::onCommand_import() {}

void MainWindow::onCommand_find()
{
    // Leaves early so that a repeated Find adds no second history entry for the page already
    // shown.
    if (m_currentPage == 1)
        return;
    switchPage(1);
    m_tree->scrollToItem(m_searchRow);
    makeCurrentGuarded(m_searchRow);
    // The row was made current under the guard, so onChange_navigationItem did not record it. The
    // 1 is the search page's index, as in switchPage above.
    recordPlace({nullptr, HistoryEntry::Page, 1});
}

void MainWindow::onCommand_langEng()
{
    setLanguage(1);
}

void MainWindow::onCommand_langRus()
{
    setLanguage(2);
}

void MainWindow::onCommand_newGroup()
{
    IGroupItem* group = nullptr;
    QTreeWidgetItem* row = nullptr;
    // Fills in both the group and its tree row; a null group stands for the root, "My Disks", and
    // is passed on as such.
    currentGroup(&group, &row);
    runNewGroupDialog(group, row);
}

void MainWindow::onCommand_newDisk()
{
    IGroupItem* group = nullptr;
    QTreeWidgetItem* row = nullptr;
    currentGroup(&group, &row);
    runNewDiskDialog(group, row);
}

void MainWindow::onCommand_newDiskSet()
{
    IGroupItem* group = nullptr;
    QTreeWidgetItem* row = nullptr;
    currentGroup(&group, &row);
    runDiskSetDialog(group, row);
}

void MainWindow::onCommand_about()
{
    runAboutDialog();
}

// Focus decides what is moved: the tree's current row while the tree has it, otherwise the group
// page's current disk. Delete, Note and Property choose their item in the same way.
void MainWindow::onCommand_move()
{
    if (treeHasFocus()) {
        QTreeWidgetItem* row = treeCurrentRow();
        if (itemKind(row) == ItemRoles::GroupRow)
            runMoveGroupDialog(row, itemGroup(row));
        else if (itemKind(row) == ItemRoles::DiskRow)
            runMoveDiskDialog(row, itemDisk(row));
        // Returns even when a fixed row was current, so that a command given in the tree does not
        // fall through to a disk on the page.
        return;
    }
    if (m_currentPage != 3)
        return;
    IDiskItem* disk = m_groupPage->currentDisk();
    QTreeWidgetItem* row = groupPageDiskRow(disk);
    // Null covers both cases, no disk chosen on the page and no tree row found for it.
    if (row)
        runMoveDiskDialog(row, disk);
}

// Accepts the page's currentDisk() unchecked: null in gives null out. May add rows to the tree as
// a side effect.
QTreeWidgetItem* MainWindow::groupPageDiskRow(IDiskItem* disk)
{
    if (!disk)
        return nullptr;
    // The group page lists the disks of the tree's current row, which need not have been expanded:
    // its rows are made now, so that the command can keep the tree in step.
    QTreeWidgetItem* groupRow = treeCurrentRow();
    fillRowIfNeeded(groupRow);
    return findChildRow(groupRow, disk);
}

namespace {

// The disks of the group and of every group below it, and their bytes.
void addGroupTotals(IGroupItem* group, int* disks, qint64* bytes)
{
    // The iterators come back as raw pointers that the caller must delete, hence the unique_ptr.
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> diskRows(engine->diskIterator(group));
    for (diskRows->first(); diskRows->isValid(); diskRows->next()) {
        // The totals are added to, not set, so the first caller must pass zeros. A group with
        // disks of 4 and 3 bytes and a sub-group with one disk of 5 bytes gives 3 disks and 12
        // bytes.
        ++*disks;
        *bytes += diskRows->current()->size();
    }
    // The recursion ends at groups without sub-groups, where this loop does not run.
    std::unique_ptr<vdEngine::Iterator<IGroupItem>> groupRows(engine->groupIterator(group));
    for (groupRows->first(); groupRows->isValid(); groupRows->next())
        addGroupTotals(groupRows->current(), disks, bytes);
}

} // namespace

bool MainWindow::confirmDeleteGroup(IGroupItem* group)
{
    int disks = 0;
    qint64 bytes = 0;
    addGroupTotals(group, &disks, &bytes);
    return confirmDelete(tr("Delete the group \"%1\" from the catalogue?\nDisks in it: %2 (%3).",
                            "Удалить из каталога группу \"%1\"?\nДисков в ней: %2 (%3).")
                             .arg(group->name())
                             .arg(disks)
                             .arg(vdEngine::sizeText(bytes)));
}

bool MainWindow::confirmDeleteDisk(IDiskItem* disk)
{
    // Both values go into one arg call, which fills the markers in a single pass: a "%2" inside a
    // disk's name stays as it is.
    return confirmDelete(
        tr("Delete the disk \"%1\" (%2) from the catalogue?", "Удалить из каталога диск \"%1\" (%2)?")
            .arg(disk->name(), disk->sizeText()));
}

bool MainWindow::confirmDelete(const QString& text)
{
    // A slip of Enter or of the Delete key must not delete anything.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Verdalo"), text,
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    // Esc and closing the box count as No as well, so only a deliberate Yes returns true.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void MainWindow::onCommand_delete()
{
    if (treeHasFocus()) {
        QTreeWidgetItem* row = treeCurrentRow();
        if (itemKind(row) == ItemRoles::GroupRow) {
            if (confirmDeleteGroup(itemGroup(row)))
                deleteGroupRow(row);
        } else if (itemKind(row) == ItemRoles::DiskRow) {
            if (confirmDeleteDisk(itemDisk(row)))
                deleteDiskRow(row);
        }
        return;
    }
    if (m_currentPage != 3)
        return;
    IDiskItem* disk = m_groupPage->currentDisk();
    // The question comes before the row lookup, so a No leaves the tree unfilled.
    if (!disk || !confirmDeleteDisk(disk))
        return;
    // Looked up while the catalogue still holds the disk: a group row filled for the first time
    // after the deletion would have no row for it.
    QTreeWidgetItem* diskRow = groupPageDiskRow(disk);
    // The engine goes first. When it refuses, the tree, the page and the history have not been
    // touched and still agree with the catalogue.
    if (!engine->deleteDisk(disk)) {
        warnNotSaved(
            tr("The disk \"%1\" could not be deleted.", "Диск \"%1\" не удалось удалить.").arg(disk->name()));
        return;
    }
    delete diskRow;
    m_groupPage->removeCurrentRow();
    forgetDeletedDisks({disk});
}

void MainWindow::deleteGroupRow(QTreeWidgetItem* row)
{
    IGroupItem* group = itemGroup(row);
    // The group and every group below it leave the history with it.
    QList<IGroupItem*> groups{group};
    // The list grows while it is walked, so size() is read again on each pass. With A holding B
    // and C, and B holding D, it becomes A, B, C, D. It has to be complete before deleteGroup,
    // after which the children can no longer be asked for.
    for (int i = 0; i < groups.size(); ++i) {
        std::unique_ptr<vdEngine::Iterator<IGroupItem>> children(engine->groupIterator(groups[i]));
        for (children->first(); children->isValid(); children->next())
            groups.append(children->current());
    }
    // The engine fills this with the disks that went with the groups; the pages and the history
    // need them below.
    QList<IDiskItem*> removed;
    if (!engine->deleteGroup(group, &removed)) {
        warnNotSaved(tr("The group \"%1\" could not be deleted.", "Группу \"%1\" не удалось удалить.")
                         .arg(group->name()));
        return;
    }
    // Done before the row is deleted, because that deletion makes another row current and so
    // records a new place in the history.
    m_history.dropGroups(groups);
    updateHistoryCommands();
    // The tree makes another row current; the navigation handler shows it as usual.
    delete row;
    forgetDeletedDisks(removed);
}

void MainWindow::deleteDiskRow(QTreeWidgetItem* row)
{
    // Read from the row now, since the row is gone by the time the disk has to be forgotten.
    IDiskItem* disk = itemDisk(row);
    if (!engine->deleteDisk(disk)) {
        warnNotSaved(
            tr("The disk \"%1\" could not be deleted.", "Диск \"%1\" не удалось удалить.").arg(disk->name()));
        return;
    }
    delete row;
    forgetDeletedDisks({disk});
}

void MainWindow::forgetDeletedDisks(const QList<IDiskItem*>& disks)
{
    // The usual case for a deleted group that held no disks.
    if (disks.isEmpty())
        return;
    m_searchPage->forgetDisks(disks);
    m_savedFilesPage->forgetDisks(disks);
    m_duplicatesPage->forgetDisks(disks);
    m_groupPage->forgetDisks(disks);
    m_diskPage->forgetDisks(disks);
    // Back and Forward are updated after the drop, as the entries they would lead to may just have
    // gone.
    m_history.dropDisks(disks);
    updateHistoryCommands();
}

// A group has no note here: with the focus on a group row nothing happens. Outside the tree, the
// disk page and the group page each edit the note of their own current item.
void MainWindow::onCommand_note()
{
    if (treeHasFocus()) {
        QTreeWidgetItem* row = treeCurrentRow();
        if (itemKind(row) == ItemRoles::DiskRow)
            runDiskNoteDialog(row, itemDisk(row));
        return;
    }
    if (m_currentPage == 4)
        m_diskPage->editNote();
    else if (m_currentPage == 3)
        m_groupPage->editNote();
}

void MainWindow::onCommand_property()
{
    if (treeHasFocus()) {
        QTreeWidgetItem* row = treeCurrentRow();
        if (itemKind(row) == ItemRoles::GroupRow)
            runGroupPropertyDialog(row, itemGroup(row));
        else if (itemKind(row) == ItemRoles::DiskRow)
            runDiskPropertyDialog(row, itemDisk(row));
        return;
    }
    if (m_currentPage == 4) {
        m_diskPage->showProperties();
        return;
    }
    if (m_currentPage != 3)
        return;
    IDiskItem* disk = m_groupPage->currentDisk();
    QTreeWidgetItem* row = groupPageDiskRow(disk);
    if (!row)
        return;
    // The list row is refreshed from the dialog's result: -1 nothing changed or cancelled, -2 the
    // name changed, otherwise the disk's new position in its group.
    m_groupPage->refreshCurrentRow(runDiskPropertyDialog(row, disk));
}

QString MainWindow::groupNameForDialog(IGroupItem* group)
{
    return group ? group->name() : QObject::tr("My Disks", "Мои Диски");
}

// The dialogs of the commands -------------------------------------------------------------------

void MainWindow::runNewGroupDialog(IGroupItem* parent, QTreeWidgetItem* parentRow)
{
    CNewGroupDlg dialog(parent, this);
    // The dialog has stored the group by the time it is accepted; only its row is still to be
    // made.
    if (dialog.exec() == QDialog::Accepted)
        insertNewGroupRow(parentRow, dialog.newGroup(), dialog.position());
}

void MainWindow::runNewDiskDialog(IGroupItem* group, QTreeWidgetItem* groupRow)
{
    IDiskItem* disk = engine->createDisk();
    // The dialog stores the disk at Save, so that a refused write keeps it open with its scan.
    CNewDiskDlg dialog(groupNameForDialog(group), disk, this, [this, group, groupRow](IDiskItem* scanned) {
        // Passing false keeps addDiskToTree from showing its own message box, as the dialog
        // reports a refused write itself.
        return addDiskToTree(groupRow, group, scanned, false) != nullptr;
    });
    // The result is not needed: a successful Save has already stored the disk and made its row
    // through the callback.
    dialog.exec();
    // A scan the user did not save is of no further use; its file goes at once.
    engine->dropScan(disk);
}

void MainWindow::runDiskSetDialog(IGroupItem* group, QTreeWidgetItem* groupRow)
{
    CNewDiskSetDlg dialog(this, opticalDrives(), groupRow, group, DiskSetDevices(), this);
    // Connected before exec(), whose own event loop delivers the drive signals while the dialog is
    // open, so it can react to a disc being changed between two scans.
    const QMetaObject::Connection ejected =
        connect(this, &MainWindow::sigEjectMedia, &dialog, &CNewDiskSetDlg::on_mediaEject);
    const QMetaObject::Connection loaded =
        connect(this, &MainWindow::sigLoadMedia, &dialog, &CNewDiskSetDlg::on_mediaLoad);
    if (dialog.exec() == QDialog::Accepted)
        reportDisksAdded(dialog.disksAdded());
    disconnect(ejected);
    disconnect(loaded);
}

void MainWindow::runMoveGroupDialog(QTreeWidgetItem* row, IGroupItem* group)
{
    // The picker gets the present parent, null for a group at the root. It does not rule out unfit
    // targets for the caller: moveGroupTo still turns down the same parent or a group inside the
    // moved one.
    CGroupSelectDialog dialog(tr("Move group", "Перенести группу"), engine->groupParent(group), this);
    if (dialog.exec() == QDialog::Accepted)
        moveGroupTo(row, group, dialog.selectedGroup());
}

void MainWindow::runMoveDiskDialog(QTreeWidgetItem* row, IDiskItem* disk)
{
    CGroupSelectDialog dialog(tr("Move Disk", "Перенести диск"), engine->diskParent(disk), this);
    if (dialog.exec() == QDialog::Accepted)
        moveDiskTo(row, disk, dialog.selectedGroup());
}

void MainWindow::runDiskNoteDialog(QTreeWidgetItem* row, IDiskItem* disk)
{
    // A refused write keeps the old note and says so.
    CNoteEditDlg::editAndStore(
        disk, row->icon(0), [disk] { return engine->saveNoteOfDisk(disk); }, this);
}

void MainWindow::runGroupPropertyDialog(QTreeWidgetItem* row, IGroupItem* group)
{
    CEditGroupDlg dialog(group, this);
    // The position carries the same codes as for a disk, -1, -2 or a new place; applyGroupEdit
    // saves the group and adjusts its row by them.
    if (dialog.exec() == QDialog::Accepted)
        applyGroupEdit(row, group, dialog.position());
}

int MainWindow::runDiskPropertyDialog(QTreeWidgetItem* row, IDiskItem* disk)
{
    CEditDiskDlg dialog(groupNameForDialog(engine->diskParent(disk)), disk, this);
    // Cancel gives the same -1 as an edit that changed nothing in the tree, so the caller needs no
    // separate case for it.
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return applyDiskEdit(row, disk, dialog.position());
}

void MainWindow::runAboutDialog()
{
    CAboutDlg dialog(this);
    dialog.exec();
}
