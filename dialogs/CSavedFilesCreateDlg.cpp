/*
 * Finds which files of a folder are already in the catalogue, in two background steps: a CDir
 * lists the folder into the comparer, then the comparer runs against the catalogued disks.
 * enterState moves the dialog through Ready, Listing, ReadyToCompare, Comparing and Done and sets
 * the controls to match. The comparer is passed in and keeps its folder, options and result, so a
 * new dialog can open on an earlier listing or comparison. Signals from both workers are checked
 * against the dialog's present state or lister, since they can arrive after the work was given up.
 * Leaving the dialog ends running work first and puts the comparer back into a state that can be
 * reopened.
 */
#include "dialogs/CSavedFilesCreateDlg.h"

#include "acquisition/CDir.h"
#include "dialogs/DialogLook.h"
#include "dialogs/PickFolder.h"
#include "dialogs/ScanOptions.h"
#include "engine/IComparer.h"
#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/ContentWarning.h"
#include "uikit/SummaryTexts.h"

#include "engine/SizeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

CSavedFilesCreateDlg::CSavedFilesCreateDlg(vdEngine::IComparer* comparer, QWidget* parent)
    : QDialog(parent), m_comparer(comparer)
{
    dialogLook::prepare(this);

    auto* icon = dialogLook::makePicture(QStringLiteral(":/Img/Images/file_copies32.png"), 32, this);
    icon->setFixedWidth(44);
    m_path = dialogLook::makeReadOnlyField(this);
    auto* header = new QHBoxLayout;
    header->addWidget(icon);
    header->addWidget(m_path, 1);

    m_folders = new QComboBox(this);
    m_path->setAccessibleName(tr("Folder path", "Путь к папке"));
    setWindowTitle(tr("Saved Files", "Сохранённые файлы"));
    m_pick = dialogLook::makeButton(tr("pick Folder", "выбрать Папку"), 80, 24, this);
    m_progress = new QProgressBar(this);
    m_progress->setFixedHeight(10);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    // The ticks start from the comparer's own options, so they agree with a listing it may already
    // hold.
    const vdEngine::IComparer::ListOptions options = m_comparer->listOptions();
    m_subfolders = new QCheckBox(tr("With &sub-folders", "Со в&ложенными папками"), this);
    m_subfolders->setToolTip(tr("Also compare the files of every folder inside this one",
                                "Сравнивать также файлы всех папок внутри этой"));
    m_subfolders->setChecked(options.subfolders);
    m_checksums = new QCheckBox(
        tr("Also by &checksum (reads every file)", "Также по &контрольной сумме (читает каждый файл)"), this);
    m_checksums->setToolTip(tr("Read every file and count a catalogued file with the same checksum as a "
                               "copy, also under another name or date; only disks scanned with "
                               "checksums have them",
                               "Прочитать каждый файл и считать копией файл каталога с той же контрольной "
                               "суммой, также под другим именем или с другой датой; суммы есть только у "
                               "дисков, отсканированных с ними"));
    m_checksums->setChecked(options.checksums);
    m_run = dialogLook::makeButton(tr("Run", "Выполнить"), 80, 24, this);
    m_stop = dialogLook::makeButton(tr("Stop", "Остановить"), 80, 24, this);
    m_accept = dialogLook::makeButton(tr("Accept", "Принять"), 80, 24, this);
    m_cancel = dialogLook::makeButton(tr("Cancel", "Отменить"), 80, 24, this);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    grid->setColumnMinimumWidth(1, 6);
    grid->setColumnStretch(2, 1);
    grid->addLayout(header, 0, 0, 1, 4);
    grid->setRowMinimumHeight(1, 6);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Folder", "Папка"), this), m_folders), 2, 0);
    grid->addWidget(m_folders, 2, 2);
    grid->addWidget(m_pick, 2, 3);
    auto* ticks = new QVBoxLayout;
    ticks->setContentsMargins(0, 4, 0, 0);
    ticks->addWidget(m_subfolders);
    ticks->addWidget(m_checksums);
    grid->addLayout(ticks, 3, 2, 1, 2);
    grid->setRowMinimumHeight(3, 19);
    grid->addWidget(m_progress, 4, 2, 1, 2);
    grid->addWidget(m_run, 5, 2, Qt::AlignRight);
    grid->addWidget(m_stop, 5, 3);
    grid->addWidget(dialogLook::makeLine(this), 6, 0, 1, 4);
    grid->setRowMinimumHeight(6, 19);
    grid->addWidget(m_accept, 7, 2, Qt::AlignRight);
    grid->addWidget(m_cancel, 7, 3);
    grid->setRowMinimumHeight(8, 6);

    m_status = dialogLook::addGridAndStatusBar(this, grid);
    m_stateLabel = new QLabel(this);
    m_infoLabel = new QLabel(this);
    m_infoLabel->setTextFormat(Qt::RichText);
    m_status->addWidget(m_stateLabel, 0);
    m_status->addWidget(m_infoLabel, 1);

    connect(m_comparer, &vdEngine::IComparer::sig_finish, this, &CSavedFilesCreateDlg::onSearch_finish);
    connect(m_comparer, &vdEngine::IComparer::sig_nextDisk, this, &CSavedFilesCreateDlg::onSearch_found);
    connect(m_comparer, &vdEngine::IComparer::sig_stop, this, &CSavedFilesCreateDlg::onSearch_stop);
    connect(m_folders, &QComboBox::currentIndexChanged, this, &CSavedFilesCreateDlg::onSelect_FolderCombo);
    connect(m_pick, &QPushButton::clicked, this, &CSavedFilesCreateDlg::onClick_pickFolder);
    // Connected only after the setChecked calls above; otherwise setting the initial ticks could
    // list the folder again through onToggle_listOption.
    connect(m_subfolders, &QCheckBox::toggled, this, &CSavedFilesCreateDlg::onToggle_listOption);
    connect(m_checksums, &QCheckBox::toggled, this, &CSavedFilesCreateDlg::onToggle_listOption);
    connect(m_run, &QPushButton::clicked, this, &CSavedFilesCreateDlg::onClick_run);
    connect(m_stop, &QPushButton::clicked, this, &CSavedFilesCreateDlg::onClick_stop);
    connect(m_accept, &QPushButton::clicked, this, &CSavedFilesCreateDlg::onClick_accept);
    connect(m_cancel, &QPushButton::clicked, this, &CSavedFilesCreateDlg::onClick_cancel);

    // Picks up where the comparer stands: a finished listing can be compared at once and a
    // finished comparison can be accepted at once. In other states the user has to pick a folder
    // first.
    switch (m_comparer->state()) {
    case vdEngine::IComparer::Listed:
        showFolder();
        enterState(ReadyToCompare);
        break;
    case vdEngine::IComparer::Compared:
        showFolder();
        enterState(Done);
        break;
    default:
        enterState(Ready);
        break;
    }
    resize(440, 280);
    dialogLook::present(this);
}

