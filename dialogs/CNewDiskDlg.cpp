/*
 * Takes one disk from scan to save with two worker threads, and setControls opens only the buttons
 * that fit the current phase. on_scanPerform starts a scanner that fills m_saver, and its queued
 * finish signal leads to on_finishFromScan, which records the scanned path and opens Save.
 * acceptDialog checks the name, moves the saver's tree into m_disk once, then either accepts or
 * lets startSave run a writer, whose end calls the store. A failed or canceled save leaves the
 * tree in m_disk and m_applied set, so Save can be pressed again without a new scan.
 */
#include "dialogs/CNewDiskDlg.h"

#include "acquisition/CFolderScaner.h"
#include "acquisition/ScanProgressRelay.h"
#include "dialogs/DialogLook.h"
#include "dialogs/NameChecks.h"
#include "dialogs/PickFolder.h"
#include "dialogs/ScanOptions.h"
#include "engine/IDiskSaver.h"
#include "engine/IDiskWriter.h"
#include "engine/IEngine.h"
#include "platform/MountTable.h"
#include "platform/OpticalDrive.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

// The mount table is read once, before the loop, so every drive is looked up in the same snapshot.
// A drive without a mount point is left out, so the list can be shorter than the drive list, or
// empty.
QStringList CNewDiskDlg::opticalMountPoints()
{
    QStringList points;
    const vdPlatform::MountTable table = vdPlatform::MountTable::read();
    for (const QString& drive : vdPlatform::OpticalDrive::list()) {
        const QString point = table.mountPointOf(vdPlatform::OpticalDrive::devicePath(drive));
        if (!point.isEmpty())
            points.append(point);
    }
    return points;
}

