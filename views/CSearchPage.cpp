#include "views/CSearchPage.h"

#include "dialogs/CSearchAdvancedDlg.h"
#include "dialogs/NameChecks.h"

#include "engine/IEngine.h"
#include "engine/ISearcher.h"
#include "uikit/AppCatalog.h"
#include "uikit/ConnectedDisks.h"
#include "uikit/ContentWarning.h"
#include "uikit/IMainWindow.h"
#include "uikit/ItemRoles.h"
#include "uikit/MediaDetailsText.h"
#include "views/MediaLoader.h"
#include "views/RealItem.h"
#include "views/SearchRoles.h"
#include "views/ViewDelegate.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <algorithm>

namespace {

// Hits wait at most this long before they are shown.
constexpr int flushDelayMs = 50;
// The pause after a key before the typed text is searched: short enough that the hits of a warm
// index follow the last key within a tenth of a second, long enough that a quick typist's letters
// do not each start a search.
constexpr int typingDelayMs = 30;

} // namespace

CSearchPage::CSearchPage(IMainWindow* mainWindow, QWidget* parent) : QWidget(parent), m_mainWindow(mainWindow)
{
    ItemRoles::registerMetaTypes();
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);

    auto* toolBar = new QToolBar(this);
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    m_advanced = new QToolButton(toolBar);
    m_advanced->setFixedHeight(20);
    m_advanced->setFocusPolicy(Qt::StrongFocus);
    m_clear = new QToolButton(toolBar);
    m_clear->setFixedHeight(20);
    m_clear->setFocusPolicy(Qt::StrongFocus);
    toolBar->addWidget(m_advanced);
    toolBar->addWidget(m_clear);
    m_layout->addWidget(toolBar, 0, 0, 1, 2);
    m_layout->setRowMinimumHeight(1, 10);

    m_text = new QLineEdit(this);
    m_layout->addWidget(m_text, 2, 0);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    m_search = new QPushButton(this);
    m_cancel = new QPushButton(this);
    buttons->addWidget(m_search);
    buttons->addWidget(m_cancel);
    m_layout->addLayout(buttons, 2, 1);

    // What the next search uses, while it is not the quick search's everything in any case.
    auto* optionsRow = new QHBoxLayout;
    optionsRow->setContentsMargins(4, 0, 4, 4);
    m_optionsLine = new QLabel(this);
    m_optionsLine->setWordWrap(true);
    m_resetOptions = new QToolButton(this);
    m_resetOptions->setFocusPolicy(Qt::StrongFocus);
    optionsRow->addWidget(m_optionsLine, 1);
    optionsRow->addWidget(m_resetOptions);
    m_layout->addLayout(optionsRow, 3, 0, 1, 2);
    m_optionsLine->hide();
    m_resetOptions->hide();

    m_model = new SearchResultsModel(this);
    m_model->setMediaLoader(new MediaLoader(this));
    m_list = new QListView(this);
    m_list->setFrameShape(QFrame::StyledPanel);
    m_list->setFrameShadow(QFrame::Sunken);
    m_list->setItemDelegate(new ViewDelegate(m_list));
    // Every card has the same size: the view need not measure 100,000 rows.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setModel(m_model);
    m_list->installEventFilter(this);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_layout->addWidget(m_list, 6, 0, 1, 2);
    // The real-item commands, with the disk page's keys.
    RealItem::addActions(m_list, this, &m_openFromDisk, &m_showInFileManager);
    // Over the list's top, in its cell: shown when a search ends with no hit.
    m_nothingFound = new QLabel(this);
    m_nothingFound->setAlignment(Qt::AlignCenter);
    m_nothingFound->setContentsMargins(0, 16, 0, 0);
    m_nothingFound->setTextInteractionFlags(Qt::NoTextInteraction);
    // Clicks go through to the list beneath.
    m_nothingFound->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->addWidget(m_nothingFound, 6, 0, 1, 2, Qt::AlignTop | Qt::AlignHCenter);
    m_nothingFound->raise();
    m_nothingFound->hide();
    m_layout->setColumnStretch(0, 18);
    m_layout->setColumnStretch(1, 3);
    m_layout->setRowStretch(6, 1);

    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(flushDelayMs);
    m_typingTimer.setSingleShot(true);
    m_typingTimer.setInterval(typingDelayMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &CSearchPage::flushHits);
    connect(&m_typingTimer, &QTimer::timeout, this, &CSearchPage::searchTypedText);
    connect(m_search, &QPushButton::clicked, this, &CSearchPage::onClick_search);
    connect(m_text, &QLineEdit::returnPressed, this, &CSearchPage::onClick_search);
    connect(m_text, &QLineEdit::textEdited, this, [this] {
        if (m_asYouType)
            m_typingTimer.start();
    });
    connect(m_advanced, &QToolButton::clicked, this, &CSearchPage::onClick_advanced);
    connect(m_cancel, &QPushButton::clicked, this, &CSearchPage::onClick_cancel);
    connect(m_clear, &QToolButton::clicked, this, &CSearchPage::onClick_clear);
    connect(m_resetOptions, &QToolButton::clicked, this, &CSearchPage::resetOptions);
    connect(m_list, &QListView::doubleClicked, this, &CSearchPage::onItemDoubleClicked);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        // The press that opened the menu made the hit under the pointer current.
        if (m_list->indexAt(pos).isValid())
            showItemMenu(m_list->viewport()->mapToGlobal(pos));
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CSearchPage::updateRealItemActions);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CSearchPage::updateRealItemActions);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CSearchPage::updateRealItemActions);
    connect(m_openFromDisk, &QAction::triggered, this, [this] {
        vdEngine::IDiskItem* disk = nullptr;
        vdEngine::IViewItem* item = nullptr;
        if (currentHit(&disk, &item))
            RealItem::openFromDisk(this, disk, item);
    });
    connect(m_showInFileManager, &QAction::triggered, this, [this] {
        vdEngine::IDiskItem* disk = nullptr;
        vdEngine::IViewItem* item = nullptr;
        if (currentHit(&disk, &item))
            RealItem::showInFileManager(this, disk, item);
    });
    updateButtons();
    retranslate();
}

