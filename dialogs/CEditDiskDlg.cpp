/*
 * Shows one disk's properties and lets the user change its name and note, which are stored at
 * different moments. The constructor fills all the fields once from the disk and the engine's
 * summaries. A note is stored as soon as its editor succeeds, while the name is checked and passed
 * to the engine only on Save. Callers read the outcome afterwards from the position and the note
 * flag.
 */
#include "dialogs/CEditDiskDlg.h"

#include "dialogs/CNoteEditDlg.h"
#include "dialogs/DialogLook.h"
#include "dialogs/NameChecks.h"
#include "engine/IEngine.h"
#include "engine/MediaSummary.h"
#include "engine/SizeText.h"
#include "uikit/AppCatalog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

// The disk is read at once and its pointer kept for the slots, so it must not be null and must
// outlive the dialog.
CEditDiskDlg::CEditDiskDlg(const QString& location, vdEngine::IDiskItem* disk, QWidget* parent)
    : QDialog(parent), m_disk(disk), m_location(location)
{
    dialogLook::prepare(this);
    setWindowTitle(tr("Disk property", "Свойства Диска"));

    m_name = new QLineEdit(disk->name(), this);
    m_notePicture = dialogLook::makePicture(QStringLiteral(":/Img/Images/note_32.png"), 32, this);
    m_notePreview = dialogLook::makeReadOnlyField(this);
    m_message = dialogLook::makeReadOnlyField(this);
    auto* openNote = new QPushButton(tr("open Note", "открыть Заметку"), this);
    auto* save = dialogLook::makeButton(tr("Save", "Сохранить"), 80, 24, this);
    auto* cancel = dialogLook::makeButton(tr("Cancel", "Отменить"), 80, 24, this);
    // Enter in the name saves; it never opens the note.
    save->setDefault(true);

    m_name->setAccessibleName(tr("Disk name", "Имя диска"));
    m_notePreview->setAccessibleName(tr("Note", "Заметка"));
    m_message->setAccessibleName(tr("Message", "Сообщение"));

    // One label and value pair a row, the values across the whole width: a long translated label
    // or a long group name never squeezes its neighbour.
    auto* grid = new QGridLayout(this);
    grid->setSpacing(4);
    grid->setColumnMinimumWidth(1, 6);
    grid->setColumnStretch(2, 1);
    grid->addWidget(dialogLook::makePicture(QStringLiteral(":/Img/Images/cd_32.png"), 32, this), 0, 0);
    grid->addWidget(m_name, 0, 2);
    grid->addWidget(dialogLook::makeLine(this), 1, 0, 1, 3);
    grid->setRowMinimumHeight(1, 19);
    grid->addWidget(m_notePicture, 2, 0, Qt::AlignLeft | Qt::AlignBottom);
    // The note's button beside its preview: one row less, so the dialog fits a small screen.
    auto* note = new QHBoxLayout;
    note->addWidget(m_notePreview, 1);
    note->addWidget(openNote);
    grid->addLayout(note, 2, 2);
    grid->addWidget(dialogLook::makeLine(this), 4, 0, 1, 3);
    grid->setRowMinimumHeight(4, 19);
    const vdEngine::MediaSummary media = engine->mediaSummary(disk);
    // The values are texts taken now; nothing refreshes them while the dialog is open.
    const std::pair<QString, QString> rows[] = {
        {tr("Total size", "Общий размер"), vdEngine::sizeText(disk->size())},
        {tr("Label", "Метка"), disk->label()},
        {tr("Serial #", "Серийный №"), disk->serial()},
        {tr("Location", "Размещение"), location},
        {tr("Source", "Источник"), disk->sourcePath()},
        {tr("Checksums", "Контрольные суммы"), checksumsText(engine->checksumSummary(disk))},
        {tr("Media details", "Сведения о медиа"), mediaText(media)},
    };
    // Rows 0 to 4 are taken above. The seven pairs fill rows 5 to 11, which leaves row 12 for the
    // line and row 13 for the buttons; another pair moves both down by itself.
    int row = 5;
    for (const auto& [label, value] : rows) {
        // For example, a value 300 pixels wide asks for 312, and one 700 wide stops at 560.
        auto* field = dialogLook::makeReadOnlyField(this, value);
        // Wide enough for its text, up to a width the screen can take: the checksum line is a sentence.
        field->setMinimumWidth(qMin(field->fontMetrics().horizontalAdvance(value) + 12, 560));
        grid->addWidget(dialogLook::labelField(new QLabel(label, this), field), row, 0);
        grid->addWidget(field, row, 2);
        ++row;
    }
    grid->addWidget(dialogLook::makeLine(this), row, 0, 1, 3);
    grid->setRowMinimumHeight(row, 19);
    // Spare height goes to the separator's row, so the property rows stay close together when the
    // dialog is enlarged.
    grid->setRowStretch(row, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_message, 1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row + 1, 0, 1, 3);

    showNote();

    connect(openNote, &QPushButton::clicked, this, &CEditDiskDlg::toNote);
    connect(save, &QPushButton::clicked, this, &CEditDiskDlg::acceptDialog);
    connect(cancel, &QPushButton::clicked, this, &CEditDiskDlg::cancelDialog);

    resize(440, 300);
    dialogLook::present(this);
    m_name->setFocus();
}

