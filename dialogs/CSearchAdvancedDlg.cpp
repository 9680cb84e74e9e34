/*
 * Shows a set of search options as a form and writes them back only when the user accepts. The
 * constructor builds the widgets, connects them and then fills them from the caller's options; the
 * list of groups and disks comes from walking the catalogue. Search reads every widget into a copy
 * of the options, checks it, and either shows a problem and stays open or stores the copy and
 * closes. An absent limit is -1, an empty text or an invalid date in the options, and a blank
 * field, an "any" or an unticked box on screen, so each conversion here has a counterpart in the
 * other direction.
 */
#include "dialogs/CSearchAdvancedDlg.h"

#include "dialogs/DialogLook.h"
#include "engine/IEngine.h"
#include "engine/SearchOptions.h"
#include "uikit/MediaDetailsText.h"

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
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>

namespace {

// What an entry of the place box keeps the search to.
enum PlaceKind
{
    // Must stay 0: toInt() also gives 0 for an entry that has no kind stored, and such an entry
    // then restricts nothing.
    Everywhere,
    InGroup,
    OnDisk,
};
// The role under which QComboBox::addItem() stores its user data argument, so the kind can be
// given while adding an entry. The place itself needs a separate setItemData() call.
constexpr int kindRole = Qt::UserRole;
constexpr int placeRole = Qt::UserRole + 1; // the group's names from the top, or the disk's name

// A label for `buddy` with a mnemonic; the buddy takes its words as its accessible name.
QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    // Screen readers should not read out the mnemonic mark or the colon: "Si&ze from:" becomes
    // "Size from". A caller wanting another name has to set it after this call, which overwrites
    // it.
    buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed());
    return label;
}

// A negative size means no limit and gives an empty field, which is read back as -1. 0 is a real
// limit and is shown as "0". The number is written as plain bytes, without a unit letter, so
// nothing is lost to rounding.
QString sizeText(qint64 size)
{
    return size >= 0 ? QString::number(size) : QString();
}

// The media kind box's entries: no media filter, then the kinds as SearchOptions::MediaKind bits.
constexpr int anyMedia = vdEngine::SearchOptions::Photo | vdEngine::SearchOptions::Audio |
                         vdEngine::SearchOptions::Video | vdEngine::SearchOptions::Pdf;
// The position in this table is the index in the kind box, both when the options are shown and
// when they are read. An entry added, removed or moved here needs the same change where
// m_mediaKind is filled.
constexpr int mediaKindEntries[] = {0,
                                    anyMedia,
                                    vdEngine::SearchOptions::Photo,
                                    vdEngine::SearchOptions::Audio,
                                    vdEngine::SearchOptions::Video,
                                    vdEngine::SearchOptions::Pdf};

// Milliseconds as typed back: the whole seconds as the details show a duration, then any
// thousandths.
QString durationText(qint64 ms)
{
    // No minimum is stored as a negative number and shown as an empty field.
    if (ms < 0)
        return QString();
    // The thousandths are cut off first and appended separately, padded to three digits. 83250
    // formats 83000 and adds ".250"; 45 gives "0.045", where without the padding it would read
    // "0.45", ten times as long.
    QString text = ms < 1000 ? QStringLiteral("0") : MediaDetailsText::duration(ms - ms % 1000);
    if (ms % 1000)
        text += QStringLiteral(".%1").arg(ms % 1000, 3, 10, QLatin1Char('0'));
    return text;
}

} // namespace

