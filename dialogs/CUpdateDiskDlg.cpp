/*
 * Reads a stored disk's folder or medium again, compares the result with the stored content and,
 * on Accept, hands the new scan to the engine in place of the old content. startScan fills m_saver
 * from a worker thread; on_finishFromScan then starts a second thread for the comparison, and
 * on_finishFromCompare moves its result into m_differences. showDifferences draws the counts, list
 * and notes from there, and the filter, the export and Accept find their items by the index stored
 * in a row. Accept depends on m_scanned, m_saver and the confirm tick together, so a change to one
 * of them is followed by updateAcceptState.
 */
#include "dialogs/CUpdateDiskDlg.h"

#include "acquisition/CFolderScaner.h"
#include "acquisition/ScanProgressRelay.h"
#include "dialogs/DialogLook.h"
#include "dialogs/MediumRows.h"
#include "dialogs/PickFolder.h"
#include "dialogs/ScanOptions.h"
#include "engine/CsvExport.h"
#include "engine/IDiskSaver.h"
#include "engine/IEngine.h"
#include "engine/SizeText.h"
#include "uikit/AppCatalog.h"
#include "uikit/SummaryTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTreeWidget>

namespace {

// The list's columns.
enum Column
{
    // The header labels set in the constructor follow this order, so a new column needs its label
    // at the same place.
    KindColumn,
    PathColumn,
    OldSizeColumn,
    NewSizeColumn,
    OldDateColumn,
    NewDateColumn,
    // Stays last, so that its value (6 here) is the number of columns before it.
    ColumnCount
};

// The index of the difference a row shows.
constexpr int differenceRole = Qt::UserRole + 1;

// Dates in the list take the disk page's short form: the paths need the room.
QString shortDate(const QDateTime& date)
{
    // An invalid date gives an empty cell.
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

} // namespace

// Builds the widgets, connects them, shows the empty state and then starts a scan if `path` is a
// folder. The scan takes its path from the source box, not from the argument, and comes last
// because it uses nearly every widget and the m_counts text set by showDifferences.
CUpdateDiskDlg::CUpdateDiskDlg(vdEngine::IDiskItem* disk, const QString& path, QWidget* parent,
                               vdPlatform::IFileSystem* fileSystem)
    : QDialog(parent), m_disk(disk), m_fileSystem(fileSystem)
{
    dialogLook::prepare(this);
    setWindowTitle(tr("Update Disk", "Обновить диск"));

    const MediumRows medium = MediumRows::make(
        this, QStringLiteral(":/Img/Images/cd_add_32.png"), tr("Update the disk", "Обновить диск"),
        disk->name(), path, tr("Scan", "Сканировать"), tr("Stop the scan", "Остановить сканирование"));
    QGridLayout* grid = medium.grid;
    m_source = medium.source;
    m_pick = medium.pick;
    m_progress = medium.progress;
    m_scan = medium.run;
    m_scanCancel = medium.stop;

    m_counts = new QLabel(this);
    m_counts->setWordWrap(true);
    m_counts->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Filled before its signal is connected further down: adding the first items changes the
    // current index, which would otherwise call applyFilter while m_list is not yet created. The
    // order of the entries matters to applyFilter too.
    m_kind = new QComboBox(this);
    m_kind->addItems({tr("All changes", "Все изменения"), tr("Added", "Добавлено"), tr("Removed", "Удалено"),
                      tr("Changed", "Изменено")});
    m_kind->setAccessibleName(tr("Show", "Показать"));
    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(tr("Filter by path", "Отбор по пути"));
    m_filter->setAccessibleName(m_filter->placeholderText());
    m_filter->setClearButtonEnabled(true);
    m_export = dialogLook::makeButton(tr("Export CSV...", "Экспорт CSV..."), 110, 24, this);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(m_kind);
    filterRow->addWidget(m_filter, 1);
    filterRow->addWidget(m_export);

    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setColumnCount(ColumnCount);
    m_list->setHeaderLabels({tr("Change", "Изменение"), tr("Path", "Путь"), tr("Size before", "Размер до"),
                             tr("Size after", "Размер после"), tr("Date before", "Дата до"),
                             tr("Date after", "Дата после")});
    m_list->setAccessibleName(tr("Differences", "Отличия"));
    // The spare width goes to the path column; with the last section stretched as well, "Date
    // after" would take a share of it.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(PathColumn, QHeaderView::Stretch);

    m_notesSentence = new QLabel(
        tr("Notes of removed items: the ticked ones are appended to the disk's note as \"path: note\" lines.",
           "Примечания удалённого: отмеченные дописываются к примечанию диска строками \"путь: "
           "примечание\"."),
        this);
    m_notesSentence->setWordWrap(true);
    m_notes = new QListWidget(this);
    m_notes->setAccessibleName(tr("Notes of removed items", "Примечания удалённого"));
    m_notesSentence->setBuddy(m_notes);
    m_notes->setMaximumHeight(90);

    // The warning and its tick box get their texts from on_finishFromCompare; while these are
    // empty, showDifferences keeps both hidden.
    m_warning = new QLabel(this);
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_confirm = new QCheckBox(this);

    m_accept = dialogLook::makeButton(tr("Accept", "Принять"), 80, 24, this);
    m_cancel = dialogLook::makeButton(tr("Cancel", "Отменить"), 80, 24, this);
    // Enter accepts (once Accept is enabled); it never opens the folder picker or the export.
    m_accept->setDefault(true);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_accept);
    buttonRow->addWidget(m_cancel);

