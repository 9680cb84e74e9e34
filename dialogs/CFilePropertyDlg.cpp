/*
 * Shows one file of a disk on up to three tabs and lets its note be edited. The constructor builds
 * the Common tab and the Close row, then, if the file was found, fills the fields, adds Detail
 * when the engine loads any details, and lets addMediaTab add Media when the scan read such data.
 * Tabs are appended in that order, so an absent Detail tab moves Media to its place. The note goes
 * through toNote to CNoteEditDlg and back into the preview. Closing always rejects, so
 * noteChanged() is what reports a stored note.
 */
#include "dialogs/CFilePropertyDlg.h"

#include "acquisition/CFolderScaner.h"
#include "dialogs/CNoteEditDlg.h"
#include "dialogs/DialogLook.h"
#include "dialogs/ItemPath.h"
#include "engine/IEngine.h"
#include "engine/SizeText.h"
#include "uikit/AppCatalog.h"
#include "uikit/ArchiveLookText.h"
#include "uikit/ContentWarning.h"
#include "uikit/MediaDetailsText.h"
#include "uikit/SummaryTexts.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Reads details 0 to count - 1 and joins them into one string; a count of zero gives an empty
// string. The constructor takes count from loadDetails, which runs before this. The result is
// meant for a rich text label, so label and text are both escaped: a detail holding "a<b" is shown
// as those characters and not taken for a tag.
QString CFilePropertyDlg::detailsText(vdEngine::IDiskItem* disk, int fileId, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        const qint64 kind = engine->detailKind(disk, fileId, i);
        // The key is the upper 32 bits of the kind. A kind of 0x0000000300000007 gives key 3, and
        // the lower half, 7, is not used here. A kind of -1 gives key -1, which fails the range
        // check below and is labelled "#-1".
        const qint64 key = kind >> 32;
        // The key comes from a file; one outside the table is shown by its number.
        const QString label = key >= 0 && key < CFolderScaner::versionKeyCount
                                  ? CFolderScaner::versionKeyLabel(int(key))
                                  : QStringLiteral("#%1").arg(key);
        text += QStringLiteral("<h4>") + label.toHtmlEscaped() + QStringLiteral("</h4>") +
                engine->detailText(disk, fileId, i).toHtmlEscaped() + QStringLiteral("<br>");
    }
    return text;
}

// A null m_item is allowed for: the fields stay empty, no further tabs are added and the note
// button is disabled.
CFilePropertyDlg::CFilePropertyDlg(vdEngine::IDiskItem* disk, int fileId, QWidget* parent)
    : QDialog(parent), m_disk(disk), m_id(fileId), m_item(engine->fileAt(disk, fileId))
{
    dialogLook::prepare(this);
    setWindowTitle(tr("File property", "Свойства Файла"));

    m_tabs = new QTabWidget(this);
    m_tabs->setAccessibleName(tr("File property", "Свойства Файла"));
    auto* common = new QWidget(m_tabs);
    m_notePicture = dialogLook::makePicture(QStringLiteral(":/Img/Images/note_32.png"), 32, common);
    m_notePreview = dialogLook::makeReadOnlyField(common);
    m_path = dialogLook::makeReadOnlyField(common);
    auto* openNote = new QPushButton(tr("open Note", "открыть Заметку"), common);
    auto* icon = new QLabel(common);
    auto* name = dialogLook::makeReadOnlyField(common);
    auto* size = dialogLook::makeReadOnlyField(common);
    auto* created = dialogLook::makeReadOnlyField(common);
    name->setAccessibleName(tr("Name", "Имя"));
    m_notePreview->setAccessibleName(tr("Note", "Заметка"));
    auto* modified = dialogLook::makeReadOnlyField(common);

    auto* grid = new QGridLayout(common);
    grid->setSpacing(4);
    grid->setColumnMinimumWidth(1, 6);
    grid->setColumnStretch(2, 1);
    grid->addWidget(icon, 0, 0);
    grid->addWidget(name, 0, 2);
    grid->addWidget(dialogLook::makeLine(common), 1, 0, 1, 3);
    grid->setRowMinimumHeight(1, 19);
    grid->addWidget(m_notePicture, 2, 0);
    grid->addWidget(m_notePreview, 2, 2);
    grid->addWidget(openNote, 3, 2, Qt::AlignRight);
    grid->addWidget(dialogLook::makeLine(common), 4, 0, 1, 3);
    grid->setRowMinimumHeight(4, 19);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Size", "Размер"), common), size), 5, 0);
    grid->addWidget(size, 5, 2);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Path", "Путь"), common), m_path), 6, 0);
    grid->addWidget(m_path, 6, 2);
    grid->addWidget(dialogLook::makeLine(common), 7, 0, 1, 3);
    grid->setRowMinimumHeight(7, 19);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Creation date", "Дата создания"), common), created),
                    8, 0);
    grid->addWidget(created, 8, 2);
    grid->addWidget(
        dialogLook::labelField(new QLabel(tr("Modify date", "Дата модификации"), common), modified), 9, 0);
    grid->addWidget(modified, 9, 2);
    m_archive = dialogLook::makeReadOnlyField(common);
    auto* archiveLabel = new QLabel(tr("Archive:", "Архив:"), common);
    grid->addWidget(dialogLook::labelField(archiveLabel, m_archive), 10, 0);
    grid->addWidget(m_archive, 10, 2);
    m_archive->setAccessibleName(tr("Archive", "Архив"));
    // Row 11 is empty and takes the spare height, so the rows above do not spread when the dialog
    // grows.
    grid->setRowStretch(11, 1);
    m_tabs->addTab(common, tr("Common", "Общее"));

    auto* close = dialogLook::makeButton(tr("Close", "Закрыть"), 80, 24, this);
    // Enter closes; it never opens the note.
    close->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(m_tabs);
    layout->addLayout(bottom);

    if (m_item) {
        icon->setPixmap(fileIcon(m_item->name()).pixmap(32, 32));
        dialogLook::setFieldText(name, m_item->name());
        dialogLook::setFieldText(size, vdEngine::sizeText(m_item->size()));
        // The path is that of the parent folder; the file's own name already stands in the field
        // at the top.
        dialogLook::setFieldText(m_path, itemPathText(disk, engine->fileParent(disk, fileId)));
        dialogLook::setFieldText(created, dateText(m_item->dateCreation()));
        dialogLook::setFieldText(modified, dateText(m_item->dateModify()));
        const vdEngine::IEngine::ArchiveLook look = engine->archiveLook(disk, fileId);
        // The -1 stands where the entry dialog passes an entry id: here the summary is about the
        // file as a whole and not about an archive nested in it.
        dialogLook::setFieldText(
            m_archive, ArchiveLookText::summary(look, ArchiveLookText::entriesBelow(disk, fileId, -1)));
        showNote();
        // Must come before detailsText, which reads the details by index up to this count.
        const int count = engine->loadDetails(disk, fileId);
        if (count > 0) {
            auto* detailTab = new QWidget(m_tabs);
            auto* row = new QHBoxLayout(detailTab);
            row->setContentsMargins(8, 8, 8, 8);
            row->setSpacing(8);
            // Created only when there are details, so detailLabel() returns null for a file
            // without them.
            m_details = new QLabel(detailTab);
            // The format is set explicitly, so the label does not have to guess from the text
            // whether it is HTML.
            m_details->setTextFormat(Qt::RichText);
            m_details->setWordWrap(true);
            m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
            m_details->setText(detailsText(disk, fileId, count));
            row->addWidget(m_details, 1, Qt::AlignTop);
            m_tabs->addTab(detailTab, tr("Detail", "Дополнительно"));
        }
        addMediaTab(engine->mediaOf(disk, fileId));
    }
    openNote->setEnabled(m_item != nullptr);
    // The field's own text decides: it is empty when there was no file or the summary had nothing
    // to say, and then caption and field are both hidden.
    const bool archive = !m_archive->text().isEmpty();
    archiveLabel->setVisible(archive);
    m_archive->setVisible(archive);
    // The reader's own words may be long: all of them in the tool tip.
    m_archive->setToolTip(m_archive->text());

    connect(openNote, &QPushButton::clicked, this, &CFilePropertyDlg::toNote);
    connect(close, &QPushButton::clicked, this, &CFilePropertyDlg::cancelDialog);

    // The archive summary needs more room, so the dialog starts 60 pixels wider when it is shown.
    resize(archive ? 400 : 340, 340);
    dialogLook::present(this);
}