// The options must not be null and must outlive the dialog, which keeps the pointer and writes
// through it on Search. The engine may be null and is used only during construction; the place box
// then offers "My Disks" and whatever place the options already name.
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
    // The index of an entry is cast to and from SearchOptions::Pattern, so the entries must keep
    // the order of that enum's values.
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
    // Set after labelFor(), which would name the field just "to", meaningless without the field
    // before it.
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
    // The tick decides whether a date counts; the edit always holds some date, even while
    // disabled. These connections handle later clicks, while the starting state is set further
    // down.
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

    // The media details a scan read: only files with them pass these.
    auto* media = new QGroupBox(tr("Media details", "Сведения о медиа"), this);
    auto* mediaForm = new QGridLayout(media);
    m_mediaKind = new QComboBox(media);
    // These entries follow the order of mediaKindEntries.
    m_mediaKind->addItem(tr("Any file, details or not", "Любые файлы, со сведениями или без"));
    m_mediaKind->addItem(tr("Any with media details", "Любые со сведениями о медиа"));
    m_mediaKind->addItem(tr("Photos", "Фото"));
    m_mediaKind->addItem(tr("Audio", "Аудио"));
    m_mediaKind->addItem(tr("Video", "Видео"));
    m_mediaKind->addItem(tr("PDF", "PDF"));
    mediaForm->addWidget(labelFor(tr("&Kind:", "&Вид:"), m_mediaKind, media), 0, 0);
    mediaForm->addWidget(m_mediaKind, 0, 1, 1, 3);
    m_takenFromOn = new QCheckBox(tr("T&aken from:", "Сн&ято с:"), media);
    m_takenToOn = new QCheckBox(tr("unti&l:", "по:"), media);
    m_takenFrom = new QDateEdit(media);
    m_takenTo = new QDateEdit(media);
    for (QDateEdit* edit : {m_takenFrom, m_takenTo}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
    }
    m_takenFrom->setAccessibleName(tr("Taken from", "Снято с"));
    m_takenTo->setAccessibleName(tr("Taken until", "Снято по"));
    m_takenFromOn->setToolTip(tr("A photo's date taken, else the file's creation as its details give it",
                                 "Дата съёмки фото, иначе дата создания из сведений файла"));
    connect(m_takenFromOn, &QCheckBox::toggled, m_takenFrom, &QWidget::setEnabled);
    connect(m_takenToOn, &QCheckBox::toggled, m_takenTo, &QWidget::setEnabled);
    mediaForm->addWidget(m_takenFromOn, 1, 0);
    mediaForm->addWidget(m_takenFrom, 1, 1);
    mediaForm->addWidget(m_takenToOn, 1, 2);
    mediaForm->addWidget(m_takenTo, 1, 3);
    m_camera = new QLineEdit(media);
    m_artist = new QLineEdit(media);
    m_album = new QLineEdit(media);
    m_camera->setPlaceholderText(tr("any", "любая"));
    for (QLineEdit* edit : {m_artist, m_album})
        edit->setPlaceholderText(tr("any", "любой"));
    mediaForm->addWidget(labelFor(tr("&Camera:", "&Камера:"), m_camera, media), 2, 0);
    mediaForm->addWidget(m_camera, 2, 1, 1, 3);
    mediaForm->addWidget(labelFor(tr("A&rtist:", "Исполнит&ель:"), m_artist, media), 3, 0);
    mediaForm->addWidget(m_artist, 3, 1);
    mediaForm->addWidget(labelFor(tr("Al&bum:", "Аль&бом:"), m_album, media), 3, 2);
    mediaForm->addWidget(m_album, 3, 3);
    m_minDuration = new QLineEdit(media);
    m_minDuration->setPlaceholderText(tr("any", "любая"));
    m_minDuration->setToolTip(tr("Seconds, M:SS or H:MM:SS", "Секунды, М:СС или Ч:ММ:СС"));
    mediaForm->addWidget(labelFor(tr("Duration at lea&st:", "Д&лительность от:"), m_minDuration, media), 4,
                         0);
    mediaForm->addWidget(m_minDuration, 4, 1);
    m_minWidth = new QSpinBox(media);
    m_minWidth->setRange(0, 1000000);
    m_minWidth->setSuffix(tr(" px", " точ."));
    // Qt shows this text at the spin box's minimum, so the range has to start at 0, the value that
    // is read back as no limit.
    m_minWidth->setSpecialValueText(tr("any", "любая"));
    mediaForm->addWidget(labelFor(tr("&Width from:", "&Ширина от:"), m_minWidth, media), 4, 2);
    mediaForm->addWidget(m_minWidth, 4, 3);
    mediaForm->setColumnStretch(1, 1);
    mediaForm->setColumnStretch(3, 1);

    m_problem = new QLabel(this);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_problem->setAccessibleName(tr("Problem", "Ошибка"));
    // Hidden until a Search is refused.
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
    // Spans the rows of both filter boxes, so the shorter left column sits beside them without
    // stretching either one.
    grid->addLayout(left, 2, 0, 2, 1);
    grid->addWidget(filters, 2, 1);
    grid->addWidget(media, 3, 1);
    grid->addWidget(m_problem, 4, 0, 1, 2);
    // Keeps some height while the problem label is hidden, and takes the spare height of the
    // dialog so that the rows above don't spread out.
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
    // Connected before the box is filled, so adding the first entry already calls showPlace(). The
    // label it writes to must exist by now.
    connect(m_place, &QComboBox::currentIndexChanged, this, &CSearchAdvancedDlg::showPlace);

    // The options say what to leave out, the boxes what to include, hence the negation here and
    // again when they are read.
    m_disks->setChecked(!options->noDisks);
    m_folders->setChecked(!options->noFolders);
    m_files->setChecked(!options->noFiles);
    m_case->setChecked(options->caseSensitive);
    m_pattern->setCurrentIndex(int(options->pattern));
    // Needs the place box, its label and m_options to be set up already.
    fillPlaces(engine);
    m_minSize->setText(sizeText(options->minSize));
    m_maxSize->setText(sizeText(options->maxSize));
    const QDate today = QDate::currentDate();
    m_fromOn->setChecked(options->modifiedFrom.isValid());
    // Dates are edited in local time. Without a stored bound the edits start at 00:00:00 and
    // 23:59:59 of the current day, so ticking both boxes covers the whole of today.
    m_from->setDateTime(options->modifiedFrom.isValid() ? options->modifiedFrom.toLocalTime()
                                                        : QDateTime(today, QTime(0, 0)));
    // Set directly because setChecked() emits toggled only on a change: a box that was unticked
    // and stays so would leave its edit enabled.
    m_from->setEnabled(m_fromOn->isChecked());
    m_toOn->setChecked(options->modifiedTo.isValid());
    m_to->setDateTime(options->modifiedTo.isValid() ? options->modifiedTo.toLocalTime()
                                                    : QDateTime(today, QTime(23, 59, 59)));
    m_to->setEnabled(m_toOn->isChecked());
    m_extensions->setText(options->extensions.join(QStringLiteral(", ")));
    m_hasNote->setChecked(options->hasNote);
    m_asYouType->setChecked(options->searchAsYouType);
    // The fallback when no entry equals the stored mask, for instance Photo and Audio together
    // without the other kinds.
    m_mediaKind->setCurrentIndex(0);
    for (int entry = 0; entry < int(std::size(mediaKindEntries)); ++entry) {
        if (mediaKindEntries[entry] == options->mediaKinds)
            m_mediaKind->setCurrentIndex(entry);
    }
    m_takenFromOn->setChecked(options->takenFrom.isValid());
    m_takenFrom->setDate(options->takenFrom.isValid() ? options->takenFrom : today);
    m_takenFrom->setEnabled(m_takenFromOn->isChecked());
    m_takenToOn->setChecked(options->takenTo.isValid());
    m_takenTo->setDate(options->takenTo.isValid() ? options->takenTo : today);
    m_takenTo->setEnabled(m_takenToOn->isChecked());
    m_camera->setText(options->camera);
    m_artist->setText(options->artist);
    m_album->setText(options->album);
    m_minDuration->setText(durationText(options->minDurationMs));
    // Turns the -1 of "no limit" into 0, which the spin box shows as "any".
    m_minWidth->setValue(qMax(0, options->minWidth));

    resize(440, 380);
    dialogLook::present(this);
    search->setDefault(true);
}