    // These rows continue the grid that MediumRows::make began, hence the start at 4. Row 7, the
    // list, takes the extra height when the dialog grows.
    grid->addWidget(dialogLook::makeLine(this), 4, 0, 1, 3);
    grid->addWidget(m_counts, 5, 0, 1, 3);
    grid->addLayout(filterRow, 6, 0, 1, 3);
    grid->addWidget(m_list, 7, 0, 1, 3);
    grid->setRowStretch(7, 1);
    grid->addWidget(m_notesSentence, 8, 0, 1, 3);
    grid->addWidget(m_notes, 9, 0, 1, 3);
    grid->addWidget(m_warning, 10, 0, 1, 3);
    grid->addWidget(m_confirm, 11, 0, 1, 3);
    grid->addWidget(dialogLook::makeLine(this), 12, 0, 1, 3);
    grid->addLayout(buttonRow, 13, 0, 1, 3);
    m_status = dialogLook::addGridAndStatusBar(this, grid);

    connect(m_pick, &QPushButton::clicked, this, &CUpdateDiskDlg::on_browseFolder);
    connect(m_scan, &QPushButton::clicked, this, &CUpdateDiskDlg::startScan);
    connect(m_scanCancel, &QPushButton::clicked, this, &CUpdateDiskDlg::on_scanCancel);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &CUpdateDiskDlg::applyFilter);
    connect(m_filter, &QLineEdit::textChanged, this, &CUpdateDiskDlg::applyFilter);
    connect(m_export, &QPushButton::clicked, this, &CUpdateDiskDlg::on_export);
    connect(m_confirm, &QCheckBox::toggled, this, &CUpdateDiskDlg::updateAcceptState);
    connect(m_accept, &QPushButton::clicked, this, &CUpdateDiskDlg::acceptDialog);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Run once before any scan, to show the hint text, hide the notes and warning and disable
    // Accept.
    showDifferences();
    resize(760, 560);
    dialogLook::present(this);
    if (QFileInfo(path).isDir())
        startScan();
    else
        m_status->showMessage(
            path.isEmpty() ? tr("Pick the folder or medium to read", "Выберите папку или носитель для чтения")
                           : tr("%1 is not there: pick the folder or medium to read",
                                "%1 не найдено: выберите папку или носитель для чтения")
                                 .arg(path));
}

// The threads must end in this body. Members are destroyed in reverse order of declaration, so
// m_compared would go before the comparison that writes it, and m_saver before the scanner that
// fills it.
CUpdateDiskDlg::~CUpdateDiskDlg()
{
    releaseScanner();
}

// A comparison counts as running until on_finishFromCompare resets m_comparer, not just until its
// thread ends. Accept therefore stays disabled while the finished signal still waits in the event
// queue.
bool CUpdateDiskDlg::isScanning() const
{
    return (m_scanner && m_scanner->isRunning()) || m_comparer;
}