void CSearchPage::retranslate()
{
    m_cancel->setText(tr("Cancel", "Отмена"));
    m_advanced->setText(tr("Advanced search ...", "Расширенный поиск ..."));
    m_search->setText(tr("Search", "Поиск"));
    m_clear->setText(tr("Clear", "Очистить"));
    m_resetOptions->setText(tr("Search everything", "Искать везде"));
    m_resetOptions->setAccessibleName(
        tr("Search everything in any letter case", "Искать везде без учета регистра"));
    m_text->setAccessibleName(tr("Searched text", "Искомый текст"));
    m_list->setAccessibleName(tr("Search results", "Результаты поиска"));
    m_nothingFound->setText(tr("Nothing found", "Ничего не найдено"));
    m_nothingFound->setAccessibleName(m_nothingFound->text());
    m_openFromDisk->setText(tr("Open from &Disk", "Открыть с &диска"));
    m_showInFileManager->setText(tr("Show in &File Manager", "Показать в &файловом менеджере"));
    showOptionsLine();
    showStatus(m_status);
    m_text->setFocus();
}

QString CSearchPage::statusText(int code) const
{
    switch (code) {
    case Searching:
        return tr("Searching ...", "Идет поиск ...");
    case AdvancedSearching:
        return tr("Advanced Searching ...", "Идет расширенный поиск ...");
    case Canceling:
        return tr("Searching canceling ...", "Поиск отменяется ...");
    case Canceled:
        return tr("Searching canceled", "Поиск отменен");
    case Completed:
        return tr("Searching completed", "Поиск завершен");
    case EmptyText:
        return tr("Enter text for searching", "Введите текст для поиска");
    default:
        return tr("Ready", "Готово");
    }
}

