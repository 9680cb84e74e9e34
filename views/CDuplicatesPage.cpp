/*
 * Searches the catalogue for duplicate files on a worker thread, then shows, opens and exports
 * what was found. find() checks the filters, stops a run still going and starts a thread that
 * fills a shared DuplicateList; onSearchEnded() picks that list up on the GUI thread and gives it
 * to the model, which the tree, the status line and the CSV export read. During a run the page and
 * its worker share a cancel flag and two progress counters, all atomic. A non-null m_worker means
 * "searching", so it has to be cleared before buttons and status are refreshed.
 */
#include "views/CDuplicatesPage.h"

#include "engine/CsvExport.h"
#include "engine/IEngine.h"
#include "engine/SearchOptions.h"
#include "engine/SizeText.h"
#include "storage/DateText.h"
#include "uikit/AppCatalog.h"
#include "uikit/ContentWarning.h"
#include "uikit/IMainWindow.h"
#include "views/DuplicatesModel.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <memory>

namespace {

// The groups below `parent` (the root when null), depth first, each with the names down to it.
void collectGroups(vdEngine::IGroupItem* parent, const QStringList& above, QList<QStringList>* out)
{
    // The iterator belongs to the caller and is freed here; the groups it yields are not.
    std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(parent ? engine->groupIterator(parent)
                                                                            : engine->rootGroupIterator());
    QList<vdEngine::IGroupItem*> children;
    for (groups->first(); groups->isValid(); groups->next())
        children.append(groups->current());
    // A damaged catalogue may list a group below itself: the depth is bounded by the path.
    if (above.size() > 64)
        return;
    // With 64 names above, a child still adds a path of 65 names; the call made for that child
    // then sees 65 and returns, so no longer path is listed.
    for (vdEngine::IGroupItem* child : children) {
        const QStringList path = above + QStringList{child->name()};
        out->append(path);
        collectGroups(child, path, out);
    }
}

// The group with these names from the root down; *found false when one of them is gone.
vdEngine::IGroupItem* groupByNames(const QStringList& names, bool* found)
{
    *found = true;
    // A null result has two meanings, which is why `found` exists: with an empty list of names the
    // loop does not run and null stands for the root (all disks), while a missing name gives null
    // with *found false.
    vdEngine::IGroupItem* group = nullptr;
    for (const QString& name : names) {
        std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(group ? engine->groupIterator(group)
                                                                               : engine->rootGroupIterator());
        vdEngine::IGroupItem* next = nullptr;
        // Among siblings of the same name the first one wins. The item is kept in `next` because
        // the iterator steps on once more before the loop ends.
        for (groups->first(); groups->isValid() && !next; groups->next()) {
            if (groups->current()->name() == name)
                next = groups->current();
        }
        if (!next) {
            *found = false;
            return nullptr;
        }
        group = next;
    }
    return group;
}

} // namespace