// Builds the rows first, then the status bar, then the connections, and sets the first control
// state last because setControls touches nearly every widget made here.
CNewDiskDlg::CNewDiskDlg(const QString& header, vdEngine::IDiskItem* disk, QWidget* parent, StoreDisk store,
                         vdPlatform::IFileSystem* fileSystem)
    : QDialog(parent), m_disk(disk), m_store(std::move(store)), m_fileSystem(fileSystem)
{
    dialogLook::prepare(this);
    setWindowTitle(tr("New Disk", "Новый Диск"));

    auto* headerRow = new QHBoxLayout;
    auto* target = dialogLook::makeReadOnlyField(this, header);
    headerRow->addWidget(
        dialogLook::labelField(new QLabel(tr("Add new Disk to   ", "Добавить диск в   "), this), target));
    headerRow->addWidget(dialogLook::makePicture(QStringLiteral(":/Img/Images/database_16.png"), 32, this));
    headerRow->addWidget(target, 1);

    m_area = new QComboBox(this);
    m_area->setEditable(false);
    m_area->addItems(opticalMountPoints());
    m_pick = dialogLook::makeButton(tr("Pick", "Выбрать"), 80, 24, this);
    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(m_area, 1);
    areaRow->addWidget(m_pick);

    m_progress = new QProgressBar(this);
    m_progress->setFixedHeight(10);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setAccessibleName(tr("Progress", "Выполнение"));

    m_scan = dialogLook::makeButton(tr("Scan", "Сканировать"), 85, 24, this);
    m_scanCancel = dialogLook::makeButton(tr("Cancel", "Отмемнить"), 85, 24, this);
    m_checksums = scanOptions::checksumsBox(this);
    m_archives = scanOptions::archivesBox(this);
    m_media = scanOptions::mediaBox(this);
    // The previews box is tied to the media box: setControls too enables it only while media is
    // ticked.
    m_previews = scanOptions::previewsBox(m_media, this);
    auto* scanRow = new QHBoxLayout;
    scanRow->addLayout(scanOptions::arrange({m_checksums, m_archives, m_media, m_previews}));
    scanRow->addStretch();
    scanRow->addWidget(m_scan);
    scanRow->addWidget(m_scanCancel);

    m_name = new QLineEdit(this);
    m_comment = dialogLook::makeCommentEdit(this);
    m_save = dialogLook::makeButton(tr("Save", "Сохранить"), 80, 24, this);
    m_cancel = dialogLook::makeButton(tr("Cancel", "Отменить"), 80, 24, this);
    // Enter in the name or anywhere but on another button saves; never opens the folder picker.
    m_save->setDefault(true);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(m_save);
    saveRow->addWidget(m_cancel);

    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setColumnMinimumWidth(1, 6);
    grid->setColumnStretch(2, 1);
    grid->addWidget(dialogLook::makePicture(QStringLiteral(":/Img/Images/cd_add_32.png"), 32, this), 0, 0);
    grid->addLayout(headerRow, 0, 2);
    grid->addWidget(dialogLook::makeLine(this), 1, 0, 1, 3);
    grid->setRowMinimumHeight(1, 19);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Scan area", "Область сканирования"), this), m_area),
                    2, 0);
    grid->addLayout(areaRow, 2, 2);
    grid->addWidget(new QLabel(this), 3, 0, Qt::AlignRight);
    grid->addWidget(m_progress, 3, 2);
    grid->addLayout(scanRow, 4, 0, 1, 3);
    grid->addWidget(dialogLook::makeLine(this), 5, 0, 1, 3);
    grid->setRowMinimumHeight(5, 19);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Name", "Наименование"), this), m_name), 6, 0);
    grid->addWidget(m_name, 6, 2);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Comment", "Примечания"), this), m_comment), 7, 0,
                    Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_comment, 7, 2);
    grid->setRowStretch(7, 1);
    grid->addWidget(dialogLook::makeLine(this), 8, 0, 1, 3);
    grid->setRowMinimumHeight(8, 19);
    grid->addLayout(saveRow, 9, 0, 1, 3);

    // The status bar comes into being with the grid, so the option boxes can be tied to it only
    // after this line.
    m_status = dialogLook::addGridAndStatusBar(this, grid);
    scanOptions::reportTo(m_checksums, m_status, saveScanChecksums);
    scanOptions::reportTo(m_archives, m_status, saveScanArchives);
    scanOptions::reportTo(m_media, m_status, saveScanMedia);
    scanOptions::reportTo(m_previews, m_status, saveScanPreviews);

    connect(m_pick, &QPushButton::clicked, this, &CNewDiskDlg::on_browseFolder);
    connect(m_scan, &QPushButton::clicked, this, &CNewDiskDlg::on_scanPerform);
    connect(m_scanCancel, &QPushButton::clicked, this, &CNewDiskDlg::on_scanCancel);
    connect(m_save, &QPushButton::clicked, this, &CNewDiskDlg::acceptDialog);
    connect(m_cancel, &QPushButton::clicked, this, &CNewDiskDlg::cancelDialog);

    // Save stays off until a scan has completed.
    setControls(true, false, false, true);
    m_status->showMessage(tr("READY", "Готово"), 2000);
    resize(620, 340);
    dialogLook::present(this);
}

// Covers a dialog destroyed without passing through done; after done both calls find nothing left
// to stop. It has to be defined here, where the worker types are complete, because the header only
// forward-declares what the unique_ptr members delete.
CNewDiskDlg::~CNewDiskDlg()
{
    releaseWriter();
    releaseScanner();
}

// The scanner is kept after its run for its counts and its list of unreadable files, so the
// pointer alone does not tell whether a scan is under way.
bool CNewDiskDlg::isScanning() const
{
    return m_scanner && m_scanner->isRunning();
}

// Unlike the scanner, the writer is dropped as soon as its end has been handled, so its presence
// is enough. A save still counts as running until on_finishFromWrite has dealt with it.
bool CNewDiskDlg::isSaving() const
{
    return m_writer != nullptr;
}

// The dialog uses four states, in argument order: ready is (true, false, false, true), a running
// scan or save is (false, true, false, false), a completed scan is (true, false, true, true), and
// a save to be tried again is (false, false, true, false).
void CNewDiskDlg::setControls(bool scan, bool scanCancel, bool save, bool pickAndArea)
{
    m_scan->setEnabled(scan);
    m_scanCancel->setEnabled(scanCancel);
    m_save->setEnabled(save);
    m_pick->setEnabled(pickAndArea);
    m_area->setEnabled(pickAndArea);
    // Chosen with the area, before the scan.
    m_checksums->setEnabled(pickAndArea);
    m_archives->setEnabled(pickAndArea);
    m_media->setEnabled(pickAndArea);
    m_previews->setEnabled(pickAndArea && m_media->isChecked());
}

