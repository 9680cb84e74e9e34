// Building the window: pages, navigation panel, tool bar, menus, and their texts in either language.
#include "shell/MainWindow.h"

#include "dialogs/CAddDiskEvent.h"
#include "engine/IEngine.h"
#include "platform/MediaMonitor.h"
#include "storage/Base.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"
#include "uikit/CNavigationTree.h"
#include "uikit/ContentWarning.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"
#include "views/CDiskPage.h"
#include "views/CDuplicatesPage.h"
#include "views/CGroupPage.h"
#include "views/CMyItemDelegate.h"
#include "views/CSavedFilesPage.h"
#include "views/CSearchPage.h"
#include "views/CStartPage.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// How long the note about missing drive tracking stays over the status line.
constexpr int trackingNoticeMs = 15000;

} // namespace

// The order of the addWidget() calls fixes the page numbers used throughout the window: 0 start, 1
// search, 2 saved files, 3 group, 4 disk, 5 duplicates. A page inserted in the middle would shift
// the numbers that switchPage(), canExport() and the history rely on; a new one belongs at the
// end.
void MainWindow::buildPages()
{
    m_startPage = new CStartPage(this);
    // The start page holds fixed rows that a small screen at a large scale cannot fit: it scrolls
    // there rather than hold the whole window taller than the screen.
    auto* startScroll = new QScrollArea;
    startScroll->setWidget(m_startPage);
    // The page is stretched to fill the area and scroll bars appear only once the area is smaller
    // than the page's minimum size. Without this the page would keep its own size in a large
    // window.
    startScroll->setWidgetResizable(true);
    startScroll->setFrameShape(QFrame::NoFrame);
    // The stack holds the scroll area, not the page itself, so the widget at index 0 is not
    // m_startPage. The same goes for the duplicates page at index 5.
    m_pageStack->addWidget(startScroll);
    m_startPage->updateStatus();
    m_pageStack->setCurrentIndex(0);
    // Kept beside the stack's own index; the two have to name the same page.
    m_currentPage = 0;
    m_searchPage = new CSearchPage(this);
    m_pageStack->addWidget(m_searchPage);
    m_savedFilesPage = new CSavedFilesPage(this);
    m_pageStack->addWidget(m_savedFilesPage);
    m_groupPage = new CGroupPage(this);
    m_pageStack->addWidget(m_groupPage);
    m_diskPage = new CDiskPage(this);
    m_pageStack->addWidget(m_diskPage);
    m_duplicatesPage = new CDuplicatesPage(this);
    // As the start page: on a small screen at a large scale the page scrolls rather than hold the
    // window wider than the screen.
    auto* duplicatesScroll = new QScrollArea;
    duplicatesScroll->setWidget(m_duplicatesPage);
    duplicatesScroll->setWidgetResizable(true);
    duplicatesScroll->setFrameShape(QFrame::NoFrame);
    m_pageStack->addWidget(duplicatesScroll);
    // The group and disk pages set their texts on construction, status line included: the start
    // page, which is the one shown, speaks last.
    m_startPage->updateStatus();
}

// Builds the left side of the window: one sunken frame around a narrow white strip and the tree.
// The rows come later, from buildFixedRows(), and the width is settled by fitNavigationPanel().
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
    // This width is counted again as the 12 in fitNavigationPanel(); change both together.
    strip->setFixedWidth(12);
    // A plain frame does not paint its background unless told to, and the white set below would
    // not show.
    strip->setAutoFillBackground(true);
    QPalette stripPalette = strip->palette();
    stripPalette.setColor(QPalette::Window, Qt::white);
    strip->setPalette(stripPalette);
    m_tree = new CNavigationTree(this);
    // The outer frame already draws the border around strip and tree; a second one would separate
    // them.
    m_tree->setFrameShape(QFrame::NoFrame);
    // Top-level rows get no expand arrow, so buildFixedRows() opens Start and My Disks itself.
    m_tree->setRootIsDecorated(false);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_delegate = new CMyItemDelegate(m_tree);
    m_tree->setItemDelegate(m_delegate);
    frameLayout->addWidget(strip);
    frameLayout->addWidget(m_tree);
    panelLayout->addWidget(frame);
}

// Makes one button, wires it to the slot and files it in m_buttons under its command, where
// retranslateUi() finds it to set the tool tip and accessible name. A null icon is accepted and
// leaves the button without a picture.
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
    // The bar takes ownership of the button; m_buttons only refers to it.
    bar->addWidget(button);
    m_buttons[command] = button;
    return button;
}

