#include "views/CDiskPage.h"

#include "dialogs/CFilePropertyDlg.h"
#include "dialogs/CFolderPropertyDlg.h"
#include "dialogs/CNoteEditDlg.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/CNavigationTree.h"
#include "uikit/ContentWarning.h"
#include "uikit/IMainWindow.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"
#include "views/CAddressBar.h"
#include "views/DiskTreeWidgetItem.h"
#include "views/ListKeys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

CDiskPage::CDiskPage(IMainWindow* mainWindow, QWidget* parent) : QFrame(parent), m_mainWindow(mainWindow)
{
    ItemRoles::registerMetaTypes();
    m_address = new CAddressBar(this);
    m_warning = new QWidget(this);
    m_warningIcon = new QLabel(m_warning);
    m_warningIcon->setPixmap(ContentWarning::warningIcon().pixmap(16, 16));
    m_warningText = new QLabel(m_warning);
    // The path in it may be long; the user can select and copy it.
    m_warningText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_warningText->setTextFormat(Qt::PlainText);
    m_warningText->setWordWrap(true);
    auto* warningLayout = new QHBoxLayout(m_warning);
    warningLayout->setContentsMargins(6, 3, 6, 3);
    warningLayout->addWidget(m_warningIcon, 0, Qt::AlignTop);
    warningLayout->addWidget(m_warningText, 1);
    m_warning->hide();
    m_list = new CNavigationTree(this, this);
    m_list->setRootIsDecorated(false);
    m_list->setFrameShape(QFrame::StyledPanel);
    m_list->setFrameShadow(QFrame::Sunken);
    m_list->setColumnCount(3);
    m_list->setUniformRowHeights(true);
    m_list->installEventFilter(this);
    SortCycle::start(m_list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_address);
    layout->addSpacing(-1);
    layout->addWidget(m_warning);
    layout->addWidget(m_list);

    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CDiskPage::onDoubleClicked_listItem);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &CDiskPage::onChanged_listItem);
    connect(m_address, &CAddressBar::Address_SetDisk, this, &CDiskPage::showRoot4Address);
    connect(m_address, &CAddressBar::Address_SetFolder, this, &CDiskPage::showFolder4Address);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &CDiskPage::onHeaderClicked);
    retranslate();
}

