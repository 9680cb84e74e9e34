/*
 * Builds the page's widgets over one shared model and moves it between the folder and archive
 * levels of a disk. Requests arrive from outside, from the address bar's signals or from opening a
 * row, and end in listFolder() or listArchive(). Both set the level fields first, because the
 * warning line and the media rows are worked out from them, then fill the model and close with
 * finishListing(). The list and the grid share one selection model, so commands need only the
 * current row. Note and property commands go through modal dialogs and then refresh the row they
 * changed.
 */
#include "views/CDiskPage.h"

#include "dialogs/CEntryPropertyDlg.h"
#include "dialogs/CFilePropertyDlg.h"
#include "dialogs/CFolderPropertyDlg.h"
#include "dialogs/CNoteEditDlg.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/ArchiveLookText.h"
#include "uikit/ConnectedDisks.h"
#include "uikit/ContentWarning.h"
#include "uikit/IMainWindow.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"
#include "views/CAddressBar.h"
#include "views/CDiskListView.h"
#include "views/DiskContentModel.h"
#include "views/ListKeys.h"
#include "views/MediaLoader.h"
#include "views/PreviewGrid.h"
#include "views/RealItem.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Begins every column state the page saves since it has media columns: a state without it was
// saved before, when the header had fewer sections.
const QByteArray stateMark("media-columns:");

} // namespace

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
    // File and entry names go into this text; with automatic format detection, a name containing
    // tags could be shown as rich text.
    m_warningText->setTextFormat(Qt::PlainText);
    m_warningText->setWordWrap(true);
    auto* warningLayout = new QHBoxLayout(m_warning);
    warningLayout->setContentsMargins(6, 3, 6, 3);
    warningLayout->addWidget(m_warningIcon, 0, Qt::AlignTop);
    warningLayout->addWidget(m_warningText, 1);
    m_warning->hide();
    m_model = new DiskContentModel(this);
    m_list = new CDiskListView(this, this);
    // The model is set before anything asks for selectionModel(): setModel() gives the view a new
    // selection model, so connections made earlier would be left on the old one.
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setFrameShape(QFrame::StyledPanel);
    m_list->setFrameShadow(QFrame::Sunken);
    // Lets the tree view measure one row and use that height for the rest, which holds only while
    // the rows really are equally high.
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Two filters are needed because key and menu-key events arrive at the view itself, while the
    // resize that fitNameColumn() waits for arrives at its viewport.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    QHeaderView* header = m_list->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(DiskContentModel::NameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(DiskContentModel::NoteColumn, QHeaderView::Fixed);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // The media details are there for those who ask for them.
    for (int column = DiskContentModel::FirstMediaColumn; column < DiskContentModel::ColumnCount; ++column)
        header->setSectionHidden(column, true);
    setColumnWidths();
    m_mediaLoader = new MediaLoader(this);
    // Reading ends some time after it was asked for, and the page may list another disk by then;
    // rows of a disk that is no longer shown are dropped here.
    connect(m_mediaLoader, &MediaLoader::rowsReady, this,
            [this](vdEngine::IDiskItem* disk, std::shared_ptr<const vdEngine::DiskMediaRows> rows) {
                if (disk == m_disk)
                    m_model->setMediaRows(std::move(rows));
            });
    m_grid = new PreviewGrid(m_model, m_mediaLoader, this, this);
    // One current row and selection for both views: the commands read it whichever shows.
    m_grid->setSelectionModel(m_list->selectionModel());
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->installEventFilter(this);
    // Matches the Previews action, which starts unchecked; activeView() goes by that action, so
    // the two must agree from the start.
    m_grid->hide();
    m_previews = new QAction(this);
    m_previews->setCheckable(true);
    m_previews->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // The shortcut works while the page or one of its children has the focus, which requires the
    // action to be added to the page itself, as the next line does.
    m_previews->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_previews);
    connect(m_previews, &QAction::toggled, this, &CDiskPage::showPreviews);
    // The real-item commands live on the list, so their keys work wherever its rows have the focus;
    // the item menu shows the same actions.
    RealItem::addActions(m_list, this, &m_openFromDisk, &m_showInFileManager);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_address);
    layout->addSpacing(-1);
    layout->addWidget(m_warning);
    // The list and the grid both sit in the layout, but showPreviews() keeps one of them hidden,
    // so the visible one takes the whole room.
    layout->addWidget(m_list);
    layout->addWidget(m_grid);

    connect(m_list, &QTreeView::doubleClicked, this, &CDiskPage::onDoubleClicked_listItem);
    connect(m_grid, &QListView::doubleClicked, this, &CDiskPage::onDoubleClicked_listItem);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        const QModelIndex index = m_grid->indexAt(pos);
        if (index.isValid() && m_disk)
            showItemMenu(index.row(), m_grid->viewport()->mapToGlobal(pos));
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CDiskPage::onChanged_listItem);
    connect(m_address, &CAddressBar::Address_SetDisk, this, &CDiskPage::showRoot4Address);
    connect(m_address, &CAddressBar::Address_SetFolder, this, &CDiskPage::showFolder4Address);
    connect(m_address, &CAddressBar::Address_SetArchive, this, &CDiskPage::showArchive4Address);
    connect(header, &QHeaderView::sectionClicked, this, &CDiskPage::onHeaderClicked);
    // A column shown, hidden or widened changes the room the name has.
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        if (column != DiskContentModel::NameColumn)
            fitNameColumn();
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, &CDiskPage::onItemContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, &CDiskPage::onHeaderContextMenu);
    // A connection of its own, apart from onChanged_listItem(), because that slot returns early
    // for rows the page selects itself, while these actions must follow such rows too.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CDiskPage::updateRealItemActions);
    connect(m_openFromDisk, &QAction::triggered, this, &CDiskPage::openFromDisk);
    connect(m_showInFileManager, &QAction::triggered, this, &CDiskPage::showInFileManager);
    // Comes last because it sets texts on the model, the actions, the grid and the address bar,
    // which must all exist. It also writes the status line, so the main window must already be
    // able to take one.
    retranslate();
}

