/*
 * Shows one entry of a scanned archive in read-only fields and lets its note be edited. The
 * constructor looks the entry up by disk and id, builds the whole layout first and fills the
 * fields only if the entry was found. The open Note button leads to toNote, which hands the
 * editing and the save call to CNoteEditDlg and then refreshes the preview. Everything that reads
 * m_item after construction depends on that button being disabled when there is no entry. Closing
 * ends in reject, so the caller learns of a stored note from noteChanged() and not from the
 * dialog's result.
 */
#include "dialogs/CEntryPropertyDlg.h"

#include "dialogs/CNoteEditDlg.h"
#include "dialogs/DialogLook.h"
#include "dialogs/ItemPath.h"
#include "engine/IEngine.h"
#include "engine/SizeText.h"
#include "uikit/AppCatalog.h"
#include "uikit/ArchiveLookText.h"
#include "uikit/ContentWarning.h"
#include "uikit/IconSet.h"
#include "uikit/SummaryTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The switch has no default: File breaks out to the last return, which also catches a value that
// is none of the listed kinds.
QString kindText(vdEngine::IArchiveEntryItem::Kind kind)
{
    switch (kind) {
    case vdEngine::IArchiveEntryItem::Kind::Folder:
        return CEntryPropertyDlg::tr("Folder", "Папка");
    case vdEngine::IArchiveEntryItem::Kind::Link:
        return CEntryPropertyDlg::tr("Link", "Ссылка");
    case vdEngine::IArchiveEntryItem::Kind::Other:
        return CEntryPropertyDlg::tr("Special file", "Особый файл");
    case vdEngine::IArchiveEntryItem::Kind::File:
        break;
    }
    return CEntryPropertyDlg::tr("File", "Файл");
}

} // namespace