void CSearchPage::showStatus(int code)
{
    m_status = code;
    QString text = statusText(code);
    const int count = m_model->rowCount();
    // The end of a search says how many hits it listed and how many disks it could not look into.
    const bool ended = code == Completed || code == Canceled;
    if (ended && count == 0)
        text = tr("%1: nothing found", "%1: ничего не найдено").arg(text);
    else if (ended || ((code == Searching || code == AdvancedSearching) && count > 0))
        text = tr("%1: %n found", "%1: найден %n элемент|%1: найдено %n элемента|%1: найдено %n элементов",
                  count)
                   .arg(text);
    m_mainWindow->setStatusText(ContentWarning::withSkippedDisks(text, ended ? m_skippedDisks : 0));
}

void CSearchPage::showEmptyTextHint()
{
    showStatus(EmptyText);
    m_text->setFocus(Qt::OtherFocusReason);
    warnEmptySearchText(m_text);
}

void CSearchPage::searchText(const QString& text)
{
    if (text.isEmpty() || m_searching)
        return;
    // A quick search: everything in any letter case, whatever was chosen here before.
    if (m_advancedInEffect)
        resetOptions();
    m_text->setText(text);
    onClick_search();
}

vdEngine::SearchOptions CSearchPage::nextOptions() const
{
    vdEngine::SearchOptions options = m_advancedInEffect ? m_advancedOptions : m_quickOptions;
    options.text = m_text->text();
    return options;
}

void CSearchPage::onClick_search()
{
    // Enter in the text box and the start page still get here while a search runs: the running
    // search keeps its options and goes on.
    if (m_searching)
        return;
    m_typingTimer.stop();
    const vdEngine::SearchOptions options = nextOptions();
    // Media filters find their files without a text.
    if (options.text.isEmpty() && !options.mediaFiltered()) {
        showEmptyTextHint();
        return;
    }
    startSearch(options);
    showStatus(searchingStatus());
}

void CSearchPage::onClick_advanced()
{
    if (m_searching)
        return;
    m_typingTimer.stop();
    m_advancedOptions.text = m_text->text();
    if (!openAdvancedDialog())
        return;
    // What was chosen stays; without a text only media filters can search.
    if (m_advancedOptions.text.isEmpty() && !m_advancedOptions.mediaFiltered()) {
        showEmptyTextHint();
        return;
    }
    const vdEngine::SearchOptions& quick = m_quickOptions;
    m_advancedInEffect = m_advancedOptions.noDisks != quick.noDisks ||
                         m_advancedOptions.noFolders != quick.noFolders ||
                         m_advancedOptions.noFiles != quick.noFiles ||
                         m_advancedOptions.caseSensitive != quick.caseSensitive ||
                         m_advancedOptions.pattern != quick.pattern || m_advancedOptions.filtered();
    // The dialog's switch decides for every later search, advanced or quick.
    setSearchAsYouType(m_advancedOptions.searchAsYouType);
    m_quickOptions.searchAsYouType = m_advancedOptions.searchAsYouType;
    showOptionsLine();
    startSearch(m_advancedOptions);
    showStatus(AdvancedSearching);
}

bool CSearchPage::openAdvancedDialog()
{
    CSearchAdvancedDlg dialog(&m_advancedOptions, this, engine);
    return dialog.exec() != 0;
}

void CSearchPage::resetOptions()
{
    const QString text = m_advancedOptions.text;
    m_advancedOptions = vdEngine::SearchOptions();
    m_advancedOptions.text = text;
    // Searching as one types is a standing choice, not one of the options reset here.
    m_advancedOptions.searchAsYouType = m_asYouType;
    m_advancedInEffect = false;
    showOptionsLine();
    if (m_resetOptions->hasFocus())
        m_text->setFocus();
}