CDiskPage::~CDiskPage()
{
    // Hiding a window takes its focus away; the list reports that to this page, so it must come
    // while the page is still whole.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

// The address bar is set before the listing, with setDiskButton() for the root (-1) and setPath()
// for a real folder. A null disk clears the address bar only; the listed level and m_disk stay as
// they were.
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

void CDiskPage::showArchiveLevel(vdEngine::IDiskItem* disk, int fileId, int parentEntry, int selectEntry)
{
    m_address->clearPath();
    if (!disk)
        return;
    m_address->setArchivePath(disk, fileId, parentEntry);
    listArchive(disk, fileId, parentEntry, selectEntry);
}

// The four level fields are set before showContentHealth() and finishListing(), which read them
// through archiveWarning() and refreshMediaRows(). With the old values, a folder could still show
// the warning of the archive just left. An item in `select` that is neither a folder nor a file
// selects nothing.
void CDiskPage::listFolder(vdEngine::IDiskItem* disk, int folderId, vdEngine::IViewItem* select)
{
    m_disk = disk;
    m_folderId = folderId;
    m_archiveFile = -1;
    m_archiveParent = -1;
    showContentHealth(disk);
    m_model->setLevel(disk, folderId);
    int selected = -1;
    if (select && select->type() == vdEngine::IViewItem::FolderType)
        selected = m_model->rowOf(ItemRoles::FolderRow, select->id());
    else if (select && select->type() == vdEngine::IViewItem::FileType)
        selected = m_model->rowOf(ItemRoles::FileRow, select->id());
    finishListing(selected);
}

void CDiskPage::listArchive(vdEngine::IDiskItem* disk, int fileId, int parentEntry, int selectEntry)
{
    m_disk = disk;
    // Keeps currentFolder() meaningful inside an archive: however deep the level lies, it names
    // the folder that holds the archive file.
    m_folderId = engine->fileParent(disk, fileId);
    m_archiveFile = fileId;
    m_archiveParent = parentEntry;
    showContentHealth(disk);
    m_model->setArchiveLevel(disk, fileId, parentEntry);
    finishListing(selectEntry >= 0 ? m_model->rowOf(ItemRoles::EntryRow, selectEntry) : -1);
}

// Closes every listing. `selected` is a view row, not an item id, and a negative value means that
// no row was asked for; then both views go back to the top and the item commands go off.
void CDiskPage::finishListing(int selected)
{
    refreshMediaRows();
    // The counts are copied so that updateStatus() can write the total line again later, such as
    // after a language change, without a new listing.
    m_folderCount = m_model->folderCount();
    m_fileCount = m_model->fileCount();
    if (selected >= 0) {
        selectQuietly(selected);
        // Needed here because onChanged_listItem(), which turns these commands on for the user's
        // own selections, returns early while m_quiet is set.
        m_mainWindow->enableNoteCommands();
    } else {
        m_list->scrollToTop();
        m_grid->scrollToTop();
        m_mainWindow->disableItemCommands();
    }
    updateRealItemActions();
    updateStatus();
}

// m_quiet is raised only around setCurrentIndex(), whose currentChanged signal reaches
// onChanged_listItem() before the call returns; that is how the history entry is held back.
// Callers turn the note commands on themselves. `row` must be a valid row of the current level.
void CDiskPage::selectQuietly(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    m_list->scrollTo(index);
    m_grid->scrollTo(index);
    m_quiet = true;
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_quiet = false;
}

// The list's current index also answers for the grid, as both use the same selection model.
int CDiskPage::currentRow() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QTreeView* CDiskPage::list() const
{
    return m_list;
}

// Goes up by pressing the address bar's own buttons, then looks up the level just left as a row of
// the new listing. The path is copied beforehand because the click changes it, and the lookup
// needs the click to have listed the new level by the time it returns.
void CDiskPage::goUp()
{
    const std::vector<int> path = m_address->folderIds();
    const int archive = m_address->archiveFile();
    if (m_disk && archive >= 0) {
        // Inside an archive: to the level holding this one, the level left current.
        const std::vector<int> entries = m_address->entryIds();
        int kind = ItemRoles::EntryRow;
        int left = archive;
        if (!entries.empty()) {
            left = entries.back();
            // With entries 5 and 9 in the path, entry 5 is listed and 9 becomes current. With 5
            // alone, -1 lists the archive's top and 5 becomes current.
            m_address->entryClicked(entries.size() == 1 ? -1 : entries[entries.size() - 2]);
        } else {
            // At the archive's top the row to find is no longer an entry but the archive file
            // itself, in its folder or, with an empty folder path, at the disk's root.
            kind = ItemRoles::FileRow;
            if (path.empty())
                m_address->diskClicked();
            else
                m_address->folderClicked(path.back());
        }
        const int row = m_model->rowOf(kind, left);
        if (row >= 0) {
            selectQuietly(row);
            m_mainWindow->enableNoteCommands();
        }
        return;
    }
    if (!m_disk || path.empty())
        return;
    const int left = path.back();
    // The address bar's own parent step: its buttons follow and it asks this page to list.
    if (path.size() == 1)
        m_address->diskClicked();
    else
        m_address->folderClicked(path[path.size() - 2]);
    const int row = m_model->rowOf(ItemRoles::FolderRow, left);
    if (row >= 0) {
        selectQuietly(row);
        m_mainWindow->enableNoteCommands();
    }
}

// Works from m_disk, m_archiveFile and m_archiveParent, so these must already describe the new
// level. If the level is entry 12 inside entry 4, the looks of 12, 4 and then the archive file are
// tried, and the first entry whose state is not NotLooked gives the text.
QString CDiskPage::archiveWarning() const
{
    if (!m_disk || m_archiveFile < 0)
        return QString();
    // Up from the level to the first nested archive that was looked into; else the file's own look.
    for (int id = m_archiveParent; id >= 0;) {
        const vdEngine::IArchiveEntryItem* entry = engine->archiveEntryAt(m_disk, id);
        // A parent must have a smaller id than its child. Stopping otherwise makes the id fall
        // with each round, so the loop ends even on a damaged parent chain; the file's own look is
        // used then.
        if (!entry || entry->parentEntry() >= id)
            break;
        const vdEngine::IEngine::ArchiveLook look = engine->archiveLook(m_disk, m_archiveFile, id);
        if (look.state != vdEngine::IEngine::ArchiveLook::State::NotLooked)
            return ArchiveLookText::warningLine(entry->name(), look);
        id = entry->parentEntry();
    }
    const vdEngine::IFileItem* file = engine->fileAt(m_disk, m_archiveFile);
    return ArchiveLookText::warningLine(file ? file->name() : QString(),
                                        engine->archiveLook(m_disk, m_archiveFile));
}

// Joins two findings, first the health of the disk's content file and then the archive's warning
// on a line of its own; the whole strip is hidden when both are empty. The content part comes from
// `disk`, the archive part from the level fields, so callers set m_disk to the same disk first.
void CDiskPage::showContentHealth(vdEngine::IDiskItem* disk)
{
    QString line = disk ? ContentWarning::text(engine->checkContentHealth(disk)) : QString();
    const QString archive = archiveWarning();
    if (!archive.isEmpty())
        line = line.isEmpty() ? archive : line + QLatin1Char('\n') + archive;
    m_warningText->setText(line);
    m_warning->setVisible(!line.isEmpty());
    // Later, from the event loop: the page may be listing while the tree removes a row (the
    // deleted disk's neighbour becomes current), when the tree must not be walked.
    if (disk)
        QTimer::singleShot(
            0, this, [this, disk] { ContentWarning::refreshDiskRows(m_mainWindow->navigationTree(), disk); });
}

// Serves as a check before the note editor opens and, in applyNoteOfCurrentRow(), as the message
// after a failed save. False means that nothing was shown: either no disk is listed or its content
// is usable.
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
    m_model->retranslate();
    m_list->setAccessibleName(tr("Folders and files", "Папки и файлы"));
    m_openFromDisk->setText(tr("Open from &Disk", "Открыть с &диска"));
    m_showInFileManager->setText(tr("Show in &File Manager", "Показать в &файловом менеджере"));
    m_previews->setText(tr("&Previews", "&Миниатюры"));
    m_previews->setToolTip(tr("Previews of the photos and videos instead of the list (Ctrl+Shift+P)",
                              "Миниатюры фотографий и видео вместо списка (Ctrl+Shift+P)"));
    m_grid->setAccessibleName(tr("Previews of folders and files", "Миниатюры папок и файлов"));
    m_address->refreshConnectedMark();
    // The warning text is put together from translated parts, so it has to be built again in the
    // new language.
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
    // The address bar is asked as well, because showDiskContent() with a null disk clears it while
    // m_disk stays set.
    if (disk && disk == m_disk && m_address->disk() == disk)
        m_address->setDiskButton(disk);
}

