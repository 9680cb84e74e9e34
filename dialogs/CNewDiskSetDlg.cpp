/*
 * Adds discs from the optical drives one after another, without closing the dialog in between.
 * runNextDisc has a CDeviceControl load the tray or check the medium, on_readResult turns a good
 * check into a mount path, and scan fills m_saver from it. on_scanCompleted then ejects the disc
 * and leaves it pending, so that the next Run or Finish first saves it: startSave runs a writer,
 * and on_finishFromWrite offers the disk to m_receiver and goes on as m_afterSave says. m_current
 * fixes the drive for the whole round, and m_waiting marks a round that waits for its tray.
 * Controls that are still moving a tray are moved to m_retired, so the window need not wait for
 * them.
 */
#include "dialogs/CNewDiskSetDlg.h"

#include "acquisition/CDeviceControl.h"
#include "acquisition/CFolderScaner.h"
#include "acquisition/ScanProgressRelay.h"
#include "dialogs/CAddDiskEvent.h"
#include "dialogs/DialogLook.h"
#include "dialogs/NameChecks.h"
#include "dialogs/ScanOptions.h"
#include "engine/IDiskSaver.h"
#include "engine/IDiskWriter.h"
#include "engine/IEngine.h"
#include "platform/OpticalDrive.h"
#include "platform/UDisksMounter.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

