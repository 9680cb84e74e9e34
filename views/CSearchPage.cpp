#include "views/CSearchPage.h"

#include "dialogs/CSearchAdvancedDlg.h"
#include "dialogs/NameChecks.h"

#include "engine/IEngine.h"
#include "engine/ISearcher.h"
#include "uikit/AppCatalog.h"
#include "uikit/ContentWarning.h"
#include "uikit/IMainWindow.h"
#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"
#include "uikit/SummaryTexts.h"
#include "views/SearchRoles.h"
#include "views/ViewDelegate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {

// Hits wait at most this long before they are shown.
constexpr int flushDelayMs = 50;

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

    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::StyledPanel);
    m_list->setFrameShadow(QFrame::Sunken);
    m_list->setItemDelegate(new ViewDelegate(m_list));
    // Every card has the same size: the view need not measure 100,000 rows.
    m_list->setUniformItemSizes(true);
    m_list->installEventFilter(this);
    m_layout->addWidget(m_list, 6, 0, 1, 2);
    m_layout->setColumnStretch(0, 18);
    m_layout->setColumnStretch(1, 3);
    m_layout->setRowStretch(6, 1);

    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(flushDelayMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &CSearchPage::flushHits);
    connect(m_search, &QPushButton::clicked, this, &CSearchPage::onClick_search);
    connect(m_text, &QLineEdit::returnPressed, this, &CSearchPage::onClick_search);
    connect(m_advanced, &QToolButton::clicked, this, &CSearchPage::onClick_advanced);
    connect(m_cancel, &QPushButton::clicked, this, &CSearchPage::onClick_cancel);
    connect(m_clear, &QToolButton::clicked, this, &CSearchPage::onClick_clear);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CSearchPage::onItemDoubleClicked);
    updateButtons();
    retranslate();
}

void CSearchPage::retranslate()
{
    m_cancel->setText(tr("Cancel", "Отмена"));
    m_advanced->setText(tr("Advanced search ...", "Расширенный поиск ..."));
    m_search->setText(tr("Search", "Поиск"));
    m_clear->setText(tr("Clear", "Очистить"));
    m_text->setAccessibleName(tr("Searched text", "Искомый текст"));
    m_list->setAccessibleName(tr("Search results", "Результаты поиска"));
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
    // The end of a search says how many disks it could not look into.
    const bool ended = code == Completed || code == Canceled;
    m_mainWindow->setStatusText(
        ContentWarning::withSkippedDisks(statusText(code), ended ? m_skippedDisks : 0));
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
    m_text->setText(text);
    onClick_search();
}

void CSearchPage::onClick_search()
{
    // Enter in the text box and the start page still get here while a search runs: the running
    // search keeps its options and goes on.
    if (m_searching)
        return;
    m_quickOptions.text = m_text->text();
    if (m_quickOptions.text.isEmpty()) {
        showEmptyTextHint();
        return;
    }
    startSearch(m_quickOptions);
    showStatus(Searching);
}

void CSearchPage::onClick_advanced()
{
    if (m_searching)
        return;
    m_advancedOptions.text = m_text->text();
    if (m_advancedOptions.text.isEmpty()) {
        showEmptyTextHint();
        return;
    }
    if (!openAdvancedDialog())
        return;
    startSearch(m_advancedOptions);
    showStatus(AdvancedSearching);
}

bool CSearchPage::openAdvancedDialog()
{
    CSearchAdvancedDlg dialog(&m_advancedOptions, this, engine);
    return dialog.exec() != 0;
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
    m_list->clear();
    m_pending.clear();
    // Cleared before the start: a Cancel pressed right after it must not be forgotten. The
    // searcher likewise clears its own flag before its thread starts, never inside the run.
    m_cancelling = false;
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
    if (!fromCurrentSearch() || !disk || engine->isDiskRemoved(disk))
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
    std::vector<Hit> hits;
    hits.swap(m_pending);
    m_list->setUpdatesEnabled(false);
    for (const Hit& hit : hits) {
        // A disk deleted while its hits waited here.
        if (engine->isDiskRemoved(hit.disk))
            continue;
        auto* row = new QListWidgetItem;
        if (hit.item) {
            row->setText(hit.item->name());
            if (hit.item->type() == vdEngine::IViewItem::FolderType)
                row->setIcon(icons.folder ? *icons.folder : QIcon());
            else
                row->setIcon(fileIcon(hit.item->name()));
            row->setData(SearchRoles::Item, QVariant::fromValue(hit.item));
        } else {
            row->setText(hit.disk->name());
            row->setIcon(diskIcon(hit.disk->sourceType()));
        }
        row->setData(SearchRoles::Disk, QVariant::fromValue(hit.disk));
        row->setData(SearchRoles::Remark, hit.remark);
        m_list->addItem(row);
    }
    m_list->setUpdatesEnabled(true);
}

void CSearchPage::onFinishSearch()
{
    if (!fromCurrentSearch())
        return;
    flushHits();
    // The report comes at the very end of the run; Search is enabled only once the thread is gone.
    m_searcher->wait();
    const int ending = m_cancelling ? Canceled : Completed;
    endSearch();
    m_skippedDisks = m_searcher->skippedDisks();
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
    m_searching = false;
    m_cancelling = false;
    updateButtons();
}

void CSearchPage::onClick_cancel()
{
    if (!m_searching || m_cancelling)
        return;
    m_searcher->cancel();
    m_cancelling = true;
    showStatus(Canceling);
    updateButtons();
}

void CSearchPage::onClick_clear()
{
    m_pending.clear();
    m_list->clear();
}

void CSearchPage::updateButtons()
{
    m_cancel->setEnabled(m_searching && !m_cancelling);
    m_search->setEnabled(!m_searching);
    m_advanced->setEnabled(!m_searching);
}

void CSearchPage::onItemDoubleClicked(QListWidgetItem* row)
{
    if (!row)
        return;
    auto* item = row->data(SearchRoles::Item).value<vdEngine::IViewItem*>();
    auto* disk = row->data(SearchRoles::Disk).value<vdEngine::IDiskItem*>();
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
    std::erase_if(m_pending, [&disks](const Hit& hit) { return disks.contains(hit.disk); });
    for (int i = m_list->count() - 1; i >= 0; --i) {
        QListWidgetItem* row = m_list->item(i);
        if (disks.contains(row->data(SearchRoles::Disk).value<vdEngine::IDiskItem*>()))
            delete row;
    }
}

bool CSearchPage::eventFilter(QObject* watched, QEvent* event)
{
    // Enter opens the hit as a double click does.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentItem()) {
            onItemDoubleClicked(m_list->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