// Compares pointers only and does not look into the disks. m_disk is set to null before the model
// is cleared, so the handlers that test it treat the page as empty from then on, and
// updateRealItemActions() turns both actions off.
void CDiskPage::forgetDisks(const QList<vdEngine::IDiskItem*>& disks)
{
    if (!m_disk || !disks.contains(m_disk))
        return;
    m_address->clearPath();
    m_disk = nullptr;
    m_archiveFile = -1;
    m_archiveParent = -1;
    m_mediaLoader->forgetDisks(disks);
    m_model->clear();
    m_warning->hide();
    m_folderCount = 0;
    m_fileCount = 0;
    updateRealItemActions();
    // The main window has one status line, so a hidden page must not write its zero counts over
    // the text of the page being shown.
    if (isVisible())
        updateStatus();
}

void CDiskPage::refreshConnected()
{
    m_address->refreshConnectedMark();
    updateRealItemActions();
}

void CDiskPage::updateRealItemActions()
{
    // An entry inside an archive is no file of its own on the disk.
    const int row = currentRow();
    // The order of the tests matters: rowAt() is asked only for an existing row and placeOf() only
    // for a disk that is set. An empty place means the disk is not connected.
    const bool on = m_disk && row >= 0 && m_model->rowAt(row).kind != ItemRoles::EntryRow &&
                    !ConnectedDisks::placeOf(m_disk).isEmpty();
    m_openFromDisk->setEnabled(on);
    m_showInFileManager->setEnabled(on);
}