// The drive list, the receiver, the group and its row are only pointed to, and nothing here
// deletes them. A null group stands for the root, shown as "My Disks".
CNewDiskSetDlg::CNewDiskSetDlg(QObject* receiver, OpticalDriveList* drives, QTreeWidgetItem* groupRow,
                               vdEngine::IGroupItem* group, const DiskSetDevices& devices, QWidget* parent)
    : QDialog(parent), m_group(group), m_driveList(drives), m_receiver(receiver), m_groupRow(groupRow),
      m_devices(devices)
{
    dialogLook::prepare(this);
    setWindowTitle(tr("Add some new Disks", "Добавить несколько новых Дисков"));

    auto* header = new QHBoxLayout;
    auto* target =
        dialogLook::makeReadOnlyField(this, group ? group->name() : QObject::tr("My Disks", "Мои Диски"));
    header->addWidget(dialogLook::labelField(
        new QLabel(tr("Add some new Disks to  ", "Добавить несколько Дисков в  "), this), target));
    header->addWidget(dialogLook::makePicture(QStringLiteral(":/Img/Images/database_16.png"), 32, this));
    header->addWidget(target, 1);

    m_drives = new QComboBox(this);
    m_drives->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_progress = new QProgressBar(this);
    m_progress->setFixedHeight(10);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_run = dialogLook::makeButton(tr("Run", "Выполнить"), 80, 24, this);
    m_stop = dialogLook::makeButton(tr("Stop", "Остановить"), 80, 24, this);
    m_checksums = scanOptions::checksumsBox(this);
    m_archives = scanOptions::archivesBox(this);
    m_media = scanOptions::mediaBox(this);
    m_previews = scanOptions::previewsBox(m_media, this);
    auto* runRow = new QHBoxLayout;
    runRow->addLayout(scanOptions::arrange({m_checksums, m_archives, m_media, m_previews}));
    runRow->addStretch();
    runRow->addWidget(m_run);
    runRow->addWidget(m_stop);
    m_name = new QLineEdit(this);
    m_defaultName = dialogLook::makeReadOnlyField(this);
    m_done = dialogLook::makeReadOnlyField(this);
    m_total = dialogLook::makeReadOnlyField(this);
    m_finish = dialogLook::makeButton(tr("Finish", "Завершить"), 80, 24, this);
    // Enter in the name runs the next disc.
    m_run->setDefault(true);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setColumnMinimumWidth(1, 6);
    grid->setColumnStretch(2, 1);
    grid->addWidget(dialogLook::makePicture(QStringLiteral(":/Img/Images/cd_addSome_32.png"), 32, this), 0,
                    0);
    grid->addLayout(header, 0, 2);
    grid->addWidget(dialogLook::makeLine(this), 1, 0, 1, 3);
    grid->setRowMinimumHeight(1, 19);
    grid->addWidget(
        dialogLook::labelField(new QLabel(tr("Scan area", "Область сканирования"), this), m_drives), 2, 0);
    grid->addWidget(m_drives, 2, 2, Qt::AlignLeft);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Progress", "Выполнение"), this), m_progress), 3, 0);
    grid->addWidget(m_progress, 3, 2);
    grid->addLayout(runRow, 4, 0, 1, 3);
    grid->addWidget(dialogLook::makeLine(this), 5, 0, 1, 3);
    grid->setRowMinimumHeight(5, 19);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Name", "Наименовние"), this), m_name), 6, 0);
    grid->addWidget(m_name, 6, 2);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Default name", "Наименовние по умолчанию"), this),
                                           m_defaultName),
                    7, 0);
    grid->addWidget(m_defaultName, 7, 2);
    grid->addWidget(dialogLook::makeLine(this), 8, 0, 1, 3);
    grid->setRowMinimumHeight(8, 19);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Done", "Сделано"), this), m_done), 9, 0);
    grid->addWidget(m_done, 9, 2);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Total", "Всего"), this), m_total), 10, 0);
    grid->addWidget(m_total, 10, 2);
    grid->addWidget(dialogLook::makeLine(this), 11, 0, 1, 3);
    grid->setRowMinimumHeight(11, 19);
    grid->addWidget(m_finish, 12, 2, Qt::AlignRight);
    // The option boxes report to the status bar, so it has to exist before they are tied to it.
    m_status = dialogLook::addGridAndStatusBar(this, grid);
    scanOptions::reportTo(m_checksums, m_status, saveScanChecksums);
    scanOptions::reportTo(m_archives, m_status, saveScanArchives);
    scanOptions::reportTo(m_media, m_status, saveScanMedia);
    scanOptions::reportTo(m_previews, m_status, saveScanPreviews);

    connect(m_run, &QPushButton::clicked, this, &CNewDiskSetDlg::acceptDialog);
    connect(m_stop, &QPushButton::clicked, this, &CNewDiskSetDlg::on_scanCancelButton);
    connect(m_finish, &QPushButton::clicked, this, &CNewDiskSetDlg::cancelDialog);

    setButtons(true, false, true);
    m_progress->setValue(m_progress->minimum());
    if (m_driveList->isEmpty()) {
        m_status->showMessage(tr("A CD/DVD device not found", "Не найдено устройства чтения дисков"));
        m_run->setEnabled(false);
    } else {
        // The box is filled in list order, so an index in m_drives is also an index in
        // m_driveList; runNextDisc relies on this.
        for (const OpticalDriveState* drive : std::as_const(*m_driveList)) {
            m_drives->addItem(vdPlatform::OpticalDrive::devicePath(drive->device));
            // Preselects the drive named by lastDevice. If that is the second of three drives, the
            // count is 2 when it matches and m_current becomes 1; a match on the first drive
            // changes nothing.
            if (drive->device == lastDevice && m_current == 0 && m_drives->count() > 1)
                m_current = m_drives->count() - 1;
        }
        m_drives->setCurrentIndex(m_current);
        // One byte per drive: 1 while a completely scanned disc from it waits to be saved,
        // otherwise 0.
        m_scanned = QByteArray(m_driveList->size(), 0);
    }
    resize(620, 320);
    dialogLook::present(this);
}

CNewDiskSetDlg::~CNewDiskSetDlg()
{
    stopEverything();
}

// Empty when m_current is no index of the list, as with no drives at all, where 0 >= 0 already
// holds.
QString CNewDiskSetDlg::driveName() const
{
    if (m_current < 0 || m_current >= m_driveList->size())
        return QString();
    return m_driveList->at(m_current)->device;
}

