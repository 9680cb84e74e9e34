#pragma once

#include <QString>
#include <QThread>

#include <memory>

namespace vdPlatform {
class IDeviceIo;
class IMediaMounter;
class OpticalDrive;
} // namespace vdPlatform

// One tray or medium operation on one optical drive, run on its own thread because a tray move or
// a spin-up can take seconds. The drive is opened at construction and closed at destruction.
//
// Threads: construct and delete on the GUI thread, delete only after the run has ended.
class CDeviceControl : public QThread
{
    Q_OBJECT

public:
    enum Operation
    {
        LoadTray = 0,
        EjectTray = 1,
        CheckMedium = 2,
    };

    // `drive` names the drive as the system does (sr0); any operation other than the three above
    // does nothing. `io` and `mounter` null: the running system's.
    CDeviceControl(const QString& drive, int operation, vdPlatform::IDeviceIo* io = nullptr,
                   vdPlatform::IMediaMounter* mounter = nullptr, QObject* parent = nullptr);
    ~CDeviceControl() override;

signals:
    // The end of a check: nonzero when the drive holds a disc that can be read as a folder, 0 when
    // it does not (no disc, tray open, not ready, not mountable, drive not opened).
    void sigCheck(int res);

protected:
    void run() override;

private:
    std::unique_ptr<vdPlatform::OpticalDrive> m_device;
    int m_operation;
};