// The new entry is the last one: with two areas in the box it gets index 2, which is the new count
// 3 less 1. A path already offered is added again.
void CNewDiskDlg::addScanArea(const QString& path)
{
    m_area->addItem(path);
    m_area->setCurrentIndex(m_area->count() - 1);
}

void CNewDiskDlg::on_browseFolder()
{
    PickFolder picker(this);
    if (picker.exec() == QDialog::Accepted)
        addScanArea(picker.folderPath());
}

// The scanner must go first: it was given a raw pointer to the saver and may write through it
// until its thread has ended.
void CNewDiskDlg::releaseScanner()
{
    dialogLook::releaseWorker(m_scanner, this);
    m_saver.reset();
}

// Replaces any earlier scan and starts a new one. Options and connections are all set before
// start, so the thread never runs with half of its settings.
void CNewDiskDlg::on_scanPerform()
{
    const QString path = m_area->currentText();
    if (path.isEmpty()) {
        m_status->showMessage(tr("Choose a drive or a folder to scan first",
                                 "Сначала выберите диск или папку для сканирования"),
                              0);
        return;
    }
    setControls(false, true, false, false);
    // A new scan replaces the previous one, completed or not.
    releaseScanner();
    // While this is empty acceptDialog refuses to save. It is filled again only when this scan
    // completes, so a canceled or failed scan leaves nothing to save under the old path.
    m_scannedPath.clear();
    m_scanPath = path;
    // The saver is made before the scanner, which keeps a raw pointer to it, while the dialog
    // stays the owner.
    m_saver.reset(engine->createStreamingSaver());
    m_scanner = std::make_unique<CFolderScaner>(m_saver.get(), path, m_fileSystem);
    m_scanner->setChecksums(m_checksums->isChecked());
    scanOptions::applyArchives(m_scanner.get(), m_archives->isChecked());
    scanOptions::applyMedia(m_scanner.get(), m_media->isChecked(), m_previews->isChecked());
    // Before the scan's end is connected: the last report reaches the dialog ahead of it.
    m_progressRelay = std::make_unique<ScanProgressRelay>(m_scanner.get());
    connect(m_progressRelay.get(), &ScanProgressRelay::progress, this, &CNewDiskDlg::on_progressFromScan);
    // Queued, so that the handler runs from the dialog's event loop, where it may touch widgets
    // and wait for the scan thread.
    connect(m_scanner.get(), &CFolderScaner::sigFinishFromScan, this, &CNewDiskDlg::on_finishFromScan,
            Qt::QueuedConnection);
    connect(m_scanner.get(), &CFolderScaner::sigStopFromScan, this, &CNewDiskDlg::on_stopFromScan,
            Qt::QueuedConnection);
    // A name already in the field is kept, whether it was typed or proposed by an earlier scan.
    if (m_name->text().isEmpty())
        m_name->setText(m_scanner->defaultName());
    m_progress->setValue(0);
    m_scanner->start();
}

void CNewDiskDlg::on_progressFromScan(int percent, QString caption)
{
    m_progress->setValue(percent);
    m_status->showMessage(caption);
}

// One button serves both phases. It only asks the worker to stop; the controls come back in
// on_stopFromScan or on_finishFromWrite. The writer is tested first because the finished scanner
// is still held during a save.
void CNewDiskDlg::on_scanCancel()
{
    m_scanCancel->setEnabled(false);
    m_status->showMessage(tr("Canceling", "Завершаение"));
    if (m_writer) {
        // This flag outranks the writer's own result: a file that was completed just before the
        // cancel is still given up in on_finishFromWrite.
        m_saveCanceled = true;
        m_writer->cancel();
    } else if (m_scanner) {
        m_scanner->cancel();
    }
}

