#pragma once

#include "engine/Duplicates.h"

#include <QList>
#include <QWidget>

#include <atomic>
#include <memory>

class DuplicatesModel;
class IMainWindow;
class QComboBox;
class QIODevice;
class QLabel;
class QLineEdit;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;
class QTreeView;

// The duplicates page: the files that are there more than once across the disks (of a group and
// its sub-groups), found on a thread of their own while the window goes on (Cancel stops it), the
// group that could save the most bytes first. A copy opens as a search hit does: its folder on its
// disk page with the file selected. The list exports to CSV.
//
// Threads: GUI thread only; the search runs on a worker thread that touches nothing of the page
// but the progress counters, and hands its list over when it ends.
class CDuplicatesPage : public QWidget
{
    Q_OBJECT

public:
    explicit CDuplicatesPage(IMainWindow* mainWindow, QWidget* parent = nullptr);
    ~CDuplicatesPage() override;

    // Starts a search with the filters shown; a running one is cancelled first.
    void find();
    void cancel();
    bool isSearching() const { return m_worker != nullptr; }
    // The status line of the page as it stands.
    void updateStatus();
    // Drops the copies that lie on deleted disks.
    void forgetDisks(const QList<vdEngine::IDiskItem*>& disks);
    // Writes the list as CSV (a header row, then a row per copy with its group's figures); false
    // when a write failed.
    bool writeCsv(QIODevice* out) const;
    bool exportTo(const QString& path);
    DuplicatesModel* model() const { return m_model; }
    QTreeView* view() const { return m_view; }
    QLineEdit* minSizeEdit() const { return m_minSize; }
    QComboBox* groupBox() const { return m_group; }

signals:
    // A search ended (also cancelled) and its list is shown.
    void searchEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();
    // The groups of the catalogue as "Group/Sub" paths, kept selected by path.
    void fillGroups();
    void openCopy(const QModelIndex& index);
    void onExport();
    // `run` tells a run replaced by a newer one, whose end is passed over.
    void onSearchEnded(int run);
    void updateButtons();

    IMainWindow* m_mainWindow;
    QLabel* m_help;
    QLabel* m_minSizeLabel;
    QLineEdit* m_minSize;
    QLabel* m_groupLabel;
    QComboBox* m_group;
    QPushButton* m_find;
    QPushButton* m_cancel;
    QPushButton* m_export;
    QProgressBar* m_progress;
    QTreeView* m_view;
    DuplicatesModel* m_model;
    QTimer* m_progressTimer;
    QThread* m_worker = nullptr;
    int m_run = 0;
    std::atomic_bool m_cancelFlag{false};
    std::atomic_int m_done{0};
    std::atomic_int m_total{0};
    std::shared_ptr<vdEngine::DuplicateList> m_result;
    bool m_searched = false;
    bool m_wasCancelled = false;
    QString m_problem; // a minimum size that did not parse
};