CDuplicatesPage::CDuplicatesPage(IMainWindow* mainWindow, QWidget* parent)
    : QWidget(parent), m_mainWindow(mainWindow)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    m_help = new QLabel(this);
    m_help->setWordWrap(true);
    layout->addWidget(m_help, 0, 0);

    auto* filters = new QHBoxLayout;
    m_minSizeLabel = new QLabel(this);
    m_minSize = new QLineEdit(this);
    m_minSizeLabel->setBuddy(m_minSize);
    m_groupLabel = new QLabel(this);
    m_group = new QComboBox(this);
    // A long group path would hold the whole page wide; its list shows it in full.
    m_group->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_group->setMinimumContentsLength(12);
    m_groupLabel->setBuddy(m_group);
    m_find = new QPushButton(this);
    m_find->setDefault(true);
    m_cancel = new QPushButton(this);
    m_export = new QPushButton(this);
    m_progress = new QProgressBar(this);
    m_progress->setMaximumWidth(200);
    m_progress->setTextVisible(true);
    filters->addWidget(m_minSizeLabel);
    filters->addWidget(m_minSize);
    filters->addSpacing(12);
    filters->addWidget(m_groupLabel);
    filters->addWidget(m_group);
    filters->addStretch(1);
    layout->addLayout(filters, 1, 0);
    // The commands on a line of their own, so that a narrow window still shows the page whole.
    auto* commands = new QHBoxLayout;
    commands->addWidget(m_find);
    commands->addWidget(m_cancel);
    commands->addWidget(m_progress);
    commands->addStretch(1);
    commands->addWidget(m_export);
    layout->addLayout(commands, 2, 0);

    m_model = new DuplicatesModel(this);
    m_view = new QTreeView(this);
    m_view->setModel(m_model);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The figures, the match and the date read whole (measured on the rows in view); the path takes
    // what is left.
    QHeaderView* header = m_view->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(40);
    for (int column :
         {DuplicatesModel::SizeColumn, DuplicatesModel::CopiesColumn, DuplicatesModel::SavedColumn,
          DuplicatesModel::MatchColumn, DuplicatesModel::ModifiedColumn})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(DuplicatesModel::PathColumn, QHeaderView::Stretch);
    m_view->setColumnWidth(DuplicatesModel::NameColumn, 170);
    // The view's key presses go through eventFilter() first, which handles Enter.
    m_view->installEventFilter(this);
    layout->addWidget(m_view, 3, 0);
    layout->setRowStretch(3, 1);

    // The worker only stores numbers in the atomics; this timer carries them to the progress bar
    // ten times a second on the GUI thread. The maximum is held at 1 or more because QProgressBar
    // shows a busy indicator when minimum and maximum are both 0, as they would be until the first
    // progress report.
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        m_progress->setMaximum(qMax(1, m_total.load()));
        m_progress->setValue(m_done.load());
    });
    connect(m_find, &QPushButton::clicked, this, &CDuplicatesPage::find);
    connect(m_minSize, &QLineEdit::returnPressed, this, &CDuplicatesPage::find);
    connect(m_cancel, &QPushButton::clicked, this, &CDuplicatesPage::cancel);
    connect(m_export, &QPushButton::clicked, this, &CDuplicatesPage::onExport);
    connect(m_view, &QTreeView::activated, this, &CDuplicatesPage::openCopy);

    // These come last: retranslate() touches nearly every widget made above and the model, and
    // updateButtons() asks the model for its row count.
    retranslate();
    updateButtons();
}

// The worker's lambda writes to the counters and reads the cancel flag through `this`, so it must
// have ended before the members go. A QThread must not be deleted while it runs either, hence the
// wait between raising the flag and the delete.
CDuplicatesPage::~CDuplicatesPage()
{
    if (m_worker) {
        m_cancelFlag = true;
        m_worker->wait();
        delete m_worker;
    }
}

void CDuplicatesPage::retranslate()
{
    m_help->setText(tr("Files that are on the disks more than once: with the same content where both copies "
                       "have a checksum, otherwise with the same name, size and modification date. Empty "
                       "files are not counted as duplicates. Double-click a copy to go to it.",
                       "Файлы, которые есть на дисках больше одного раза: с одинаковым содержимым, если у "
                       "обеих копий есть контрольная сумма, иначе с одинаковыми именем, размером и датой "
                       "изменения. Пустые файлы дубликатами не считаются. Двойной щелчок по копии "
                       "переходит к ней."));
    m_minSizeLabel->setText(tr("&Minimum size:", "Наименьший &размер:"));
    m_minSize->setPlaceholderText(tr("e.g. 1M", "например, 1M"));
    // Wide enough for the hint in either language, and no wider than a size needs.
    m_minSize->setFixedWidth(
        qMax(80, m_minSize->fontMetrics().horizontalAdvance(m_minSize->placeholderText()) + 24));
    m_minSize->setToolTip(tr("Bytes, or with K, M, G or T (powers of 1024); empty: every file but empty ones",
                             "Байты или с K, M, G, T (степени 1024); пусто: все файлы, кроме пустых"));
    m_minSize->setAccessibleName(tr("Minimum size", "Наименьший размер"));
    m_groupLabel->setText(tr("&Group:", "&Группа:"));
    m_group->setAccessibleName(tr("Group", "Группа"));
    m_group->setToolTip(tr("The disks of this group and its sub-groups", "Диски этой группы и её подгрупп"));
    // The menu bar has Alt+F (File) and Alt+Н (Навигация).
    m_find->setText(tr("F&ind", "На&йти"));
    m_find->setAccessibleName(tr("Find duplicates", "Найти дубликаты"));
    m_cancel->setText(tr("Cancel", "Отмена"));
    m_cancel->setAccessibleName(tr("Cancel the search for duplicates", "Отменить поиск дубликатов"));
    m_export->setText(tr("&Export to CSV...", "&Экспорт в CSV..."));
    m_export->setAccessibleName(tr("Export the duplicates to CSV", "Экспорт дубликатов в CSV"));
    m_progress->setAccessibleName(tr("Disks read", "Прочитано дисков"));
    m_view->setAccessibleName(tr("Duplicate files", "Файлы-дубликаты"));
    m_view->setToolTip(
        tr("Empty files are not duplicates of each other", "Пустые файлы не считаются дубликатами"));
    // The first entry of the group box is translated text, so the box is built again; the choice
    // survives because it is matched by path and not by its label.
    fillGroups();
    m_model->retranslate();
    if (isVisible())
        updateStatus();
}

void CDuplicatesPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void CDuplicatesPage::showEvent(QShowEvent* event)
{
    // Groups may have been added, renamed or deleted since the page was last shown.
    fillGroups();
    // retranslate() and forgetDisks() leave the window's status line alone while the page is
    // hidden, so it is written afresh here.
    updateStatus();
    QWidget::showEvent(event);
}

void CDuplicatesPage::fillGroups()
{
    if (!engine)
        return;
    // The choice is read before clear() drops it. Each entry carries its path as a list of names,
    // so {"Films", "Old"} is shown as "Films / Old" but compared name by name, and a name that
    // itself contains " / " causes no mix-up.
    const QStringList chosen = m_group->currentData().toStringList();
    QList<QStringList> paths;
    collectGroups(nullptr, {}, &paths);
    m_group->clear();
    m_group->addItem(tr("All disks", "Все диски"), QStringList{});
    for (const QStringList& path : std::as_const(paths))
        m_group->addItem(path.join(QStringLiteral(" / ")), path);
    // A path that was renamed or deleted is not found (-1), and the choice falls back to entry 0,
    // all disks.
    const int index = m_group->findData(chosen);
    m_group->setCurrentIndex(index < 0 ? 0 : index);
}

// Find stays enabled during a run, since find() replaces the run. Export needs a finished state
// and at least one group; after a cancelled search the earlier list is still in the model and can
// be exported.
void CDuplicatesPage::updateButtons()
{
    const bool running = m_worker != nullptr;
    m_cancel->setEnabled(running);
    m_progress->setVisible(running);
    m_export->setEnabled(!running && m_model->rowCount() > 0);
}