void CDiskPage::openFromDisk()
{
    // A row whose item cannot be read names nothing (a null item would be the disk itself).
    vdEngine::IViewItem* item = m_model->itemAt(currentRow());
    if (m_disk && item)
        RealItem::openFromDisk(this, m_disk, item);
}

void CDiskPage::showInFileManager()
{
    // A row whose item cannot be read names nothing (a null item would be the disk itself).
    vdEngine::IViewItem* item = m_model->itemAt(currentRow());
    if (m_disk && item)
        RealItem::showInFileManager(this, m_disk, item);
}

void CDiskPage::editNote()
{
    // The command may be given while another widget has the focus; it acts only when the visible
    // list or grid has it.
    if (activeView()->hasFocus())
        editNoteOf(currentRow());
}

void CDiskPage::editNoteOf(int row)
{
    if (row < 0)
        return;
    vdEngine::IViewItem* item = m_model->itemAt(row);
    const QIcon icon = m_model->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
    // The refusal comes before the editor, so the user does not write a note that cannot be
    // stored. applyNoteOfCurrentRow() asks for the current row again instead of taking `row`, so
    // the edited row must still be current when the dialog is accepted.
    if (item && !refuseNoteEdit() && openNoteEditor(item, icon))
        applyNoteOfCurrentRow();
}

