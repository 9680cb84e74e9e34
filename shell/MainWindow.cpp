#include "shell/MainWindow.h"

#include "dialogs/CAddDiskEvent.h"
#include "engine/IEngine.h"
#include "platform/MediaMonitor.h"
#include "shell/AppConfig.h"
#include "shell/CNavigationTree.h"
#include "shell/IconSet.h"
#include "shell/Startup.h"
#include "storage/Base.h"
#include "views/CDiskPage.h"
#include "views/CGroupPage.h"
#include "views/CMyItemDelegate.h"
#include "views/CSavedFilesPage.h"
#include "views/CSearchPage.h"
#include "views/CStartPage.h"
#include "views/ItemRoles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

const char headerStyle[] = "QLabel {font-size: 20px; color: white; background-color:darkgray;}";
// How long the note about missing drive tracking stays over the status line.
constexpr int trackingNoticeMs = 15000;

} // namespace

MainWindow::MainWindow(QWidget* parent) : MainWindow(DriveSource::system(), parent) {}

MainWindow::MainWindow(const DriveSource& drives, QWidget* parent) : QMainWindow(parent)
{
    ItemRoles::registerMetaTypes();
    m_readOnly = catalog && catalog->isReadOnly();
    m_requested.fill(true);
    m_requested[Import] = false;
    m_requested[Back] = false;
    m_requested[Forward] = false;
    for (Command command : {Move, Delete, Note, Property})
        m_requested[command] = false;

    m_pageStack = new QStackedWidget;
    m_statusLabel = new QLabel;
    statusBar()->addWidget(m_statusLabel, 0);
    auto* splitter = new QSplitter(Qt::Horizontal);
    m_splitter = splitter;

    buildPages();

    QWidget* panel = new QWidget;
    buildNavigationPanel(panel, splitter);
    splitter->addWidget(panel);
    splitter->addWidget(m_pageStack);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 5);
    // The pages' size hints say little before they are filled: start from the stretch ratio.
    splitter->setSizes({200, 800});

    auto* central = new QWidget;
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setSpacing(3);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QFrame;
    header->setFixedHeight(32);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 3, 0, 0);
    headerLayout->setSpacing(0);
    m_headerPicture = new QLabel;
    m_headerPicture->setStyleSheet(QLatin1String(headerStyle));
    m_headerPicture->setFixedWidth(30);
    m_headerPicture->setContentsMargins(6, 2, 6, 2);
    m_headerTitle = new QLabel;
    m_headerTitle->setStyleSheet(QLatin1String(headerStyle));
    headerLayout->addWidget(m_headerPicture, 0);
    headerLayout->addWidget(m_headerTitle, 1);
    centralLayout->addWidget(header, 0);
    centralLayout->addWidget(splitter, 0);
    setCentralWidget(central);

    buildToolBar();
    buildMenus();

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &MainWindow::onChange_navigationItem);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &MainWindow::onExpanded_navigationItem);
    connect(m_tree, &QTreeWidget::activated, this, &MainWindow::on_activateItem);

    resize(1000, 600);
    if (icons.cabinet16)
        setWindowIcon(*icons.cabinet16);
    setWindowTitle(QStringLiteral("Verdalo"));

    buildFixedRows();
    applyCommandEnablement();

    startDriveTracking(drives);

    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &MainWindow::onGroupContextMenu);

    m_qtTranslator = new QTranslator(this);
    m_appTranslator = new QTranslator(this);
    setLanguage(uiLanguage);

    // The menus carry no mnemonics; F10 opens the menu bar from the keyboard.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        menuBar()->setActiveAction(m_menus.value(0) ? m_menus.value(0)->menuAction() : nullptr);
    });

    if (!m_driveTracking)
        statusBar()->showMessage(
            tr("Drive tracking is off: the system's device events cannot be read",
               "Слежение за дисководами выключено: события устройств системы недоступны"),
            trackingNoticeMs);
    announceCatalogState();
}