void CSearchPage::showOptionsLine()
{
    m_optionsLine->setVisible(m_advancedInEffect);
    m_resetOptions->setVisible(m_advancedInEffect);
    if (!m_advancedInEffect)
        return;
    QStringList kinds;
    if (!m_advancedOptions.noDisks)
        kinds << tr("disks", "диски");
    if (!m_advancedOptions.noFolders)
        kinds << tr("folders", "папки");
    if (!m_advancedOptions.noFiles)
        kinds << tr("files", "файлы");
    const QString domain = kinds.isEmpty() ? tr("nothing", "ничего") : kinds.join(QStringLiteral(", "));
    const QString letterCase = m_advancedOptions.caseSensitive ? tr("case-sensitive", "с учетом регистра")
                                                               : tr("any letter case", "без учета регистра");
    QString text = tr("Search in: %1; %2 (advanced search options)",
                      "Где искать: %1; %2 (параметры расширенного поиска)")
                       .arg(domain, letterCase);
    if (m_advancedOptions.pattern == vdEngine::SearchOptions::Pattern::Wildcards)
        text += tr("; names by wildcards", "; имена по шаблону");
    else if (m_advancedOptions.pattern == vdEngine::SearchOptions::Pattern::RegularExpression)
        text += tr("; names by a regular expression", "; имена по регулярному выражению");
    if (m_advancedOptions.filtered())
        text += tr("; with filters", "; с фильтрами");
    m_optionsLine->setText(text);
    m_optionsLine->setAccessibleName(m_optionsLine->text());
}

void CSearchPage::setSearchAsYouType(bool on)
{
    m_asYouType = on;
    if (!on)
        m_typingTimer.stop();
}

void CSearchPage::searchTypedText()
{
    const vdEngine::SearchOptions options = nextOptions();
    if (options.text.isEmpty()) {
        // Nothing typed, nothing listed: a running search goes without a successor.
        if (m_searching && !m_replacing && !m_cancelling)
            m_searcher->cancel();
        if (m_searching) {
            m_replacing = true;
            m_cancelling = true;
        }
        m_replacement.reset();
        m_pending.clear();
        m_model->clear();
        showNothingFound(false);
        showStatus(m_searching ? Canceling : Ready);
        updateButtons();
        return;
    }
    if (!m_searching) {
        startSearch(options);
        showStatus(searchingStatus());
        return;
    }
    if (!m_replacing && options.text == m_searchedText)
        return; // the running search already looks for it
    if (!m_cancelling)
        m_searcher->cancel();
    m_cancelling = true;
    m_replacing = true;
    m_replacement = options;
    // Nothing of the replaced search stays in sight, and nothing it still reports joins the list.
    m_pending.clear();
    m_model->clear();
    showNothingFound(false);
    showStatus(searchingStatus());
    updateButtons();
}

void CSearchPage::startSearch(const vdEngine::SearchOptions& options)
{
    m_searcher = engine->searcher();
    vdEngine::SearchOptions copy = options;
    m_searcher->setOptions(&copy);
    m_connections = {
        connect(m_searcher, &vdEngine::ISearcher::progressFromSearch, this, &CSearchPage::onSearchOneItem),
        connect(m_searcher, &vdEngine::ISearcher::finishFromSearch, this, &CSearchPage::onFinishSearch),
        connect(m_searcher, &vdEngine::ISearcher::stopFromSearch, this, &CSearchPage::onStopSearch),
    };
    m_pending.clear();
    m_model->clear();
    showNothingFound(false);
    m_searchedText = options.text;
    // Cleared before the start: a Cancel pressed right after it must not be forgotten. The
    // searcher likewise clears its own flag before its thread starts, never inside the run.
    m_cancelling = false;
    m_replacing = false;
    m_replacement.reset();
    m_searching = true;
    m_searcher->start(QThread::InheritPriority);
    updateButtons();
}

bool CSearchPage::fromCurrentSearch()
{
    // A report posted before the page stopped listening, or from another worker, is not ours.
    if (!m_searching)
        return false;
    QObject* from = sender();
    return !from || from == m_searcher;
}