// Accept, Cancel and closing the window all pass through here, since QDialog's accept and reject
// both call done.
void CUpdateDiskDlg::done(int result)
{
    // Closing in any way stops the scan first.
    releaseScanner();
    QDialog::done(result);
}

// Ends the comparison and the scan, whichever is there; with neither it changes nothing in the
// comparison's state. It has to run before m_saver is replaced, because both workers were given a
// plain pointer to it.
void CUpdateDiskDlg::releaseScanner()
{
    // A comparison cannot be stopped, but it ends: it reads the stored rows once.
    if (m_comparer) {
        // Disconnected before the wait, so that a finish signalled during it does not call
        // on_finishFromCompare for a result that is being dropped.
        m_comparer->disconnect(this);
        m_comparer->wait();
        m_comparer.reset();
        // on_finishFromScan set the bar to its busy range of 0 to 0; on_finishFromCompare, which
        // normally restores the percent range, will not run for this comparison.
        m_progress->setRange(0, 100);
    }
    dialogLook::releaseWorker(m_scanner, this);
}

// Adds the picked folder at the end of the source box and selects it, as startScan reads the
// current text: with two entries present, the new one gets index 2. A cancelled picker changes
// nothing.
void CUpdateDiskDlg::on_browseFolder()
{
    PickFolder picker(this);
    if (picker.exec() != QDialog::Accepted)
        return;
    m_source->addItem(picker.folderPath());
    m_source->setCurrentIndex(m_source->count() - 1);
    startScan();
}

// Drops the previous result, sets up a new saver and scanner and locks the source controls. It
// returns before the scan is done; the outcome arrives in on_finishFromScan or on_stopFromScan.
// With an empty path, the previous result stays as it was.
void CUpdateDiskDlg::startScan()
{
    const QString path = m_source->currentText();
    if (path.isEmpty()) {
        m_status->showMessage(
            tr("Pick the folder or medium to read", "Выберите папку или носитель для чтения"));
        return;
    }
    releaseScanner();
    m_saver.reset(engine->createStreamingSaver());
    // The stored side is read while the scan runs.
    engine->prepareComparison(m_disk, m_saver.get());
    // The old result is cleared before the new scan starts, so that Accept cannot combine old
    // differences with the new saver. The rows hold indexes into m_differences.items, so
    // showDifferences must follow at once whenever the items are replaced.
    m_scanned = false;
    m_needsConfirm = false;
    m_warning->clear();
    m_confirm->setText(QString());
    m_differences = vdEngine::DiskDifferences();
    showDifferences();
    // Kept for updateDisk: the source box is enabled again after the scan and may show another
    // folder by the time Accept is clicked.
    m_scanPath = path;
    m_scanner = std::make_unique<CFolderScaner>(m_saver.get(), path, m_fileSystem);
    // A disk with checksums keeps them: its files are read again.
    m_scanner->setChecksums(engine->checksumState(m_disk) != vdEngine::ChecksumState::None);
    // Likewise a disk with archive entries keeps them.
    scanOptions::applyArchives(m_scanner.get(), engine->hasArchiveEntries(m_disk));
    // And a disk with media details keeps them, with previews when it has those.
    const vdEngine::MediaSummary media = engine->mediaSummary(m_disk);
    scanOptions::applyMedia(m_scanner.get(), media.state != vdEngine::MediaSummary::State::None,
                            media.previewsKept);
    // Before the scan's end is connected: the last report reaches the dialog ahead of it.
    m_progressRelay = std::make_unique<ScanProgressRelay>(m_scanner.get());
    connect(m_progressRelay.get(), &ScanProgressRelay::progress, this, &CUpdateDiskDlg::on_progressFromScan);
    // Queued, so that the slots run from the dialog's event loop and not inside the scanning
    // thread: they touch widgets and wait for that very thread.
    connect(m_scanner.get(), &CFolderScaner::sigFinishFromScan, this, &CUpdateDiskDlg::on_finishFromScan,
            Qt::QueuedConnection);
    connect(m_scanner.get(), &CFolderScaner::sigStopFromScan, this, &CUpdateDiskDlg::on_stopFromScan,
            Qt::QueuedConnection);
    // Locked until the scan has ended. on_stopFromScan, the write error branch of
    // on_finishFromScan and on_finishFromCompare each unlock these three, and any further way for
    // a scan to end must do the same.
    m_scan->setEnabled(false);
    m_pick->setEnabled(false);
    m_source->setEnabled(false);
    m_scanCancel->setEnabled(true);
    m_progress->setValue(0);
    updateAcceptState();
    m_scanner->start();
}

