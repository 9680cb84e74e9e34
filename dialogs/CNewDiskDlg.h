#pragma once

#include "dialogs/StoreDisk.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class CFolderScaner;
class ScanProgressRelay;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTextEdit;

namespace vdPlatform {
class IFileSystem;
}
namespace vdEngine {
class IDiskItem;
class IDiskSaver;
class IDiskWriter;
} // namespace vdEngine

// Adds one disk: the user picks a mounted disc or any folder, scans it with a progress bar and a
// cancel button, names it and saves. With the checksums ticked, the scan also reads every file for
// its checksum; the files it could not read are listed after the scan. Save fills the new disk item that the
// caller created with the engine's createDisk and moves the scanned tree into it.
//
// With a `store`, Save writes the disk's content file on a worker thread first, with the progress
// bar counting rows and every control but the scan row's Cancel (which stops the save) disabled;
// the store then only adds the catalogue row. Closing the dialog in any way while a scan or a save
// runs cancels it and waits for it; a save given up leaves no content file.
class CNewDiskDlg : public QDialog
{
    Q_OBJECT

public:
    // `header`: the target group's name, or "My Disks". `store` (optional) stores the disk at
    // Save; when it reports failure the dialog says so and stays open with the scan. Without it
    // the caller stores the disk after Accepted. `fileSystem` (optional, not owned) is what the
    // scan reads; the running system's without it.
    CNewDiskDlg(const QString& header, vdEngine::IDiskItem* disk, QWidget* parent = nullptr,
                StoreDisk store = StoreDisk(), vdPlatform::IFileSystem* fileSystem = nullptr);
    ~CNewDiskDlg() override;

    // The mount points of the mounted optical discs, in drive order: the scan areas offered first.
    static QStringList opticalMountPoints();
    // Appends a scan area and makes it current (what Pick does with the picked folder).
    void addScanArea(const QString& path);
    // The path of the last completed scan; it becomes the disk's source path.
    const QString& scannedPath() const { return m_scannedPath; }

    void done(int result) override;

    QComboBox* scanAreaBox() const { return m_area; }
    QLineEdit* nameField() const { return m_name; }
    QTextEdit* commentField() const { return m_comment; }
    QStatusBar* statusBar() const { return m_status; }
    QProgressBar* progressBar() const { return m_progress; }
    QPushButton* scanButton() const { return m_scan; }
    QPushButton* scanCancelButton() const { return m_scanCancel; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* pickButton() const { return m_pick; }
    // The tick that makes the scan read every file for its checksums (remembered).
    QCheckBox* checksumsBox() const { return m_checksums; }
    QCheckBox* archivesBox() const { return m_archives; }
    QCheckBox* mediaBox() const { return m_media; }
    QCheckBox* previewsBox() const { return m_previews; }
    bool isScanning() const;
    bool isSaving() const;

private slots:
    void on_browseFolder();
    void on_scanPerform();
    void on_scanCancel();
    void acceptDialog();
    void cancelDialog();
    void on_finishFromScan();
    void on_stopFromScan();
    void on_progressFromScan(int percent, QString caption);
    void on_progressFromWrite();
    void on_finishFromWrite();

private:
    // Cancels a running scan, waits for it and drops the scanner and its saver.
    void releaseScanner();
    void setControls(bool scan, bool scanCancel, bool save, bool pickAndArea);
    // Starts writing the disk's content file; the store follows when it has been written.
    void startSave();
    // Cancels a running save, waits for it and drops the writer (with a file it wrote that the
    // catalogue did not take).
    void releaseWriter();
    // The controls as they are between saves of a scan already applied to the disk.
    void restoreAfterSave();

    vdEngine::IDiskItem* m_disk;
    std::unique_ptr<CFolderScaner> m_scanner;
    std::unique_ptr<ScanProgressRelay> m_progressRelay;
    std::unique_ptr<vdEngine::IDiskSaver> m_saver;
    std::unique_ptr<vdEngine::IDiskWriter> m_writer;
    bool m_saveCanceled = false;
    StoreDisk m_store;
    vdPlatform::IFileSystem* m_fileSystem;
    QString m_scanPath;
    QString m_scannedPath;
    bool m_applied = false;
    QComboBox* m_area;
    QPushButton* m_pick;
    QProgressBar* m_progress;
    QPushButton* m_scan;
    QPushButton* m_scanCancel;
    QCheckBox* m_checksums;
    QCheckBox* m_archives;
    QCheckBox* m_media;
    QCheckBox* m_previews;
    QLineEdit* m_name;
    QTextEdit* m_comment;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QStatusBar* m_status;
};