void CSearchPage::onSearchOneItem(vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, QString remark)
{
    if (!fromCurrentSearch() || m_replacing || !disk || engine->isDiskRemoved(disk))
        return;
    m_pending.push_back({disk, item, remark});
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void CSearchPage::flushHits()
{
    m_flushTimer.stop();
    if (m_pending.empty())
        return;
    std::vector<SearchResultsModel::Hit> hits;
    hits.swap(m_pending);
    // A disk deleted while its hits waited here.
    std::erase_if(hits, [](const SearchResultsModel::Hit& hit) { return engine->isDiskRemoved(hit.disk); });
    m_model->append(std::move(hits));
    if (m_status == Searching || m_status == AdvancedSearching)
        showStatus(m_status);
}

void CSearchPage::onFinishSearch()
{
    if (!fromCurrentSearch())
        return;
    // The report comes at the very end of the run; Search is enabled only once the thread is gone.
    m_searcher->wait();
    if (m_replacing) {
        // The replaced search is over: the newest text takes its place, or nothing does.
        std::optional<vdEngine::SearchOptions> next = std::move(m_replacement);
        endSearch();
        if (next) {
            startSearch(*next);
            showStatus(searchingStatus());
        } else {
            showStatus(Ready);
        }
        return;
    }
    flushHits();
    const int ending = m_cancelling ? Canceled : Completed;
    endSearch();
    m_skippedDisks = m_searcher->skippedDisks();
    showNothingFound(m_model->rowCount() == 0);
    showStatus(ending);
    // The search looked into content files the tree may show as sound.
    ContentWarning::refreshDiskRows(m_mainWindow->navigationTree());
}

void CSearchPage::onStopSearch()
{
    // The finish report follows and ends the search; the status comes from the page's own flag.
    if (fromCurrentSearch())
        m_cancelling = true;
}

void CSearchPage::endSearch()
{
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_pending.clear();
    m_flushTimer.stop();
    m_searching = false;
    m_cancelling = false;
    m_replacing = false;
    m_replacement.reset();
    updateButtons();
}

void CSearchPage::onClick_cancel()
{
    if (!m_searching)
        return;
    if (m_replacing) {
        // The replaced search is already told to stop; its successor is dropped.
        m_replacement.reset();
        m_replacing = false;
    } else if (m_cancelling) {
        return;
    } else {
        m_searcher->cancel();
        m_cancelling = true;
    }
    m_typingTimer.stop();
    showStatus(Canceling);
    updateButtons();
}

void CSearchPage::onClick_clear()
{
    m_pending.clear();
    m_model->clear();
    showNothingFound(false);
}

void CSearchPage::showNothingFound(bool shown)
{
    m_nothingFound->setVisible(shown);
}

void CSearchPage::updateButtons()
{
    m_cancel->setEnabled(m_searching && (!m_cancelling || m_replacing));
    m_search->setEnabled(!m_searching);
    m_advanced->setEnabled(!m_searching);
    m_resetOptions->setEnabled(!m_searching);
}

void CSearchPage::onItemDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    auto* item = index.data(SearchRoles::Item).value<vdEngine::IViewItem*>();
    auto* disk = index.data(SearchRoles::Disk).value<vdEngine::IDiskItem*>();
    if (!disk || engine->isDiskRemoved(disk))
        return;
    if (!item) {
        // The disk's root is shown; there is no folder or file row to remember.
        m_mainWindow->openDisk(disk);
        return;
    }
    if (item->type() == vdEngine::IViewItem::FileType) {
        engine->loadPathToFile(disk, item->id());
        m_mainWindow->openFile(disk, static_cast<vdEngine::IFileItem*>(item));
    } else if (item->type() == vdEngine::IViewItem::FolderType) {
        engine->loadPathToFolder(disk, item->id());
        m_mainWindow->openFolder(disk, static_cast<vdEngine::IFolderItem*>(item));
    } else if (item->type() == vdEngine::IViewItem::EntryType) {
        // The window lists the entry's level and records the place itself.
        m_mainWindow->openArchiveEntry(disk, static_cast<vdEngine::IArchiveEntryItem*>(item));
        return;
    } else {
        return;
    }
    // The window records the disk page's disk with the kind and id of the opened row.
    QTreeWidgetItem place;
    place.setData(0, ItemRoles::Kind,
                  item->type() == vdEngine::IViewItem::FileType ? int(ItemRoles::FileRow)
                                                                : int(ItemRoles::FolderRow));
    place.setData(0, ItemRoles::Value, item->id());
    m_mainWindow->addHistory(&place);
}

