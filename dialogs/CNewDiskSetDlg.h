#pragma once

#include "dialogs/OpticalDriveState.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

#include <memory>

class CDeviceControl;
class CFolderScaner;
class ScanProgressRelay;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;

namespace vdEngine {
class IDiskItem;
class IDiskSaver;
class IDiskWriter;
class IGroupItem;
} // namespace vdEngine
namespace vdPlatform {
class IDeviceIo;
class IFileSystem;
class IMediaMounter;
} // namespace vdPlatform

// Where the disk set dialog reaches drives and discs; null members are the running system's.
struct DiskSetDevices
{
    vdPlatform::IDeviceIo* io = nullptr;
    vdPlatform::IMediaMounter* mounter = nullptr;
    vdPlatform::IFileSystem* fileSystem = nullptr;
};

// Catalogues a stack of optical discs one after the other into one group: Run closes the tray if
// it is open, checks the disc, scans it from its mount point and ejects it; while the next disc
// goes in the user names the one just scanned, and the next Run stores it and goes on. Finish
// stores the last disc and closes. Each disc is handed to the main window in a CAddDiskEvent and
// counted only once the main window reports it stored; a disc that could not be stored, or whose
// name cannot become a content file name, stays pending with a message.
//
// Storing a disc writes its content file on a worker thread first, with the progress bar counting
// rows and Stop (the only control left enabled) giving the save up; the main window then only adds
// the catalogue row. Closing the window while a drive operation, a scan or a save runs cancels and
// waits for them; a save given up leaves no content file and the disc pending.
class CNewDiskSetDlg : public QDialog
{
    Q_OBJECT

public:
    // `receiver` gets the CAddDiskEvents; `drives` is the main window's drive list (not owned;
    // the main window keeps the tray states up to date and calls on_mediaLoad/on_mediaEject).
    CNewDiskSetDlg(QObject* receiver, OpticalDriveList* drives, QTreeWidgetItem* groupRow,
                   vdEngine::IGroupItem* group, const DiskSetDevices& devices = DiskSetDevices(),
                   QWidget* parent = nullptr);
    ~CNewDiskSetDlg() override;

    // The number of discs stored; the main window reads it after the dialog has closed.
    int disksAdded() const { return m_added; }
    // `name`, or name + " (n)" with the smallest n from 1 on that no disk and no file of Base has.
    static QString numberedFreeName(const QString& name);

    void done(int result) override;

    // A completed scan (or a scanned disc the catalogue refused) is waiting to be stored.
    bool hasPendingDisc() const;
    bool isSaving() const { return m_writer != nullptr; }
    bool isBusy() const;
    QComboBox* driveBox() const { return m_drives; }
    QProgressBar* progressBar() const { return m_progress; }
    QPushButton* runButton() const { return m_run; }
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* finishButton() const { return m_finish; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* defaultNameField() const { return m_defaultName; }
    QLineEdit* doneField() const { return m_done; }
    QLineEdit* totalField() const { return m_total; }
    // The tick that makes each disc's scan read every file for its checksums (remembered).
    QCheckBox* checksumsBox() const { return m_checksums; }
    QCheckBox* archivesBox() const { return m_archives; }
    QCheckBox* mediaBox() const { return m_media; }
    QCheckBox* previewsBox() const { return m_previews; }
    QStatusBar* statusBar() const { return m_status; }

public slots:
    void on_mediaLoad();
    void on_mediaEject();

private slots:
    void acceptDialog();
    void on_readResult(int res);
    void on_scanCompleted();
    void on_scanStep(int percent, QString caption);
    void on_scanCancelButton();
    void on_scanCancel();
    void on_progressFromWrite();
    void on_finishFromWrite();
    void cancelDialog();
    void dropRetiredControls();

private:
    QString driveName() const;
    void setButtons(bool run, bool stop, bool finish);
    void startControl(int operation, bool reportCheck);
    void releaseControl();
    void releaseScanner();
    void read();
    void scan(const QString& path);
    // What follows a disc stored by Run or by Finish.
    enum class AfterSave
    {
        Run,
        Finish
    };
    // Starts storing the pending disc: its content file is written first, the main window gets
    // it when that is done, and `next` follows once it was stored. A refused name leaves the
    // disc pending with a warning.
    void startSave(AfterSave next);
    // Run's step towards the next disc: loads the tray or checks the current drive.
    void runNextDisc();
    void finishDialog();
    // Cancels a running save, waits for it and drops the writer (with a file it wrote that the
    // catalogue did not take).
    void releaseWriter();
    void stopEverything();

    int m_added = 0;
    vdEngine::IGroupItem* m_group;
    OpticalDriveList* m_driveList;
    int m_current = 0;
    QByteArray m_scanned;
    bool m_waiting = false;
    std::unique_ptr<CDeviceControl> m_control;
    // Released controls whose run has not ended yet; deleted once it has.
    QList<CDeviceControl*> m_retired;
    std::unique_ptr<CFolderScaner> m_scanner;
    std::unique_ptr<ScanProgressRelay> m_progressRelay;
    std::unique_ptr<vdEngine::IDiskSaver> m_saver;
    std::unique_ptr<vdEngine::IDiskWriter> m_writer;
    AfterSave m_afterSave = AfterSave::Run;
    bool m_saveCanceled = false;
    // A disc whose scan went into a disk item that the catalogue has not taken yet.
    vdEngine::IDiskItem* m_disk = nullptr;
    QObject* m_receiver;
    QTreeWidgetItem* m_groupRow;
    DiskSetDevices m_devices;
    QComboBox* m_drives;
    QProgressBar* m_progress;
    QPushButton* m_run;
    QPushButton* m_stop;
    QCheckBox* m_checksums;
    QCheckBox* m_archives;
    QCheckBox* m_media;
    QCheckBox* m_previews;
    QLineEdit* m_name;
    QLineEdit* m_defaultName;
    QLineEdit* m_done;
    QLineEdit* m_total;
    QPushButton* m_finish;
    QStatusBar* m_status;
};
