#pragma once

#include "engine/DiskDifferences.h"

#include <QDialog>
#include <QString>

#include <memory>

class DiskVerification;
class ScanProgressRelay;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QStatusBar;
class QThread;
class QTreeView;

namespace vdPlatform {
class IFileSystem;
}
namespace vdEngine {
class IDiskItem;
} // namespace vdEngine

// Verifies a stored disk (see DiskVerification): reads every file of its folder or medium again on
// a worker thread, with the bytes read, the rate and the time left, and Stop; then shows what it
// found: the count of each kind (unchanged, changed content, changed size or date, missing, new,
// unreadable), the files that are not as stored with a filter by kind and path, and CSV export of
// the list. A disk without checksums is compared by size and date only, and the dialog says so.
// Nothing is written to the catalogue; closing the dialog in any way stops the reading and waits
// for it.
class CVerifyDiskDlg : public QDialog
{
    Q_OBJECT

public:
    // `path`: the folder or mount point to read; the reading starts at once when it is a folder.
    // `fileSystem` (optional, not owned): what is read; the running system's without it.
    CVerifyDiskDlg(vdEngine::IDiskItem* disk, const QString& path, QWidget* parent = nullptr,
                   vdPlatform::IFileSystem* fileSystem = nullptr);
    ~CVerifyDiskDlg() override;

    void done(int result) override;
    // Starts reading the chosen folder (what the Verify button does).
    void startVerification();
    // Writes the rows the filter shows as CSV to `path`; false with the reason in `error`.
    bool exportCsv(const QString& path, QString* error) const;
    // What the last completed verification found.
    const vdEngine::DiskDifferences& result() const { return m_result; }
    // The reading or the comparison after it runs.
    bool isRunning() const;
    // Whether a verification has completed.
    bool isVerified() const { return m_verified; }

    QComboBox* sourceBox() const { return m_source; }
    QPushButton* verifyButton() const { return m_verify; }
    QPushButton* stopButton() const { return m_stop; }
    QLabel* countsLabel() const { return m_counts; }
    QLabel* checksumNote() const { return m_checksumNote; }
    QComboBox* kindFilter() const { return m_kind; }
    QLineEdit* pathFilter() const { return m_filter; }
    QTreeView* list() const { return m_list; }
    // The rows the filter shows.
    QSortFilterProxyModel* shownRows() const { return m_shown; }
    QPushButton* exportButton() const { return m_export; }
    QStatusBar* statusBar() const { return m_status; }

    // The kinds the filter offers after "every file that differs", in its order.
    static const std::vector<vdEngine::DiskDifference::Kind>& filterKinds();
    // The name the dialog gives a kind.
    static QString kindText(vdEngine::DiskDifference::Kind kind);

private slots:
    void on_browseFolder();
    void on_stop();
    void on_progress(int percent, QString caption);
    void on_finishFromScan();
    void on_stopFromScan();
    void on_finishFromCompare();
    void applyFilter();
    void on_export();

private:
    class Rows;

    void release();
    void setIdle();
    void showResult();

    vdEngine::IDiskItem* m_disk;
    vdPlatform::IFileSystem* m_fileSystem;
    std::unique_ptr<DiskVerification> m_verification;
    std::unique_ptr<ScanProgressRelay> m_progressRelay;
    // Compares the completed reading with the stored content; m_compared is its result, written by
    // that thread and read here once it has finished.
    std::unique_ptr<QThread> m_comparer;
    vdEngine::DiskDifferences m_compared;
    vdEngine::DiskDifferences m_result;
    bool m_verified = false;
    int m_unreadableFolders = 0;
    QComboBox* m_source;
    QPushButton* m_pick;
    QProgressBar* m_progress;
    QPushButton* m_verify;
    QPushButton* m_stop;
    QLabel* m_counts;
    QLabel* m_checksumNote;
    QComboBox* m_kind;
    QLineEdit* m_filter;
    Rows* m_rows;
    QSortFilterProxyModel* m_shown;
    QTreeView* m_list;
    QPushButton* m_export;
    QPushButton* m_close;
    QStatusBar* m_status;
};