// Fills the place box with the whole catalogue, each group followed by its disks and then its
// sub-groups, and selects the place the options name. The walk keeps its own stack instead of
// recursing.
void CSearchAdvancedDlg::fillPlaces(vdEngine::IEngine* engine)
{
    // Stays at index 0, the entry selected when the options name neither a disk nor a group.
    m_place->addItem(QObject::tr("My Disks", "Мои Диски"), int(Everywhere));
    if (engine) {
        // Depth first, each group once: a damaged catalogue may list a group below itself.
        QSet<int> entered;
        // A group still to be listed, with the names leading to it from the top, its own included.
        // A null group stands for the root, which gets no entry of its own but has disks and
        // groups.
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
                // The path is kept as a list beside the joined text, because a name containing a
                // slash could not be split back correctly.
                m_place->setItemData(m_place->count() - 1, next.path, placeRole);
            }
            std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(
                next.group ? engine->diskIterator(next.group) : engine->rootDiskIterator());
            for (disks->first(); disks->isValid(); disks->next()) {
                const QString& name = disks->current()->name();
                m_place->addItem(tr("Disk %1", "Диск %1").arg(name), int(OnDisk));
                m_place->setItemData(m_place->count() - 1, name, placeRole);
            }
            // The group pointers put in `pending` are used after this iterator is destroyed, so
            // the groups must not belong to it.
            std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(
                next.group ? engine->groupIterator(next.group) : engine->rootGroupIterator());
            QList<Pending> below;
            for (groups->first(); groups->isValid(); groups->next()) {
                // Groups are marked when queued, not when listed. If group 1 holds group 2 and
                // that lists group 1 again, the second mention is skipped and the walk ends.
                if (entered.contains(groups->current()->id()))
                    continue;
                entered.insert(groups->current()->id());
                below.append({groups->current(), next.path + QStringList{groups->current()->name()}});
            }
            // Pushed in reverse since takeLast() takes the newest first. With A and B at the top
            // and C inside A, B is pushed before A, so the order becomes A, C, B.
            for (auto it = below.crbegin(); it != below.crend(); ++it)
                pending.append(*it);
        }
    }
    // The options' place, added when the catalogue no longer lists it, so that it is not lost.
    int index = 0;
    // A disk name takes precedence over a group path if both are set; Search stores at most one of
    // them.
    if (!m_options->diskName.isEmpty()) {
        // Disks are matched by name alone, so among several of the same name the first one listed
        // is selected.
        index = m_place->findData(m_options->diskName, placeRole);
        if (index < 0) {
            m_place->addItem(tr("Disk %1", "Диск %1").arg(m_options->diskName), int(OnDisk));
            index = m_place->count() - 1;
            m_place->setItemData(index, m_options->diskName, placeRole);
        }
    } else if (!m_options->groupPath.isEmpty()) {
        // Compares the whole path, so groups of the same name under different parents are told
        // apart.
        index = m_place->findData(m_options->groupPath, placeRole);
        if (index < 0) {
            m_place->addItem(m_options->groupPath.join(QLatin1Char('/')), int(InGroup));
            index = m_place->count() - 1;
            m_place->setItemData(index, m_options->groupPath, placeRole);
        }
    }
    m_place->setCurrentIndex(index);
    // setCurrentIndex() signals only when the index changes, so the label is brought up to date
    // directly as well.
    showPlace();
}