// The comparer is not owned here and may go on emitting, so its connections to this dialog are
// cut. done() has normally ended a listing already, and abandonListing then has nothing to do.
CSavedFilesCreateDlg::~CSavedFilesCreateDlg()
{
    abandonListing();
    m_comparer->disconnect(this);
}

// Sets the controls, progress bar and status texts for a state in one place. It overwrites both
// status labels, so a caller with a message of its own must set it after this call.
void CSavedFilesCreateDlg::enterState(int state)
{
    m_state = state;
    // In the idle states no worker runs, so the folder and the options may be changed.
    const bool idle = state == Ready || state == ReadyToCompare || state == Done;
    m_pick->setEnabled(idle);
    m_subfolders->setEnabled(idle);
    m_checksums->setEnabled(idle);
    // A listing has no known end: the bar moves to say it is alive.
    if (state == Listing)
        m_progress->setRange(0, 0);
    else
        m_progress->setRange(0, 100);
    // Run is also offered on a result, to compare the same listing once more.
    m_run->setEnabled(state == ReadyToCompare || state == Done);
    m_stop->setEnabled(state == Listing || state == Comparing);
    m_accept->setEnabled(state == Done);
    // Enter takes the next step: Run on a listed folder, Accept on a result.
    if (state == Done)
        m_accept->setDefault(true);
    else if (state == ReadyToCompare)
        m_run->setDefault(true);
    // Ready leaves the folder box as it was; after a listing that is the disabled state which
    // Listing gave it.
    if (state != Ready)
        m_folders->setEnabled(idle);
    switch (state) {
    case Ready:
        m_stateLabel->setText(tr("READY", "Готово"));
        m_infoLabel->clear();
        m_progress->setValue(0);
        break;
    case Listing:
        m_stateLabel->setText(tr("Reading folder ", "Чтение папки "));
        m_infoLabel->clear();
        break;
    case ReadyToCompare:
        m_stateLabel->setText(tr("Ready to compare  ", "Можно сравнивать  "));
        m_infoLabel->setText(listingSummary());
        m_progress->setValue(0);
        break;
    case Comparing:
        m_stateLabel->setText(tr("Comparing", "Сравнение"));
        m_infoLabel->clear();
        break;
    case Done:
        m_stateLabel->setText(tr("DONE", "Готово"));
        m_infoLabel->setText(ContentWarning::withSkippedDisks(
            comparisonSummaryText(m_comparer->entryCount(), m_comparer->totalSize(),
                                  m_comparer->unmatchedCount(), m_comparer->unmatchedSize()),
            m_comparer->skippedDisks()));
        // Files the listing could not read are repeated beside the result, since they limit what
        // the comparison can tell. The info label shows rich text, so the plain count text is
        // escaped first.
        if (m_unreadableFiles > 0)
            m_infoLabel->setText(m_infoLabel->text() + QStringLiteral("; ") +
                                 scanOptions::unreadableCount(m_unreadableFiles).toHtmlEscaped());
        // Fills the bar whatever the disk count reached, also when the dialog opens directly on an
        // earlier result.
        m_progress->setValue(m_progress->maximum());
        break;
    }
}

