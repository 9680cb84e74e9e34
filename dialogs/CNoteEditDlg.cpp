/*
 * Shows an item's note as plain text and writes the edited text back into the item, which is
 * changed in memory only. The static helpers wrap the dialog for callers that also want the note
 * stored: editOnDisk first checks the disk's content file and passes on to editAndStore, which
 * runs the dialog, calls the caller's store function and undoes the change if that fails. The
 * document's modified flag links the constructor to Save, as it decides whether there is anything
 * to write back.
 */
#include "dialogs/CNoteEditDlg.h"

#include "dialogs/DialogLook.h"
#include "engine/IEngine.h"
#include "engine/IViewItem.h"
#include "uikit/AppCatalog.h"
#include "uikit/ContentWarning.h"
#include "uikit/SummaryTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

CNoteEditDlg::CNoteEditDlg(vdEngine::IViewItem* item, const QIcon& icon, QWidget* parent)
    : QDialog(parent), m_item(item)
{
    dialogLook::prepare(this);
    setWindowTitle(tr("Note", "Заметка"));

    auto* top = new QHBoxLayout;
    top->addWidget(dialogLook::makePicture(QStringLiteral(":/Img/Images/note_32.png"), 32, this), 0,
                   Qt::AlignLeft | Qt::AlignBottom);
    auto* itemIcon = new QLabel(this);
    itemIcon->setPixmap(icon.pixmap(16, 16));
    top->addWidget(itemIcon, 0, Qt::AlignLeft | Qt::AlignBottom);
    auto* name = new QLabel(this);
    // A name holding something like <b> is shown as typed; the label would otherwise be free to
    // take it for rich text.
    name->setTextFormat(Qt::PlainText);
    name->setText(item->name());
    top->addWidget(name, 0, Qt::AlignLeft | Qt::AlignBottom);
    top->addStretch();

    m_text = dialogLook::makeCommentEdit(this);
    m_text->setAccessibleName(tr("Note", "Заметка"));
    // Plain text in, so that a note starting with a tag is shown as the characters it holds.
    m_text->setPlainText(item->note());
    // onClick_saveButton uses this flag to tell an edited note from one that was only read, so the
    // loaded text has to count as unmodified.
    m_text->document()->setModified(false);

    auto* clear = dialogLook::makeButton(tr("Clear", "Очистить"), 75, 24, this);
    auto* save = dialogLook::makeButton(tr("Save", "Сохранить"), 75, 24, this);
    auto* cancel = dialogLook::makeButton(tr("Cancel", "Отменить"), 75, 24, this);
    // The first button is Clear: without this, Enter off the text would throw the note away.
    save->setDefault(true);
    // From the text Tab reaches Save first: Clear throws the note away.
    setTabOrder(m_text, save);
    setTabOrder(save, cancel);
    setTabOrder(cancel, clear);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(clear);
    bottom->addStretch();
    bottom->addWidget(save);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_text);
    layout->addWidget(dialogLook::makeLine(this));
    layout->addLayout(bottom);

    connect(clear, &QPushButton::clicked, this, &CNoteEditDlg::onClick_clearButton);
    connect(save, &QPushButton::clicked, this, &CNoteEditDlg::onClick_saveButton);
    connect(cancel, &QPushButton::clicked, this, &CNoteEditDlg::onClick_cancelButton);

    resize(500, 400);
    dialogLook::present(this);
    m_text->setFocus();
}

// Works on the item directly and ignores the text field. The dialog ends as Accepted, so
// editAndStore goes on to store the empty note, even if the note was empty before.
void CNoteEditDlg::onClick_clearButton()
{
    m_item->setNote(QString());
    accept();
}

void CNoteEditDlg::onClick_saveButton()
{
    // Undoing every edit clears the flag again, so a text typed and then undone also closes as
    // Rejected.
    if (!m_text->document()->isModified()) {
        reject();
        return;
    }
    m_item->setNote(dialogLook::plainTextOf(m_text));
    accept();
}

void CNoteEditDlg::onClick_cancelButton()
{
    reject();
}

bool CNoteEditDlg::editOnDisk(vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, const QIcon& icon,
                              const std::function<bool()>& store, QWidget* parent)
{
    // No note goes into a content file that is missing or damaged: refused before it is typed.
    const vdEngine::ContentHealth health = engine->checkContentHealth(disk);
    if (health.unusable()) {
        dialogLook::showWriteFailure(parent, ContentWarning::text(health));
        return false;
    }
    return editAndStore(item, icon, store, parent);
}

// False covers both a dialog that ended without a new note and a failed write; only the failed
// write shows a message.
bool CNoteEditDlg::editAndStore(vdEngine::IViewItem* item, const QIcon& icon,
                                const std::function<bool()>& store, QWidget* parent)
{
    // Taken before the dialog opens, because Clear and Save overwrite the item's note before
    // store() is called.
    const QString oldNote = item->note();
    CNoteEditDlg editor(item, icon, parent);
    if (editor.exec() != QDialog::Accepted)
        return false;
    if (!store()) {
        // Without this the item in memory would show a note that the catalogue does not hold.
        item->setNote(oldNote);
        dialogLook::showWriteFailure(parent, tr("The note could not be written to the catalogue.",
                                                "Не удалось записать заметку в каталог."));
        return false;
    }
    return true;
}

void CNoteEditDlg::showPreview(const QString& note, QLabel* picture, QLineEdit* preview)
{
    // An empty note dims the picture and empties the field; notePreview is called only for a note
    // with text.
    picture->setEnabled(!note.isEmpty());
    dialogLook::setFieldText(preview, note.isEmpty() ? QString() : notePreview(note));
}
