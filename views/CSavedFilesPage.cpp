/*
 * Lists the files of a compared folder as top-level rows, with one child row per copy found on a
 * catalogued disk. The create dialog runs the comparison, then fillList turns the comparer's
 * entries into three parallel stores: the rows, m_files for sums and names, and m_places for what
 * a child row opens. Child rows hold raw pointers into m_places, so rows have to go before their
 * places do. The status line, the file manager command and forgetDisks work from these stores, and
 * forgetDisks keeps them in step when disks are deleted.
 */
#include "views/CSavedFilesPage.h"

#include "dialogs/CSavedFilesCreateDlg.h"

#include "engine/IComparer.h"
#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/ContentWarning.h"
#include "uikit/IMainWindow.h"
#include "uikit/IconSet.h"
#include "uikit/SummaryTexts.h"
#include "views/FileManagerLink.h"
#include "views/Place.h"

#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Set on disk rows only: a raw Place pointer owned by m_places. A file row has no value here and
// so reads back as null.
constexpr int placeRole = Qt::UserRole;

} // namespace

CSavedFilesPage::CSavedFilesPage(IMainWindow* mainWindow, QWidget* parent)
    : QWidget(parent), m_mainWindow(mainWindow), m_comparer(engine ? engine->comparer() : nullptr)
{
    qRegisterMetaType<vdEngine::Place*>("vdEngine::Place*");
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);

    auto* toolBar = new QToolBar(this);
    m_toolBar = toolBar;
    toolBar->setStyleSheet(QStringLiteral("QToolBar {border: 0px}"));
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    m_create = new QToolButton(toolBar);
    m_create->setFocusPolicy(Qt::StrongFocus);
    QFont bold = m_create->font();
    // Create stays bold until fillList has listed a comparison and sets the normal weight.
    bold.setWeight(QFont::Bold);
    m_create->setFont(bold);
    m_openInExplorer = new QToolButton(toolBar);
    m_openInExplorer->setFocusPolicy(Qt::StrongFocus);
    toolBar->addWidget(m_create);
    toolBar->addSeparator();
    toolBar->addWidget(m_openInExplorer);
    outer->addWidget(toolBar, 0, 0);

    auto* inner = new QGridLayout;
    inner->setContentsMargins(4, 4, 4, 0);
    auto* icon = new QLabel(this);
    icon->setFixedSize(32, 32);
    if (icons.fileCopies32)
        icon->setPixmap(icons.fileCopies32->pixmap(32, 32));
    inner->addWidget(icon, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    inner->setColumnMinimumWidth(1, 10);
    m_folderLabel = new QLabel(this);
    m_folderLabel->setWordWrap(true);
    inner->addWidget(m_folderLabel, 0, 2);
    inner->setColumnStretch(2, 1);
    m_list = new QTreeWidget(this);
    m_list->setColumnCount(1);
    m_list->setLineWidth(0);
    m_list->header()->hide();
    // Lets eventFilter see the Enter key before the list handles it.
    m_list->installEventFilter(this);
    inner->addWidget(m_list, 2, 0, 1, 3);
    inner->setRowStretch(2, 1);
    outer->addLayout(inner, 1, 0);
    outer->setRowStretch(1, 1);

    // Only after all the widgets exist, since it sets texts on each of them.
    retranslate();

    connect(m_create, &QToolButton::clicked, this, &CSavedFilesPage::on_create);
    connect(m_openInExplorer, &QToolButton::clicked, this, &CSavedFilesPage::on_openInExplorer);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CSavedFilesPage::onSelect_TreeItem);
    updateButtons();
}

void CSavedFilesPage::retranslate()
{
    m_toolBar->setAccessibleName(tr("Saved files tools", "Инструменты сохранённых файлов"));
    m_create->setText(tr("Create", "Создать"));
    m_create->setToolTip(tr("Compare a folder with the catalogue", "Сравнить папку с каталогом"));
    m_openInExplorer->setText(tr("Open in Explorer", "Открыть в Проводнике"));
    m_openInExplorer->setToolTip(tr("Show the folder with the files that have no copy selected",
                                    "Показать папку, выделив файлы без копий"));
    // Once a comparison is listed the label holds the folder's path, which a change of language
    // must not overwrite with the hint.
    if (!m_listed)
        m_folderLabel->setText(tr("<i>No files in list. At first Create list </i>",
                                  "<i>Нет файлов в списке. Сначала создайте список </i>"));
    m_folderLabel->setAccessibleName(tr("Compared folder", "Сравниваемая папка"));
    m_list->setAccessibleName(tr("Files and their copies", "Файлы и их копии"));
}

void CSavedFilesPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void CSavedFilesPage::updateButtons()
{
    // Create does not depend on what is listed; the other button needs the folder that fillList
    // stores.
    m_create->setEnabled(true);
    m_openInExplorer->setEnabled(m_listed);
}

void CSavedFilesPage::updateStatus()
{
    // Files of 10, 20 and 30 bytes, of which only the first has a copy, give a total of 60, 2
    // unmatched files and an unmatched size of 50. Before the first list all the sums are zero.
    int unmatched = 0;
    qint64 total = 0;
    qint64 unmatchedSize = 0;
    for (const ListedFile& file : m_files) {
        total += file.size;
        if (file.copies == 0) {
            ++unmatched;
            unmatchedSize += file.size;
        }
    }
    m_mainWindow->setStatusText(ContentWarning::withSkippedDisks(
        comparisonSummaryText(int(m_files.size()), total, unmatched, unmatchedSize),
        engine->comparer()->skippedDisks()));
}

void CSavedFilesPage::on_create()
{
    const bool accepted = runCreateDialog();
    // A comparison looks into content files the tree may still show as sound.
    ContentWarning::refreshDiskRows(m_mainWindow->navigationTree());
    // A rejected dialog leaves the earlier list and its stores untouched, though the disk rows
    // above are refreshed either way.
    if (accepted)
        fillList();
}

bool CSavedFilesPage::runCreateDialog()
{
    CSavedFilesCreateDlg dialog(engine->comparer(), this);
    return dialog.exec() == QDialog::Accepted;
}

void CSavedFilesPage::fillList()
{
    // The rows go first, while the places they point to still exist.
    m_list->clear();
    m_places.clear();
    m_files.clear();
    // Kept in the comparer's form for the file manager; only the label shows native separators.
    m_folder = m_comparer->folder();
    m_folderLabel->setText(QDir::toNativeSeparators(m_folder));
    QFont normal = m_create->font();
    normal.setWeight(QFont::Normal);
    m_create->setFont(normal);

    QList<QTreeWidgetItem*> rows;
    const int count = m_comparer->entryCount();
    for (int i = 0; i < count; ++i) {
        // A null entry adds neither a row nor a ListedFile, so index i of m_files stays the file
        // of top-level row i. forgetDisks relies on this.
        vdEngine::IComparer::IEntry* entry = m_comparer->entry(i);
        if (!entry)
            continue;
        // A file of a sub-folder shows the way to it from the listed folder.
        const QString path = entry->folderPath().isEmpty()
                                 ? entry->name()
                                 : entry->folderPath() + QLatin1Char('/') + entry->name();
        auto* fileRow = new QTreeWidgetItem({path});
        fileRow->setIcon(0, fileIcon(entry->name()));
        if (!entry->checksumProblem().isEmpty())
            fileRow->setToolTip(
                0, tr("No checksum: %1", "Нет контрольной суммы: %1").arg(entry->checksumProblem()));
        // The name kept is the path relative to the listed folder, the same text as the row;
        // notArchived hands it on together with m_folder.
        ListedFile listed{path, entry->size(), 0};
        for (int k = 0; k < entry->itemCount(); ++k) {
            vdEngine::IComparer::IItem* copy = entry->item(k);
            // A copy on a disk deleted since the comparison is no copy.
            if (!copy || !copy->disk() || engine->isDiskRemoved(copy->disk()))
                continue;
            // Each place is allocated on its own, so the pointer stored in the row stays valid
            // when the vector grows and moves its elements.
            m_places.push_back(std::make_unique<vdEngine::Place>(
                vdEngine::Place{copy->disk(), copy->fileId(), copy->entryId()}));
            auto* diskRow = new QTreeWidgetItem(fileRow, {copy->disk()->name()});
            // A copy inside an archive says where: the way through the archive file.
            if (copy->entryId() >= 0) {
                const QString inside =
                    engine->itemPath(copy->disk(), engine->archiveEntryAt(copy->disk(), copy->entryId()));
                diskRow->setText(0, tr("%1, inside %2", "%1, внутри %2").arg(copy->disk()->name(), inside));
                diskRow->setToolTip(0, tr("In an archive on the disk", "В архиве на диске"));
            }
            // Comes after the archive case and replaces its tooltip when both apply; the row's
            // text still names the place inside the archive.
            if (copy->byChecksum())
                diskRow->setToolTip(0, tr("Same content under another name or date",
                                          "То же содержимое под другим именем или с другой датой"));
            if (icons.cd16)
                diskRow->setIcon(0, *icons.cd16);
            diskRow->setData(0, placeRole, QVariant::fromValue(m_places.back().get()));
            // Counted here and not taken from itemCount: with three items, one of them on a
            // removed disk, copies is 2, equal to the number of child rows.
            ++listed.copies;
        }
        // Stored after the inner loop because the vector takes a copy; an earlier push would keep
        // copies at 0.
        m_files.push_back(listed);
        rows.append(fileRow);
    }
    m_list->addTopLevelItems(rows);
    // Set even when the comparison had no entries: the folder is known and can be opened.
    m_listed = true;
    updateButtons();
    m_mainWindow->setStatusText(diskCountText(engine->diskCount()));
}

