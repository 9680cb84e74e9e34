/*
 * Lists the sub-groups and disks of one group, or of the catalogue's root, and passes what the
 * user does with a row on to the main window. listDisks() rebuilds the rows through the engine's
 * iterators; m_group, m_root and m_groupName remember what is listed, and m_diskCount feeds the
 * status line. Many actions go through currentDisk(), which is null on a sub-group's row, so they
 * affect disks only. Double click, Enter and the sub-group menu's Open share one handler.
 */
#include "views/CGroupPage.h"

#include "dialogs/CNoteEditDlg.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/IMainWindow.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"
#include "views/GroupTreeWidgetItem.h"
#include "views/ListKeys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

CGroupPage::CGroupPage(IMainWindow* mainWindow, QWidget* parent) : QFrame(parent), m_mainWindow(mainWindow)
{
    ItemRoles::registerMetaTypes();
    m_icon = new QLabel(this);
    m_icon->setFixedSize(20, 20);
    if (icons.database16)
        m_icon->setPixmap(icons.database16->pixmap(16, 16));
    m_title = new QLabel(this);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(3);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setUniformRowHeights(true);
    // Lets eventFilter() see the list's keys before the list does.
    m_list->installEventFilter(this);
    SortCycle::start(m_list);

    m_titleLayout = new QHBoxLayout;
    m_titleLayout->setContentsMargins(5, 5, 0, 0);
    m_titleLayout->addWidget(m_icon);
    m_titleLayout->addWidget(m_title, 1);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addLayout(m_titleLayout);
    m_layout->addWidget(m_list);

    connect(m_list->header(), &QHeaderView::sectionClicked, this, &CGroupPage::onHeaderClicked);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &CGroupPage::onChanged_listItem);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CGroupPage::onDoubleClicked_listItem);
    connect(m_list, &QTreeWidget::customContextMenuRequested, this, &CGroupPage::onItemContextMenu);
    // Needs the list, icon and title label made above. It also writes the status line, so the main
    // window must be ready to take a text when the page is constructed.
    retranslate();
}

void CGroupPage::showRootDisks(vdEngine::IDiskItem* select)
{
    listDisks(nullptr, true, select);
}

// A null group means the root, as in showRootDisks().
void CGroupPage::showGroupDisks(vdEngine::IGroupItem* group, vdEngine::IDiskItem* select)
{
    listDisks(group, group == nullptr, select);
}

void CGroupPage::listDisks(vdEngine::IGroupItem* group, bool root, vdEngine::IDiskItem* select)
{
    // Set before setTitle(), which reads m_root and m_groupName rather than the group itself.
    m_group = group;
    m_root = root;
    m_groupName = group ? group->name() : QString();
    m_list->clear();
    m_diskCount = 0;
    setTitle();

    // Rows are collected without a parent and handed to m_sort in one go. The row to select is
    // only remembered meanwhile, since it can become current only once it is in the list.
    QList<QTreeWidgetItem*> rows;
    QTreeWidgetItem* selected = nullptr;
    // Sub-groups first: they are opened from here as from the navigation tree.
    std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(root ? engine->rootGroupIterator()
                                                                          : engine->groupIterator(group));
    for (groups->first(); groups->isValid(); groups->next()) {
        if (vdEngine::IGroupItem* child = groups->current()) {
            auto* row = new GroupTreeWidgetItem(m_mainWindow);
            row->fillGroupRow(child);
            rows.append(row);
        }
    }
    std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(root ? engine->rootDiskIterator()
                                                                        : engine->diskIterator(group));
    // Marks where the disks begin, so that they alone are counted: 3 sub-groups and 5 disks make 8
    // rows and a count of 5.
    const qsizetype groupRows = rows.size();
    for (disks->first(); disks->isValid(); disks->next()) {
        vdEngine::IDiskItem* disk = disks->current();
        if (!disk)
            continue;
        auto* row = new GroupTreeWidgetItem(m_mainWindow);
        row->fillRow(disk);
        rows.append(row);
        if (disk == select)
            selected = row;
    }
    m_diskCount = int(rows.size() - groupRows);
    m_sort.addRows(m_list, rows);
    // When `select` is null or not in this group, no row is made current here.
    if (selected) {
        m_list->setCurrentItem(selected);
        m_list->scrollToItem(selected);
    }
    updateStatus();
}

