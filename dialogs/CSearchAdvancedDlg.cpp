#include "dialogs/CSearchAdvancedDlg.h"

#include "dialogs/DialogLook.h"
#include "engine/IEngine.h"
#include "engine/SearchOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <memory>

namespace {

// What an entry of the place box keeps the search to.
enum PlaceKind
{
    Everywhere,
    InGroup,
    OnDisk,
};
constexpr int kindRole = Qt::UserRole;
constexpr int placeRole = Qt::UserRole + 1; // the group's names from the top, or the disk's name

// A label for `buddy` with a mnemonic; the buddy takes its words as its accessible name.
QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed());
    return label;
}

QString sizeText(qint64 size)
{
    return size >= 0 ? QString::number(size) : QString();
}

} // namespace

CSearchAdvancedDlg::CSearchAdvancedDlg(vdEngine::SearchOptions* options, QWidget* parent,
                                       vdEngine::IEngine* engine)
    : QDialog(parent), m_options(options)
{
    dialogLook::prepare(this);
    setWindowTitle(tr("Advanced search", "Расширенный поиск"));

    auto* top = new QHBoxLayout;
    top->addWidget(dialogLook::makePicture(QStringLiteral(":/Img/Images/search_go_32.png"), 32, this));
    top->addWidget(new QLabel(tr("Search In", "Поиск в"), this));
    top->addWidget(dialogLook::makePicture(QStringLiteral(":/Img/Images/cabinet2_16.png"), 16, this));
    // Names the place chosen below; "My Disks" unless the search is kept to a group or disk.
    m_placeName = new QLabel(QObject::tr("My Disks", "Мои Диски"), this);
    top->addWidget(m_placeName);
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
    m_hasNote = new QCheckBox(tr("Only with a &note", "Только с &примечанием"), caseGroup);
    m_asYouType = new QCheckBox(tr("Search as you t&ype", "Искать при &наборе"), caseGroup);
    m_asYouType->setToolTip(tr("The search page searches while the text is typed.",
                               "Страница поиска ищет, пока набирается текст."));
    auto* caseLayout = new QVBoxLayout(caseGroup);
    caseLayout->addWidget(m_case);
    caseLayout->addWidget(m_hasNote);
    caseLayout->addWidget(m_asYouType);

    // What narrows the search, one row each.
    auto* filters = new QGroupBox(tr("Narrow down", "Уточнить"), this);
    auto* form = new QGridLayout(filters);
    m_pattern = new QComboBox(filters);
    m_pattern->addItem(tr("Text in names, notes, details", "В имени, примечании, сведениях"));
    m_pattern->addItem(tr("Whole-name wildcards (* ?)", "Шаблон имени целиком (* ?)"));
    m_pattern->addItem(tr("Whole-name regular expression", "Регулярное выражение имени"));
    form->addWidget(labelFor(tr("&Match:", "&Сравнение:"), m_pattern, filters), 0, 0);
    form->addWidget(m_pattern, 0, 1, 1, 3);

    m_place = new QComboBox(filters);
    form->addWidget(labelFor(tr("&Only in:", "&Только в:"), m_place, filters), 1, 0);
    // Long group paths and texts are shown whole in the list, not by widening the dialog.
    for (QComboBox* box : {m_pattern, m_place}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(30);
    }
    form->addWidget(m_place, 1, 1, 1, 3);

    m_minSize = new QLineEdit(filters);
    m_maxSize = new QLineEdit(filters);
    for (QLineEdit* edit : {m_minSize, m_maxSize}) {
        edit->setPlaceholderText(tr("any", "любой"));
        edit->setToolTip(tr("Bytes; K, M, G, T for powers of 1024", "Байты; K, M, G, T - степени 1024"));
    }
    form->addWidget(labelFor(tr("Si&ze from:", "&Размер от:"), m_minSize, filters), 2, 0);
    form->addWidget(m_minSize, 2, 1);
    form->addWidget(labelFor(tr("&to:", "&до:"), m_maxSize, filters), 2, 2);
    form->addWidget(m_maxSize, 2, 3);
    m_maxSize->setAccessibleName(tr("Size up to", "Размер до"));

    m_fromOn = new QCheckBox(tr("Modified &from:", "&Изменён с:"), filters);
    m_toOn = new QCheckBox(tr("&until:", "п&о:"), filters);
    m_from = new QDateTimeEdit(filters);
    m_to = new QDateTimeEdit(filters);
    for (QDateTimeEdit* edit : {m_from, m_to}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        edit->setCalendarPopup(true);
    }
    m_from->setAccessibleName(tr("Modified from", "Изменён с"));
    m_to->setAccessibleName(tr("Modified until", "Изменён по"));
    connect(m_fromOn, &QCheckBox::toggled, m_from, &QWidget::setEnabled);
    connect(m_toOn, &QCheckBox::toggled, m_to, &QWidget::setEnabled);
    form->addWidget(m_fromOn, 3, 0);
    form->addWidget(m_from, 3, 1, 1, 3);
    form->addWidget(m_toOn, 4, 0);
    form->addWidget(m_to, 4, 1, 1, 3);

    m_extensions = new QLineEdit(filters);
    m_extensions->setPlaceholderText(tr("any, or e.g. iso, jpg", "любые, или например iso, jpg"));
    form->addWidget(labelFor(tr("&Extensions:", "Р&асширения:"), m_extensions, filters), 5, 0);
    form->addWidget(m_extensions, 5, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    m_problem = new QLabel(this);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_problem->setAccessibleName(tr("Problem", "Ошибка"));
    m_problem->hide();

    auto* search = new QPushButton(tr("Search", "Искать"), this);
    auto* cancel = new QPushButton(tr("Cancel", "Отменить"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(search);
    buttons->addWidget(cancel);

    auto* left = new QVBoxLayout;
    left->addWidget(domain);
    left->addWidget(caseGroup);
    left->addStretch();
    auto* grid = new QGridLayout;
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, 19);
    grid->addLayout(left, 2, 0, 2, 1);
    grid->addWidget(filters, 2, 1, 2, 1);
    grid->addWidget(m_problem, 4, 0, 1, 2);
    grid->setRowMinimumHeight(4, 19);
    grid->setRowStretch(4, 1);
    grid->addLayout(buttons, 5, 0, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(grid);

    connect(search, &QPushButton::clicked, this, &CSearchAdvancedDlg::onClick_runButton);
    connect(cancel, &QPushButton::clicked, this, &CSearchAdvancedDlg::onClick_cancelButton);
    connect(m_place, &QComboBox::currentIndexChanged, this, &CSearchAdvancedDlg::showPlace);

    m_disks->setChecked(!options->noDisks);
    m_folders->setChecked(!options->noFolders);
    m_files->setChecked(!options->noFiles);
    m_case->setChecked(options->caseSensitive);
    m_pattern->setCurrentIndex(int(options->pattern));
    fillPlaces(engine);
    m_minSize->setText(sizeText(options->minSize));
    m_maxSize->setText(sizeText(options->maxSize));
    const QDate today = QDate::currentDate();
    m_fromOn->setChecked(options->modifiedFrom.isValid());
    m_from->setDateTime(options->modifiedFrom.isValid() ? options->modifiedFrom.toLocalTime()
                                                        : QDateTime(today, QTime(0, 0)));
    m_from->setEnabled(m_fromOn->isChecked());
    m_toOn->setChecked(options->modifiedTo.isValid());
    m_to->setDateTime(options->modifiedTo.isValid() ? options->modifiedTo.toLocalTime()
                                                    : QDateTime(today, QTime(23, 59, 59)));
    m_to->setEnabled(m_toOn->isChecked());
    m_extensions->setText(options->extensions.join(QStringLiteral(", ")));
    m_hasNote->setChecked(options->hasNote);
    m_asYouType->setChecked(options->searchAsYouType);

    resize(440, 250);
    dialogLook::present(this);
    search->setDefault(true);
}

void CSearchAdvancedDlg::fillPlaces(vdEngine::IEngine* engine)
{
    m_place->addItem(QObject::tr("My Disks", "Мои Диски"), int(Everywhere));
    if (engine) {
        // Depth first, each group once: a damaged catalogue may list a group below itself.
        QSet<int> entered;
        struct Pending
        {
            vdEngine::IGroupItem* group;
            QStringList path;
        };
        QList<Pending> pending{{nullptr, {}}};
        while (!pending.isEmpty()) {
            const Pending next = pending.takeLast();
            if (next.group) {
                m_place->addItem(next.path.join(QLatin1Char('/')), int(InGroup));
                m_place->setItemData(m_place->count() - 1, next.path, placeRole);
            }
            std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(
                next.group ? engine->diskIterator(next.group) : engine->rootDiskIterator());
            for (disks->first(); disks->isValid(); disks->next()) {
                const QString& name = disks->current()->name();
                m_place->addItem(tr("Disk %1", "Диск %1").arg(name), int(OnDisk));
                m_place->setItemData(m_place->count() - 1, name, placeRole);
            }
            std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(
                next.group ? engine->groupIterator(next.group) : engine->rootGroupIterator());
            QList<Pending> below;
            for (groups->first(); groups->isValid(); groups->next()) {
                if (entered.contains(groups->current()->id()))
                    continue;
                entered.insert(groups->current()->id());
                below.append({groups->current(), next.path + QStringList{groups->current()->name()}});
            }
            for (auto it = below.crbegin(); it != below.crend(); ++it)
                pending.append(*it);
        }
    }
    // The options' place, added when the catalogue no longer lists it, so that it is not lost.
    int index = 0;
    if (!m_options->diskName.isEmpty()) {
        index = m_place->findData(m_options->diskName, placeRole);
        if (index < 0) {
            m_place->addItem(tr("Disk %1", "Диск %1").arg(m_options->diskName), int(OnDisk));
            index = m_place->count() - 1;
            m_place->setItemData(index, m_options->diskName, placeRole);
        }
    } else if (!m_options->groupPath.isEmpty()) {
        index = m_place->findData(m_options->groupPath, placeRole);
        if (index < 0) {
            m_place->addItem(m_options->groupPath.join(QLatin1Char('/')), int(InGroup));
            index = m_place->count() - 1;
            m_place->setItemData(index, m_options->groupPath, placeRole);
        }
    }
    m_place->setCurrentIndex(index);
    showPlace();
}

void CSearchAdvancedDlg::showPlace()
{
    m_placeName->setText(m_place->currentText());
}

void CSearchAdvancedDlg::onClick_runButton()
{
    vdEngine::SearchOptions choice = *m_options;
    choice.noDisks = !m_disks->isChecked();
    choice.noFolders = !m_folders->isChecked();
    choice.noFiles = !m_files->isChecked();
    choice.caseSensitive = m_case->isChecked();
    choice.pattern = vdEngine::SearchOptions::Pattern(m_pattern->currentIndex());
    const int kind = m_place->currentData(kindRole).toInt();
    choice.groupPath = kind == InGroup ? m_place->currentData(placeRole).toStringList() : QStringList();
    choice.diskName = kind == OnDisk ? m_place->currentData(placeRole).toString() : QString();
    QString problem;
    for (const auto& [edit, bound] :
         {std::pair{m_minSize, &choice.minSize}, std::pair{m_maxSize, &choice.maxSize}}) {
        *bound = edit->text().trimmed().isEmpty() ? -1 : vdEngine::byteCountFromText(edit->text());
        if (*bound < 0 && !edit->text().trimmed().isEmpty() && problem.isEmpty()) {
            problem = tr("The size \"%1\" is not a number of bytes (optionally with K, M, G or T).",
                         "Размер «%1» не является числом байт (можно с K, M, G или T).")
                          .arg(edit->text());
            edit->setFocus();
        }
    }
    // Whole seconds, as the catalogue keeps dates.
    choice.modifiedFrom = m_fromOn->isChecked() ? m_from->dateTime() : QDateTime();
    choice.modifiedTo = m_toOn->isChecked() ? m_to->dateTime() : QDateTime();
    choice.extensions = vdEngine::extensionsFromText(m_extensions->text());
    choice.hasNote = m_hasNote->isChecked();
    choice.searchAsYouType = m_asYouType->isChecked();
    if (problem.isEmpty()) {
        // The text itself is the search page's; an empty one is refused there.
        vdEngine::SearchOptions check = choice;
        if (check.text.isEmpty())
            check.text = QStringLiteral("x");
        problem = vdEngine::searchOptionsProblem(check);
        if (!problem.isEmpty()) {
            problem[0] = problem[0].toUpper();
            problem += QLatin1Char('.');
            m_pattern->setFocus();
        }
    }
    if (!problem.isEmpty()) {
        m_problem->setText(problem);
        m_problem->show();
        return;
    }
    *m_options = choice;
    accept();
}

void CSearchAdvancedDlg::onClick_cancelButton()
{
    reject();
}