// The thread must have ended before the saver is deleted, since it writes through it.
// m_scannedPath was cleared when the scan started, so Save has nothing to accept.
void CNewDiskDlg::on_stopFromScan()
{
    if (m_scanner)
        m_scanner->wait();
    // The partial tree can never be saved.
    m_saver.reset();
    setControls(true, false, false, true);
    m_progress->setValue(0);
    m_status->showMessage(tr("Scaning has been canceled", "Сканирование остановлено"));
}

// Settles a scan that ran to its end: either its rows could not be written and everything goes
// back to ready, or the path is recorded and Save opens.
void CNewDiskDlg::on_finishFromScan()
{
    // The signal is sent by a thread that may not have left its run yet, so the counts and the
    // saver are read only after the wait.
    if (m_scanner)
        m_scanner->wait();
    // The scan's rows are written as it runs: a full disk ends it with nothing to save.
    if (m_saver && !m_saver->writeError().isEmpty()) {
        // Copied out because the next line deletes the saver that holds it.
        const QString error = m_saver->writeError();
        m_saver.reset();
        setControls(true, false, false, true);
        m_progress->setValue(0);
        m_status->showMessage(tr("The scan could not be written to the catalogue folder: %1",
                                 "Не удалось записать сканирование в папку каталога: %1")
                                  .arg(error));
        return;
    }
    // Marks the scan as complete: from here acceptDialog lets it through, and this path becomes
    // the disk's source path.
    m_scannedPath = m_scanPath;
    m_status->showMessage(tr("Scaning has been completed", "Сканирование завершено"));
    // Folders the scan could not read are saved empty or incomplete: the user hears of it.
    const int unreadable = m_scanner ? m_scanner->unreadableFolders() : 0;
    if (unreadable > 0)
        m_status->showMessage(tr("Scaning has been completed; folders that could not be read: %1",
                                 "Сканирование завершено; не удалось прочитать папок: %1")
                                  .arg(unreadable));
    // And files the checksums could not be taken of, each with its reason.
    const QString files =
        scanOptions::unreadableCount(m_scanner ? int(m_scanner->unreadableFiles().size()) : 0);
    if (!files.isEmpty())
        m_status->showMessage(m_status->currentMessage() + QStringLiteral("; ") + files);
    setControls(true, false, true, true);
    m_progress->setValue(m_progress->maximum());
    // Comes last, when the controls and the bar already show the finished state.
    if (m_scanner)
        scanOptions::showUnreadableFiles(this, m_scanner->unreadableFiles());
}

// Serves the first Save and any repeated one. Every check returns before m_disk is touched, so a
// refused name leaves the disk as it was.
void CNewDiskDlg::acceptDialog()
{
    // After the first Save the saver has been handed over, so these checks would refuse a retry;
    // they are skipped once the scan is in the disk.
    if (!m_applied) {
        if (!m_scanner || !m_saver || m_scannedPath.isEmpty())
            return;
        // Only a scan with neither folders nor files is refused; one empty folder is enough to
        // pass.
        if (m_scanner->foldersFound() == 0 && m_scanner->filesFound() == 0) {
            warnEmptyDisk(m_name, m_status);
            return;
        }
    }
    const QString name = m_name->text();
    if (name.isEmpty()) {
        warnEmptyDiskName(m_name, m_status);
        return;
    }
    if (!isValidDiskName(name)) {
        warnInvalidDiskName(m_name, m_status, name);
        return;
    }
    if (!isDiskNameAvailable(name)) {
        warnDiskNameExists(m_name, m_status, name);
        return;
    }
    // Set on every Save, so a retry takes over an edited name or note. The source path cannot have
    // changed by then, as scanning is off once the scan is applied.
    m_disk->setName(name);
    m_disk->setNote(dialogLook::plainTextOf(m_comment));
    m_disk->setSourcePath(m_scannedPath);
    if (!m_applied) {
        // The dialog gives up ownership here and must not delete the saver any more. The null
        // m_saver that remains is why this block may run only once.
        vdEngine::IDiskSaver* saver = m_saver.release();
        engine->applyScan(m_disk, &saver);
        m_applied = true;
        // The scan now lives in the disk; a new scan would start from scratch.
        m_scan->setEnabled(false);
        m_pick->setEnabled(false);
        m_area->setEnabled(false);
    }
    // Without a store the caller stores the disk after the dialog is accepted.
    if (m_store) {
        startSave();
        return;
    }
    accept();
}

