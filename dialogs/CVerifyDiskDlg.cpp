/*
 * Reads a stored disk's folder again, compares the reading with the stored content and shows the
 * differences in a filtered table that can be exported as CSV. startVerification() starts the
 * scanner of a new DiskVerification; when it finishes, the comparison runs on a second thread,
 * whose end moves the outcome into m_result. Rows only points at m_result.items and ShownRows
 * filters on top of it, so a change of m_result must be followed by showResult(). release() serves
 * the destructor, done() and a new start: it disconnects the workers, waits for them and drops
 * them. setIdle() derives the buttons from isRunning(), so it is called after the worker objects
 * have changed.
 */
#include "dialogs/CVerifyDiskDlg.h"

#include "acquisition/CFolderScaner.h"
#include "acquisition/DiskVerification.h"
#include "acquisition/ScanProgressRelay.h"
#include "dialogs/DialogLook.h"
#include "dialogs/MediumRows.h"
#include "dialogs/PickFolder.h"
#include "engine/CsvExport.h"
#include "engine/IDiskItem.h"
#include "engine/IEngine.h"
#include "engine/SizeText.h"
#include "uikit/AppCatalog.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QThread>
#include <QTreeView>

using vdEngine::DiskDifference;

namespace {

// The order here is the order on screen, and ColumnCount has to stay last because columnCount()
// returns it. The CSV export has columns of its own and does not follow this enum.
enum Column
{
    KindColumn,
    PathColumn,
    DetailColumn,
    ColumnCount
};

// A row's kind, for the filter.
constexpr int kindRole = Qt::UserRole + 1;

// An invalid date gives an empty text, so in the detail of a changed file that side of the arrow
// stays blank.
QString shortDate(const QDateTime& date)
{
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

// The slash marks a folder on screen, and the path filter searches this same text: typing
// "photos/" finds the folder "Photos" itself as well as what lies under it. The CSV export writes
// the bare path instead.
QString shownPath(const DiskDifference& d)
{
    return d.isFolder ? d.path + QLatin1Char('/') : d.path;
}

} // namespace

// The files a verification found not as stored, one row each, made when the view asks for them.
class CVerifyDiskDlg::Rows : public QAbstractTableModel
{
public:
    explicit Rows(QObject* parent) : QAbstractTableModel(parent) {}