// Puts the comparer's folder at the top of the box and selects it. Entries are matched by the last
// part of the path: showing /b/Photos removes an earlier entry for /a/Photos, as both read
// "Photos".
void CSavedFilesCreateDlg::showFolder()
{
    // Changing the box emits currentIndexChanged; the flag keeps onSelect_FolderCombo from taking
    // that for a choice by the user.
    m_selecting = true;
    const QString folder = m_comparer->folder();
    const QString name = QFileInfo(folder).fileName();
    // Runs from the end, so that removing a row does not shift the rows still to be checked.
    for (int i = m_folders->count() - 1; i >= 0; --i) {
        if (m_folders->itemText(i) == name)
            m_folders->removeItem(i);
    }
    m_folders->insertItem(0, name, folder);
    m_folders->setCurrentIndex(0);
    dialogLook::setFieldText(m_path, QDir::toNativeSeparators(folder));
    m_selecting = false;
}

// The text is rich text for the info label. The parts on unreadable folders and files appear only
// when their counts are above zero.
QString CSavedFilesCreateDlg::listingSummary() const
{
    QString text = folderSummaryText(m_comparer->entryCount(), m_comparer->totalSize());
    if (m_unreadableFolders > 0)
        text +=
            tr("; folders that could not be read: %1", "; не прочитано папок: %1").arg(m_unreadableFolders);
    if (m_unreadableFiles > 0)
        text += QStringLiteral("; ") + scanOptions::unreadableCount(m_unreadableFiles).toHtmlEscaped();
    return text;
}

void CSavedFilesCreateDlg::chooseFolder(const QString& path)
{
    const vdEngine::IComparer::ListOptions options = m_comparer->listOptions();
    // Choosing the folder that is already listed with the same ticks keeps the listing and any
    // result. A different path, a changed tick or an Empty comparer starts a new listing.
    if (path == m_comparer->folder() && m_comparer->state() != vdEngine::IComparer::Empty &&
        options.subfolders == m_subfolders->isChecked() && options.checksums == m_checksums->isChecked())
        return;
    listFolder(path);
}