void CSearchAdvancedDlg::showPlace()
{
    m_placeName->setText(m_place->currentText());
}

// Collects the form into a copy and replaces the caller's options only if everything is
// acceptable. Just the first problem found is reported, and the focus goes to the field it
// concerns.
void CSearchAdvancedDlg::onClick_runButton()
{
    // Starting from the present options carries over whatever has no widget here, such as the
    // search text.
    vdEngine::SearchOptions choice = *m_options;
    choice.noDisks = !m_disks->isChecked();
    choice.noFolders = !m_folders->isChecked();
    choice.noFiles = !m_files->isChecked();
    choice.caseSensitive = m_case->isChecked();
    choice.pattern = vdEngine::SearchOptions::Pattern(m_pattern->currentIndex());
    const int kind = m_place->currentData(kindRole).toInt();
    // The field that does not apply is cleared, so a place chosen earlier cannot remain beside the
    // new one.
    choice.groupPath = kind == InGroup ? m_place->currentData(placeRole).toStringList() : QStringList();
    choice.diskName = kind == OnDisk ? m_place->currentData(placeRole).toString() : QString();
    QString problem;
    // Each pair ties a field to the member it fills; the pointer lets the loop write straight into
    // `choice`.
    for (const auto& [edit, bound] :
         {std::pair{m_minSize, &choice.minSize}, std::pair{m_maxSize, &choice.maxSize}}) {
        *bound = edit->text().trimmed().isEmpty() ? -1 : vdEngine::byteCountFromText(edit->text());
        // A negative result means no limit if the field is blank, but unreadable input if it holds
        // text. Once a problem is set, later ones change neither the message nor the focus.
        if (*bound < 0 && !edit->text().trimmed().isEmpty() && problem.isEmpty()) {
            problem = tr("The size \"%1\" is not a number of bytes (optionally with K, M, G or T).",
                         "Размер «%1» не является числом байт (можно с K, M, G или T).")
                          .arg(edit->text());
            edit->setFocus();
        }
    }
    // Whole seconds, as the catalogue keeps dates.
    choice.modifiedFrom = m_fromOn->isChecked() ? m_from->dateTime() : QDateTime();
    // An unticked box gives an invalid date, which means no bound whatever the disabled edit
    // shows.
    choice.modifiedTo = m_toOn->isChecked() ? m_to->dateTime() : QDateTime();
    choice.extensions = vdEngine::extensionsFromText(m_extensions->text());
    choice.hasNote = m_hasNote->isChecked();
    choice.searchAsYouType = m_asYouType->isChecked();
    // The index is clamped to the table: -1, a box with no current entry, becomes 0 and so no
    // media filter.
    choice.mediaKinds =
        mediaKindEntries[qBound(0, m_mediaKind->currentIndex(), int(std::size(mediaKindEntries)) - 1)];
    choice.takenFrom = m_takenFromOn->isChecked() ? m_takenFrom->date() : QDate();
    choice.takenTo = m_takenToOn->isChecked() ? m_takenTo->date() : QDate();
    // Trimmed, so a field holding only spaces counts as empty.
    choice.camera = m_camera->text().trimmed();
    choice.artist = m_artist->text().trimmed();
    choice.album = m_album->text().trimmed();
    const QString duration = m_minDuration->text().trimmed();
    choice.minDurationMs = duration.isEmpty() ? -1 : vdEngine::durationFromText(duration);
    // Same rule as for the sizes: negative with text present is unreadable, negative without text
    // is no minimum.
    if (choice.minDurationMs < 0 && !duration.isEmpty() && problem.isEmpty()) {
        problem = tr("The duration \"%1\" is not seconds, M:SS or H:MM:SS.",
                     "Длительность «%1» не является секундами, М:СС или Ч:ММ:СС.")
                      .arg(duration);
        m_minDuration->setFocus();
    }
    // 0 shows "any": no file is narrower.
    choice.minWidth = m_minWidth->value() > 0 ? m_minWidth->value() : -1;
    // The combined check runs only when every field could be read, since an unreadable one has
    // left a negative number in `choice` that would pass for no limit.
    if (problem.isEmpty()) {
        // The text itself is the search page's; an empty one is refused there.
        vdEngine::SearchOptions check = choice;
        // Only `check` gets the placeholder text; `choice` keeps its empty one.
        if (check.text.isEmpty())
            check.text = QStringLiteral("x");
        problem = vdEngine::searchOptionsProblem(check);
        if (!problem.isEmpty()) {
            // Makes a sentence of the engine's message to match those above. Indexing the first
            // character is valid because the text is known not to be empty.
            problem[0] = problem[0].toUpper();
            problem += QLatin1Char('.');
            // This message is not tied to a particular field here, so the focus goes to the first
            // of the filters.
            m_pattern->setFocus();
        }
    }
    if (!problem.isEmpty()) {
        m_problem->setText(problem);
        m_problem->show();
        // The caller's options are still untouched at this point, and the dialog stays open for
        // another try.
        return;
    }
    *m_options = choice;
    // Called after the options are stored, so code reacting to the accepted dialog already sees
    // the new values.
    accept();
}

void CSearchAdvancedDlg::onClick_cancelButton()
{
    // Nothing has to be undone, as edits live only in the widgets until Search succeeds.
    reject();
}