QString CSavedFilesPage::folderText() const
{
    return m_folderLabel->text();
}

// Copies removed by forgetDisks count here too: a file whose last copy is gone joins the result.
QStringList CSavedFilesPage::notArchived() const
{
    QStringList names;
    for (const ListedFile& file : m_files) {
        if (file.copies == 0)
            names << file.name;
    }
    return names;
}

void CSavedFilesPage::on_openInExplorer()
{
    if (!m_listed)
        return;
    showInFileManager(m_folder, notArchived());
}

void CSavedFilesPage::onSelect_TreeItem(QTreeWidgetItem* row, int)
{
    // Null for a file row, so a double click there opens nothing from the catalogue.
    auto* place = row ? row->data(0, placeRole).value<vdEngine::Place*>() : nullptr;
    if (!place || !place->disk || engine->isDiskRemoved(place->disk))
        return;
    // An entry id of 0 or more means a copy inside an archive. If the entry is no longer found,
    // nothing opens; there is no fallback to the file id.
    if (place->entryId >= 0) {
        if (vdEngine::IArchiveEntryItem* entry = engine->archiveEntryAt(place->disk, place->entryId))
            m_mainWindow->openArchiveEntry(place->disk, entry);
        return;
    }
    // The row keeps ids, not item pointers, so the file is looked up at the moment of opening, and
    // only after the disk passed the removed check.
    if (vdEngine::IFileItem* file = engine->fileAt(place->disk, place->fileId))
        m_mainWindow->openFile(place->disk, file);
}

void CSavedFilesPage::forgetDisks(const QList<vdEngine::IDiskItem*>& disks)
{
    // Null when the page was built without an engine; the rows are pruned all the same.
    if (m_comparer)
        m_comparer->dropDisks(disks);
    bool changed = false;
    for (int i = 0; i < m_list->topLevelItemCount() && i < int(m_files.size()); ++i) {
        QTreeWidgetItem* fileRow = m_list->topLevelItem(i);
        // Backwards, because deleting a child shifts those after it: with children 0, 1 and 2,
        // deleting 1 turns 2 into 1, which was already visited.
        for (int k = fileRow->childCount() - 1; k >= 0; --k) {
            QTreeWidgetItem* diskRow = fileRow->child(k);
            auto* place = diskRow->data(0, placeRole).value<vdEngine::Place*>();
            if (!place || !disks.contains(place->disk))
                continue;
            // Deleting the item also takes it out of its parent. The file row itself stays, even
            // with no copies left.
            delete diskRow;
            --m_files[size_t(i)].copies;
            changed = true;
        }
    }
    // Each place belongs to a disk row, so without a deleted row there is no place to drop and the
    // sums still hold.
    if (!changed)
        return;
    // Only after the loop, which reads the places through the rows' pointers.
    std::erase_if(m_places, [&disks](const std::unique_ptr<vdEngine::Place>& place) {
        return disks.contains(place->disk);
    });
    // A hidden page leaves the status line to whichever page is showing.
    if (isVisible())
        updateStatus();
}

bool CSavedFilesPage::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a disk row opens that copy as a double click does.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentItem()) {
            onSelect_TreeItem(m_list->currentItem(), 0);
            // The key is consumed for file rows as well, where onSelect_TreeItem does nothing.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