// Starts a new listing and gives up what the dialog showed before, including a finished
// comparison. The counters and the stop flag are cleared first, so nothing from the previous
// listing shows up in the new summary.
void CSavedFilesCreateDlg::listFolder(const QString& path)
{
    enterState(Listing);
    m_listingStopped = false;
    m_unreadableFiles = 0;
    m_unreadableFolders = 0;
    // CDir is given only the comparer, so the folder and the options have to be in it before the
    // lister starts.
    m_comparer->setFolder(path);
    m_comparer->setListOptions({m_subfolders->isChecked(), m_checksums->isChecked()});
    m_lister = std::make_unique<CDir>(m_comparer);
    connect(m_lister.get(), &CDir::sig_finish, this, &CSavedFilesCreateDlg::onDir_finish);
    connect(m_lister.get(), &CDir::sig_progress, this, &CSavedFilesCreateDlg::onDir_progress);
    m_lister->start();
    // Reads the folder back from the comparer, so it has to come after setFolder.
    showFolder();
}

void CSavedFilesCreateDlg::onDir_progress(int files, qint64 bytesRead)
{
    // Progress that arrives after the listing has ended must not overwrite the summary or message
    // now shown.
    if (m_state != Listing)
        return;
    QString text = tr("Files: <b>%1</b>", "Файлов: <b>%1</b>").arg(files);
    // The amount read is shown only when checksums are on, since that is the option that reads
    // file contents.
    if (m_checksums->isChecked())
        text += tr(", read <b>%1</b>", ", прочитано <b>%1</b>").arg(vdEngine::sizeText(bytesRead));
    m_infoLabel->setText(text);
}

// A listing depends on both ticks, so a change lists the current folder again. With no folder
// listed there is nothing to redo; the next listFolder reads the ticks itself.
void CSavedFilesCreateDlg::onToggle_listOption()
{
    const QString folder = m_comparer->folder();
    if (folder.isEmpty() || m_comparer->state() == vdEngine::IComparer::Empty)
        return;
    if (m_state == Ready || m_state == ReadyToCompare || m_state == Done)
        listFolder(folder);
}

void CSavedFilesCreateDlg::onClick_pickFolder()
{
    PickFolder picker(this);
    if (picker.exec() == QDialog::Accepted)
        chooseFolder(picker.folderPath());
}

void CSavedFilesCreateDlg::onSelect_FolderCombo(int index)
{
    // The index is -1 when the box has no current entry. The entry's data holds the full path,
    // while its text is only the folder's name.
    if (m_selecting || index < 0)
        return;
    chooseFolder(m_folders->itemData(index).toString());
}

void CSavedFilesCreateDlg::onDir_finish()
{
    if (!m_lister)
        return; // a listing already abandoned
    // The thread has to be over before its counts are read and before reset() deletes it.
    m_lister->wait();
    // Copied out because the lister is deleted just below, while listingSummary and the Done text
    // still need the numbers.
    m_unreadableFiles = m_lister->unreadableFiles();
    m_unreadableFolders = int(m_lister->unreadableFolders().size());
    const bool rootRead = m_lister->rootRead();
    m_lister.reset();
    const int count = m_comparer->entryCount();
    if (count == 0 || m_listingStopped) {
        // A listing cut short is no list of the folder.
        m_comparer->setState(vdEngine::IComparer::Empty);
        enterState(Ready);
        // Set after enterState(Ready), which clears this label. A stop by the user takes
        // precedence; otherwise rootRead tells an empty folder from one that could not be opened.
        m_infoLabel->setText(m_listingStopped ? tr("Reading stopped", "Чтение остановлено")
                             : rootRead       ? tr("No files found", "Файлы не найдены")
                                        : tr("The folder cannot be read", "Папку не удаётся прочитать"));
        // The same folder can be chosen again.
        m_comparer->setFolder(QString());
        if (!m_listingStopped)
            m_folders->setEnabled(false);
        return;
    }
    enterState(ReadyToCompare);
}