void MainWindow::announceCatalogState()
{
    if (!catalog)
        return;
    if (m_readOnly) {
        m_readOnlyLabel = new QLabel(readOnlyText());
        m_readOnlyLabel->setToolTip(catalogProblemText(*catalog));
        statusBar()->addPermanentWidget(m_readOnlyLabel);
        setWindowTitle(QStringLiteral("Verdalo - ") + readOnlyText());
        // Once the window is up, so the box has it as its parent and the user sees both.
        QTimer::singleShot(0, this, [this] {
            QMessageBox::warning(this, QStringLiteral("Verdalo"), catalogProblemText(*catalog));
        });
    }
    const QStringList unclaimed = catalog->unclaimedContentFiles();
    if (unclaimed.isEmpty())
        return;
    QString notice =
        tr("%1 files in %2 belong to no disk and are left as they are: %3",
           "%1 файлов в %2 не относятся ни к одному диску и оставлены как есть: %3")
            .arg(unclaimed.size())
            .arg(QDir::toNativeSeparators(catalog->basePath()), unclaimed.join(QStringLiteral(", ")));
    const QString shown = statusBar()->currentMessage();
    if (!shown.isEmpty())
        notice = shown + QStringLiteral("; ") + notice;
    statusBar()->showMessage(notice, trackingNoticeMs);
}

MainWindow::~MainWindow()
{
    // The tree and the pages report losing the focus back to this window; closing takes it from
    // them, so it must happen while the window is still whole.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    stopWorkers();
    qDeleteAll(m_drives);
}

void MainWindow::buildPages()
{
    m_startPage = new CStartPage(this);
    m_pageStack->addWidget(m_startPage);
    m_startPage->updateStatus();
    m_pageStack->setCurrentIndex(0);
    m_currentPage = 0;
    m_searchPage = new CSearchPage(this);
    m_pageStack->addWidget(m_searchPage);
    m_savedFilesPage = new CSavedFilesPage(this);
    m_pageStack->addWidget(m_savedFilesPage);
    m_groupPage = new CGroupPage(this);
    m_pageStack->addWidget(m_groupPage);
    m_diskPage = new CDiskPage(this);
    m_pageStack->addWidget(m_diskPage);
    // The group and disk pages set their texts on construction, status line included: the start
    // page, which is the one shown, speaks last.
    m_startPage->updateStatus();
}

void MainWindow::buildNavigationPanel(QWidget* panel, QSplitter*)
{
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    auto* strip = new QFrame;
    strip->setFixedWidth(12);
    strip->setAutoFillBackground(true);
    QPalette stripPalette = strip->palette();
    stripPalette.setColor(QPalette::Window, Qt::white);
    strip->setPalette(stripPalette);
    m_tree = new CNavigationTree(this);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setRootIsDecorated(false);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_delegate = new CMyItemDelegate(m_tree);
    m_tree->setItemDelegate(m_delegate);
    frameLayout->addWidget(strip);
    frameLayout->addWidget(m_tree);
    panelLayout->addWidget(frame);
}

QToolButton* MainWindow::addToolButton(QToolBar* bar, Command command, QIcon* icon,
                                       void (MainWindow::*slot)())
{
    auto* button = new QToolButton;
    button->setFixedSize(46, 46);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    if (icon)
        button->setIcon(*icon);
    button->setIconSize(QSize(32, 32));
    connect(button, &QToolButton::clicked, this, slot);
    bar->addWidget(button);
    m_buttons[command] = button;
    return button;
}

