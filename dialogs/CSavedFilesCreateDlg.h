#pragma once

#include <QDialog>

#include <memory>

class CDir;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace vdEngine {
class IComparer;
}

// Runs a "Saved Files" comparison: lists the files of a chosen folder (with its sub-folders and each
// file's checksum when ticked) into the engine's comparer,
// then lets the comparer look for each of them on every catalogued disk. Accept closes with the
// comparison as the result. The comparer outlives the dialog, so a dialog opened again shows the
// previous folder and result.
//
// A stopped comparison is not a result: the dialog drops what it found, says it stopped and keeps
// Accept off. Closing the dialog in any way while the listing or the comparison runs stops it and
// waits for it.
class CSavedFilesCreateDlg : public QDialog
{
    Q_OBJECT

public:
    enum DialogState
    {
        Ready = 0,
        Listing = 1,
        ReadyToCompare = 2,
        Comparing = 3,
        Done = 4,
    };

    explicit CSavedFilesCreateDlg(vdEngine::IComparer* comparer, QWidget* parent = nullptr);
    ~CSavedFilesCreateDlg() override;

    int dialogState() const { return m_state; }
    // Lists a folder as if it had been picked.
    void chooseFolder(const QString& path);

    void done(int result) override;

    QComboBox* folderBox() const { return m_folders; }
    QLineEdit* pathField() const { return m_path; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* stateLabel() const { return m_stateLabel; }
    QLabel* infoLabel() const { return m_infoLabel; }
    QPushButton* pickButton() const { return m_pick; }
    QPushButton* runButton() const { return m_run; }
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* acceptButton() const { return m_accept; }
    QCheckBox* subfoldersBox() const { return m_subfolders; }
    QCheckBox* checksumsBox() const { return m_checksums; }

private slots:
    void onClick_pickFolder();
    void onClick_run();
    void onClick_stop();
    void onClick_accept();
    void onClick_cancel();
    void onSelect_FolderCombo(int index);
    void onDir_finish();
    void onSearch_found();
    void onSearch_finish();
    void onSearch_stop();
    void onDir_progress(int files, qint64 bytesRead);
    // A tick changed: a folder listed the other way is listed again.
    void onToggle_listOption();

private:
    void enterState(int state);
    void showFolder();
    // Lists the folder with the ticks' options, also when it is the folder listed already.
    void listFolder(const QString& path);
    // The counts and, when some files could not be read for their checksums, how many.
    QString listingSummary() const;
    // Stops a running listing, waits for it and drops it; its partial entries go too.
    void abandonListing();

    vdEngine::IComparer* m_comparer;
    std::unique_ptr<CDir> m_lister;
    bool m_listingStopped = false;
    bool m_comparisonStopped = false;
    QComboBox* m_folders;
    QPushButton* m_pick;
    QLineEdit* m_path;
    QProgressBar* m_progress;
    QPushButton* m_run;
    QPushButton* m_stop;
    QStatusBar* m_status;
    QLabel* m_stateLabel;
    QLabel* m_infoLabel;
    QCheckBox* m_subfolders;
    QCheckBox* m_checksums;
    int m_unreadableFiles = 0;
    int m_unreadableFolders = 0;
    QPushButton* m_accept;
    QPushButton* m_cancel;
    int m_diskCounter = 0;
    int m_diskTotal = 0;
    bool m_selecting = false;
    int m_state = Ready;
};