// Expects the item to carry the new note already: the engine gets only the id, and the row's kind
// picks the folder, entry or file call. The row is refreshed even when storing failed, so it shows
// the item as it now is.
void CDiskPage::applyNoteOfCurrentRow()
{
    const int row = currentRow();
    vdEngine::IViewItem* item = m_model->itemAt(row);
    if (!item)
        return;
    const int kind = m_model->rowAt(row).kind;
    const bool stored = kind == ItemRoles::FolderRow  ? engine->saveFolderNote(m_disk, item->id())
                        : kind == ItemRoles::EntryRow ? engine->saveArchiveEntryNote(m_disk, item->id())
                                                      : engine->saveFileNote(m_disk, item->id());
    if (!stored)
        refuseNoteEdit();
    refreshNoteIcon(row);
}

void CDiskPage::showProperties()
{
    if (activeView()->hasFocus())
        showPropertiesOf(currentRow());
}

void CDiskPage::showPropertiesOf(int row)
{
    if (row < 0 || !m_disk)
        return;
    // Kind and id are copied out of the model because the dialogs run their own event loop and are
    // given ids, not rows.
    const DiskContentModel::Row at = m_model->rowAt(row);
    if (at.kind == ItemRoles::EntryRow) {
        if (openEntryPropertyDialog(at.id))
            refreshNoteIcon(row);
        return;
    }
    if (at.kind != ItemRoles::FolderRow && at.kind != ItemRoles::FileRow)
        return;
    // The dialog stored a changed note; the row shows the item as the dialog left it.
    if (openPropertyDialog(at.kind, at.id))
        refreshNoteIcon(row);
}

bool CDiskPage::openNoteEditor(vdEngine::IViewItem* item, const QIcon& icon)
{
    CNoteEditDlg dialog(item, icon, this);
    return dialog.exec() == QDialog::Accepted;
}

// The result of exec() is ignored: noteChanged() decides whether the row needs a refresh, however
// the dialog was closed. Any kind other than FolderRow is opened as a file, so the caller sorts
// out other kinds first.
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

bool CDiskPage::openEntryPropertyDialog(int entryId)
{
    CEntryPropertyDlg dialog(m_disk, entryId, this);
    dialog.exec();
    return dialog.noteChanged();
}

void CDiskPage::refreshNoteIcon(int row)
{
    m_model->refreshRow(row);
}

// Also called by eventFilter() for the Enter key. An invalid index becomes row -1, and rows
// without an id or without a level below them are ignored.
void CDiskPage::onDoubleClicked_listItem(const QModelIndex& index)
{
    const int at = index.isValid() ? index.row() : -1;
    const DiskContentModel::Row row = m_model->rowAt(at);
    if (!m_disk || row.id < 0 || !m_model->opensLevel(at))
        return;
    // The row goes with the listing below.
    if (row.kind == ItemRoles::FolderRow) {
        listFolder(m_disk, row.id, nullptr);
        m_address->pushFolder(row.id);
    } else if (row.kind == ItemRoles::FileRow) {
        // Opening archive file 40 lists its top with parent -1. Opening entry 7 there keeps 40 as
        // the file and passes 7 as the parent, so nested archives stay under the same outer file.
        listArchive(m_disk, row.id, -1, -1);
        m_address->pushArchive(row.id);
    } else if (row.kind == ItemRoles::EntryRow) {
        listArchive(m_disk, m_archiveFile, row.id, -1);
        m_address->pushEntry(row.id);
    }
}

