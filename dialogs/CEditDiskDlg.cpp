#include "dialogs/CEditDiskDlg.h"

#include "dialogs/CNoteEditDlg.h"
#include "dialogs/DialogLook.h"
#include "dialogs/NameChecks.h"
#include "engine/IEngine.h"
#include "engine/SizeText.h"
#include "uikit/AppCatalog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

    auto* grid = new QGridLayout(this);
    grid->setSpacing(4);
    grid->setColumnMinimumWidth(1, 6);
    grid->setColumnMinimumWidth(4, 6);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);
    grid->addWidget(dialogLook::makePicture(QStringLiteral(":/Img/Images/cd_32.png"), 32, this), 0, 0);
    grid->addWidget(m_name, 0, 2, 1, 4);
    grid->addWidget(dialogLook::makeLine(this), 1, 0, 1, 6);
    grid->setRowMinimumHeight(1, 19);
    grid->addWidget(m_notePicture, 2, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(m_notePreview, 2, 2, 1, 4);
    grid->addWidget(openNote, 3, 2, 1, 4, Qt::AlignRight);
    grid->addWidget(dialogLook::makeLine(this), 4, 0, 1, 3);
    grid->addWidget(dialogLook::makeLine(this), 4, 3, 1, 3);
    grid->setRowMinimumHeight(4, 19);
    grid->addWidget(new QLabel(tr("Total size", "Общий размер"), this), 5, 0);
    grid->addWidget(dialogLook::makeReadOnlyField(this, vdEngine::sizeText(disk->size())), 5, 2);
    grid->addWidget(new QLabel(tr("Label", "Метка"), this), 5, 3);
    grid->addWidget(dialogLook::makeReadOnlyField(this, disk->label()), 5, 5);
    grid->addWidget(new QLabel(tr("Location", "Размещение"), this), 6, 0);
    grid->addWidget(dialogLook::makeReadOnlyField(this, location), 6, 2);
    grid->addWidget(new QLabel(tr("Serial #", "Серийный №"), this), 6, 3);
    grid->addWidget(dialogLook::makeReadOnlyField(this, disk->serial()), 6, 5);
    grid->addWidget(new QLabel(tr("Source", "Источник"), this), 7, 0);
    grid->addWidget(dialogLook::makeReadOnlyField(this, disk->sourcePath()), 7, 2, 1, 4);
    grid->addWidget(dialogLook::makeLine(this), 8, 0, 1, 6);
    grid->setRowMinimumHeight(8, 19);
    grid->setRowStretch(8, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_message, 1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 9, 0, 1, 6);

    showNote();

    connect(openNote, &QPushButton::clicked, this, &CEditDiskDlg::toNote);
    connect(save, &QPushButton::clicked, this, &CEditDiskDlg::acceptDialog);
    connect(cancel, &QPushButton::clicked, this, &CEditDiskDlg::cancelDialog);

    resize(440, 300);
    dialogLook::present(this);
    m_name->setFocus();
}

void CEditDiskDlg::showNote()
{
    CNoteEditDlg::showPreview(m_disk->note(), m_notePicture, m_notePreview);
}

void CEditDiskDlg::toNote()
{
    if (!CNoteEditDlg::editAndStore(
            m_disk, QIcon(QStringLiteral(":/Img/Images/cd_32.png")),
            [this] { return engine->saveNoteOfDisk(m_disk); }, this))
        return;
    showNote();
    m_noteChanged = true;
}

void CEditDiskDlg::acceptDialog()
{
    const QString name = m_name->text();
    if (name.isEmpty()) {
        warnEmptyDiskName(m_name, m_message);
        return;
    }
    if (!isValidDiskName(name)) {
        warnInvalidDiskName(m_name, m_message, name);
        return;
    }
    if (name == m_disk->name()) {
        m_position = -1;
        accept();
        return;
    }
    if (!isDiskNameAvailable(name, m_disk)) {
        warnDiskNameExists(m_name, m_message, name);
        return;
    }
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
    reject();
}