// Adds nothing unless the state is Read. Within the tab the preview and the copy button are each
// optional, while the form is always there, even if it has no lines.
void CFilePropertyDlg::addMediaTab(const vdEngine::IEngine::MediaOfFile& media)
{
    if (media.state != vdEngine::IEngine::MediaOfFile::State::Read)
        return;
    auto* tab = new QWidget(m_tabs);
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(8, 8, 8, 8);
    QPixmap picture;
    // The bytes are decoded as JPEG only. If there are none or they do not decode, the tab is
    // built without a picture and the details are still shown.
    if (!media.preview.isEmpty() && picture.loadFromData(media.preview, "JPEG")) {
        auto* preview = new QLabel(tab);
        preview->setObjectName(QStringLiteral("mediaPreview"));
        preview->setPixmap(picture);
        preview->setAlignment(Qt::AlignCenter);
        preview->setAccessibleName(tr("Preview", "Эскиз"));
        column->addWidget(preview);
    }
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    for (const auto& [label, text] : MediaDetailsText::lines(media.details)) {
        auto* field = dialogLook::makeReadOnlyField(tab);
        dialogLook::setFieldText(field, text);
        field->setAccessibleName(label);
        // The field is a single line, so a long value can be cut off; the tool tip carries all of
        // it.
        field->setToolTip(text);
        form->addRow(new QLabel(label, tab), field);
    }
    const QString position = MediaDetailsText::position(media.details);
    if (!position.isEmpty()) {
        // Coordinates to paste into a map of the user's choice; nothing is looked up from here.
        auto* copy = new QPushButton(tr("Copy position", "Копировать координаты"), tab);
        // The lambda holds its own copy of position, because the local variable is gone by the
        // time the button is clicked.
        connect(copy, &QPushButton::clicked, this,
                [position] { QGuiApplication::clipboard()->setText(position); });
        // The empty label keeps the button in the field column, under the values.
        form->addRow(QString(), copy);
    }
    column->addLayout(form);
    column->addStretch();
    m_tabs->addTab(tab, tr("Media", "Медиа"));
}

// Needs a non-null m_item: the constructor calls it inside its check and toNote only after an
// edit.
void CFilePropertyDlg::showNote()
{
    CNoteEditDlg::showPreview(m_item->note(), m_notePicture, m_notePreview);
}

// The callback names the engine call that stores a file's note, which differs from the one for
// folders and archive entries. A false result means there is nothing to refresh, so the method
// leaves before touching the preview or the flag.
void CFilePropertyDlg::toNote()
{
    if (!CNoteEditDlg::editOnDisk(
            m_disk, m_item, fileIcon(m_item->name()), [this] { return engine->saveFileNote(m_disk, m_id); },
            this))
        return;
    showNote();
    m_noteChanged = true;
}

void CFilePropertyDlg::cancelDialog()
{
    reject();
}