// Fills the bar with the commands used most directly; each of them also has a menu entry that
// calls the same slot. The title stays empty until retranslateUi() sets it.
void MainWindow::buildToolBar()
{
    QToolBar* bar = addToolBar(QString());
    m_toolBar = bar;
    // QMainWindow recognises a tool bar by its object name when window state is saved or restored,
    // so the name must not depend on the language.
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

// Makes an entry without text and files it in m_actions under its command; retranslateUi()
// supplies the words. The action is returned for callers that set more on it, as the language
// entries do.
QAction* MainWindow::addMenuEntry(QMenu* menu, Command command, void (MainWindow::*slot)())
{
    QAction* action = menu->addAction(QString());
    connect(action, &QAction::triggered, this, slot);
    m_actions[command] = action;
    return action;
}

// Builds the menus without titles or texts. Each command is added once: a second entry for the
// same command would replace the first in m_actions, and the first would never get its text.
void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QString());
    addMenuEntry(file, Import, &MainWindow::onCommand_import);
    // The export entries are kept in m_exportActions, apart from the Command table, and have their
    // own retranslateExportMenu().
    buildExportMenu(file);
    file->addSeparator();
    addMenuEntry(file, Exit, &MainWindow::onCommand_exit);

    QMenu* navigation = menuBar()->addMenu(QString());
    addMenuEntry(navigation, Back, &MainWindow::onCommand_back);
    addMenuEntry(navigation, Forward, &MainWindow::onCommand_forward);
    navigation->addSeparator();
    addMenuEntry(navigation, Find, &MainWindow::onCommand_find);
    navigation->addSeparator();
    addMenuEntry(navigation, Reload, &MainWindow::onCommand_reload);

    QMenu* data = menuBar()->addMenu(QString());
    addMenuEntry(data, NewGroup, &MainWindow::onCommand_newGroup);
    addMenuEntry(data, NewDisk, &MainWindow::onCommand_newDisk);
    addMenuEntry(data, NewDiskSet, &MainWindow::onCommand_newDiskSet);
    addMenuEntry(data, UpdateDisk, &MainWindow::onCommand_updateDisk);
    addMenuEntry(data, VerifyDisk, &MainWindow::onCommand_verifyDisk);
    // Offered while a disk is chosen.
    connect(data, &QMenu::aboutToShow, this,
            [this] { setCommandRequested(VerifyDisk, commandDisk() != nullptr); });
    addMenuEntry(data, Move, &MainWindow::onCommand_move);
    data->addSeparator();
    addMenuEntry(data, Delete, &MainWindow::onCommand_delete);
    data->addSeparator();
    addMenuEntry(data, Note, &MainWindow::onCommand_note);
    addMenuEntry(data, Property, &MainWindow::onCommand_property);
    data->addSeparator();
    addMenuEntry(data, Duplicates, &MainWindow::onCommand_duplicates);

    QMenu* language = menuBar()->addMenu(QString());
    // The two entries are not in an exclusive action group; setLanguage() clears the old tick and
    // sets the new one.
    addMenuEntry(language, LangEng, &MainWindow::onCommand_langEng)->setCheckable(true);
    addMenuEntry(language, LangRus, &MainWindow::onCommand_langRus)->setCheckable(true);

    QMenu* help = menuBar()->addMenu(QString());
    addMenuEntry(help, About, &MainWindow::onCommand_about);

    // retranslateUi() sets the titles by position in this list, 0 for File up to 4 for Help, so
    // both places must keep the same order.
    m_menus = {file, navigation, data, language, help};

    // The keys a user tries first; the menus show them beside their entries.
    m_actions[Back]->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    m_actions[Forward]->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    m_actions[Find]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_actions[Property]->setShortcut(QKeySequence(Qt::Key_F2));
    m_actions[Delete]->setShortcut(QKeySequence(Qt::Key_Delete));
    m_actions[NewDisk]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_actions[Exit]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_actions[Reload]->setShortcut(QKeySequence(Qt::Key_F5));
}

// Needs the tree, the icons and the header picture to exist already. The rows get their texts from
// retranslateUi().
void MainWindow::buildFixedRows()
{
    m_startRow = new QTreeWidgetItem(m_tree);
    m_startRow->setIcon(0, *icons.start16);
    // The four fixed rows share this one kind; code such as recordRow() tells them apart by
    // comparing pointers.
    m_startRow->setData(0, ItemRoles::Kind, int(ItemRoles::FixedRow));
    // The size is in logical pixels and the ratio adds the detail: at a scale of 2 the picture has
    // 32 by 32 real pixels and still takes up 16 by 16.
    m_headerPicture->setPixmap(icons.start16->pixmap(QSize(16, 16), devicePixelRatioF()));
    // Search and Saved Files are children of Start, so they are indented, which
    // fitNavigationPanel() takes into account.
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
    // Agrees with page 0, which buildPages() has put in front.
    m_tree->setCurrentItem(m_startRow);
    m_myDisksRow->setExpanded(true);
}