void CGroupPage::setTitle()
{
    // A group's name is shown as stored; only the root's title is translated.
    m_title->setText(m_root ? tr("My Disks", "Мои Диски") : m_groupName);
}

// Only a rename of the group on show matters. The kept name is updated first because setTitle()
// shows that copy.
void CGroupPage::groupRenamed(vdEngine::IGroupItem* group)
{
    if (m_root || !group || group != m_group)
        return;
    m_groupName = group->name();
    setTitle();
}

QString CGroupPage::title() const
{
    return m_title->text();
}

void CGroupPage::retranslate()
{
    m_list->setHeaderLabels({tr("Name", "Имя"), QString(), tr("Size", "Размер")});
    // The note column has no title on screen (it is as narrow as its icon); a screen reader reads one.
    m_list->headerItem()->setData(1, Qt::AccessibleTextRole, tr("Note", "Заметка"));
    m_list->setAccessibleName(tr("Groups and disks of the group", "Группы и диски группы"));
    m_icon->setAccessibleName(tr("Group", "Группа"));
    setTitle();
    updateStatus();
}

void CGroupPage::updateStatus()
{
    m_mainWindow->setStatusText(tr("Total disks:", "Всего дисков:") + QStringLiteral("  ") +
                                QString::number(m_diskCount) + QStringLiteral("    "));
}

// Null when there is no current row or when it is a sub-group; callers use this as their test for
// "a disk is selected".
vdEngine::IDiskItem* CGroupPage::currentDisk()
{
    QTreeWidgetItem* row = m_list->currentItem();
    return row && m_mainWindow->itemKind(row) == ItemRoles::DiskRow ? m_mainWindow->itemDisk(row) : nullptr;
}

int CGroupPage::countDiskRows() const
{
    int count = 0;
    // Each comparison adds 1 or 0, so 2 sub-groups and 3 disks give 3.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        count += m_mainWindow->itemKind(m_list->topLevelItem(i)) == ItemRoles::DiskRow;
    return count;
}

// Deleting a QTreeWidgetItem takes it out of its tree. Only the row goes, not the disk, and a
// sub-group's row is left in place.
void CGroupPage::removeCurrentRow()
{
    if (currentDisk())
        delete m_list->currentItem();
    m_diskCount = countDiskRows();
    updateStatus();
}

void CGroupPage::forgetDisks(const QList<vdEngine::IDiskItem*>& disks)
{
    bool removed = false;
    // Goes from the bottom up because a delete shifts the rows below it: with row 3 deleted, the
    // old row 4 becomes row 3, and it has been looked at already.
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (m_mainWindow->itemKind(row) == ItemRoles::DiskRow &&
            disks.contains(m_mainWindow->itemDisk(row))) {
            delete row;
            removed = true;
        }
    }
    if (!removed)
        return;
    m_diskCount = countDiskRows();
    // Another page owns the status line while this one is hidden.
    if (isVisible())
        updateStatus();
}

void CGroupPage::editNote()
{
    QTreeWidgetItem* row = m_list->currentItem();
    // The command does nothing unless the list itself has the keyboard focus.
    if (!m_list->hasFocus() || !row)
        return;
    vdEngine::IDiskItem* disk = currentDisk();
    // A refused write keeps the old note and says so.
    if (disk && CNoteEditDlg::editAndStore(
                    disk, row->icon(0), [disk] { return engine->saveNoteOfDisk(disk); }, this))
        row->setIcon(1, disk->note().isEmpty() || !icons.note16 ? QIcon() : *icons.note16);
}

