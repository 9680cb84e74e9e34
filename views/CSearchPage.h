#pragma once

#include "engine/SearchOptions.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <vector>

class IMainWindow;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;
namespace vdEngine {
class IDiskItem;
class IGroupItem;
class ISearcher;
class IViewItem;
} // namespace vdEngine

// The search page: quick and advanced search over the whole catalogue on the engine's searcher
// thread, one card per hit (ViewDelegate). A request while a search runs is refused; the page's own
// flags, not the order of the searcher's reports, decide the final status. GUI thread only.
class CSearchPage : public QWidget
{
    Q_OBJECT

public:
    enum Status
    {
        Ready = 0,
        Searching = 1,
        AdvancedSearching = 2,
        Canceling = 3,
        Canceled = 4,
        Completed = 5,
        EmptyText = 6,
    };

    explicit CSearchPage(IMainWindow* mainWindow, QWidget* parent = nullptr);

    // Button texts and the status again; the focus goes to the text box.
    void retranslate();
    // A quick search from the start page; an empty text, or a search already running, does nothing.
    void searchText(const QString& text);
    // Drops every row that names one of the disks (they were deleted).
    void forgetDisks(const QList<vdEngine::IDiskItem*>& disks);

    int status() const { return m_status; }
    bool isSearching() const { return m_searching; }
    QListWidget* list() const { return m_list; }

public slots:
    void onClick_search();
    void onClick_advanced();
    void onClick_cancel();
    void onClick_clear();
    void onSearchOneItem(vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, QString remark);
    void onFinishSearch();
    void onStopSearch();
    void onItemDoubleClicked(QListWidgetItem* row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Hit
    {
        vdEngine::IDiskItem* disk;
        vdEngine::IViewItem* item;
        QString remark;
    };

    void showStatus(int code);
    QString statusText(int code) const;
    void startSearch(const vdEngine::SearchOptions& options);
    void endSearch();
    void showEmptyTextHint();
    // Hits arrive by the thousand; they wait here and join the list a batch at a time.
    void flushHits();
    void updateButtons();
    // Whether a signal comes from the search this page is waiting for.
    bool fromCurrentSearch();
    // Opens the advanced search dialog on the advanced options; true when accepted. Not available
    // yet: wired in with the dialogs (the button stays disabled until then).
    bool openAdvancedDialog();

    bool m_searching = false;
    bool m_cancelling = false;
    QGridLayout* m_layout;
    QToolButton* m_advanced;
    QToolButton* m_clear;
    QLineEdit* m_text;
    QPushButton* m_search;
    QPushButton* m_cancel;
    QListWidget* m_list;
    vdEngine::ISearcher* m_searcher = nullptr;
    vdEngine::SearchOptions m_quickOptions;
    vdEngine::SearchOptions m_advancedOptions;
    IMainWindow* m_mainWindow;
    int m_status = Ready;
    // Disks the last search ended could not look into.
    int m_skippedDisks = 0;
    std::vector<Hit> m_pending;
    QTimer m_flushTimer;
    QList<QMetaObject::Connection> m_connections;
};