void MainWindow::buildToolBar()
{
    QToolBar* bar = addToolBar(QString());
    bar->setObjectName(QStringLiteral("mainToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(32, 32));
    addToolButton(bar, Back, icons.left32, &MainWindow::onCommand_back);
    addToolButton(bar, Forward, icons.right32, &MainWindow::onCommand_forward);
    addToolButton(bar, Find, icons.searchGo32, &MainWindow::onCommand_find);
    addToolButton(bar, NewGroup, icons.databaseAdd32, &MainWindow::onCommand_newGroup);
    addToolButton(bar, NewDisk, icons.cdAdd32, &MainWindow::onCommand_newDisk);
    addToolButton(bar, Move, icons.move32, &MainWindow::onCommand_move);
    bar->addSeparator();
    addToolButton(bar, Delete, icons.delete32, &MainWindow::onCommand_delete);
    bar->addSeparator();
    addToolButton(bar, Note, icons.note32, &MainWindow::onCommand_note);
    addToolButton(bar, Property, icons.property32, &MainWindow::onCommand_property);
}

QAction* MainWindow::addMenuEntry(QMenu* menu, Command command, void (MainWindow::*slot)())
{
    QAction* action = menu->addAction(QString());
    connect(action, &QAction::triggered, this, slot);
    m_actions[command] = action;
    return action;
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QString());
    addMenuEntry(file, Import, &MainWindow::onCommand_import);
    buildExportMenu(file);
    file->addSeparator();
    addMenuEntry(file, Exit, &MainWindow::onCommand_exit);

    QMenu* navigation = menuBar()->addMenu(QString());
    addMenuEntry(navigation, Back, &MainWindow::onCommand_back);
    addMenuEntry(navigation, Forward, &MainWindow::onCommand_forward);
    navigation->addSeparator();
    addMenuEntry(navigation, Find, &MainWindow::onCommand_find);

    QMenu* data = menuBar()->addMenu(QString());
    addMenuEntry(data, NewGroup, &MainWindow::onCommand_newGroup);
    addMenuEntry(data, NewDisk, &MainWindow::onCommand_newDisk);
    addMenuEntry(data, NewDiskSet, &MainWindow::onCommand_newDiskSet);
    addMenuEntry(data, Move, &MainWindow::onCommand_move);
    data->addSeparator();
    addMenuEntry(data, Delete, &MainWindow::onCommand_delete);
    data->addSeparator();
    addMenuEntry(data, Note, &MainWindow::onCommand_note);
    addMenuEntry(data, Property, &MainWindow::onCommand_property);

    QMenu* language = menuBar()->addMenu(QString());
    addMenuEntry(language, LangEng, &MainWindow::onCommand_langEng)->setCheckable(true);
    addMenuEntry(language, LangRus, &MainWindow::onCommand_langRus)->setCheckable(true);

    QMenu* help = menuBar()->addMenu(QString());
    addMenuEntry(help, About, &MainWindow::onCommand_about);

    m_menus = {file, navigation, data, language, help};
}

void MainWindow::buildFixedRows()
{
    m_startRow = new QTreeWidgetItem(m_tree);
    m_startRow->setIcon(0, *icons.start16);
    m_startRow->setData(0, ItemRoles::Kind, int(ItemRoles::FixedRow));
    m_headerPicture->setPixmap(icons.start16->pixmap(16, 16));
    m_searchRow = new QTreeWidgetItem(m_startRow);
    m_searchRow->setIcon(0, *icons.search16);
    m_searchRow->setData(0, ItemRoles::Kind, int(ItemRoles::FixedRow));
    m_savedFilesRow = new QTreeWidgetItem(m_startRow);
    m_savedFilesRow->setIcon(0, *icons.fileCopies16);
    m_savedFilesRow->setData(0, ItemRoles::Kind, int(ItemRoles::FixedRow));
    m_myDisksRow = new QTreeWidgetItem(m_tree);
    m_myDisksRow->setIcon(0, *icons.cabinet16);
    m_myDisksRow->setData(0, ItemRoles::Kind, int(ItemRoles::FixedRow));
    fillRootRows();
    m_startRow->setExpanded(true);
    m_tree->setCurrentItem(m_startRow);
    m_myDisksRow->setExpanded(true);
}

void MainWindow::fitNavigationPanel()
{
    // The fixed rows read in full in every language ("Сохраненные Файлы" is long); the user may
    // still narrow the panel by hand.
    const QFontMetrics metrics(m_tree->font());
    int needed = 0;
    for (QTreeWidgetItem* row : {m_startRow, m_searchRow, m_savedFilesRow, m_myDisksRow}) {
        const int indent = row->parent() ? m_tree->indentation() : 0;
        needed = qMax(needed, indent + metrics.horizontalAdvance(row->text(0)));
    }
    // The white strip, the icon with its spacing, the frame and a little air.
    needed += 12 + 16 + 8 + 2 * m_tree->frameWidth() + 24;
    QList<int> sizes = m_splitter->sizes();
    if (sizes.size() != 2 || sizes[0] >= needed)
        return;
    const int total = sizes[0] + sizes[1];
    m_splitter->setSizes({needed, qMax(0, total - needed)});
}

void MainWindow::retranslateUi()
{
    m_menus[0]->setTitle(tr("File", "Файл"));
    m_menus[1]->setTitle(tr("Navigation", "Навигация"));
    m_menus[2]->setTitle(tr("Data", "Данные"));
    m_menus[3]->setTitle(tr("Language", "Язык"));
    m_menus[4]->setTitle(tr("Help", "Помощь"));

    std::array<QString, CommandCount> texts;
    texts[Import] = tr("Import", "Импорт");
    texts[Exit] = tr("Exit", "Выход");
    texts[Back] = tr("Back", "Назад");
    texts[Forward] = tr("Forward", "Вперед");
    texts[Find] = tr("To search", "К поиску");
    texts[NewGroup] = tr("New Group", "Новая Группа");
    texts[NewDisk] = tr("New Disk", "Новый Диск");
    texts[NewDiskSet] = tr("Add some Disks", "Добавить несколько Дисков");
    texts[Move] = tr("Move", "Перенести");
    texts[Delete] = tr("Delete", "Удалить");
    texts[Note] = tr("Note", "Заметки");
    texts[Property] = tr("Property", "Свойства");
    texts[LangEng] = tr("English", "English");
    // Each language is offered under its own name, whatever the interface language.
    texts[LangRus] = tr("Русский", "Русский");
    texts[About] = tr("About", "О программе");
    for (int command = 0; command < CommandCount; ++command) {
        if (m_actions[command])
            m_actions[command]->setText(texts[command]);
        if (QToolButton* button = m_buttons[command]) {
            button->setToolTip(texts[command]);
            button->setAccessibleName(texts[command]);
        }
    }

    retranslateExportMenu();

    m_startRow->setText(0, tr("Start", "Начало"));
    m_searchRow->setText(0, tr("Search", "Поиск"));
    m_savedFilesRow->setText(0, tr("Saved Files", "Сохраненные Файлы"));
    m_myDisksRow->setText(0, tr("My Disks", "Мои Диски"));
    fitNavigationPanel();
    if (m_readOnlyLabel) {
        m_readOnlyLabel->setText(readOnlyText());
        m_readOnlyLabel->setToolTip(catalogProblemText(*catalog));
        setWindowTitle(QStringLiteral("Verdalo - ") + readOnlyText());
    }

    if (QTreeWidgetItem* current = m_tree->currentItem())
        m_headerTitle->setText(current->text(0));
    switch (m_currentPage) {
    case 0:
        m_startPage->updateStatus();
        break;
    case 1:
        m_searchPage->retranslate();
        break;
    case 2:
        m_savedFilesPage->updateStatus();
        break;
    case 3:
        m_groupPage->retranslate();
        break;
    case 4:
        m_diskPage->retranslate();
        break;
    default:
        break;
    }
}

void MainWindow::setLanguage(int language)
{
    if (language == m_language)
        return;
    if (m_language == 1)
        m_actions[LangEng]->setChecked(false);
    else if (m_language == 2)
        m_actions[LangRus]->setChecked(false);
    m_language = language;
    if (language == 1) {
        QApplication::removeTranslator(m_appTranslator);
        QApplication::removeTranslator(m_qtTranslator);
        m_actions[LangEng]->setChecked(true);
    } else if (language == 2) {
        // A missing file leaves the English texts in place.
        (void)m_qtTranslator->load(QStringLiteral("qt_ru"), langPath);
        (void)m_appTranslator->load(QStringLiteral("Verdalo_ru"), langPath);
        m_actions[LangRus]->setChecked(true);
        QApplication::installTranslator(m_appTranslator);
        QApplication::installTranslator(m_qtTranslator);
    }
    retranslateUi();
    uiLanguage = m_language;
    if (!saveSettings())
        statusBar()->showMessage(tr("The settings cannot be saved in %1: the language chosen holds "
                                    "until the program ends",
                                    "Настройки не удаётся сохранить в %1: выбранный язык действует "
                                    "до конца работы программы")
                                     .arg(QDir::toNativeSeparators(dataPath + QStringLiteral("Verdalo.ini"))),
                                 trackingNoticeMs);
}

void MainWindow::switchPage(int index)
{
    if (index == m_currentPage)
        return;
    m_pageStack->setCurrentIndex(index);
    m_currentPage = index;
    // The start, search and saved files pages have no item for Move, Delete, Note or Property;
    // the group and disk pages set them again from their rows and the focus.
    if (index <= 2)
        setItemCommands(false, false, false, false);
    switch (index) {
    case 0:
        m_startPage->updateStatus();
        break;
    case 1:
        m_searchPage->retranslate();
        break;
    case 2:
        m_savedFilesPage->updateStatus();
        break;
    case 3:
        m_groupPage->retranslate();
        break;
    case 4:
        m_diskPage->retranslate();
        break;
    default:
        break;
    }
    applyCommandEnablement();
}

// IMainWindow ------------------------------------------------------------------------------------

void MainWindow::showSearch(QString text)
{
    m_tree->setCurrentItem(m_searchRow);
    if (!text.isEmpty())
        m_searchPage->searchText(text);
}

void MainWindow::showSavedFiles()
{
    m_tree->setCurrentItem(m_savedFilesRow);
}

void MainWindow::addSomeDisks()
{
    if (isCommandEnabled(NewDiskSet))
        onCommand_newDiskSet();
}

void MainWindow::openDisk(vdEngine::IDiskItem* disk)
{
    if (!disk || engine->isDiskRemoved(disk))
        return;
    switchPage(4);
    selectDiskInTree(disk);
    m_diskPage->showDiskContent(disk, -1, nullptr);
}

void MainWindow::openFolder(vdEngine::IDiskItem* disk, vdEngine::IFolderItem* folder)
{
    if (!disk || !folder || engine->isDiskRemoved(disk))
        return;
    switchPage(4);
    selectDiskInTree(disk);
    m_diskPage->showDiskContent(disk, engine->folderParent(disk, folder->id()), folder);
}

void MainWindow::openFile(vdEngine::IDiskItem* disk, vdEngine::IFileItem* file)
{
    if (!disk || !file || engine->isDiskRemoved(disk))
        return;
    switchPage(4);
    selectDiskInTree(disk);
    m_diskPage->showDiskContent(disk, engine->fileParent(disk, file->id()), file);
}

QTreeWidget* MainWindow::navigationTree()
{
    return m_tree;
}

QTreeWidgetItem* MainWindow::rootItem()
{
    return m_myDisksRow;
}

int MainWindow::itemKind(QTreeWidgetItem* row)
{
    return row ? row->data(0, ItemRoles::Kind).toInt() : 0;
}

int MainWindow::itemValue(QTreeWidgetItem* row)
{
    return row ? row->data(0, ItemRoles::Value).toInt() : 0;
}

vdEngine::IGroupItem* MainWindow::itemGroup(QTreeWidgetItem* row)
{
    return row ? row->data(0, ItemRoles::Value).value<vdEngine::IGroupItem*>() : nullptr;
}

vdEngine::IDiskItem* MainWindow::itemDisk(QTreeWidgetItem* row)
{
    return row ? row->data(0, ItemRoles::Value).value<vdEngine::IDiskItem*>() : nullptr;
}

void MainWindow::setStatusText(QString text)
{
    m_statusLabel->setText(text);
}

QString MainWindow::headerTitle() const
{
    return m_headerTitle->text();
}

QString MainWindow::statusText() const
{
    return m_statusLabel->text();
}

// Command enablement -----------------------------------------------------------------------------

void MainWindow::enableNoteCommands()
{
    setItemCommands(false, false, true, true);
}

void MainWindow::enableItemCommands()
{
    setItemCommands(true, true, true, true);
}

void MainWindow::enableTreeItemCommands()
{
    setItemCommands(true, true, true, true);
}

void MainWindow::disableTreeItemCommands()
{
    setItemCommands(false, false, false, false);
}

void MainWindow::disableItemCommands()
{
    setItemCommands(false, false, false, false);
}

void MainWindow::setItemCommands(bool move, bool remove, bool note, bool property)
{
    m_requested[Move] = move;
    m_requested[Delete] = remove;
    m_requested[Note] = note;
    m_requested[Property] = property;
    applyCommandEnablement();
}

void MainWindow::setCommandRequested(Command command, bool on)
{
    m_requested[command] = on;
    applyCommandEnablement();
}

bool MainWindow::treeHasFocus() const
{
    return m_tree->hasFocus();
}

bool MainWindow::changesCatalogue(Command command)
{
    switch (command) {
    case NewGroup:
    case NewDisk:
    case NewDiskSet:
    case Move:
    case Delete:
    case Note:
        return true;
    default:
        return false;
    }
}

void MainWindow::applyCommandEnablement()
{
    for (int command = 0; command < CommandCount; ++command) {
        const bool on = isCommandEnabled(Command(command));
        if (m_actions[command])
            m_actions[command]->setEnabled(on);
        if (m_buttons[command])
            m_buttons[command]->setEnabled(on);
    }
}

bool MainWindow::isCommandEnabled(Command command) const
{
    return m_requested[command] && !(m_readOnly && changesCatalogue(command));
}

void MainWindow::focusInEvent(QFocusEvent*)
{
    QTreeWidgetItem* row = m_tree->currentItem();
    if (!row)
        disableItemCommands();
    else if (itemKind(row) == ItemRoles::GroupRow || itemKind(row) == ItemRoles::DiskRow)
        enableTreeItemCommands();
    else
        disableTreeItemCommands();
}

void MainWindow::focusOutEvent(QFocusEvent*)
{
    // The item commands keep their state; only what can run without the tree's focus changes.
    applyCommandEnablement();
}

// Events, drives, workers ------------------------------------------------------------------------

void MainWindow::customEvent(QEvent* event)
{
    if (event->type() == CAddDiskEvent::EventType) {
        // The disk set dialog waits for the answer and reports a refused disk itself.
        auto* added = static_cast<CAddDiskEvent*>(event);
        added->stored = addDiskToTree(added->groupRow, added->group, added->disk, false) != nullptr;
        return;
    }
    QMainWindow::customEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The search or the comparison walks the catalogue on its own thread: it must end before the
    // window and then the application are torn down.
    stopWorkers();
    QMainWindow::closeEvent(event);
}

void MainWindow::stopWorkers()
{
    if (!engine)
        return;
    if (vdEngine::ISearcher* searcher = engine->searcher(); searcher && searcher->isRunning()) {
        searcher->cancel();
        searcher->wait();
    }
    if (vdEngine::IComparer* comparer = engine->comparer(); comparer && comparer->isRunning()) {
        comparer->cancel();
        comparer->wait();
    }
}

void MainWindow::onCommand_exit()
{
    stopWorkers();
    // Ends the process here, with nothing written and nothing torn down: no static destructors,
    // no atexit handlers, no stdio flush. Every catalogue change was committed when it was made and
    // the settings are written by the language switch only, so nothing is lost; and with the
    // worker threads ended no thread can touch what would otherwise be destroyed.
    std::_Exit(0);
}

void MainWindow::startDriveTracking(const DriveSource& drives)
{
    for (const QString& name : drives.drives) {
        auto* drive = new OpticalDriveState;
        drive->device = name;
        m_drives.append(drive);
    }
    m_mediaMonitor = new vdPlatform::MediaMonitor(this);
    connect(m_mediaMonitor, &vdPlatform::MediaMonitor::sigMediaArrived, this, &MainWindow::onMediaArrived);
    connect(m_mediaMonitor, &vdPlatform::MediaMonitor::sigMediaRemoved, this, &MainWindow::onMediaRemoved);
    m_driveTracking = drives.startMonitor && drives.startMonitor(*m_mediaMonitor);
}

bool MainWindow::setDriveState(const QString& drive, int state)
{
    bool listed = false;
    for (OpticalDriveState* entry : std::as_const(m_drives)) {
        if (entry->device == drive) {
            entry->state = state;
            listed = true;
        }
    }
    return listed;
}

void MainWindow::onMediaArrived(const QString& drive)
{
    if (setDriveState(drive, 2))
        emit sigLoadMedia();
}

void MainWindow::onMediaRemoved(const QString& drive)
{
    if (setDriveState(drive, 1))
        emit sigEjectMedia();
}
