#pragma once

#include "engine/SearchOptions.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "views/SearchResultsModel.h"

class IMainWindow;
class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QModelIndex;
class QPushButton;
class QToolButton;
namespace vdEngine {
class IDiskItem;
class ISearcher;
class IViewItem;
} // namespace vdEngine

// The search page: quick and advanced search over the whole catalogue on the engine's searcher
// thread, one compact card per hit (ViewDelegate) in a list over SearchResultsModel.
//
// Which options a search uses: the advanced dialog's choice, once accepted, stays in effect for
// every later search of the page (button, Enter, typing) and a line above the list says so, with
// a button that goes back to the quick options (everything, any letter case). Nothing else ever
// holds other options, so what the line shows, what the dialog shows and what a search uses agree.
// The start page's quick search goes back to the quick options first.
//
// As you type (unless turned off), the text is searched a moment after the last key; a search
// still running is cancelled and replaced by the newest text, never queued behind it, and nothing
// it still reports is listed. A request by button or Enter while a search runs is refused; the
// page's own flags, not the order of the searcher's reports, decide the final status. GUI thread only.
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
    // After the main window learnt anew which disks are connected: the commands on real items.
    void refreshConnected();
    // Open the current hit's real folder or file (a disk hit: its folder), or select it in the file
    // manager; on a connected disk only (see RealItem).
    QAction* openFromDiskAction() const { return m_openFromDisk; }
    QAction* showInFileManagerAction() const { return m_showInFileManager; }
    // Whether typing searches by itself (on at construction).
    void setSearchAsYouType(bool on);
    bool searchAsYouType() const { return m_asYouType; }

    int status() const { return m_status; }
    bool isSearching() const { return m_searching; }
    // The advanced options are in effect for the next search (the page shows them).
    bool advancedInEffect() const { return m_advancedInEffect; }
    const vdEngine::SearchOptions& advancedOptions() const { return m_advancedOptions; }
    // The text of the search that runs or ran last: the list holds only its hits.
    const QString& searchedText() const { return m_searchedText; }
    QListView* list() const { return m_list; }
    // The media details each file hit shows after its place, as MediaDetailsText::Field numbers
    // (chosen in the hit's menu under Show Details; none by default), for the settings file.
    QList<int> mediaFields() const;
    void setMediaFields(const QList<int>& fields);
    const SearchResultsModel* results() const { return m_model; }

public slots:
    void onClick_search();
    void onClick_advanced();
    void onClick_cancel();
    void onClick_clear();
    void onSearchOneItem(vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, QString remark);
    void onFinishSearch();
    void onStopSearch();
    void onItemDoubleClicked(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStatus(int code);
    QString statusText(int code) const;
    // The options the next search of the page uses, with the text box's text.
    vdEngine::SearchOptions nextOptions() const;
    int searchingStatus() const { return m_advancedInEffect ? AdvancedSearching : Searching; }
    void startSearch(const vdEngine::SearchOptions& options);
    void endSearch();
    void showEmptyTextHint();
    // Hits arrive by the thousand; they wait here and join the list a batch at a time.
    void flushHits();
    void updateButtons();
    // Whether a signal comes from the search this page is waiting for.
    bool fromCurrentSearch();
    // Opens the advanced search dialog on the advanced options; true when accepted.
    bool openAdvancedDialog();
    // The typed text's search: started, or replacing the one that runs.
    void searchTypedText();
    void resetOptions();
    void showOptionsLine();
    void showNothingFound(bool shown);
    // The menu of the current hit, at a global position.
    void showItemMenu(QPoint globalPos);
    // The checkable media details, as a submenu of `menu`.
    void addMediaFieldsMenu(QMenu* menu);
    void updateRealItemActions();
    // The current hit's disk and item (null for a disk hit); false without a current hit.
    bool currentHit(vdEngine::IDiskItem** disk, vdEngine::IViewItem** item) const;

    bool m_searching = false;
    bool m_cancelling = false;
    // The running search was cancelled to make way for m_replacement; its reports are not ours.
    bool m_replacing = false;
    bool m_asYouType = true;
    bool m_advancedInEffect = false;
    QGridLayout* m_layout;
    QToolButton* m_advanced;
    QToolButton* m_clear;
    QLineEdit* m_text;
    QPushButton* m_search;
    QPushButton* m_cancel;
    QLabel* m_optionsLine;
    QToolButton* m_resetOptions;
    QListView* m_list;
    QLabel* m_nothingFound;
    QAction* m_openFromDisk;
    QAction* m_showInFileManager;
    SearchResultsModel* m_model;
    vdEngine::ISearcher* m_searcher = nullptr;
    vdEngine::SearchOptions m_quickOptions;
    vdEngine::SearchOptions m_advancedOptions;
    // The text of the search that runs or ran last.
    QString m_searchedText;
    std::optional<vdEngine::SearchOptions> m_replacement;
    IMainWindow* m_mainWindow;
    int m_status = Ready;
    // Disks the last search ended could not look into.
    int m_skippedDisks = 0;
    std::vector<SearchResultsModel::Hit> m_pending;
    QTimer m_flushTimer;
    QTimer m_typingTimer;
    QList<QMetaObject::Connection> m_connections;
};