void CSavedFilesCreateDlg::onClick_run()
{
    // Both the counter and the stop flag belong to a single run; a flag left from a stopped run
    // would make onSearch_finish throw away this one's result.
    m_diskCounter = 0;
    m_diskTotal = engine->diskCount();
    m_comparisonStopped = false;
    // A repeated run starts from the listing again and not from the earlier result.
    if (m_comparer->state() == vdEngine::IComparer::Compared)
        m_comparer->setState(vdEngine::IComparer::Listed);
    enterState(Comparing);
    m_comparer->start();
}

void CSavedFilesCreateDlg::onSearch_found()
{
    if (m_state != Comparing)
        return;
    ++m_diskCounter;
    m_infoLabel->setText(
        tr("Disk <b>%1</b> of <b>%2</b>", "Диск <b>%1</b> из <b>%2</b>").arg(m_diskCounter).arg(m_diskTotal));
    // Whole percent, rounded down: the third of 8 disks gives 300 / 8 = 37. The test avoids a
    // division by zero for a catalogue without disks.
    if (m_diskTotal > 0)
        m_progress->setValue(m_diskCounter * 100 / m_diskTotal);
}

// Only notes the stop; onSearch_finish acts on it, so sig_stop has to be delivered before
// sig_finish.
void CSavedFilesCreateDlg::onSearch_stop()
{
    if (m_state == Comparing)
        m_comparisonStopped = true;
}

void CSavedFilesCreateDlg::onSearch_finish()
{
    if (m_state != Comparing)
        return; // the end of a run this dialog did not start or no longer waits for
    // The run must really be over before the comparer's state is changed or its totals are read.
    m_comparer->wait();
    if (m_comparisonStopped) {
        // The copies found so far are not the folder's answer: drop them, keep the listing.
        m_comparer->setState(vdEngine::IComparer::Listed);
        enterState(ReadyToCompare);
        // Replaces the "Ready to compare" text that enterState has just set; the listing summary
        // beside it stays.
        m_stateLabel->setText(tr("Stopped", "Остановлено"));
        return;
    }
    enterState(Done);
}

// Only asks the worker to end and returns at once. The dialog changes state later, in onDir_finish
// or onSearch_finish, and until then Stop stays enabled.
void CSavedFilesCreateDlg::onClick_stop()
{
    if (m_state == Listing && m_lister) {
        // Set before cancel(), so that onDir_finish finds it however soon the lister ends.
        m_listingStopped = true;
        m_lister->cancel();
    } else if (m_state == Comparing) {
        m_comparer->cancel();
    }
}

// The button is enabled only in Done, so accepting through it means the comparer holds a complete
// result.
void CSavedFilesCreateDlg::onClick_accept()
{
    accept();
}

// Available in every state: reject() goes through done(), which ends a running listing or
// comparison.
void CSavedFilesCreateDlg::onClick_cancel()
{
    reject();
}

// Gives the running lister up to releaseWorker and empties the comparer, so that a dialog opened
// later starts at Ready and not on a partial list. Does nothing without a lister, so done() and
// the destructor can both call it.
void CSavedFilesCreateDlg::abandonListing()
{
    if (!m_lister)
        return;
    dialogLook::releaseWorker(m_lister, this);
    m_comparer->setState(vdEngine::IComparer::Empty);
    m_comparer->setFolder(QString());
}

// Accept, Cancel, Esc and the window's close button all arrive here, which makes it the one place
// to end running work before the dialog closes.
void CSavedFilesCreateDlg::done(int result)
{
    if (m_state == Listing) {
        abandonListing();
        enterState(Ready);
    } else if (m_state == Comparing) {
        // Keeps the cancelled run from reporting its end to this dialog. A signal already queued
        // can still arrive, but finds the state no longer Comparing and is ignored.
        m_comparer->blockSignals(true);
        m_comparer->cancel();
        // Has to come before signals are let through again, or the end of the run could still be
        // reported, and before setState, so that the thread no longer works on the data.
        m_comparer->wait();
        // The comparer outlives the dialog and needs its signals for the next run.
        m_comparer->blockSignals(false);
        // The listing stays; the partial result goes.
        m_comparer->setState(vdEngine::IComparer::Listed);
        enterState(ReadyToCompare);
    }
    QDialog::done(result);
}