void CUpdateDiskDlg::on_progressFromScan(int percent, QString caption)
{
    m_progress->setValue(percent);
    m_status->showMessage(caption);
}

// Asks the scan to stop and disables the button against a second click. The saver is dropped and
// the controls are unlocked later, in on_stopFromScan.
void CUpdateDiskDlg::on_scanCancel()
{
    m_scanCancel->setEnabled(false);
    if (m_scanner)
        m_scanner->cancel();
}

void CUpdateDiskDlg::on_stopFromScan()
{
    // The signal comes from a thread that may still be finishing. It has to be over before the
    // saver it writes to is deleted, and before isScanning is asked again.
    if (m_scanner)
        m_scanner->wait();
    m_saver.reset(); // a partial tree is never compared
    m_scan->setEnabled(true);
    m_pick->setEnabled(true);
    m_source->setEnabled(true);
    m_scanCancel->setEnabled(false);
    m_progress->setValue(0);
    m_status->showMessage(tr("Scaning has been canceled", "Сканирование остановлено"));
    updateAcceptState();
}

// Ends the scanning step. Either the saver reports a write error and the dialog returns to its
// idle state, or the comparison starts; m_scanned stays false here, so Accept remains disabled in
// both cases.
void CUpdateDiskDlg::on_finishFromScan()
{
    if (m_scanner)
        m_scanner->wait();
    m_scanCancel->setEnabled(false);
    // The scan's rows are written as it runs: a full disk ends it with nothing to compare.
    if (m_saver && !m_saver->writeError().isEmpty()) {
        // Copied before the reset, which deletes the object that holds the reason.
        const QString error = m_saver->writeError();
        m_saver.reset();
        m_scan->setEnabled(true);
        m_pick->setEnabled(true);
        m_source->setEnabled(true);
        m_progress->setValue(0);
        m_status->showMessage(tr("The scan could not be written to the catalogue folder: %1",
                                 "Не удалось записать сканирование в папку каталога: %1")
                                  .arg(error));
        updateAcceptState();
        return;
    }
    // Reading the stored content of a large disk takes a while: on a thread of its own, the bar
    // busy meanwhile. The dialog is modal, so the disk stays as it is until the comparison is done.
    m_progress->setRange(0, 0);
    m_status->showMessage(tr("Comparing with the stored content", "Сравнение с сохранённым содержимым"));
    // The job is obtained on the dialog's thread, and only its call runs on the worker. The lambda
    // holds its own copy of the job, as the local variable is gone before the thread is done. The
    // result goes to m_compared, so m_differences can still be read by the dialog meanwhile.
    std::function<vdEngine::DiskDifferences()> job = engine->scanComparison(m_disk, m_saver.get());
    m_comparer.reset(QThread::create([this, job] { m_compared = job(); }));
    connect(m_comparer.get(), &QThread::finished, this, &CUpdateDiskDlg::on_finishFromCompare,
            Qt::QueuedConnection);
    m_comparer->start();
}

