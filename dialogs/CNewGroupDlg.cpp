/*
 * Builds the form for a new catalogue group and puts the group into the catalogue on Save. One
 * group object serves the dialog from start to end: Save fills it from the fields, asks the engine
 * whether its name is free under the parent and then adds it there. A refusal at any of these
 * steps returns without closing, so the user can correct the entry and press Save again on the
 * same object.
 */
#include "dialogs/CNewGroupDlg.h"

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

CNewGroupDlg::CNewGroupDlg(vdEngine::IGroupItem* parent, QWidget* parentWidget)
    : QDialog(parentWidget), m_parent(parent), m_newGroup(engine->createGroup())
{
    dialogLook::prepare(this);
    setWindowTitle(tr("New Group", "Новая Группа"));

    m_name = new QLineEdit(this);
    m_comment = dialogLook::makeCommentEdit(this);
    m_message = dialogLook::makeReadOnlyField(this);
    m_name->setAccessibleName(tr("Group name", "Имя группы"));
    m_message->setAccessibleName(tr("Message", "Сообщение"));
    auto* save = dialogLook::makeButton(tr("Save", "Сохранить"), 80, 24, this);
    auto* cancel = dialogLook::makeButton(tr("Cancel", "Отменить"), 80, 24, this);
    save->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(4);
    grid->setColumnMinimumWidth(1, 6);
    grid->setColumnStretch(2, 1);
    grid->addWidget(dialogLook::makePicture(QStringLiteral(":/Img/Images/database_32.png"), 32, this), 0, 0,
                    Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_name, 0, 2);
    grid->addWidget(dialogLook::makeLine(this), 1, 0, 1, 3);
    grid->setRowMinimumHeight(1, 19);
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Comment", "Примечания"), this), m_comment), 2, 0,
                    Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_comment, 2, 2);
    grid->setRowStretch(2, 1);
    grid->addWidget(dialogLook::makeLine(this), 3, 0, 1, 3);
    grid->setRowMinimumHeight(3, 19);
    // A null parent only changes the text shown here; m_parent still goes to the engine as null.
    auto* location =
        dialogLook::makeReadOnlyField(this, parent ? parent->name() : QObject::tr("My Disks", "Мои Диски"));
    grid->addWidget(dialogLook::labelField(new QLabel(tr("Location", "Размещение"), this), location), 4, 0);
    grid->addWidget(location, 4, 2);
    grid->addWidget(dialogLook::makeLine(this), 5, 0, 1, 3);
    grid->setRowMinimumHeight(5, 19);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_message, 1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 6, 0, 1, 3);

    connect(save, &QPushButton::clicked, this, &CNewGroupDlg::acceptDialog);
    connect(cancel, &QPushButton::clicked, this, &CNewGroupDlg::cancelDialog);

    resize(440, 250);
    dialogLook::present(this);
    m_name->setFocus();
}

// The tests run from cheap to final: an empty name, a name already taken, then the write itself.
// Only a successful write reaches accept().
void CNewGroupDlg::acceptDialog()
{
    const QString name = m_name->text();
    if (name.isEmpty()) {
        warnEmptyGroupName(m_name, m_message);
        return;
    }
    // The name has to be set before the check below, because isGroupNameFreeIn is given the group
    // and not the typed string.
    m_newGroup->setName(name);
    m_newGroup->setNote(dialogLook::plainTextOf(m_comment));
    if (!engine->isGroupNameFreeIn(m_parent, m_newGroup)) {
        warnGroupNameExists(m_name, m_message, name);
        return;
    }
    // A negative result means that nothing was added; m_position then keeps its -1 and the dialog
    // stays open.
    const int position = engine->addGroup(m_parent, m_newGroup);
    if (position < 0) {
        dialogLook::showWriteFailure(this, tr("The group could not be written to the catalogue.",
                                              "Не удалось записать группу в каталог."));
        return;
    }
    // Set before accept(), so that position() is already valid when exec() returns to the caller.
    m_position = position;
    accept();
}

void CNewGroupDlg::cancelDialog()
{
    reject();
}