// A null m_item is a valid outcome of the lookup: the dialog still opens, with empty fields and
// the note button disabled.
CEntryPropertyDlg::CEntryPropertyDlg(vdEngine::IDiskItem* disk, int entryId, QWidget* parent)
    : QDialog(parent), m_disk(disk), m_id(entryId), m_item(engine->archiveEntryAt(disk, entryId))
{
    dialogLook::prepare(this);
    setWindowTitle(tr("Archive entry property", "Свойства записи архива"));

    // One "Common" tab, as the file's property dialog shows it: the fields read as fields there.
    auto* tabs = new QTabWidget(this);
    tabs->setAccessibleName(tr("Archive entry property", "Свойства записи архива"));
    auto* common = new QWidget(tabs);
    m_notePicture = dialogLook::makePicture(QStringLiteral(":/Img/Images/note_32.png"), 32, common);
    m_notePreview = dialogLook::makeReadOnlyField(common);
    m_notePreview->setAccessibleName(tr("Note", "Заметка"));
    auto* openNote = new QPushButton(tr("open Note", "открыть Заметку"), common);
    auto* icon = new QLabel(common);
    m_name = dialogLook::makeReadOnlyField(common);
    m_name->setAccessibleName(tr("Name", "Имя"));
    m_path = dialogLook::makeReadOnlyField(common);
    m_kind = dialogLook::makeReadOnlyField(common);
    m_size = dialogLook::makeReadOnlyField(common);
    m_packed = dialogLook::makeReadOnlyField(common);
    m_modified = dialogLook::makeReadOnlyField(common);
    m_archiveFile = dialogLook::makeReadOnlyField(common);
    m_listing = dialogLook::makeReadOnlyField(common);
    auto* listingLabel = new QLabel(tr("Archive:", "Архив:"), common);

    auto* grid = new QGridLayout(common);
    grid->setSpacing(4);
    grid->setColumnMinimumWidth(1, 6);
    grid->setColumnStretch(2, 1);
    grid->addWidget(icon, 0, 0);
    grid->addWidget(m_name, 0, 2);
    grid->addWidget(dialogLook::makeLine(common), 1, 0, 1, 3);
    grid->setRowMinimumHeight(1, 19);
    grid->addWidget(m_notePicture, 2, 0);
    grid->addWidget(m_notePreview, 2, 2);
    grid->addWidget(openNote, 3, 2, Qt::AlignRight);
    grid->addWidget(dialogLook::makeLine(common), 4, 0, 1, 3);
    grid->setRowMinimumHeight(4, 19);
    // Next free grid row, advanced by addRow, so rows can be added or moved without renumbering.
    // The five calls from Path to Modify date take rows 5 to 9, the line takes 10, the two archive
    // fields 11 and 12, and the stretch lands on 13.
    int row = 5;
    // Captures by reference because each call must advance the shared row counter. Label and field
    // go in columns 0 and 2; column 1 is only a gap.
    auto addRow = [&](QLabel* label, QLineEdit* field) {
        grid->addWidget(dialogLook::labelField(label, field), row, 0);
        grid->addWidget(field, row, 2);
        ++row;
    };
    addRow(new QLabel(tr("Path", "Путь"), common), m_path);
    addRow(new QLabel(tr("Kind", "Вид"), common), m_kind);
    addRow(new QLabel(tr("Size", "Размер"), common), m_size);
    addRow(new QLabel(tr("Packed size", "Сжатый размер"), common), m_packed);
    addRow(new QLabel(tr("Modify date", "Дата модификации"), common), m_modified);
    grid->addWidget(dialogLook::makeLine(common), row, 0, 1, 3);
    grid->setRowMinimumHeight(row++, 19);
    addRow(new QLabel(tr("Archive file", "Файл архива"), common), m_archiveFile);
    addRow(listingLabel, m_listing);
    // The empty last row takes the spare height, which keeps the fields together at the top.
    grid->setRowStretch(row, 1);
    tabs->addTab(common, tr("Common", "Общее"));

    auto* close = dialogLook::makeButton(tr("Close", "Закрыть"), 80, 24, this);
    // Enter closes; it never opens the note.
    close->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(tabs);
    layout->addLayout(bottom);

    // Stays false without an entry, so the listing row is hidden in that case too.
    bool nested = false;
    if (m_item) {
        icon->setPixmap(entryIcon().pixmap(32, 32));
        dialogLook::setFieldText(m_name, m_item->name());
        dialogLook::setFieldText(m_path, engine->itemPath(disk, m_item));
        dialogLook::setFieldText(m_kind, kindText(m_item->kind()));
        dialogLook::setFieldText(m_size, vdEngine::sizeText(m_item->size()));
        // A negative packed size means it is not known. Zero is a real size and is shown as one.
        dialogLook::setFieldText(m_packed, m_item->packedSize() >= 0
                                               ? vdEngine::sizeText(m_item->packedSize())
                                               : tr("unknown", "неизвестно"));
        dialogLook::setFieldText(m_modified, m_item->dateModify().isValid() ? dateText(m_item->dateModify())
                                                                            : tr("unknown", "неизвестно"));
        // The entry belongs to a file of the disk; this is the path of that archive file, while
        // m_path holds the path of the entry itself.
        dialogLook::setFieldText(m_archiveFile, itemFullPath(disk, engine->fileAt(disk, m_item->fileId())));
        // A nested archive says how its own listing went, as an archive file does.
        const vdEngine::IEngine::ArchiveLook look = engine->archiveLook(disk, m_item->fileId(), m_id);
        // The look and the count both take the entry's own id besides the file's, so they concern
        // this nested archive and not the outer file. An empty summary is the sign that there is
        // no listing to report.
        const QString summary =
            ArchiveLookText::summary(look, ArchiveLookText::entriesBelow(disk, m_item->fileId(), m_id));
        nested = !summary.isEmpty();
        dialogLook::setFieldText(m_listing, summary);
        showNote();
    }
    m_listing->setAccessibleName(tr("Archive", "Архив"));
    // Label and field are hidden together, or a lone caption would stay in the grid.
    listingLabel->setVisible(nested);
    m_listing->setVisible(nested);
    openNote->setEnabled(m_item != nullptr);

    connect(openNote, &QPushButton::clicked, this, &CEntryPropertyDlg::toNote);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    resize(470, 400);
    dialogLook::present(this);
}

// Needs a non-null m_item; the constructor calls it inside its check, and toNote runs only from a
// button that is disabled without an entry.
QIcon CEntryPropertyDlg::entryIcon() const
{
    // The shared folder icon is held by pointer and may be unset, in which case an empty icon is
    // returned. Entries of the other kinds, links included, get their icon from the name.
    if (m_item->kind() == vdEngine::IArchiveEntryItem::Kind::Folder)
        return icons.folder ? *icons.folder : QIcon();
    return fileIcon(m_item->name());
}

// Reads the note from the item each time, so after an edit it must run once the editor has
// finished. Needs a non-null m_item.
void CEntryPropertyDlg::showNote()
{
    CNoteEditDlg::showPreview(m_item->note(), m_notePicture, m_notePreview);
}

// The callback tells the note editor how this kind of item is stored. When editOnDisk returns
// false, the preview and the flag stay as they are. The flag is never reset, so one stored edit is
// enough for noteChanged() to stay true, however many further edits are given up.
void CEntryPropertyDlg::toNote()
{
    if (!CNoteEditDlg::editOnDisk(
            m_disk, m_item, entryIcon(), [this] { return engine->saveArchiveEntryNote(m_disk, m_id); }, this))
        return;
    showNote();
    m_noteChanged = true;
}