void CNewDiskSetDlg::setButtons(bool run, bool stop, bool finish)
{
    // Run stays off without drives whatever the caller asks: the box then has current index -1,
    // which runNextDisc would use to index the list.
    m_run->setEnabled(run && !m_driveList->isEmpty());
    m_stop->setEnabled(stop);
    // Chosen between discs, never while one is read or saved.
    m_checksums->setEnabled(run);
    m_archives->setEnabled(run);
    m_media->setEnabled(run);
    m_previews->setEnabled(run && m_media->isChecked());
    m_finish->setEnabled(finish);
}

// True between a scan and its successful save. Either the saver still holds the tree and no scan
// is running, or the tree has moved into m_disk and a save of it was canceled or failed.
bool CNewDiskSetDlg::hasPendingDisc() const
{
    return (m_saver && !(m_scanner && m_scanner->isRunning())) || m_disk;
}

// The current control counts until it is released, even if its thread has ended; retired ones
// count only while they run.
bool CNewDiskSetDlg::isBusy() const
{
    if (m_control || m_writer || (m_scanner && m_scanner->isRunning()))
        return true;
    for (const CDeviceControl* control : m_retired)
        if (control->isRunning())
            return true;
    return false;
}

// The number is added to the original name each time, not to the last candidate: with "Music" and
// "Music (1)" taken the result is "Music (2)", not "Music (1) (2)". A free name comes back
// unchanged.
QString CNewDiskSetDlg::numberedFreeName(const QString& name)
{
    QString candidate = name;
    for (int n = 1; !isDiskNameAvailable(candidate); ++n)
        candidate = name + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    return candidate;
}

// The previous control must have been released first: the assignment deletes whatever m_control
// still holds, and a QThread must not be deleted while it runs. Only the medium check reports
// back; nobody listens for the result of loading or ejecting.
void CNewDiskSetDlg::startControl(int operation, bool reportCheck)
{
    m_control = std::make_unique<CDeviceControl>(driveName(), operation, m_devices.io, m_devices.mounter);
    if (reportCheck)
        connect(m_control.get(), &CDeviceControl::sigCheck, this, &CNewDiskSetDlg::on_readResult,
                Qt::QueuedConnection);
    m_control->start();
}

void CNewDiskSetDlg::releaseControl()
{
    qDebug() << "freeDevControl";
    if (!m_control)
        return;
    // A check result that is already queued can still arrive after this, which is why
    // on_readResult compares the sender.
    m_control->disconnect(this);
    if (!m_control->isRunning() && m_control->isFinished()) {
        m_control->wait();
        m_control.reset();
        return;
    }
    // A tray can take seconds to move: the control finishes in the background and is deleted
    // once its run has ended, so the window never waits for it.
    CDeviceControl* control = m_control.release();
    m_retired.append(control);
    connect(control, &QThread::finished, this, &CNewDiskSetDlg::dropRetiredControls, Qt::QueuedConnection);
    // The thread may have ended between the test above and the connect, and its finished signal
    // would then be missed. Posting the call by hand covers that gap, and a second call does no
    // harm because it only looks for what is left.
    if (control->isFinished())
        QMetaObject::invokeMethod(this, &CNewDiskSetDlg::dropRetiredControls, Qt::QueuedConnection);
}

void CNewDiskSetDlg::dropRetiredControls()
{
    // Runs from the end so that takeAt does not shift entries still to be visited: removing index
    // 2 leaves 1 and 0 in place. Controls still running stay until their own finished signal
    // brings them here.
    for (int i = int(m_retired.size()) - 1; i >= 0; --i) {
        if (m_retired.at(i)->isFinished()) {
            // Waits for the thread to be fully gone, since finished is signalled shortly before
            // that.
            m_retired.at(i)->wait();
            delete m_retired.takeAt(i);
        }
    }
}

void CNewDiskSetDlg::releaseScanner()
{
    // The scanner goes before the saver, because its thread writes through a raw pointer to it.
    dialogLook::releaseWorker(m_scanner, this);
    m_saver.reset();
}