    // The dialog passes the same address each time, but the vector behind it has been replaced.
    // The full reset is what makes the view and the filter drop their old row numbers. The vector
    // is not copied, so it has to outlive its use here.
    void setItems(const std::vector<DiskDifference>* items)
    {
        beginResetModel();
        m_items = items;
        endResetModel();
    }
    // There is no range check: the row has to come from a valid index of this model, which is also
    // why exportCsv() maps its filtered rows back to source rows first.
    const DiskDifference& at(int row) const { return (*m_items)[size_t(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // The table is flat, so a valid parent has no children. Before the first setItems() there
        // is no vector and the count is 0.
        return parent.isValid() || !m_items ? 0 : int(m_items->size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        const DiskDifference& d = at(index.row());
        // The filter compares this number and not the translated text, so it works the same in
        // either language.
        if (role == kindRole)
            return int(d.kind);
        // The checksums are too long for the column: the tool tip names them.
        if (role == Qt::ToolTipRole && index.column() == DetailColumn &&
            d.kind == DiskDifference::ContentChanged)
            return CVerifyDiskDlg::tr("read %1, stored %2", "прочитано %1, сохранено %2")
                .arg(QString::fromLatin1(d.newChecksum.toHex()), QString::fromLatin1(d.oldChecksum.toHex()));
        // The other cells repeat their text as the tool tip, which helps where a column is too
        // narrow for a long path.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return QVariant();
        switch (index.column()) {
        case KindColumn:
            return kindText(d.kind);
        case PathColumn:
            return shownPath(d);
        default:
            return detailText(d);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        switch (section) {
        case KindColumn:
            return CVerifyDiskDlg::tr("Result", "Результат");
        case PathColumn:
            return CVerifyDiskDlg::tr("Path", "Путь");
        default:
            return CVerifyDiskDlg::tr("Detail", "Подробности");
        }
    }

private:
    // Builds the text from the side of the comparison that exists: a missing file shows its stored
    // size, a new one the size just read. Folders show no size. There is no default case, so a
    // compiler can warn when a kind is added and not handled.
    static QString detailText(const DiskDifference& d)
    {
        switch (d.kind) {
        case DiskDifference::ContentChanged:
            return CVerifyDiskDlg::tr("same size and date, another checksum",
                                      "размер и дата прежние, сумма другая");
        case DiskDifference::Changed: {
            // Size and date are tested separately and joined, so a file with both changed reads
            // "size … → …; modified … → …", and one with only a new date shows the second part
            // alone.
            QStringList parts;
            if (!d.isFolder && d.oldSize != d.newSize)
                parts << CVerifyDiskDlg::tr("size %1 → %2", "размер %1 → %2")
                             .arg(vdEngine::sizeText(d.oldSize), vdEngine::sizeText(d.newSize));
            if (d.oldDate != d.newDate)
                parts << CVerifyDiskDlg::tr("modified %1 → %2", "изменён %1 → %2")
                             .arg(shortDate(d.oldDate), shortDate(d.newDate));
            return parts.join(QStringLiteral("; "));
        }
        case DiskDifference::Unreadable:
            return d.problem;
        case DiskDifference::Removed:
            return d.isFolder ? QString() : vdEngine::sizeText(d.oldSize);
        case DiskDifference::Added:
            break;
        }
        return d.isFolder ? QString() : vdEngine::sizeText(d.newSize);
    }

    const std::vector<DiskDifference>* m_items = nullptr;
};

namespace {

// The rows of one kind (or of every kind) whose path holds a text, in any letter case.
class ShownRows : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // `kind` is a position in filterKinds(), not a Kind value; -1 lets every kind through. Both
    // criteria are stored before the filter is invalidated, so the rows are tested against the new
    // pair.
    void setFilter(int kind, const QString& text)
    {
        m_kind = kind;
        m_text = text;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        const QAbstractItemModel* rows = sourceModel();
        // The kind is tested first, so the path text is not built for rows of another kind. With
        // m_kind 1, for example, filterKinds()[1] is Changed and other rows are refused here.
        if (m_kind >= 0 && rows->index(row, KindColumn).data(kindRole).toInt() !=
                               int(CVerifyDiskDlg::filterKinds()[size_t(m_kind)]))
            return false;
        return m_text.isEmpty() ||
               rows->index(row, PathColumn).data().toString().contains(m_text, Qt::CaseInsensitive);
    }

private:
    int m_kind = -1;
    QString m_text;
};

} // namespace

// This one order is shared by the combo box entries, the counts line and the positions ShownRows
// receives. A kind added to the enum but not here would be neither counted nor selectable.
const std::vector<DiskDifference::Kind>& CVerifyDiskDlg::filterKinds()
{
    static const std::vector<DiskDifference::Kind> kinds{DiskDifference::ContentChanged,
                                                         DiskDifference::Changed, DiskDifference::Removed,
                                                         DiskDifference::Added, DiskDifference::Unreadable};
    return kinds;
}

// Unreadable leaves the switch and is named by the last return, which also gives the function a
// value for a number outside the enum.
QString CVerifyDiskDlg::kindText(DiskDifference::Kind kind)
{
    switch (kind) {
    case DiskDifference::ContentChanged:
        return tr("Content changed", "Изменено содержимое");
    case DiskDifference::Changed:
        return tr("Size or date changed", "Изменены размер или дата");
    case DiskDifference::Removed:
        return tr("Missing", "Отсутствует");
    case DiskDifference::Added:
        return tr("New", "Новый");
    case DiskDifference::Unreadable:
        break;
    }
    return tr("Unreadable", "Не читается");
}

CVerifyDiskDlg::CVerifyDiskDlg(vdEngine::IDiskItem* disk, const QString& path, QWidget* parent,
                               vdPlatform::IFileSystem* fileSystem)
    : QDialog(parent), m_disk(disk), m_fileSystem(fileSystem)
{
    dialogLook::prepare(this);
    setWindowTitle(tr("Verify Disk", "Проверить диск"));

    // MediumRows makes the upper part of the dialog, and its widgets are kept in members here
    // because the slots and setIdle() work on them. This dialog adds its own widgets from grid row
    // 4 down.
    const MediumRows medium = MediumRows::make(
        this, QStringLiteral(":/Img/Images/cd_32.png"), tr("Verify the disk", "Проверить диск"), disk->name(),
        path, tr("Verify", "Проверить"), tr("Stop the reading", "Остановить чтение"));
    QGridLayout* grid = medium.grid;
    m_source = medium.source;
    m_pick = medium.pick;
    m_progress = medium.progress;
    m_verify = medium.run;
    m_stop = medium.stop;

    m_counts = new QLabel(this);
    m_counts->setWordWrap(true);
    m_counts->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_checksumNote = new QLabel(tr("This disk has no checksums: only sizes and dates were compared.",
                                   "У этого диска нет контрольных сумм: сравнены только размеры и даты."),
                                this);
    m_checksumNote->setWordWrap(true);

    m_kind = new QComboBox(this);
    m_kind->addItem(tr("Every file that differs", "Все отличающиеся файлы"));
    // Entry 0 stands for all kinds, so the entry of filterKinds()[i] is i + 1. applyFilter()
    // undoes that shift, and an entry inserted elsewhere would make it select the wrong kind.
    for (DiskDifference::Kind kind : filterKinds())
        m_kind->addItem(kindText(kind));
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

    m_rows = new Rows(this);
    auto* shown = new ShownRows(this);
    // The view sits on the filter model, not on Rows, so an index taken from the view has to go
    // through mapToSource() before it is used as a row of m_rows.
    shown->setSourceModel(m_rows);
    m_shown = shown;
    m_list = new QTreeView(this);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setModel(m_shown);
    m_list->setAccessibleName(tr("Files that differ", "Отличающиеся файлы"));
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(KindColumn, 150);
    m_list->setColumnWidth(PathColumn, 300);

    m_close = dialogLook::makeButton(tr("Close", "Закрыть"), 80, 24, this);
    m_close->setDefault(true);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_close);

    grid->addWidget(dialogLook::makeLine(this), 4, 0, 1, 3);
    grid->addWidget(m_counts, 5, 0, 1, 3);
    grid->addWidget(m_checksumNote, 6, 0, 1, 3);
    grid->addLayout(filterRow, 7, 0, 1, 3);
    grid->addWidget(m_list, 8, 0, 1, 3);
    // Only the row of the list takes up spare height; the rows around it keep their own.
    grid->setRowStretch(8, 1);
    grid->addWidget(dialogLook::makeLine(this), 9, 0, 1, 3);
    grid->addLayout(buttonRow, 10, 0, 1, 3);
    m_status = dialogLook::addGridAndStatusBar(this, grid);

    connect(m_pick, &QPushButton::clicked, this, &CVerifyDiskDlg::on_browseFolder);
    connect(m_verify, &QPushButton::clicked, this, &CVerifyDiskDlg::startVerification);
    connect(m_stop, &QPushButton::clicked, this, &CVerifyDiskDlg::on_stop);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &CVerifyDiskDlg::applyFilter);
    connect(m_filter, &QLineEdit::textChanged, this, &CVerifyDiskDlg::applyFilter);
    connect(m_export, &QPushButton::clicked, this, &CVerifyDiskDlg::on_export);
    // reject() ends in done(), so the Close button passes through release() like Escape does.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // The widgets and both models have to exist by now: showResult() fills the list and applies
    // the filter. With nothing verified yet it shows the placeholder text and hides the checksum
    // note.
    setIdle();
    showResult();
    resize(760, 520);
    dialogLook::present(this);
    // A medium that is not in the drive, or an empty path, leaves the dialog open and idle with a
    // hint in the status bar, so that another folder can be picked.
    if (QFileInfo(path).isDir())
        startVerification();
    else
        m_status->showMessage(
            path.isEmpty() ? tr("Pick the folder or medium to read", "Выберите папку или носитель для чтения")
                           : tr("%1 is not there: pick the folder or medium to read",
                                "%1 не найдено: выберите папку или носитель для чтения")
                                 .arg(path));
}

// Destroying the dialog without done() still has to end the threads first, since the comparison
// thread writes into m_compared, a member of this object.
CVerifyDiskDlg::~CVerifyDiskDlg()
{
    release();
}

// A comparison counts as running for as long as m_comparer exists, even if its thread has already
// ended. The state changes only when on_finishFromCompare() has taken the result and reset the
// pointer.
bool CVerifyDiskDlg::isRunning() const
{
    return (m_verification && m_verification->scanner().isRunning()) || m_comparer;
}

void CVerifyDiskDlg::done(int result)
{
    // Closing in any way stops the reading first.
    release();
    QDialog::done(result);
}

void CVerifyDiskDlg::release()
{
    // A comparison cannot be stopped, but it ends: it reads the stored rows once.
    if (m_comparer) {
        // Disconnecting before the wait keeps a thread that ends now from announcing its end to a
        // dialog that is dropping it. The wait blocks the GUI thread until the comparison is
        // through.
        m_comparer->disconnect(this);
        m_comparer->wait();
        m_comparer.reset();
    }
    if (m_verification) {
        m_verification->scanner().disconnect(this);
        // The relay was built on the verification's scanner, so it is dropped before the
        // verification that holds that scanner.
        m_progressRelay.reset();
        m_verification.reset(); // stops the reading and waits for it
    }
}

void CVerifyDiskDlg::setIdle()
{
    const bool running = isRunning();
    m_verify->setEnabled(!running);
    m_pick->setEnabled(!running);
    m_source->setEnabled(!running);
    // Stop is offered only while files are being read. During the comparison the dialog is still
    // running, but there is nothing that Stop could cancel.
    m_stop->setEnabled(running && m_verification && m_verification->scanner().isRunning());
    // Export depends on all the differences found, not on the filtered ones, so a filter that
    // matches nothing still allows a file with only the header line.
    m_export->setEnabled(!running && m_verified && !m_result.items.empty());
    // Ends the busy look that the comparison gave the bar with the range 0 to 0; while something
    // runs, the range is left alone.
    if (!running)
        m_progress->setRange(0, 100);
}

void CVerifyDiskDlg::on_browseFolder()
{
    PickFolder picker(this);
    if (picker.exec() != QDialog::Accepted)
        return;
    // The new entry is made current before the start, because startVerification() takes its path
    // from the box.
    m_source->addItem(picker.folderPath());
    m_source->setCurrentIndex(m_source->count() - 1);
    startVerification();
}

void CVerifyDiskDlg::startVerification()
{
    const QString path = m_source->currentText();
    // This returns before release(), so an empty choice leaves the last result on show and
    // disturbs nothing.
    if (path.isEmpty()) {
        m_status->showMessage(
            tr("Pick the folder or medium to read", "Выберите папку или носитель для чтения"));
        return;
    }
    // Any earlier reading or comparison is over after this call, so no thread can write m_compared
    // while the results are cleared. The old result goes at once and does not come back if the new
    // reading is stopped.
    release();
    m_verified = false;
    m_result = vdEngine::DiskDifferences();
    showResult();
    m_verification = std::make_unique<DiskVerification>(*engine, m_disk, path, m_fileSystem);
    CFolderScaner& scanner = m_verification->scanner();
    // Before the end is connected: the last report reaches the dialog ahead of it.
    m_progressRelay = std::make_unique<ScanProgressRelay>(&scanner);
    connect(m_progressRelay.get(), &ScanProgressRelay::progress, this, &CVerifyDiskDlg::on_progress);
    // Queued, so the handler runs on the dialog's thread, which may then wait for the scanner
    // without the scanner waiting for itself.
    connect(&scanner, &CFolderScaner::sigFinishFromScan, this, &CVerifyDiskDlg::on_finishFromScan,
            Qt::QueuedConnection);
    connect(&scanner, &CFolderScaner::sigStopFromScan, this, &CVerifyDiskDlg::on_stopFromScan,
            Qt::QueuedConnection);
    m_progress->setValue(0);
    scanner.start();
    // Has to follow start(): the buttons are set from whether the scanner is running.
    setIdle();
}

void CVerifyDiskDlg::on_progress(int percent, QString caption)
{
    m_progress->setValue(percent);
    m_status->showMessage(caption);
}

void CVerifyDiskDlg::on_stop()
{
    // Disabled at once because cancel() only asks; the other buttons come back in
    // on_stopFromScan(), when the reading has really ended.
    m_stop->setEnabled(false);
    if (m_verification)
        m_verification->scanner().cancel();
}

void CVerifyDiskDlg::on_stopFromScan()
{
    // The signal can arrive shortly before the thread has left its run, so the thread is waited
    // for before its objects are dropped.
    if (m_verification)
        m_verification->scanner().wait();
    m_progressRelay.reset();
    m_verification.reset(); // a partial reading is never compared
    m_progress->setValue(0);
    m_status->showMessage(tr("The verification has been stopped", "Проверка остановлена"));
    setIdle();
}

void CVerifyDiskDlg::on_finishFromScan()
{
    // A queued signal can still be delivered after release() has dropped the verification; there
    // is nothing left to compare then.
    if (!m_verification)
        return;
    CFolderScaner& scanner = m_verification->scanner();
    scanner.wait();
    // Copied now, since the scanner is gone by the time the final message and the counts line use
    // the number.
    m_unreadableFolders = scanner.unreadableFolders();
    // The reading is written as it runs: a full disk ends it with nothing to compare.
    if (!m_verification->writeError().isEmpty()) {
        // The text is copied before the reset below destroys the object it comes from.
        const QString error = m_verification->writeError();
        m_progressRelay.reset();
        m_verification.reset();
        m_progress->setValue(0);
        m_status->showMessage(tr("The reading could not be written to the catalogue folder: %1",
                                 "Не удалось записать прочитанное в папку каталога: %1")
                                  .arg(error));
        setIdle();
        return;
    }
    // Reading the stored content of a large disk takes a while: on a thread of its own, the bar
    // busy meanwhile. The dialog is modal, so the disk stays as it is until the comparison is done.
    m_progress->setRange(0, 0);
    m_status->showMessage(tr("Comparing with the stored content", "Сравнение с сохранённым содержимым"));
    std::function<vdEngine::DiskDifferences()> job = m_verification->comparison();
    // The job is captured by value because the local one ends with this function. The thread
    // writes only m_compared, which the dialog leaves alone until wait() has returned.
    m_comparer.reset(QThread::create([this, job] { m_compared = job(); }));
    connect(m_comparer.get(), &QThread::finished, this, &CVerifyDiskDlg::on_finishFromCompare,
            Qt::QueuedConnection);
    m_comparer->start();
    // With m_comparer set this counts as running, so the busy bar stays, and Stop goes grey
    // because the scanner has ended.
    setIdle();
}

void CVerifyDiskDlg::on_finishFromCompare()
{
    if (m_comparer)
        m_comparer->wait();
    m_comparer.reset();
    m_progressRelay.reset();
    m_verification.reset();
    // m_result is replaced here, on the GUI thread, while the model still points at its items;
    // showResult() below resets the model before control returns to the event loop. The moved-from
    // m_compared is then given a defined, empty state.
    m_result = std::move(m_compared);
    m_compared = vdEngine::DiskDifferences();
    m_verified = true;
    m_progress->setRange(0, 100);
    // Set after the range, so the bar ends full at 100; the same range set again by setIdle() does
    // not move it.
    m_progress->setValue(m_progress->maximum());
    QString message =
        m_result.storedReadable
            ? tr("Every file has been read", "Все файлы прочитаны")
            : tr("The disk's content file cannot be read to its end: what cannot be read of it "
                 "shows as new.",
                 "Файл содержимого диска не читается до конца: непрочитанное показано как новое.");
    if (m_unreadableFolders > 0)
        message += tr("; folders that could not be read: %1", "; не удалось прочитать папок: %1")
                       .arg(m_unreadableFolders);
    m_status->showMessage(message);
    showResult();
    setIdle();
}

void CVerifyDiskDlg::showResult()
{
    const vdEngine::DiskDifferences& r = m_result;
    if (!m_verified) {
        m_counts->setText(tr("What was found shows here once every file has been read.",
                             "Результат появится здесь, когда все файлы будут прочитаны."));
    } else {
        // Files and folders are added up: three missing files and one missing folder give
        // "Missing: 4". The unchanged count covers files only.
        auto count = [&r](DiskDifference::Kind kind) { return r.count(kind, false) + r.count(kind, true); };
        QStringList parts{tr("Unchanged: %1", "Без изменений: %1").arg(r.unchangedFiles)};
        for (DiskDifference::Kind kind : filterKinds())
            parts << kindText(kind) + QStringLiteral(": ") + QString::number(count(kind));
        // A line breaks between the counts, never inside one.
        for (QString& part : parts)
            part.replace(QLatin1Char(' '), QChar::Nbsp);
        QString text = parts.join(QStringLiteral(";   "));
        // Folders that could not be read are no entries of the result, so they are checked as well
        // before everything is declared to be as stored.
        if (r.isEmpty() && m_unreadableFolders == 0)
            text = tr("Every file is as stored.", "Все файлы такие же, как в каталоге.") + QLatin1Char(' ') +
                   text;
        m_counts->setText(text);
    }
    m_checksumNote->setVisible(m_verified && !r.checksumsCompared);
    m_rows->setItems(&m_result.items);
    m_list->resizeColumnToContents(KindColumn);
    // Applied again after the reset, so a filter chosen before a new verification also holds for
    // its rows.
    applyFilter();
}

void CVerifyDiskDlg::applyFilter()
{
    // The cast holds because the constructor stores a ShownRows in m_shown, which is declared by
    // its base class. The box's third entry, index 2, becomes position 1, Changed.
    static_cast<ShownRows*>(m_shown)->setFilter(m_kind->currentIndex() - 1, m_filter->text());
}

bool CVerifyDiskDlg::exportCsv(const QString& path, QString* error) const
{
    using vdEngine::CsvExport;
    // The header names are not translated, so the file looks the same in either language. Their
    // order has to match the eight fields written for each row below.
    QByteArray out = CsvExport::fieldsLine({QStringLiteral("result"), QStringLiteral("kind"),
                                            QStringLiteral("path"), QStringLiteral("size before"),
                                            QStringLiteral("size after"), QStringLiteral("modified before"),
                                            QStringLiteral("modified after"), QStringLiteral("detail")});
    for (int row = 0; row < m_shown->rowCount(); ++row) {
        const DiskDifference& d = m_rows->at(m_shown->mapToSource(m_shown->index(row, 0)).row());
        // A new file has no stored side and a missing one no side just read, so those cells stay
        // empty instead of showing 0 or a false date. A missing file of 500 bytes gives "500"
        // under size before and nothing under size after.
        const bool before = d.kind != DiskDifference::Added;
        const bool after = d.kind != DiskDifference::Removed;
        out += CsvExport::fieldsLine({QLatin1String(vdEngine::verificationWord(d.kind)),
                                      d.isFolder ? QStringLiteral("folder") : QStringLiteral("file"), d.path,
                                      before && !d.isFolder ? QString::number(d.oldSize) : QString(),
                                      after && !d.isFolder ? QString::number(d.newSize) : QString(),
                                      before ? d.oldDate.toString(Qt::ISODate) : QString(),
                                      after ? d.newDate.toString(Qt::ISODate) : QString(),
                                      vdEngine::verificationDetail(d)});
    }
    return dialogLook::writeWholeFile(path, out, error);
}

void CVerifyDiskDlg::on_export()
{
    // For a disk named "Backup" the suggested file is "Backup verification.csv". exportList()
    // calls the function before it returns, so capturing `this` is enough.
    dialogLook::exportList(this, m_status, tr("Export the verification", "Экспорт проверки"),
                           m_disk->name() + QStringLiteral(" verification.csv"),
                           [this](const QString& path, QString* error) { return exportCsv(path, error); });
}