// Both filters are checked before the running search is touched, so a size that does not parse or
// a group that is gone leaves that search going.
void CDuplicatesPage::find()
{
    const QString sizeText = m_minSize->text().trimmed();
    // An empty field searches with 0; a negative result from byteCountFromText() marks text that
    // is not a size.
    qint64 minSize = 0;
    if (!sizeText.isEmpty()) {
        minSize = vdEngine::byteCountFromText(sizeText);
        if (minSize < 0) {
            m_mainWindow->setStatusText(
                tr("The minimum size is a number of bytes, optionally with K, M, G or T: %1",
                   "Наименьший размер: число байт, можно с K, M, G или T: %1")
                    .arg(sizeText));
            m_minSize->setFocus();
            return;
        }
    }
    bool found = true;
    // The "All disks" entry holds an empty path, for which groupByNames() returns null with
    // `found` still true; only `found` tells a vanished group.
    vdEngine::IGroupItem* group = groupByNames(m_group->currentData().toStringList(), &found);
    if (!found) {
        fillGroups();
        m_mainWindow->setStatusText(
            tr("The group is gone; choose another", "Группа удалена; выберите другую"));
        return;
    }
    if (m_worker) {
        // The run checks the flag every few thousand rows: this wait is short.
        m_cancelFlag = true;
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    // Reset only now that the old worker has stopped: it reads the same flag and writes the same
    // counters, so an earlier reset could let it run on or leave its figures in the new run's
    // progress.
    m_cancelFlag = false;
    m_done = 0;
    m_total = 0;
    const vdEngine::DuplicateJob job = engine->duplicateSearch(group, minSize);
    // The worker's lambda and m_result share this list. The worker fills it, and the GUI side does
    // not read it until the thread has ended, so it needs no lock.
    auto result = std::make_shared<vdEngine::DuplicateList>();
    m_result = result;
    m_worker = QThread::create([this, job, result] {
        *result = job(&m_cancelFlag, [this](int done, int total) {
            m_done = done;
            m_total = total;
        });
    });
    // The finished signal comes from the worker thread and is queued to this one, so it can arrive
    // late. If run 1 ends while find() is replacing it, its call arrives when m_run is already 2,
    // and onSearchEnded(1) returns without touching the worker of run 2.
    const int run = ++m_run;
    connect(m_worker, &QThread::finished, this, [this, run] { onSearchEnded(run); });
    m_progress->setValue(0);
    m_progressTimer->start();
    m_worker->start();
    updateButtons();
    updateStatus();
}

// Only raises the flag and does not wait. The button, the progress bar and the status change when
// the worker has stopped and onSearchEnded() runs.
void CDuplicatesPage::cancel()
{
    if (m_worker)
        m_cancelFlag = true;
}

void CDuplicatesPage::onSearchEnded(int run)
{
    QThread* worker = m_worker;
    if (!worker || run != m_run)
        return;
    // QThread emits finished() shortly before the thread is really over, so the delete has to wait
    // for it.
    worker->wait();
    delete worker;
    // updateButtons(), updateStatus() and isSearching() take a non-null m_worker as a running
    // search, so it is cleared before they are called below.
    m_worker = nullptr;
    m_progressTimer->stop();
    // Moving empties m_result: from here the model keeps the list alive, or, after a cancelled
    // run, the partial list is freed when this method returns.
    std::shared_ptr<vdEngine::DuplicateList> result = std::move(m_result);
    m_wasCancelled = result->cancelled();
    m_searched = true;
    // A cancelled run keeps the last list in view.
    if (!m_wasCancelled)
        m_model->setList(result);
    // Reading the content files may have found some of them damaged.
    ContentWarning::refreshDiskRows(m_mainWindow->navigationTree());
    updateButtons();
    updateStatus();
    // Emitted last, so that a receiver finds the search over and the model, buttons and status up
    // to date.
    emit searchEnded();
}

// The order of the tests matters: a running search hides the outcome of the one before, and a
// cancelled one is reported ahead of the figures, though the model may still show an older list.
void CDuplicatesPage::updateStatus()
{
    QString text;
    if (m_worker) {
        text = tr("Looking for duplicates...", "Поиск дубликатов...");
    } else if (m_wasCancelled) {
        text = tr("The search for duplicates was canceled", "Поиск дубликатов отменён");
    } else if (!m_searched) {
        text = tr("Choose the filters and press Find", "Выберите условия и нажмите «Найти»");
    } else {
        text = tr("%1 groups of duplicates; %2 could be saved", "Групп дубликатов: %1; можно освободить %2")
                   .arg(m_model->rowCount())
                   .arg(vdEngine::sizeText(m_model->savedBytes()));
        const std::shared_ptr<const vdEngine::DuplicateList>& list = m_model->list();
        text = ContentWarning::withSkippedDisks(text, list ? int(list->skipped().size()) : 0);
    }
    m_mainWindow->setStatusText(text);
}

void CDuplicatesPage::forgetDisks(const QList<vdEngine::IDiskItem*>& disks)
{
    m_model->forgetDisks(disks);
    // The last group may have gone with the disks, in which case the export is turned off.
    updateButtons();
    if (isVisible())
        updateStatus();
}

void CDuplicatesPage::openCopy(const QModelIndex& index)
{
    // Negative for a row that is not a copy, such as a group's row; activating one does nothing
    // here.
    const int copy = m_model->copyAt(index);
    if (copy < 0)
        return;
    vdEngine::IDiskItem* disk = m_model->list()->disk(copy);
    if (!disk || engine->isDiskRemoved(disk))
        return;
    if (vdEngine::IFileItem* file = engine->fileAt(disk, m_model->list()->fileId(copy)))
        m_mainWindow->openFile(disk, file);
}

bool CDuplicatesPage::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a copy opens it as a double click does (QTreeView's own Enter only edits).
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_view->currentIndex().isValid()) {
            // A row that is not a copy is folded or unfolded instead. QTreeView keeps the expanded
            // state on the index in the first column, while the current index may lie in another
            // one.
            if (m_model->copyAt(m_view->currentIndex()) >= 0)
                openCopy(m_view->currentIndex());
            else
                m_view->setExpanded(m_view->currentIndex().siblingAtColumn(0),
                                    !m_view->isExpanded(m_view->currentIndex().siblingAtColumn(0)));
            // The key stops here; passed on, it could also make the view emit activated() and open
            // the copy twice.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Writes what the model shows, not the whole list found, so copies dropped since the search are
// left out. Without a list the result is the header row alone, which counts as success.
bool CDuplicatesPage::writeCsv(QIODevice* out) const
{
    // A short write counts as a failure too, not only an error.
    const auto put = [out](const QByteArray& bytes) { return out->write(bytes) == bytes.size(); };
    if (!put("size,copies,saved,match,disk,path,modified\r\n"))
        return false;
    const std::shared_ptr<const vdEngine::DuplicateList>& list = m_model->list();
    if (!list)
        return true;
    for (const DuplicatesModel::ShownGroup& shown : m_model->shown()) {
        const vdEngine::DuplicateList::Group& group = list->groups()[size_t(shown.group)];
        // Worked out once per group and repeated on each copy's row. One copy has to stay, so a
        // group of 1000-byte files with 3 copies shown gives "1000,3,2000," and then the kind of
        // match.
        const QByteArray figures =
            QByteArray::number(group.size) + ',' + QByteArray::number(qint64(shown.copies.size())) + ',' +
            QByteArray::number(group.size * qint64(shown.copies.size() - 1)) + ',' +
            (group.match == vdEngine::DuplicateMatch::Content ? "checksum" : "key") + ',';
        for (int copy : shown.copies) {
            vdEngine::IDiskItem* disk = list->disk(copy);
            // A removed disk is not asked for its name; the list kept the one it had. A disk still
            // there gives its present name.
            const QString diskName = engine->isDiskRemoved(disk) ? list->diskName(copy) : disk->name();
            if (!put(figures + vdEngine::CsvExport::field(diskName) + ',' +
                     vdEngine::CsvExport::field(list->path(copy)) + ',' +
                     vdEngine::CsvExport::field(proBase::isoDateText(list->modified(copy))) + "\r\n"))
                return false;
        }
    }
    return true;
}

bool CDuplicatesPage::exportTo(const QString& path)
{
    // QSaveFile writes beside the target and replaces it only in commit(). When opening, writing
    // or committing fails, a file already at `path` stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !writeCsv(&file) || !file.commit()) {
        QMessageBox::warning(
            this, QStringLiteral("Verdalo"),
            tr("The list could not be written to %1: %2", "Не удалось записать список в %1: %2")
                .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    m_mainWindow->setStatusText(
        tr("Exported to %1", "Экспортировано в %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void CDuplicatesPage::onExport()
{
    QFileDialog dialog(this, tr("Export to CSV", "Экспорт в CSV"), QDir::homePath(),
                       tr("CSV files (*.csv);;All files (*)", "Файлы CSV (*.csv);;Все файлы (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the name is typed without an extension: "list" is saved as "list.csv".
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(tr("Duplicates", "Дубликаты") + QStringLiteral(".csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The result can be passed over, because exportTo() reports both success and failure to the
    // user itself.
    exportTo(dialog.selectedFiles().first());
}