// With a disc pending, Run means save it first; the next disc is then started from
// on_finishFromWrite, and only if the save succeeded.
void CNewDiskSetDlg::acceptDialog()
{
    if (hasPendingDisc()) {
        startSave(AfterSave::Run);
        return;
    }
    runNextDisc();
}

void CNewDiskSetDlg::runNextDisc()
{
    setButtons(false, true, false);
    // The drive is taken from the box only here, so choosing another one during a scan does not
    // redirect the round under way.
    m_current = m_drives->currentIndex();
    switch (m_driveList->at(m_current)->state) {
    case 0:
    case 2:
        // Cleared before reading, so that a load reported meanwhile does not start a second read.
        m_waiting = false;
        read();
        break;
    case 1:
        // The control that ejected the previous disc may still be held, even still running.
        releaseControl();
        startControl(CDeviceControl::LoadTray, false);
        // The round now pauses; on_mediaLoad takes it up once the drive's state has become 2.
        m_waiting = true;
        m_status->showMessage(tr("Try to read the disk ", "Пробуем читать диск ") + driveName() +
                              QLatin1Char(':'));
        break;
    default:
        break;
    }
}

// Goes on only if a round is waiting and its own drive has reached state 2, so a disc put into
// another drive starts nothing. Clearing m_waiting makes a repeated call harmless.
void CNewDiskSetDlg::on_mediaLoad()
{
    qDebug().noquote() << " Load :: current '" + driveName() + "'";
    if (m_waiting && m_current < m_driveList->size() && m_driveList->at(m_current)->state == 2) {
        m_waiting = false;
        read();
    }
}

void CNewDiskSetDlg::on_mediaEject()
{
    qDebug().noquote() << " Eject :: current '" + driveName() + "'";
}

// Only starts the check of the medium; the round continues in on_readResult when the control
// reports.
void CNewDiskSetDlg::read()
{
    m_status->showMessage(tr("Try to read the disk ", "Пробуем читать диск ") + driveName() +
                          QLatin1Char(':'));
    releaseControl();
    startControl(CDeviceControl::CheckMedium, true);
}

// A result of 0 means there is no disc to read. A nonzero result without a mount path is treated
// the same way: the tray is ejected and Run is enabled again.
void CNewDiskSetDlg::on_readResult(int res)
{
    if (!m_control || sender() != m_control.get())
        return; // a check this dialog no longer waits for
    // Frees m_control for the eject below. The reporting thread may not have ended yet, in which
    // case it is retired instead of being waited for.
    releaseControl();
    QString path;
    if (res != 0) {
        // The check has mounted the disc; this only asks where.
        vdPlatform::IMediaMounter* mounter =
            m_devices.mounter ? m_devices.mounter : vdPlatform::UDisksMounter::instance();
        path = mounter->mountMedium(vdPlatform::OpticalDrive::devicePath(driveName()));
    }
    if (!path.isEmpty()) {
        m_waiting = false;
        scan(path);
        return;
    }
    m_status->showMessage(tr("A Disk ", "Диск ") + driveName() +
                          tr(": not found. Put the disk on the tray and press \"Run\"",
                             ": не найден. Положите диск на лоток и нажмите \"Выполнить\""));
    startControl(CDeviceControl::EjectTray, false);
    setButtons(true, false, true);
}