// Opens no dialog, unlike editNote(): it takes the note the disk already holds, shows or clears
// the icon in the note column and has the engine save the disk.
void CGroupPage::applyNoteOfCurrentRow()
{
    QTreeWidgetItem* row = m_list->currentItem();
    vdEngine::IDiskItem* disk = currentDisk();
    if (!disk)
        return;
    row->setIcon(1, disk->note().isEmpty() || !icons.note16 ? QIcon() : *icons.note16);
    engine->saveDisk(disk);
}

void CGroupPage::refreshCurrentRow(int)
{
    auto* row = dynamic_cast<GroupTreeWidgetItem*>(m_list->currentItem());
    vdEngine::IDiskItem* disk = currentDisk();
    if (!row || !disk)
        return;
    // Fills the existing row again instead of replacing it, so the item pointer stays valid
    // through the sort and the scroll below. In the natural order there is nothing to sort by, and
    // the row keeps its place.
    row->fillRow(disk);
    // A new name or size may move the row; it stays current.
    if (m_sort.state != SortCycle::Natural)
        m_list->sortItems(m_sort.column,
                          m_sort.state == SortCycle::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_list->scrollToItem(row);
}

void CGroupPage::onHeaderClicked(int column)
{
    m_sort.click(m_list, column);
}

void CGroupPage::onChanged_listItem(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // There is no current row, for instance, once the list has been emptied.
    if (!current)
        return;
    // The window's item commands act on disks; a sub-group is edited from the navigation tree.
    if (m_mainWindow->itemKind(current) == ItemRoles::DiskRow)
        m_mainWindow->enableItemCommands();
    else
        m_mainWindow->disableItemCommands();
}

// Also called for Enter and for Open in the sub-group menu. A group's row returns early, so it is
// never asked for a disk.
void CGroupPage::onDoubleClicked_listItem(QTreeWidgetItem* row)
{
    if (!row)
        return;
    if (m_mainWindow->itemKind(row) == ItemRoles::GroupRow) {
        if (vdEngine::IGroupItem* group = m_mainWindow->itemGroup(row))
            m_mainWindow->openGroup(group);
        return;
    }
    if (vdEngine::IDiskItem* disk = m_mainWindow->itemDisk(row))
        m_mainWindow->openDisk(disk);
}

// Acts on the current row; `pos` only places the menu. Disks get the window's own menu, sub-groups
// a small one with Open. Dismissing that menu makes exec() return null, which does not match the
// action.
void CGroupPage::onItemContextMenu(QPoint pos)
{
    QTreeWidgetItem* row = m_list->currentItem();
    if (!row)
        return;
    const QPoint globalPos = m_list->viewport()->mapToGlobal(pos);
    if (m_mainWindow->itemKind(row) == ItemRoles::DiskRow) {
        m_mainWindow->showDiskMenu(globalPos);
    } else if (m_mainWindow->itemKind(row) == ItemRoles::GroupRow) {
        QMenu menu(this);
        QAction* open = menu.addAction(tr("&Open", "&Открыть"));
        if (menu.exec(globalPos) == open)
            onDoubleClicked_listItem(row);
    }
}

// Follows the same rule as onChanged_listItem(): the item commands are on only while a disk's row
// is current.
void CGroupPage::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    if (currentDisk())
        m_mainWindow->enableItemCommands();
    else
        m_mainWindow->disableItemCommands();
}

void CGroupPage::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    m_mainWindow->disableItemCommands();
}

void CGroupPage::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first, then the columns are fitted to the list again.
    QFrame::resizeEvent(event);
    setPageColumnWidths(m_list);
}

bool CGroupPage::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnterOnCurrentRow(watched, event, m_list)) {
        onDoubleClicked_listItem(m_list->currentItem());
        // Enter is used up here, so the list does not act on it as well.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// The header's state as QHeaderView packs it, meant to be handed back to restoreColumnState().
QByteArray CGroupPage::columnState() const
{
    return m_list->header()->saveState();
}

// QHeaderView reports a state it cannot read by returning false; that is passed over, so such a
// state raises no error.
void CGroupPage::restoreColumnState(const QByteArray& state)
{
    (void)m_list->header()->restoreState(state);
}