// Only ever widens the panel, and takes the space from the pages. It measures the rows' present
// texts, so it has to run after they are set.
void MainWindow::fitNavigationPanel()
{
    // The fixed rows read in full in every language ("Сохраненные Файлы" is long); the user may
    // still narrow the panel by hand.
    const QFontMetrics metrics(m_tree->font());
    int needed = 0;
    // Finds the widest row, indent included: with an indentation of 20, a child row of 130 pixels
    // counts as 150 and beats a top-level row of 140.
    for (QTreeWidgetItem* row : {m_startRow, m_searchRow, m_savedFilesRow, m_myDisksRow}) {
        const int indent = row->parent() ? m_tree->indentation() : 0;
        needed = qMax(needed, indent + metrics.horizontalAdvance(row->text(0)));
    }
    // The white strip, the icon with its spacing, the frame and a little air.
    needed += 12 + 16 + 8 + 2 * m_tree->frameWidth() + 24;
    // For that widest row of 150 the fixed parts add 60, the tree having no frame, which makes
    // 210. Sizes of 180 and 820 then become 210 and 790, the total of 1000 being kept.
    QList<int> sizes = m_splitter->sizes();
    // A panel that is wide enough already is left alone, so a width the user has enlarged survives
    // a change of language.
    if (sizes.size() != 2 || sizes[0] >= needed)
        return;
    const int total = sizes[0] + sizes[1];
    // In a window narrower than the panel needs, the remainder would be negative; the pages then
    // get 0.
    m_splitter->setSizes({needed, qMax(0, total - needed)});
}

// The buttons are found by the object name Qt gives them internally. The search goes through all
// descendants of the window, and if nothing matches the loop simply does nothing.
void MainWindow::nameOverflowButtons()
{
    // Every tool bar of the window (the pages' too) has an overflow button that Qt makes checkable
    // and leaves unnamed: a screen reader reads it as a nameless check box.
    for (QToolButton* more : findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setAccessibleName(tr("More Commands", "Другие команды"));
        more->setToolTip(more->accessibleName());
    }
}

