#pragma once

#include "engine/DiskDifferences.h"

#include <QDialog>
#include <QString>

#include <memory>

class CFolderScaner;
class ScanProgressRelay;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QThread;
class QTreeWidget;

namespace vdPlatform {
class IFileSystem;
}
namespace vdEngine {
class IDiskItem;
class IDiskSaver;
} // namespace vdEngine

// Updates a stored disk: scans its folder or medium again on a worker thread (progress, Cancel),
// then shows what differs from the stored content before anything is written: counts per kind, a
// filtered list that can be exported as CSV, and the notes of removed items, each with a tick box,
// which Accept appends to the disk's note. A scan of another disc (another serial) or of an empty
// folder needs a tick of its own before Accept. Accept replaces the disk's content in one step;
// closing the dialog in any way while the scan runs cancels it and waits for it.
class CUpdateDiskDlg : public QDialog
{
    Q_OBJECT

public:
    // `path`: the folder or mount point to read; the scan starts at once when it is a folder.
    // `fileSystem` (optional, not owned): what the scan reads; the running system's without it.
    CUpdateDiskDlg(vdEngine::IDiskItem* disk, const QString& path, QWidget* parent = nullptr,
                   vdPlatform::IFileSystem* fileSystem = nullptr);
    ~CUpdateDiskDlg() override;

    void done(int result) override;
    // Starts a scan of the chosen folder (what the Scan button does).
    void startScan();
    // Writes the rows the filter shows as CSV to `path`; false with the reason in `error`.
    bool exportCsv(const QString& path, QString* error) const;
    // The differences of the last completed scan.
    const vdEngine::DiskDifferences& differences() const { return m_differences; }
    // A scan or the comparison after it runs.
    bool isScanning() const;

    QComboBox* sourceBox() const { return m_source; }
    QPushButton* scanButton() const { return m_scan; }
    QPushButton* scanCancelButton() const { return m_scanCancel; }
    QLabel* countsLabel() const { return m_counts; }
    QComboBox* kindFilter() const { return m_kind; }
    QLineEdit* pathFilter() const { return m_filter; }
    QTreeWidget* list() const { return m_list; }
    QPushButton* exportButton() const { return m_export; }
    QListWidget* notesList() const { return m_notes; }
    QLabel* warningLabel() const { return m_warning; }
    QCheckBox* confirmBox() const { return m_confirm; }
    QPushButton* acceptButton() const { return m_accept; }
    QPushButton* cancelButton() const { return m_cancel; }
    QStatusBar* statusBar() const { return m_status; }

private slots:
    void on_browseFolder();
    void on_scanCancel();
    void on_progressFromScan(int percent, QString caption);
    void on_finishFromScan();
    void on_stopFromScan();
    void on_finishFromCompare();
    void applyFilter();
    void on_export();
    void acceptDialog();
    void updateAcceptState();

private:
    void releaseScanner();
    void showDifferences();
    // The kind word of a difference as the list and the CSV show it.
    static QString kindText(const vdEngine::DiskDifference& difference);

    vdEngine::IDiskItem* m_disk;
    vdPlatform::IFileSystem* m_fileSystem;
    std::unique_ptr<CFolderScaner> m_scanner;
    std::unique_ptr<ScanProgressRelay> m_progressRelay;
    std::unique_ptr<vdEngine::IDiskSaver> m_saver;
    // Compares the completed scan with the stored content; m_compared is its result, written by
    // that thread and read here once it has finished.
    std::unique_ptr<QThread> m_comparer;
    vdEngine::DiskDifferences m_compared;
    vdEngine::DiskDifferences m_differences;
    QString m_scanPath;
    bool m_scanned = false;
    // The scan read another disc, an empty folder, or the stored content was not readable.
    bool m_needsConfirm = false;
    QComboBox* m_source;
    QPushButton* m_pick;
    QProgressBar* m_progress;
    QPushButton* m_scan;
    QPushButton* m_scanCancel;
    QLabel* m_counts;
    QComboBox* m_kind;
    QLineEdit* m_filter;
    QTreeWidget* m_list;
    QPushButton* m_export;
    QLabel* m_notesSentence;
    QListWidget* m_notes;
    QLabel* m_warning;
    QCheckBox* m_confirm;
    QPushButton* m_accept;
    QPushButton* m_cancel;
    QStatusBar* m_status;
};