// Takes over the result, works out whether a tick is needed and refreshes the view. m_comparer is
// reset and m_scanned set before showDifferences, because its updateAcceptState would otherwise
// leave Accept disabled.
void CUpdateDiskDlg::on_finishFromCompare()
{
    if (m_comparer)
        m_comparer->wait();
    m_comparer.reset();
    m_scan->setEnabled(true);
    m_pick->setEnabled(true);
    m_source->setEnabled(true);
    m_progress->setRange(0, 100);
    m_progress->setValue(m_progress->maximum());
    // Read only after the wait above, when the worker can no longer be writing it. The emptied
    // result is then replaced by a fresh one, as a moved-from object has no content to rely on.
    m_differences = std::move(m_compared);
    m_compared = vdEngine::DiskDifferences();
    m_scanned = true;

    // What needs a tick before Accept: another disc, an empty folder, content that could not be read.
    QString warning;
    QString confirm;
    // The first case that applies wins, so one warning shows at a time. An empty folder on a disc
    // with another serial, for example, gives the serial warning and not the one about emptying
    // the disk.
    if (vdEngine::isOtherMedium(m_disk->serial(), m_differences.scannedSerial)) {
        warning = tr("This is another disc: its serial is %1, the disk's is %2.",
                     "Это другой диск: его серийный номер %1, а у диска %2.")
                      .arg(m_differences.scannedSerial.isEmpty() ? tr("none", "отсутствует")
                                                                 : m_differences.scannedSerial,
                           m_disk->serial());
        confirm = tr("Update the disk from this disc anyway", "Всё равно обновить диск с этого диска");
    } else if (m_scanner && m_scanner->foldersFound() == 0 && m_scanner->filesFound() == 0) {
        warning = tr("The folder is empty: accepting removes everything the disk holds.",
                     "Папка пуста: принятие удалит всё содержимое диска.");
        confirm = tr("Empty the disk", "Очистить диск");
    } else if (!m_differences.storedReadable) {
        warning =
            tr("The disk's content file cannot be read to its end: notes of what cannot be read are lost.",
               "Файл содержимого диска не читается до конца: примечания непрочитанного будут потеряны.");
        confirm = tr("Update the disk anyway", "Всё равно обновить диск");
    }
    m_warning->setText(warning);
    m_confirm->setText(confirm);
    // The confirm text doubles as the flag: a case that sets it makes the tick compulsory, and
    // without a case Accept is free at once.
    m_needsConfirm = !confirm.isEmpty();
    // A tick given for an earlier scan must not count for this one.
    m_confirm->setChecked(false);
    const int unreadable = m_scanner ? m_scanner->unreadableFolders() : 0;
    if (unreadable > 0)
        m_status->showMessage(tr("Scaning has been completed; folders that could not be read: %1",
                                 "Сканирование завершено; не удалось прочитать папок: %1")
                                  .arg(unreadable));
    else
        m_status->showMessage(tr("Scaning has been completed", "Сканирование завершено"));
    const QString files =
        scanOptions::unreadableCount(m_scanner ? int(m_scanner->unreadableFiles().size()) : 0);
    // Added to the message already shown, so a scan with both unreadable folders and unreadable
    // files reports the two in one line, parted by "; ".
    if (!files.isEmpty())
        m_status->showMessage(m_status->currentMessage() + QStringLiteral("; ") + files);
    showDifferences();
    if (m_scanner)
        scanOptions::showUnreadableFiles(this, m_scanner->unreadableFiles());
}

QString CUpdateDiskDlg::kindText(const vdEngine::DiskDifference& difference)
{
    switch (difference.kind) {
    case vdEngine::DiskDifference::Added:
        return tr("Added", "Добавлено");
    case vdEngine::DiskDifference::Removed:
        return tr("Removed", "Удалено");
    default:
        return tr("Changed", "Изменено");
    }
}