// The counts are used only for the Present state; the other two states return a sentence of their
// own. With 120 taken and 3 unreadable the text is "120 files; 3 could not be read".
QString CEditDiskDlg::checksumsText(const vdEngine::ChecksumSummary& summary)
{
    switch (summary.state) {
    case vdEngine::ChecksumState::None:
        return tr("none: the files were not read when the disk was scanned",
                  "нет: файлы не читались при сканировании диска");
    case vdEngine::ChecksumState::Unreadable:
        return tr("cannot be read from the disk's content file", "не читаются из файла содержимого диска");
    case vdEngine::ChecksumState::Present:
        break;
    }
    if (summary.unreadable == 0)
        return tr("%1 files", "файлов: %1").arg(summary.taken);
    return tr("%1 files; %2 could not be read", "файлов: %1; не удалось прочитать: %2")
        .arg(summary.taken)
        .arg(summary.unreadable);
}

// Built in two parts, files first and previews after. With 40 files, 2 unreadable and 38 previews
// it reads "files: 40, unreadable: 2; previews: 38," followed by their total size.
QString CEditDiskDlg::mediaText(const vdEngine::MediaSummary& summary)
{
    using State = vdEngine::MediaSummary::State;
    switch (summary.state) {
    case State::None:
        return tr("none: they were not read when the disk was scanned",
                  "нет: они не читались при сканировании диска");
    case State::Unreadable:
        return tr("cannot be read from the disk's content file", "не читаются из файла содержимого диска");
    case State::Read:
        break;
    }
    // Counts after a colon: no plural form to choose in either language.
    QString text = summary.unreadable == 0 ? tr("files: %1", "файлов: %1").arg(summary.files)
                                           : tr("files: %1, unreadable: %2", "файлов: %1, не прочитано: %2")
                                                 .arg(summary.files)
                                                 .arg(summary.unreadable);
    if (!summary.previewsKept)
        return text + tr("; no previews made", "; миниатюры не создавались");
    // The arguments fill only this second part, since the call binds tighter than the plus; the
    // finished first part is not searched for place markers again.
    return text + tr("; previews: %1, %2", "; миниатюр: %1, %2")
                      .arg(summary.previews)
                      .arg(vdEngine::sizeText(summary.previewBytes));
}

void CEditDiskDlg::showNote()
{
    CNoteEditDlg::showPreview(m_disk->note(), m_notePicture, m_notePreview);
}

void CEditDiskDlg::toNote()
{
    // The editor gets the way to store the note as a callback. When it reports false, the preview
    // and the flag stay as they were.
    if (!CNoteEditDlg::editAndStore(
            m_disk, QIcon(QStringLiteral(":/Img/Images/cd_32.png")),
            [this] { return engine->saveNoteOfDisk(m_disk); }, this))
        return;
    showNote();
    // Nothing sets this back to false, so one stored note counts even if a later edit is
    // abandoned.
    m_noteChanged = true;
}

// The checks run from cheap to costly, and each failed one leaves the dialog open with the typed
// name in place. Only an unchanged name or a successful rename closes it.
void CEditDiskDlg::acceptDialog()
{
    // Taken exactly as typed, without trimming, so a trailing space makes it a different name.
    const QString name = m_name->text();
    if (name.isEmpty()) {
        warnEmptyDiskName(m_name, m_message);
        return;
    }
    if (!isValidDiskName(name)) {
        warnInvalidDiskName(m_name, m_message, name);
        return;
    }
    // An unchanged name is accepted here without asking the engine to write anything. The
    // comparison is case-sensitive: "music" for "Music" goes on to the rename.
    if (name == m_disk->name()) {
        m_position = -1;
        accept();
        return;
    }
    if (!isDiskNameAvailable(name, m_disk)) {
        warnDiskNameExists(m_name, m_message, name);
        return;
    }
    // From the engine -1 means failure, but in m_position it means "not changed". The failure must
    // therefore return before the assignment below, or the two would be confused.
    const int position = engine->renameDisk(m_disk, name);
    if (position == -1) {
        dialogLook::showWriteFailure(this, tr("The disk could not be renamed in the catalogue.",
                                              "Не удалось переименовать диск в каталоге."));
        return;
    }
    m_position = position;
    accept();
}

void CEditDiskDlg::cancelDialog()
{
    // Drops only the typed name; a note stored earlier through the editor stays stored.
    reject();
}