CDiskPage::~CDiskPage()
{
    // Hiding a window takes its focus away; the list reports that to this page, so it must come
    // while the page is still whole.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void CDiskPage::showDiskContent(vdEngine::IDiskItem* disk, int folderId, vdEngine::IViewItem* select)
{
    m_address->clearPath();
    if (!disk)
        return;
    if (folderId == -1)
        m_address->setDiskButton(disk);
    else
        m_address->setPath(disk, folderId);
    listFolder(disk, folderId, select);
}

void CDiskPage::listFolder(vdEngine::IDiskItem* disk, int folderId, vdEngine::IViewItem* select)
{
    m_disk = disk;
    m_folderId = folderId;
    m_list->clear();
    m_folderCount = 0;
    m_fileCount = 0;
    showContentHealth(disk);
    if (!disk) {
        m_mainWindow->disableItemCommands();
        updateStatus();
        return;
    }
    const bool root = folderId == -1;
    const int selectType = select ? select->type() : 0;
    const int selectId = select ? select->id() : -1;
    QList<QTreeWidgetItem*> rows;
    QTreeWidgetItem* selected = nullptr;

    const int folders = root ? engine->rootFoldersCount(disk) : engine->folderFoldersCount(disk, folderId);
    if (folders >= 1) {
        // The range comes from the content file: 64-bit, so a damaged one cannot overflow.
        const qint64 first = engine->folderFirstFolder(disk, folderId);
        for (qint64 at = first; at < first + folders && at <= INT_MAX; ++at) {
            const int id = int(at);
            // A missing folder (damaged content file) is skipped, never dereferenced.
            vdEngine::IFolderItem* folder = engine->folderAt(disk, id);
            // Nor is a row whose parent is another folder: it is never shown in the wrong place.
            if (!folder || engine->folderParent(disk, id) != folderId)
                continue;
            auto* row = new DiskTreeWidgetItem(folder);
            rows.append(row);
            if (selectType == vdEngine::IViewItem::FolderType && selectId == id)
                selected = row;
        }
    }
    m_folderCount = int(rows.size());
    const int files = root ? engine->rootFilesCount(disk) : engine->folderFilesCount(disk, folderId);
    if (files > 0) {
        const qint64 first = engine->folderFirstFile(disk, folderId);
        for (qint64 at = first; at < first + files && at <= INT_MAX; ++at) {
            const int id = int(at);
            vdEngine::IFileItem* file = engine->fileAt(disk, id);
            if (!file || engine->fileParent(disk, id) != folderId)
                continue;
            auto* row = new DiskTreeWidgetItem(file);
            rows.append(row);
            if (selectType == vdEngine::IViewItem::FileType && selectId == id)
                selected = row;
        }
    }
    m_fileCount = int(rows.size()) - m_folderCount;
    m_sort.addRows(m_list, rows);

    if (selected) {
        m_list->scrollToItem(selected);
        m_quiet = true;
        m_list->setCurrentItem(selected);
        m_quiet = false;
        m_mainWindow->enableNoteCommands();
    } else {
        m_mainWindow->disableItemCommands();
    }
    updateStatus();
}

void CDiskPage::showContentHealth(vdEngine::IDiskItem* disk)
{
    const QString line = disk ? ContentWarning::text(engine->checkContentHealth(disk)) : QString();
    m_warningText->setText(line);
    m_warning->setVisible(!line.isEmpty());
    // Later, from the event loop: the page may be listing while the tree removes a row (the
    // deleted disk's neighbour becomes current), when the tree must not be walked.
    if (disk)
        QTimer::singleShot(
            0, this, [this, disk] { ContentWarning::refreshDiskRows(m_mainWindow->navigationTree(), disk); });
}

bool CDiskPage::refuseNoteEdit()
{
    if (!m_disk)
        return false;
    const vdEngine::ContentHealth health = engine->checkContentHealth(m_disk);
    if (!health.unusable())
        return false;
    QMessageBox::warning(this, QString(), ContentWarning::text(health));
    return true;
}

void CDiskPage::retranslate()
{
    m_list->setHeaderLabels({tr("Name", "Имя"), QString(), tr("Size", "Размер")});
    m_list->setAccessibleName(tr("Folders and files", "Папки и файлы"));
    if (m_disk)
        showContentHealth(m_disk);
    updateStatus();
}

void CDiskPage::updateStatus()
{
    m_mainWindow->setStatusText(tr("Total folders:", "Всего папок:") + QStringLiteral("  ") +
                                QString::number(m_folderCount) + QStringLiteral("  ") +
                                tr("files:", "файлов:") + QStringLiteral("  ") +
                                QString::number(m_fileCount) + QStringLiteral("    "));
}

vdEngine::IDiskItem* CDiskPage::currentDisk() const
{
    return m_disk;
}

void CDiskPage::diskRenamed(vdEngine::IDiskItem* disk)
{
    if (disk && disk == m_disk && m_address->disk() == disk)
        m_address->setDiskButton(disk);
}

void CDiskPage::forgetDisks(const QList<vdEngine::IDiskItem*>& disks)
{
    if (!m_disk || !disks.contains(m_disk))
        return;
    m_address->clearPath();
    m_disk = nullptr;
    m_list->clear();
    m_warning->hide();
    m_folderCount = 0;
    m_fileCount = 0;
    if (isVisible())
        updateStatus();
}

vdEngine::IViewItem* CDiskPage::itemOfRow(QTreeWidgetItem* row) const
{
    if (!row || !m_disk)
        return nullptr;
    const int id = m_mainWindow->itemValue(row);
    switch (m_mainWindow->itemKind(row)) {
    case ItemRoles::FolderRow:
        return engine->folderAt(m_disk, id);
    case ItemRoles::FileRow:
        return engine->fileAt(m_disk, id);
    default:
        return nullptr;
    }
}

void CDiskPage::editNote()
{
    QTreeWidgetItem* row = m_list->currentItem();
    if (!m_list->hasFocus() || !row)
        return;
    vdEngine::IViewItem* item = itemOfRow(row);
    if (item && !refuseNoteEdit() && openNoteEditor(item, row->icon(0)))
        applyNoteOfCurrentRow();
}

void CDiskPage::applyNoteOfCurrentRow()
{
    QTreeWidgetItem* row = m_list->currentItem();
    vdEngine::IViewItem* item = itemOfRow(row);
    if (!item)
        return;
    const bool stored = m_mainWindow->itemKind(row) == ItemRoles::FolderRow
                            ? engine->saveFolderNote(m_disk, item->id())
                            : engine->saveFileNote(m_disk, item->id());
    if (!stored)
        refuseNoteEdit();
    refreshNoteIcon(row, item);
}

void CDiskPage::showProperties()
{
    QTreeWidgetItem* row = m_list->currentItem();
    if (!m_list->hasFocus() || !row || !m_disk)
        return;
    const int kind = m_mainWindow->itemKind(row);
    if (kind != ItemRoles::FolderRow && kind != ItemRoles::FileRow)
        return;
    if (!openPropertyDialog(kind, m_mainWindow->itemValue(row)))
        return;
    // The dialog stored a changed note; the item is fetched again as the dialog left it.
    if (vdEngine::IViewItem* item = itemOfRow(row))
        refreshNoteIcon(row, item);
}

bool CDiskPage::openNoteEditor(vdEngine::IViewItem* item, const QIcon& icon)
{
    CNoteEditDlg dialog(item, icon, this);
    return dialog.exec() == QDialog::Accepted;
}

bool CDiskPage::openPropertyDialog(int kind, int id)
{
    if (kind == ItemRoles::FolderRow) {
        CFolderPropertyDlg dialog(m_disk, id, this);
        dialog.exec();
        return dialog.noteChanged();
    }
    CFilePropertyDlg dialog(m_disk, id, this);
    dialog.exec();
    return dialog.noteChanged();
}

void CDiskPage::refreshNoteIcon(QTreeWidgetItem* row, vdEngine::IViewItem* item)
{
    if (!row || !item)
        return;
    row->setIcon(1, item->note().isEmpty() || !icons.note16 ? QIcon() : *icons.note16);
}

void CDiskPage::onDoubleClicked_listItem(QTreeWidgetItem* row)
{
    if (!row || !m_disk || m_mainWindow->itemKind(row) != ItemRoles::FolderRow)
        return;
    const int id = m_mainWindow->itemValue(row);
    // The row goes with the listing below.
    listFolder(m_disk, id, nullptr);
    m_address->pushFolder(id);
}

void CDiskPage::onChanged_listItem(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (!current || m_quiet)
        return;
    m_mainWindow->enableNoteCommands();
    m_mainWindow->addHistory(current);
}

void CDiskPage::showRoot4Address(vdEngine::IDiskItem* disk)
{
    listFolder(disk, -1, nullptr);
}

void CDiskPage::showFolder4Address(int folderId)
{
    listFolder(m_disk, folderId, nullptr);
}

void CDiskPage::onHeaderClicked(int column)
{
    m_sort.click(m_list, column);
}

void CDiskPage::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    if (m_list->currentItem())
        m_mainWindow->enableNoteCommands();
    else
        m_mainWindow->disableItemCommands();
}

void CDiskPage::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    m_mainWindow->disableItemCommands();
}

void CDiskPage::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    setPageColumnWidths(m_list);
}

bool CDiskPage::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnterOnCurrentRow(watched, event, m_list)) {
        onDoubleClicked_listItem(m_list->currentItem());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

QByteArray CDiskPage::columnState() const
{
    return m_list->header()->saveState();
}

void CDiskPage::restoreColumnState(const QByteArray& state)
{
    (void)m_list->header()->restoreState(state);
}
