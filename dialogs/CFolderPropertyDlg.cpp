/*
 * Shows one folder of a disk, with its size, counts, path and dates, and lets its note be edited.
 * The constructor first has the engine load the folder's path, then fetches the item, builds a
 * single grid without tabs and fills it if the item exists. A click on open Note runs toNote,
 * which edits through CNoteEditDlg, refreshes the preview and sets the flag behind noteChanged().
 * The dialog closes with reject even after a note was stored, so its result says nothing about
 * changes.
 */
#include "dialogs/CFolderPropertyDlg.h"

#include "dialogs/CNoteEditDlg.h"
#include "dialogs/DialogLook.h"
#include "dialogs/ItemPath.h"
#include "engine/IEngine.h"
#include "engine/SizeText.h"
#include "uikit/AppCatalog.h"
#include "uikit/ContentWarning.h"
#include "uikit/SummaryTexts.h"

#include <QFileIconProvider>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Takes the folder icon from Qt's provider for the platform. The heading and the note editor both
// use it, so they show the same picture.
QIcon folderIcon()
{
    return QFileIconProvider().icon(QFileIconProvider::Folder);
}

} // namespace

// m_item starts as null because the lookup has to wait for the load in the body; fetching it in
// the initializer list would run too early.
CFolderPropertyDlg::CFolderPropertyDlg(vdEngine::IDiskItem* disk, int folderId, QWidget* parent)
    : QDialog(parent), m_disk(disk), m_id(folderId), m_item(nullptr)
{
    // The folder and every folder above it must be in memory for the path.
    engine->loadPathToFolder(disk, folderId);
    // Can still be null after the load. The dialog then opens with empty fields, and the note
    // button is disabled because toNote and showNote use the item unchecked.
    m_item = engine->folderAt(disk, folderId);
    dialogLook::prepare(this);
    setWindowTitle(tr("File property", "Свойства Файла"));

    m_notePicture = dialogLook::makePicture(QStringLiteral(":/Img/Images/note_32.png"), 32, this);
    m_notePreview = dialogLook::makeReadOnlyField(this);
    m_path = dialogLook::makeReadOnlyField(this);
    m_folders = dialogLook::makeReadOnlyField(this);
    m_files = dialogLook::makeReadOnlyField(this);
    auto* openNote = new QPushButton(tr("open Note", "открыть Заметку"), this);
    auto* icon = new QLabel(this);
    icon->setPixmap(folderIcon().pixmap(32, 32));
    auto* name = dialogLook::makeReadOnlyField(this);
    auto* size = dialogLook::makeReadOnlyField(this);
    auto* created = dialogLook::makeReadOnlyField(this);
    name->setAccessibleName(tr("Name", "Имя"));
    m_notePreview->setAccessibleName(tr("Note", "Заметка"));
    auto* modified = dialogLook::makeReadOnlyField(this);
    auto* close = dialogLook::makeButton(tr("Close", "Закрыть"), 80, 24, this);
    // Enter closes; it never opens the note.
    close->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(4);
    grid->setColumnMinimumWidth(1, 6);
    grid->setColumnStretch(2, 1);
    grid->addWidget(icon, 0, 0);
    grid->addWidget(name, 0, 2);
    grid->addWidget(dialogLook::makeLine(this), 1, 0, 1, 3);
    // Separators lower than elsewhere: fourteen rows must fit a 1280x800 screen at 200 %.
    constexpr int separatorHeight = 11;
    // Rows 1, 4, 9 and 12 are separators. At 11 each they ask for 44 pixels of height, where the
    // 19 used in the other property dialogs would ask for 76.
    grid->setRowMinimumHeight(1, separatorHeight);
    grid->addWidget(m_notePicture, 2, 0);
    grid->addWidget(m_notePreview, 2, 2);
    grid->addWidget(openNote, 3, 2, Qt::AlignRight);
    grid->addWidget(dialogLook::makeLine(this), 4, 0, 1, 3);
    grid->setRowMinimumHeight(4, separatorHeight);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Size", "Размер"), this), size), 5, 0);
    grid->addWidget(size, 5, 2);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Folders", "Папок"), this), m_folders), 6, 0);
    grid->addWidget(m_folders, 6, 2);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Files", "Файлов"), this), m_files), 7, 0);
    grid->addWidget(m_files, 7, 2);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Path", "Путь"), this), m_path), 8, 0);
    grid->addWidget(m_path, 8, 2);
    grid->addWidget(dialogLook::makeLine(this), 9, 0, 1, 3);
    grid->setRowMinimumHeight(9, separatorHeight);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Creation date", "Дата создания"), this), created),
                    10, 0);
    grid->addWidget(created, 10, 2);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Modify date", "Дата модификации"), this), modified),
                    11, 0);
    grid->addWidget(modified, 11, 2);
    grid->addWidget(dialogLook::makeLine(this), 12, 0, 1, 3);
    grid->setRowMinimumHeight(12, separatorHeight);
    // Rows are numbered by hand from 0 to 13, so a row inserted higher up means renumbering the
    // ones below it, this one included.
    grid->addWidget(close, 13, 0, 1, 3, Qt::AlignRight);

    if (m_item) {
        dialogLook::setFieldText(name, m_item->name());
        dialogLook::setFieldText(size, vdEngine::sizeText(m_item->size()));
        // Both counts come from the engine by folder id and not from the item, unlike the size and
        // the dates.
        dialogLook::setFieldText(m_folders, QString::number(engine->folderFoldersCount(disk, folderId)));
        dialogLook::setFieldText(m_files, QString::number(engine->folderFilesCount(disk, folderId)));
        // This is the path of the parent folder, as the folder's own name is in the field at the
        // top.
        dialogLook::setFieldText(m_path, itemPathText(disk, engine->folderParent(disk, folderId)));
        dialogLook::setFieldText(created, dateText(m_item->dateCreation()));
        dialogLook::setFieldText(modified, dateText(m_item->dateModify()));
        showNote();
    }
    // Guards toNote, whose only caller is this button.
    openNote->setEnabled(m_item != nullptr);

    connect(openNote, &QPushButton::clicked, this, &CFolderPropertyDlg::toNote);
    connect(close, &QPushButton::clicked, this, &CFolderPropertyDlg::cancelDialog);

    resize(340, 250);
    dialogLook::present(this);
}

// Needs a non-null m_item. It reads the note afresh, so the preview follows what the editor left
// in the item.
void CFolderPropertyDlg::showNote()
{
    CNoteEditDlg::showPreview(m_item->note(), m_notePicture, m_notePreview);
}

// saveFolderNote is passed as the way to store the note. The preview and the flag change only when
// editOnDisk returns true, and the flag then stays set until the dialog is gone.
void CFolderPropertyDlg::toNote()
{
    if (!CNoteEditDlg::editOnDisk(
            m_disk, m_item, folderIcon(), [this] { return engine->saveFolderNote(m_disk, m_id); }, this))
        return;
    showNote();
    m_noteChanged = true;
}

void CFolderPropertyDlg::cancelDialog()
{
    reject();
}
