#include "dialogs/CSearchAdvancedDlg.h"

#include "dialogs/DialogLook.h"
#include "engine/SearchOptions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CSearchAdvancedDlg::CSearchAdvancedDlg(vdEngine::SearchOptions* options, QWidget* parent)
    : QDialog(parent), m_options(options)
{
    dialogLook::prepare(this);
    setWindowTitle(tr("Advanced search", "Расширенный поиск"));

    auto* top = new QHBoxLayout;
    top->addWidget(dialogLook::makePicture(QStringLiteral(":/Img/Images/search_go_32.png"), 32, this));
    top->addWidget(new QLabel(tr("Search In", "Поиск в"), this));
    top->addWidget(dialogLook::makePicture(QStringLiteral(":/Img/Images/cabinet2_16.png"), 16, this));
    top->addWidget(new QLabel(QObject::tr("My Disks", "Мои Диски"), this));
    top->addStretch();

    auto* domain = new QGroupBox(tr("Search domain", "Искать в элементах"), this);
    m_disks = new QCheckBox(tr("Disks", "Диски"), domain);
    m_folders = new QCheckBox(tr("Folders", "Папки"), domain);
    m_files = new QCheckBox(tr("Files", "Файлы"), domain);
    auto* domainLayout = new QVBoxLayout(domain);
    domainLayout->addWidget(m_disks);
    domainLayout->addWidget(m_folders);
    domainLayout->addWidget(m_files);

    auto* caseGroup = new QGroupBox(this);
    m_case = new QCheckBox(tr("Case sensetive", "С учетом регистра"), caseGroup);
    auto* caseLayout = new QVBoxLayout(caseGroup);
    caseLayout->addWidget(m_case);

    auto* search = new QPushButton(tr("Search", "Искать"), this);
    auto* cancel = new QPushButton(tr("Cancel", "Отменить"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(search);
    buttons->addWidget(cancel);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    grid->addLayout(top, 0, 0);
    grid->setRowMinimumHeight(1, 19);
    grid->addWidget(domain, 2, 0);
    grid->addWidget(caseGroup, 3, 0);
    grid->setRowMinimumHeight(4, 19);
    grid->setRowStretch(4, 1);
    grid->addLayout(buttons, 5, 0, Qt::AlignRight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(grid);

    connect(search, &QPushButton::clicked, this, &CSearchAdvancedDlg::onClick_runButton);
    connect(cancel, &QPushButton::clicked, this, &CSearchAdvancedDlg::onClick_cancelButton);

    m_disks->setChecked(!options->noDisks);
    m_folders->setChecked(!options->noFolders);
    m_files->setChecked(!options->noFiles);
    m_case->setChecked(options->caseSensitive);

    resize(440, 250);
    dialogLook::present(this);
    search->setDefault(true);
}

void CSearchAdvancedDlg::onClick_runButton()
{
    m_options->noDisks = !m_disks->isChecked();
    m_options->noFolders = !m_folders->isChecked();
    m_options->noFiles = !m_files->isChecked();
    m_options->caseSensitive = m_case->isChecked();
    accept();
}

void CSearchAdvancedDlg::onClick_cancelButton()
{
    reject();
}