// Runs for selections in the list and in the grid. Rows set by selectQuietly() stop at the m_quiet
// test, so going up or restoring a place adds no history entry of its own.
void CDiskPage::onChanged_listItem(const QModelIndex& current, const QModelIndex&)
{
    if (!current.isValid() || m_quiet)
        return;
    const DiskContentModel::Row row = m_model->rowAt(current.row());
    m_mainWindow->enableNoteCommands();
    m_mainWindow->addHistoryEntry(row.kind, row.id);
}

// This slot and the two below answer the address bar, which has already set its own buttons; they
// therefore only list and must not set the path again.
void CDiskPage::showRoot4Address(vdEngine::IDiskItem* disk)
{
    listFolder(disk, -1, nullptr);
}

void CDiskPage::showFolder4Address(int folderId)
{
    listFolder(m_disk, folderId, nullptr);
}

void CDiskPage::showArchive4Address(int fileId, int entryId)
{
    listArchive(m_disk, fileId, entryId, -1);
}

void CDiskPage::onHeaderClicked(int column)
{
    // step() tells whether the click changed the order; without a change the model is not sorted
    // again.
    if (m_sort.step(column))
        m_model->setOrder(m_sort.state == SortCycle::Natural, m_sort.column, m_sort.order());
    // The header flipped its own indicator on the click: the order in force is shown again.
    m_sort.showOn(m_list->header());
    // A new order can move the current row out of view, so it is brought back.
    const QModelIndex current = m_list->currentIndex();
    if (current.isValid())
        m_list->scrollTo(current);
}

// Usually called by the list through its INavigationTreeBack pointer, not because the page itself
// got the focus. The commands follow the current row: without one there is nothing for them to act
// on.
void CDiskPage::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    if (m_list->currentIndex().isValid())
        m_mainWindow->enableNoteCommands();
    else
        m_mainWindow->disableItemCommands();
}

void CDiskPage::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    m_mainWindow->disableItemCommands();
}

// Chooses between stretching and a fixed least width. If a letter n is 7 pixels wide, the least
// width is 7 * 20 + 24 = 164. In a viewport of 600 pixels, other columns of 300 leave 300 and the
// name stretches; other columns of 500 leave 100, so the name becomes resizable by hand and is
// widened to 164.
void CDiskPage::fitNameColumn()
{
    QHeaderView* header = m_list->header();
    int others = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (column != DiskContentModel::NameColumn && !header->isSectionHidden(column))
            others += header->sectionSize(column);
    }
    // Room for a name of some twenty letters; when the other columns leave less, the name keeps
    // that much and the list scrolls sideways instead of cutting every name to its first letters.
    const int least = m_list->fontMetrics().horizontalAdvance(QLatin1Char('n')) * 20 + 24;
    const bool roomy = m_list->viewport()->width() - others >= least;
    const QHeaderView::ResizeMode mode = roomy ? QHeaderView::Stretch : QHeaderView::Interactive;
    if (header->sectionResizeMode(DiskContentModel::NameColumn) == mode)
        return; // a width the user gave the name since is left alone
    header->setSectionResizeMode(DiskContentModel::NameColumn, mode);
    // The section keeps the width it had while stretching, which may already be squeezed below the
    // least one, so it is raised once on the change of mode.
    if (!roomy && header->sectionSize(DiskContentModel::NameColumn) < least)
        header->resizeSection(DiskContentModel::NameColumn, least);
}