void CNewDiskDlg::startSave()
{
    m_writer.reset(engine->createDiskWriter(m_disk));
    // A missing writer goes the way of a finished write: on_finishFromWrite skips its sender check
    // when m_writer is null and finds nothing written.
    if (!m_writer) {
        on_finishFromWrite();
        return;
    }
    connect(m_writer.get(), &vdEngine::IDiskWriter::sigProgressFromWrite, this,
            &CNewDiskDlg::on_progressFromWrite, Qt::QueuedConnection);
    connect(m_writer.get(), &vdEngine::IDiskWriter::sigFinishFromWrite, this,
            &CNewDiskDlg::on_finishFromWrite, Qt::QueuedConnection);
    m_saveCanceled = false;
    // The disk belongs to the writer until it ends: nothing may change its name or note meanwhile.
    setControls(false, true, false, false);
    m_name->setEnabled(false);
    m_comment->setEnabled(false);
    m_cancel->setEnabled(false);
    // The keyboard stays on the one control left that does something: the save's Cancel.
    m_scanCancel->setFocus();
    dialogLook::startWriterProgress(m_progress, *m_writer);
    m_status->showMessage(tr("Saving the disk", "Сохранение диска"));
    // Started last, when the signals are connected and the controls are locked.
    m_writer->start();
}

// The sender check drops a queued report from a writer that has since been released or replaced.
void CNewDiskDlg::on_progressFromWrite()
{
    if (m_writer && sender() == m_writer.get())
        dialogLook::showWriterProgress(m_progress, *m_writer);
}

// Ends a save in one of three ways: canceled and failed both keep the dialog open for another try,
// stored accepts it. Also called directly by startSave when there is no writer.
void CNewDiskDlg::on_finishFromWrite()
{
    if (m_writer && sender() != m_writer.get())
        return;
    if (m_writer)
        m_writer->wait();
    // Read after the wait, through the writer: the run's end is what makes the disk ours again.
    const bool written = m_writer && m_writer->isWritten();
    // Tested before the store is called, so a canceled save never reaches the catalogue.
    if (m_saveCanceled) {
        releaseWriter();
        restoreAfterSave();
        m_status->showMessage(tr("Saving has been canceled", "Сохранение отменено"));
        return;
    }
    // The store runs only for a written file, and before the writer is released, because the
    // writer still holds that file.
    const bool stored = written && m_store(m_disk);
    // A file the catalogue did not take goes with the writer.
    releaseWriter();
    if (!stored) {
        restoreAfterSave();
        // Removes "Saving the disk", which was shown without a timeout and would otherwise stay
        // behind the failure message.
        m_status->clearMessage();
        dialogLook::showWriteFailure(this, tr("The disk could not be written to the catalogue.",
                                              "Не удалось записать диск в каталог."));
        return;
    }
    m_progress->setValue(m_progress->maximum());
    accept();
}

// Scanning and picking stay off because the scan is already in the disk; only the name, the note
// and Save are of use. The bar gets its 0 to 100 range back after counting the writer's rows.
void CNewDiskDlg::restoreAfterSave()
{
    setControls(false, false, true, false);
    m_name->setEnabled(true);
    m_comment->setEnabled(true);
    m_cancel->setEnabled(true);
    m_name->setFocus();
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
}

void CNewDiskDlg::releaseWriter()
{
    dialogLook::releaseWorker(m_writer, this);
}

// reject ends in done, which stops whatever is still running.
void CNewDiskDlg::cancelDialog()
{
    reject();
}

// Accepting, rejecting and closing the window all pass through here, so the workers are stopped in
// one place, before QDialog reports the result.
void CNewDiskDlg::done(int result)
{
    releaseWriter();
    releaseScanner();
    QDialog::done(result);
}
