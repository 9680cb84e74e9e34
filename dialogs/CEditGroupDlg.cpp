/*
 * Lets the user change the name and note of one group and write them to the catalogue. The
 * constructor fills the fields from the group and shows its counts and location read-only; the
 * group itself stays untouched until Save. acceptDialog then checks the name, applies name and
 * note to the group in memory and saves it, and puts the old values back when the write fails.
 * m_position is assigned only on the successful path, so it has a meaning after acceptance and
 * none after Cancel.
 */
#include "dialogs/CEditGroupDlg.h"

#include "dialogs/DialogLook.h"
#include "dialogs/NameChecks.h"
#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

// The group is read at once and must not be null. Only its pointer is kept and used again on Save,
// so the group has to outlive the dialog.
CEditGroupDlg::CEditGroupDlg(vdEngine::IGroupItem* group, QWidget* parent) : QDialog(parent), m_group(group)
{
    dialogLook::prepare(this);
    setWindowTitle(tr("Group propery", "Свойства группы"));

    m_name = new QLineEdit(group->name(), this);
    m_comment = dialogLook::makeCommentEdit(this);
    // As plain text: a note that starts with a tag must stay the characters it is.
    m_comment->setPlainText(group->note());
    // Marks the loaded note as unedited, because acceptDialog reads this flag to decide whether
    // the note is written back.
    m_comment->document()->setModified(false);
    m_message = dialogLook::makeReadOnlyField(this);
    m_name->setAccessibleName(tr("Group name", "Имя группы"));
    m_message->setAccessibleName(tr("Message", "Сообщение"));
    vdEngine::IGroupItem* parentGroup = engine->groupParent(group);
    auto* save = dialogLook::makeButton(tr("Save", "Сохранить"), 85, 24, this);
    auto* cancel = dialogLook::makeButton(tr("Cancel", "Отменить"), 85, 24, this);
    save->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(4);
    grid->setColumnMinimumWidth(1, 6);
    grid->setColumnStretch(2, 1);
    grid->addWidget(dialogLook::makePicture(QStringLiteral(":/Img/Images/database_32.png"), 32, this), 0, 0,
                    3, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_name, 0, 2);
    grid->addWidget(dialogLook::makeLine(this), 1, 2);
    grid->setRowMinimumHeight(1, 19);
    auto* commentLabel = dialogLook::labelField(new QLabel(tr("Comment", "Примечания"), this), m_comment);
    grid->addWidget(commentLabel, 2, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(m_comment, 2, 2);
    grid->setRowStretch(2, 1);
    grid->addWidget(dialogLook::makeLine(this), 3, 0, 1, 3);
    grid->setRowMinimumHeight(3, 19);
    auto* groups = dialogLook::makeReadOnlyField(this, QString::number(group->groupsCount()));
    auto* disks = dialogLook::makeReadOnlyField(this, QString::number(group->disksCount()));
    // A group without a parent sits at the top level, which is shown under the name My Disks.
    auto* location = dialogLook::makeReadOnlyField(this, parentGroup ? parentGroup->name()
                                                                     : QObject::tr("My Disks", "Мои Диски"));
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Groups", "Групп"), this), groups), 4, 0);
    grid->addWidget(groups, 4, 2);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Disks", "Дисков"), this), disks), 5, 0);
    grid->addWidget(disks, 5, 2);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Location", "Размещение"), this), location), 6, 0);
    grid->addWidget(location, 6, 2);
    grid->addWidget(dialogLook::makeLine(this), 7, 0, 1, 3);
    grid->setRowMinimumHeight(7, 19);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_message, 1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 8, 0, 1, 3);

    connect(save, &QPushButton::clicked, this, &CEditGroupDlg::acceptDialog);
    connect(cancel, &QPushButton::clicked, this, &CEditGroupDlg::cancelDialog);

    resize(440, 300);
    dialogLook::present(this);
    m_name->setFocus();
}

// Each early return leaves the dialog open with the user's text still in the fields, so Save can
// be pressed again after a refusal or a failed write.
void CEditGroupDlg::acceptDialog()
{
    const QString name = m_name->text();
    if (name.isEmpty()) {
        warnEmptyGroupName(m_name, m_message);
        return;
    }
    // Both old values are copied before anything changes, as they are what a failed save is rolled
    // back to.
    const QString oldName = m_group->name();
    const QString oldNote = m_group->note();
    // Stays -1 when the name is the same; otherwise it takes what renameGroup returns.
    int position = -1;
    if (name != oldName) {
        // Asked only for a changed name, and before the rename, so a refused name leaves the group
        // as it was.
        if (!engine->isGroupNameFree(m_group, name)) {
            warnGroupNameExists(m_name, m_message, name);
            return;
        }
        position = engine->renameGroup(m_group, name);
    }
    if (m_comment->document()->isModified())
        m_group->setNote(dialogLook::plainTextOf(m_comment));
    if (!engine->saveGroup(m_group)) {
        // Memory goes back to what the catalogue still holds.
        if (name != oldName)
            engine->renameGroup(m_group, oldName);
        // Restored even if the note was not edited; it then just sets the same text again.
        m_group->setNote(oldNote);
        dialogLook::showWriteFailure(this, tr("The group could not be written to the catalogue.",
                                              "Не удалось записать группу в каталог."));
        return;
    }
    // Stored only after the write has succeeded, so the result of a rolled back rename never
    // reaches position().
    m_position = position;
    accept();
}

void CEditGroupDlg::cancelDialog()
{
    reject();
}