bool CDiskPage::eventFilter(QObject* watched, QEvent* event)
{
    // No return here: the viewport still has to handle its own resize.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        fitNameColumn();
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_list), static_cast<QAbstractItemView*>(m_grid)}) {
        if (isEnterOnCurrentRow(watched, event, view)) {
            onDoubleClicked_listItem(view->currentIndex());
            // True keeps the key from the view, which would otherwise handle it a second time.
            return true;
        }
        if (isBackspace(watched, event, view)) {
            goUp();
            return true;
        }
    }
    // The menu key: the item menu of the current row, below it (the list would place it at its
    // own middle, over whichever row lies there).
    if ((watched == m_list || watched == m_grid) && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        auto* view = static_cast<QAbstractItemView*>(watched);
        const QModelIndex current = view->currentIndex();
        if (current.isValid() && m_disk) {
            view->scrollTo(current);
            const QRect rect = view->visualRect(current);
            showItemMenu(current.row(), view->viewport()->mapToGlobal(rect.bottomLeft()));
        }
        // Also without a current row the event ends here, so the view does not open a menu of its
        // own at another position.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// The mark stands in front of the header's own bytes, so restoreColumnState() must cut it off
// before QHeaderView reads them.
QByteArray CDiskPage::columnState() const
{
    return stateMark + m_list->header()->saveState();
}

void CDiskPage::restoreColumnState(const QByteArray& state)
{
    QHeaderView* header = m_list->header();
    const bool marked = state.startsWith(stateMark);
    // QHeaderView refuses a state it cannot read; the columns are then left alone and the steps
    // below are skipped.
    if (!header->restoreState(marked ? state.mid(stateMark.size()) : state))
        return;
    // The header shows the sections an older state does not name; the media columns stay hidden,
    // as they are by default.
    if (!marked) {
        for (int column = DiskContentModel::FirstMediaColumn; column < DiskContentModel::ColumnCount;
             ++column)
            header->setSectionHidden(column, true);
    }
    // The restored widths come from a window that may have had another size, and the restored
    // state may show or hide media columns, so both the name's room and the need for media rows
    // are worked out anew.
    fitNameColumn();
    refreshMediaRows();
}

QAbstractItemView* CDiskPage::activeView() const
{
    return m_previews->isChecked() ? static_cast<QAbstractItemView*>(m_grid)
                                   : static_cast<QAbstractItemView*>(m_list);
}

bool CDiskPage::isReadingMediaRows() const
{
    return m_mediaLoader->isReadingRows(m_disk);
}

// Brings the model's media rows in line with the level and the visible columns. Inside an archive
// or without a visible media column, null rows are wanted, which removes the earlier ones. If rows
// are wanted but the loader has none yet, the model is marked as reading, and rowsReady delivers
// them later.
void CDiskPage::refreshMediaRows()
{
    const QHeaderView* header = m_list->header();
    bool shown = false;
    for (int column = DiskContentModel::FirstMediaColumn; column < DiskContentModel::ColumnCount; ++column)
        shown = shown || !header->isSectionHidden(column);
    // Without a media column, nothing is read; rows kept from before may be stale after an update.
    const bool wanted = shown && m_disk && m_archiveFile < 0;
    std::shared_ptr<const vdEngine::DiskMediaRows> rows = wanted ? m_mediaLoader->rowsOf(m_disk) : nullptr;
    // Compares the shared pointers, so the model is not given the same rows again at each listing.
    if (rows != m_model->mediaRows())
        m_model->setMediaRows(std::move(rows));
    m_model->setMediaReading(wanted && !m_model->mediaRows());
}

void CDiskPage::showPreviews(bool on)
{
    // The action has already changed when this runs, so activeView() is the view about to show,
    // and the other one is asked for the focus. This must happen before the views are switched,
    // since hiding a widget takes its focus away.
    const bool focused = activeView() == m_grid ? m_list->hasFocus() : m_grid->hasFocus();
    m_grid->setVisible(on);
    m_list->setVisible(!on);
    QAbstractItemView* view =
        on ? static_cast<QAbstractItemView*>(m_grid) : static_cast<QAbstractItemView*>(m_list);
    if (view->currentIndex().isValid())
        view->scrollTo(view->currentIndex());
    // Turning previews on moves the focus to the grid in any case; turning them off moves it to
    // the list only if the grid had it.
    if (focused || on)
        view->setFocus();
}