// Starts the scan of the mounted disc. The saver has to exist before the scanner, which keeps a
// raw pointer to it, and the options are set before the thread starts.
void CNewDiskSetDlg::scan(const QString& path)
{
    m_status->showMessage(tr("Scaning the disk ", "Идет сканирование диска ") + driveName() +
                          QLatin1Char(':'));
    releaseScanner();
    m_saver.reset(engine->createStreamingSaver());
    m_scanner = std::make_unique<CFolderScaner>(m_saver.get(), path, m_devices.fileSystem);
    m_scanner->setChecksums(m_checksums->isChecked());
    scanOptions::applyArchives(m_scanner.get(), m_archives->isChecked());
    scanOptions::applyMedia(m_scanner.get(), m_media->isChecked(), m_previews->isChecked());
    // Before the scan's end is connected: the last report reaches the dialog ahead of it.
    m_progressRelay = std::make_unique<ScanProgressRelay>(m_scanner.get());
    connect(m_progressRelay.get(), &ScanProgressRelay::progress, this, &CNewDiskSetDlg::on_scanStep);
    // Each disc proposes its own label, an empty one too, so an unlabelled disc never takes the
    // name of the disc before it.
    dialogLook::setFieldText(m_defaultName, m_scanner->label());
    connect(m_scanner.get(), &CFolderScaner::sigFinishFromScan, this, &CNewDiskSetDlg::on_scanCompleted,
            Qt::QueuedConnection);
    connect(m_scanner.get(), &CFolderScaner::sigStopFromScan, this, &CNewDiskSetDlg::on_scanCancel,
            Qt::QueuedConnection);
    // Until on_scanCompleted sets this to 1, Finish does not take the disc for one worth saving.
    m_scanned[m_current] = 0;
    m_scanner->start();
}

void CNewDiskSetDlg::on_scanStep(int percent, QString caption)
{
    if (!m_scanner || sender() != m_scanner.get())
        return;
    m_status->showMessage(caption);
    m_progress->setValue(percent);
}

// Leaves the disc pending in m_saver: it is saved by the next Run or Finish, which gives the user
// time to type a name while the tray opens.
void CNewDiskSetDlg::on_scanCompleted()
{
    if (!m_scanner || sender() != m_scanner.get())
        return;
    m_scanner->wait();
    // The scan's rows are written as it runs: a full disk ends it with nothing to save.
    if (m_saver && !m_saver->writeError().isEmpty()) {
        // Copied before releaseScanner deletes the saver that holds it.
        const QString error = m_saver->writeError();
        setButtons(true, false, true);
        m_progress->setValue(0);
        m_status->showMessage(tr("The disk ", "Сканирование диска ") + driveName() +
                              tr(": the scan could not be written to the catalogue folder: %1",
                                 ": не удалось записать сканирование в папку каталога: %1")
                                  .arg(error));
        // With the saver gone hasPendingDisc is false, so the next Run reads a disc instead of
        // saving this one.
        releaseScanner();
        return;
    }
    const int unreadable = m_scanner->unreadableFolders();
    m_progress->setValue(100);
    m_status->showMessage(tr("The disk ", "Сканирование диска ") + driveName() +
                          tr(": scaning is complete", ": завершено"));
    setButtons(true, false, true);
    releaseControl();
    startControl(CDeviceControl::EjectTray, false);
    // Tells cancelDialog that this tree is complete and has to be saved before closing.
    m_scanned[m_current] = 1;
    m_status->showMessage(tr("Fill the Disk name, change it on the tray and press \"Run\"",
                             "Напишите имя Диска, смените его в лотке и нажмите \"Выполнить\""));
    // Folders the scan could not read are saved empty or incomplete: the user hears of it.
    if (unreadable > 0)
        m_status->showMessage(
            tr("Folders that could not be read: %1. ", "Не удалось прочитать папок: %1. ").arg(unreadable) +
            m_status->currentMessage());
    // So are files whose checksums could not be taken, each with its reason.
    QString files = scanOptions::unreadableCount(int(m_scanner->unreadableFiles().size()));
    if (!files.isEmpty()) {
        // The text is worded to follow other words, but here it opens the line, so it gets a
        // capital. The test above guarantees a first character.
        files[0] = files[0].toUpper();
        m_status->showMessage(files + QStringLiteral(". ") + m_status->currentMessage());
    }
    scanOptions::showUnreadableFiles(this, m_scanner->unreadableFiles());
}

// Answers a scan that really stopped, while on_scanCancelButton only asks for it. Dropping the
// saver also means that no disc is pending, so Run starts afresh.
void CNewDiskSetDlg::on_scanCancel()
{
    if (!m_scanner || sender() != m_scanner.get())
        return;
    setButtons(true, false, true);
    m_progress->setValue(0);
    m_status->showMessage(tr("The disk ", "Сканирование диска ") + driveName() +
                          tr(": scaning has been aborted", ": отменено"));
    // The partial tree is dropped.
    releaseScanner();
}