// Redraws everything that depends on m_differences and m_scanned: the counts, the list, the notes,
// the warning and the Accept button. It is used for the empty state as well as for a result, so it
// must work with no items.
void CUpdateDiskDlg::showDifferences()
{
    using vdEngine::DiskDifference;
    const vdEngine::DiskDifferences& d = m_differences;
    if (!m_scanned) {
        m_counts->setText(tr("The differences show here once the scan has completed.",
                             "Отличия появятся здесь, когда сканирование завершится."));
    } else if (d.isEmpty()) {
        m_counts->setText(tr("No differences: the disk is up to date.", "Отличий нет: диск актуален."));
    } else {
        // Each arg call fills the lowest marker left, so the order is word, folders, files: two
        // folders and five files added read "Added: folders 2, files 5".
        const QString line = tr("%1: folders %2, files %3", "%1: папок %2, файлов %3");
        m_counts->setText(QStringList{line.arg(tr("Added", "Добавлено"))
                                          .arg(d.count(DiskDifference::Added, true))
                                          .arg(d.count(DiskDifference::Added, false)),
                                      line.arg(tr("Removed", "Удалено"))
                                          .arg(d.count(DiskDifference::Removed, true))
                                          .arg(d.count(DiskDifference::Removed, false)),
                                      line.arg(tr("Changed", "Изменено"))
                                          .arg(d.count(DiskDifference::Changed, true))
                                          .arg(d.count(DiskDifference::Changed, false))}
                              .join(QStringLiteral(";   ")));
    }

    // Repainting is off while the rows change, and the rows are added in one call rather than one
    // by one, which matters for long lists.
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(d.items.size()));
    for (size_t i = 0; i < d.items.size(); ++i) {
        const DiskDifference& item = d.items[i];
        auto* row = new QTreeWidgetItem;
        row->setText(KindColumn, kindText(item));
        // The slash marks a folder in the list only. The filter and the CSV use item.path, which
        // does not have it.
        row->setText(PathColumn, item.isFolder ? item.path + QLatin1Char('/') : item.path);
        // The index ties the row to its item; applyFilter and exportCsv look the item up by it.
        row->setData(KindColumn, differenceRole, int(i));
        // An added item has no "before" and a removed one no "after", so those cells stay empty; a
        // changed item fills both. Folders show dates but no sizes.
        if (item.kind != DiskDifference::Added && !item.isFolder)
            row->setText(OldSizeColumn, vdEngine::sizeText(item.oldSize));
        if (item.kind != DiskDifference::Removed && !item.isFolder)
            row->setText(NewSizeColumn, vdEngine::sizeText(item.newSize));
        if (item.kind != DiskDifference::Added)
            row->setText(OldDateColumn, shortDate(item.oldDate));
        if (item.kind != DiskDifference::Removed)
            row->setText(NewDateColumn, shortDate(item.newDate));
        rows.append(row);
    }
    m_list->addTopLevelItems(rows);
    for (int column : {KindColumn, OldSizeColumn, NewSizeColumn, OldDateColumn, NewDateColumn})
        m_list->resizeColumnToContents(column);
    m_list->setUpdatesEnabled(true);
    // New rows start visible, so the current kind and text have to be applied again.
    applyFilter();

    m_notes->clear();
    // removedNotes gives indexes into d.items, and the row keeps its index so that acceptDialog
    // can find the item again.
    for (int index : d.removedNotes()) {
        const DiskDifference& item = d.items[size_t(index)];
        auto* row = new QListWidgetItem(item.path + QStringLiteral(": ") + notePreview(item.note), m_notes);
        // The same function builds the line that Accept appends, so the tooltip shows that line
        // exactly.
        row->setToolTip(vdEngine::removedNoteLine(item));
        row->setData(differenceRole, index);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // Ticked from the start: a note is lost by unticking it, not by overlooking it.
        row->setCheckState(Qt::Checked);
    }
    const bool anyNotes = m_notes->count() > 0;
    m_notesSentence->setVisible(anyNotes);
    m_notes->setVisible(anyNotes);
    // The m_scanned test keeps both hidden until a comparison has completed.
    m_warning->setVisible(!m_warning->text().isEmpty() && m_scanned);
    m_confirm->setVisible(!m_confirm->text().isEmpty() && m_scanned);
    updateAcceptState();
}

// Hides rows rather than removing them, so clearing the filter brings them back and the stored
// indexes stay valid. A row must pass both the kind and the text; the text is sought anywhere in
// the path, whatever its letter case.
void CUpdateDiskDlg::applyFilter()
{
    // The entry after "All changes" becomes 0: "Removed", at index 2, gives 1. This is compared
    // with the number of the enum value, so the combo box entries must keep the order of
    // DiskDifference's kinds.
    const int kind = m_kind->currentIndex() - 1; // -1: every kind
    const QString text = m_filter->text();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        const vdEngine::DiskDifference& item =
            m_differences.items[size_t(row->data(KindColumn, differenceRole).toInt())];
        const bool shown = (kind < 0 || int(item.kind) == kind) &&
                           (text.isEmpty() || item.path.contains(text, Qt::CaseInsensitive));
        row->setHidden(!shown);
    }
}