void CSearchPage::forgetDisks(const QList<vdEngine::IDiskItem*>& disks)
{
    std::erase_if(m_pending,
                  [&disks](const SearchResultsModel::Hit& hit) { return disks.contains(hit.disk); });
    m_model->removeDisks(disks);
}

bool CSearchPage::currentHit(vdEngine::IDiskItem** disk, vdEngine::IViewItem** item) const
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return false;
    *disk = current.data(SearchRoles::Disk).value<vdEngine::IDiskItem*>();
    *item = current.data(SearchRoles::Item).value<vdEngine::IViewItem*>();
    return *disk && !engine->isDiskRemoved(*disk);
}

void CSearchPage::updateRealItemActions()
{
    vdEngine::IDiskItem* disk = nullptr;
    vdEngine::IViewItem* item = nullptr;
    // An entry inside an archive is no file of its own on the disk.
    const bool on =
        currentHit(&disk, &item) && RealItem::isReal(item) && !ConnectedDisks::placeOf(disk).isEmpty();
    m_openFromDisk->setEnabled(on);
    m_showInFileManager->setEnabled(on);
}

void CSearchPage::refreshConnected()
{
    updateRealItemActions();
}

void CSearchPage::showItemMenu(QPoint globalPos)
{
    // Hits may join or leave the list while the menu is open.
    const QPersistentModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return;
    updateRealItemActions();
    QMenu menu(this);
    // The hit in the catalogue, as a double click opens it.
    QAction* open = menu.addAction(tr("&Open", "&Открыть"));
    menu.addAction(m_openFromDisk);
    menu.addAction(m_showInFileManager);
    menu.addSeparator();
    addMediaFieldsMenu(&menu);
    if (menu.exec(globalPos) == open && current.isValid())
        onItemDoubleClicked(current);
}

void CSearchPage::addMediaFieldsMenu(QMenu* menu)
{
    // The details a scan read from media files, after each file hit's place.
    QMenu* fields = menu->addMenu(tr("Show &Details", "Показывать &сведения"));
    for (int field = 0; field < MediaDetailsText::fieldCount; ++field) {
        QAction* action = fields->addAction(MediaDetailsText::fieldName(MediaDetailsText::Field(field)));
        action->setCheckable(true);
        action->setChecked(m_model->mediaFields().contains(field));
        connect(action, &QAction::toggled, this, [this, field](bool shown) {
            QList<int> chosen = m_model->mediaFields();
            if (shown)
                chosen.append(field);
            else
                chosen.removeAll(field);
            // Always in the menu's order, whatever the order of the clicks.
            std::sort(chosen.begin(), chosen.end());
            m_model->setMediaFields(chosen);
        });
    }
}

QList<int> CSearchPage::mediaFields() const
{
    return m_model->mediaFields();
}

void CSearchPage::setMediaFields(const QList<int>& fields)
{
    QList<int> chosen = fields;
    std::sort(chosen.begin(), chosen.end());
    m_model->setMediaFields(chosen);
}

bool CSearchPage::eventFilter(QObject* watched, QEvent* event)
{
    // The menu key: the menu of the current hit, below it (the list would place it at its middle).
    if (watched == m_list && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = m_list->currentIndex();
        if (current.isValid()) {
            m_list->scrollTo(current);
            showItemMenu(m_list->viewport()->mapToGlobal(m_list->visualRect(current).bottomLeft()));
        }
        return true;
    }
    // Enter opens the hit as a double click does.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentIndex().isValid()) {
            onItemDoubleClicked(m_list->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