// Stops whatever the round is doing: a save, a tray or check operation, or a scan. The writer is
// tested first, and its outcome is left entirely to on_finishFromWrite.
void CNewDiskSetDlg::on_scanCancelButton()
{
    m_stop->setEnabled(false);
    if (m_writer) {
        m_saveCanceled = true;
        m_writer->cancel();
        return;
    }
    m_progress->setValue(0);
    // Otherwise a disc loaded after the stop would still start a read through on_mediaLoad.
    m_waiting = false;
    if (m_control) {
        // The tray itself is not stopped: the control runs on in the background, but its result no
        // longer counts.
        releaseControl();
        m_status->showMessage(tr("The disk ", "Сканирование диска ") + driveName() +
                              tr(": scaning has been aborted", ": отменено"));
    }
    // A running scan needs time to stop, so the buttons come back in on_scanCancel; with no scan
    // there is nothing to wait for and they come back at once.
    if (m_scanner && m_scanner->isRunning()) {
        m_scanner->cancel();
        m_status->showMessage(tr("The disk ", "Сканирование диска ") + driveName() +
                              tr(": scaning aborting", ": останавливается"));
    } else {
        setButtons(true, false, true);
    }
}

// Saves the pending disc under the typed name or, if that is empty, under the disc's label. A name
// that is refused returns early with the disc still pending and the dialog open, also when Finish
// was pressed.
void CNewDiskSetDlg::startSave(AfterSave next)
{
    QString name = m_name->text();
    if (name.isEmpty())
        name = m_defaultName->text();
    if (name.isEmpty()) {
        warnEmptyDiskName(m_name, m_status);
        return;
    }
    if (!isValidDiskName(name)) {
        warnInvalidDiskName(m_name, m_status, name);
        return;
    }
    name = numberedFreeName(name);
    // The number can make the content file name too long.
    if (!isValidDiskName(name)) {
        warnInvalidDiskName(m_name, m_status, name);
        return;
    }
    // A retry after a canceled or failed save finds m_disk already made and keeps it: the saver
    // was given away the first time, so the scan cannot be applied twice.
    if (!m_disk) {
        m_disk = engine->createDisk();
        vdEngine::IDiskSaver* saver = m_saver.release();
        engine->applyScan(m_disk, &saver);
    }
    m_disk->setName(name);
    // The save ends in a later event, so what should follow is remembered for on_finishFromWrite.
    m_afterSave = next;
    m_saveCanceled = false;
    m_writer.reset(engine->createDiskWriter(m_disk));
    // Without a writer the result is handled at once as a failed write, since on_finishFromWrite
    // then finds nothing written.
    if (!m_writer) {
        on_finishFromWrite();
        return;
    }
    connect(m_writer.get(), &vdEngine::IDiskWriter::sigProgressFromWrite, this,
            &CNewDiskSetDlg::on_progressFromWrite, Qt::QueuedConnection);
    connect(m_writer.get(), &vdEngine::IDiskWriter::sigFinishFromWrite, this,
            &CNewDiskSetDlg::on_finishFromWrite, Qt::QueuedConnection);
    // Stop gives the save up; nothing else may change while the disc is written.
    setButtons(false, true, false);
    m_name->setEnabled(false);
    m_drives->setEnabled(false);
    // The keyboard stays on the one control left that does something.
    m_stop->setFocus();
    dialogLook::startWriterProgress(m_progress, *m_writer);
    m_status->showMessage(tr("Save the Disk ", "Записываем Диск ") + name);
    // Comes last, with the signals connected and the other controls locked.
    m_writer->start();
}

// A queued report from a writer already released or replaced is ignored.
void CNewDiskSetDlg::on_progressFromWrite()
{
    if (m_writer && sender() == m_writer.get())
        dialogLook::showWriterProgress(m_progress, *m_writer);
}