// Builds the whole text in memory from the visible rows, in list order, then writes it in one
// call. With every row hidden, the file still gets its heading line.
bool CUpdateDiskDlg::exportCsv(const QString& path, QString* error) const
{
    using vdEngine::CsvExport;
    QByteArray out =
        CsvExport::fieldsLine({QStringLiteral("change"), QStringLiteral("kind"), QStringLiteral("path"),
                               QStringLiteral("size before"), QStringLiteral("size after"),
                               QStringLiteral("modified before"), QStringLiteral("modified after")});
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (row->isHidden())
            continue;
        const vdEngine::DiskDifference& d =
            m_differences.items[size_t(row->data(KindColumn, differenceRole).toInt())];
        const bool before = d.kind != vdEngine::DiskDifference::Added;
        const bool after = d.kind != vdEngine::DiskDifference::Removed;
        // Fixed English words, unlike the translated ones in the list, so the file reads the same
        // in either language.
        const char* change = d.kind == vdEngine::DiskDifference::Added     ? "added"
                             : d.kind == vdEngine::DiskDifference::Removed ? "removed"
                                                                           : "changed";
        // The fields must match the heading line in number and order. Sizes are plain numbers and
        // dates ISO text, not the list's display forms: an added file of size 1500 has an empty
        // "size before" and 1500 in "size after".
        out += CsvExport::fieldsLine({QLatin1String(change),
                                      d.isFolder ? QStringLiteral("folder") : QStringLiteral("file"), d.path,
                                      before && !d.isFolder ? QString::number(d.oldSize) : QString(),
                                      after && !d.isFolder ? QString::number(d.newSize) : QString(),
                                      before ? d.oldDate.toString(Qt::ISODate) : QString(),
                                      after ? d.newDate.toString(Qt::ISODate) : QString()});
    }
    return dialogLook::writeWholeFile(path, out, error);
}

// Suggests a file name made from the disk's name, such as "Photos changes.csv" for a disk called
// Photos, and passes exportCsv as the writer.
void CUpdateDiskDlg::on_export()
{
    dialogLook::exportList(this, m_status, tr("Export the differences", "Экспорт отличий"),
                           m_disk->name() + QStringLiteral(" changes.csv"),
                           [this](const QString& path, QString* error) { return exportCsv(path, error); });
}

// The one place that decides whether Accept is enabled. m_saver is tested too because it is null
// after a cancelled scan, a write error or a failed update, when there is nothing to store.
void CUpdateDiskDlg::updateAcceptState()
{
    m_accept->setEnabled(m_scanned && m_saver && !isScanning() &&
                         (!m_needsConfirm || m_confirm->isChecked()));
}

void CUpdateDiskDlg::acceptDialog()
{
    // The slot can also be reached without a click on the button, so the same conditions are
    // checked through its state.
    if (!m_accept->isEnabled())
        return;
    // Collects the lines of the ticked notes, in list order; an unticked note is left out of the
    // disk's new note.
    QStringList kept;
    for (int i = 0; i < m_notes->count(); ++i) {
        const QListWidgetItem* row = m_notes->item(i);
        if (row->checkState() == Qt::Checked)
            kept << vdEngine::removedNoteLine(m_differences.items[size_t(row->data(differenceRole).toInt())]);
    }
    const QString note = vdEngine::noteWithLines(m_disk->note(), kept);
    // The dialog gives up ownership here, before the result is known. m_saver is null from now on,
    // so a failed update cannot be retried with the same scan.
    vdEngine::IDiskSaver* scan = m_saver.release();
    if (!engine->updateDisk(m_disk, &scan, note, m_scanPath)) {
        // The scan went with the failed write: a new one is needed before another try.
        m_scanned = false;
        updateAcceptState();
        dialogLook::showWriteFailure(this, tr("The disk could not be updated in the catalogue.",
                                              "Не удалось обновить диск в каталоге."));
        return;
    }
    accept();
}