// Puts every text of the window's frame into the current language. It reads the menus, tool bar,
// tree rows and pages, so all of them must be built first, and it can be run again at each change
// of language.
void MainWindow::retranslateUi()
{
    m_menus[0]->setTitle(tr("&File", "&Файл"));
    m_menus[1]->setTitle(tr("&Navigation", "&Навигация"));
    m_menus[2]->setTitle(tr("&Data", "&Данные"));
    m_menus[3]->setTitle(tr("&Language", "&Язык"));
    m_menus[4]->setTitle(tr("&Help", "&Помощь"));

    // Tool tips and accessible names read the plain words; the menu entries carry mnemonics, which
    // each language places on its own letters.
    std::array<QString, CommandCount> texts;
    // Both arrays are indexed by Command and start out with empty strings. A new command needs a
    // line in each; without it, its menu entry or tool tip would be blank.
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
    texts[Reload] = tr("Reload", "Обновить");
    texts[UpdateDisk] = tr("Update Disk", "Обновить диск");
    texts[VerifyDisk] = tr("Verify Disk", "Проверить диск");
    texts[Duplicates] = tr("Duplicates", "Дубликаты");
    std::array<QString, CommandCount> entries;
    entries[Import] = tr("&Import", "&Импорт");
    // Mnemonics must differ within one menu: "E" goes to Export in the File menu, so Exit takes
    // "x".
    entries[Exit] = tr("E&xit", "В&ыход");
    entries[Back] = tr("&Back", "&Назад");
    entries[Forward] = tr("&Forward", "&Вперед");
    entries[Find] = tr("To &search", "К &поиску");
    entries[NewGroup] = tr("New &Group", "Новая &Группа");
    entries[NewDisk] = tr("New &Disk", "Новый &Диск");
    entries[NewDiskSet] = tr("&Add some Disks", "Добавить &несколько Дисков");
    entries[Move] = tr("&Move", "П&еренести");
    entries[Delete] = tr("De&lete", "&Удалить");
    entries[Note] = tr("&Note", "&Заметки");
    entries[Property] = tr("&Property", "&Свойства");
    entries[LangEng] = tr("&English", "&English");
    entries[LangRus] = tr("&Русский", "&Русский");
    entries[About] = tr("&About", "&О программе");
    entries[Reload] = tr("&Reload", "&Обновить");
    entries[UpdateDisk] = tr("&Update Disk...", "О&бновить диск...");
    entries[VerifyDisk] = tr("&Verify Disk...", "&Проверить диск...");
    // "D" and "Д" belong to New Disk in this menu.
    entries[Duplicates] = tr("Dupl&icates", "Дуб&ликаты");
    for (int command = 0; command < CommandCount; ++command) {
        if (m_actions[command])
            m_actions[command]->setText(entries[command]);
        // Many commands, Import for one, exist only in the menus and have no button, so the slot
        // in the table is null.
        if (QToolButton* button = m_buttons[command]) {
            button->setToolTip(texts[command]);
            button->setAccessibleName(texts[command]);
        }
    }

    retranslateExportMenu();

    // Screen readers name the tree, its one column and the tool bar in the interface language.
    m_tree->setAccessibleName(tr("Navigation", "Навигация"));
    m_tree->setHeaderLabels({tr("Navigation", "Навигация")});
    m_toolBar->setWindowTitle(tr("Tool Bar", "Панель инструментов"));
    m_toolBar->setAccessibleName(m_toolBar->windowTitle());
    nameOverflowButtons();

    // The row texts are set before the steps that read them: fitNavigationPanel() measures them
    // and the header title copies the current one.
    m_startRow->setText(0, tr("Start", "Начало"));
    m_searchRow->setText(0, tr("Search", "Поиск"));
    m_savedFilesRow->setText(0, tr("Saved Files", "Сохраненные Файлы"));
    m_myDisksRow->setText(0, tr("My Disks", "Мои Диски"));
    // The disk rows' tool tips (a content warning, where a disk is connected) follow the language.
    ContentWarning::refreshDiskRows(m_tree);
    fitNavigationPanel();
    // The label may be null, and then the window title is left as it is.
    if (m_readOnlyLabel) {
        m_readOnlyLabel->setText(readOnlyText());
        m_readOnlyLabel->setToolTip(catalogProblemText(*catalog));
        setWindowTitle(QStringLiteral("Verdalo - ") + readOnlyText());
    }

    // The header repeats the text of the current row. The duplicates page has no row, as
    // onCommand_duplicates() clears the current one, so it is named here; any other page shown
    // without a current row keeps its title.
    if (QTreeWidgetItem* current = m_tree->currentItem())
        m_headerTitle->setText(current->text(0));
    else if (m_currentPage == 5)
        m_headerTitle->setText(tr("Duplicates", "Дубликаты"));
    // The status line still holds words of the previous language until the page shown writes its
    // status again.
    showPageStatus(m_currentPage);
}

// Language 1 is English, 2 is Russian. The translators are switched before retranslateUi() runs,
// so that the texts it fetches are already in the new language.
void MainWindow::setLanguage(int language)
{
    // Choosing the language in use neither reloads the translators nor writes the settings.
    if (language == m_language)
        return;
    if (m_language == 1)
        m_actions[LangEng]->setChecked(false);
    else if (m_language == 2)
        m_actions[LangRus]->setChecked(false);
    m_language = language;
    if (language == 1) {
        // Removing a translator that was never installed does no harm, so this also holds when
        // English is the first language set.
        QApplication::removeTranslator(m_appTranslator);
        QApplication::removeTranslator(m_qtTranslator);
        m_actions[LangEng]->setChecked(true);
    } else if (language == 2) {
        // A missing file leaves the English texts in place.
        (void)m_qtTranslator->load(QStringLiteral("qt_ru"), langPath);
        (void)m_appTranslator->load(QStringLiteral("Verdalo_ru"), langPath);
        m_actions[LangRus]->setChecked(true);
        // Installing makes Qt announce a language change to the widgets, so both files are loaded
        // by then.
        QApplication::installTranslator(m_appTranslator);
        QApplication::installTranslator(m_qtTranslator);
    }
    retranslateUi();
    // A failed save undoes nothing: the tick, translators and texts stay as chosen. Saving comes
    // after retranslateUi(), which ends by showing the page's status, so the warning is put up
    // last and stays for up to 15 seconds.
    uiLanguage = m_language;
    if (!saveSettings())
        statusBar()->showMessage(tr("The settings cannot be saved in %1: the language chosen holds "
                                    "until the program ends",
                                    "Настройки не удаётся сохранить в %1: выбранный язык действует "
                                    "до конца работы программы")
                                     .arg(QDir::toNativeSeparators(dataPath + QStringLiteral("Verdalo.ini"))),
                                 trackingNoticeMs);
}