// Unlocks the dialog in every case. Only a stored disc clears the fields and moves on; after a
// cancel or a failure m_disk is kept, so the next Run or Finish tries the same disc again.
void CNewDiskSetDlg::on_finishFromWrite()
{
    if (m_writer && sender() != m_writer.get())
        return;
    if (m_writer)
        m_writer->wait();
    // Read after the wait, through the writer: the run's end is what makes the disk ours again.
    const bool written = m_writer && m_writer->isWritten();
    bool stored = false;
    if (written && !m_saveCanceled) {
        CAddDiskEvent event(m_disk, m_group, m_groupRow);
        // sendEvent returns only after the receiver has handled the event, so the event may live
        // on the stack and carry the answer back in its stored field. It goes out before the
        // writer is released, while the written file still exists.
        QCoreApplication::sendEvent(m_receiver, &event);
        stored = event.stored;
    }
    // A file the catalogue did not take goes with the writer.
    releaseWriter();
    m_name->setEnabled(true);
    m_drives->setEnabled(true);
    // The writer's progress may have left another range on the bar; scans count from 0 to 100.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    setButtons(true, false, true);
    if (m_saveCanceled) {
        m_status->showMessage(tr("Saving has been canceled", "Сохранение отменено"));
        return;
    }
    if (!stored) {
        m_status->clearMessage();
        dialogLook::showWriteFailure(this, tr("The disk could not be written to the catalogue.",
                                              "Не удалось записать диск в каталог."));
        return;
    }
    const QString name = m_disk->name();
    // The disk now belongs to the catalogue. Were the pointer kept, stopEverything would drop its
    // scan and hasPendingDisc would offer it for saving again.
    m_disk = nullptr;
    m_defaultName->clear();
    m_name->clear();
    ++m_added;
    dialogLook::setFieldText(m_total, QString::number(m_added));
    // The newest name goes first: after "A" and then "B" the field reads "B,  A".
    dialogLook::setFieldText(m_done,
                             m_done->text().isEmpty() ? name : name + QStringLiteral(",  ") + m_done->text());
    m_status->showMessage(tr("Save the Disk ", "Записываем Диск ") + name);
    if (m_current < m_scanned.size())
        m_scanned[m_current] = 0;
    releaseScanner();
    if (m_afterSave == AfterSave::Run)
        runNextDisc();
    else
        finishDialog();
}

void CNewDiskSetDlg::releaseWriter()
{
    dialogLook::releaseWorker(m_writer, this);
}

// Finish saves a disc that is complete, either already in m_disk or marked 1 for the current
// drive, and closes only after that save succeeds. Otherwise it closes at once.
void CNewDiskSetDlg::cancelDialog()
{
    if (hasPendingDisc() && (m_disk || (m_current < m_scanned.size() && m_scanned.at(m_current) == 1))) {
        startSave(AfterSave::Finish);
        return;
    }
    finishDialog();
}

void CNewDiskSetDlg::finishDialog()
{
    releaseScanner();
    releaseControl();
    // accept leads to done, which stops what is left, including the retired controls.
    accept();
}

// Called from done and again from the destructor, where it finds nothing left to do. The writer
// must end before the disk's scan is dropped, because it is still reading from that disk.
void CNewDiskSetDlg::stopEverything()
{
    m_waiting = false;
    releaseWriter();
    releaseScanner();
    // A disc scanned but not saved: its scan's file goes now, not when the program ends.
    if (m_disk) {
        engine->dropScan(m_disk);
        m_disk = nullptr;
    }
    // Here the controls are waited for, not retired: the dialog is going away and could not delete
    // them later. Closing can therefore take as long as a tray still needs.
    if (m_control) {
        m_control->disconnect(this);
        m_control->wait();
        m_control.reset();
    }
    for (CDeviceControl* control : std::as_const(m_retired)) {
        control->disconnect(this);
        control->wait();
        delete control;
    }
    m_retired.clear();
}

// Every way of closing ends here, so no thread is left running when QDialog reports the result.
void CNewDiskSetDlg::done(int result)
{
    stopEverything();
    QDialog::done(result);
}
