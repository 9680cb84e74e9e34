/*
 * Runs one load, eject or medium check on a worker thread, chosen by the number given at
 * construction; only the check reports back, through sigCheck.
 */
#include "acquisition/CDeviceControl.h"

#include "platform/OpticalDrive.h"

CDeviceControl::CDeviceControl(const QString& drive, int operation, vdPlatform::IDeviceIo* io,
                               vdPlatform::IMediaMounter* mounter, QObject* parent)
    : QThread(parent), m_device(std::make_unique<vdPlatform::OpticalDrive>(drive, io, mounter)),
      m_operation(operation)
{
}

// Defined here because the header only forward-declares OpticalDrive, and unique_ptr needs the
// complete type to delete it.
CDeviceControl::~CDeviceControl() = default;

void CDeviceControl::run()
{
    switch (m_operation) {
    case LoadTray:
        m_device->load();
        break;
    case EjectTray:
        m_device->eject();
        break;
    case CheckMedium: {
        int res = m_device->check();
        // The disc is scanned through its mount point: one that cannot be mounted cannot be read.
        if (res != 0 && m_device->mediumPath().isEmpty())
            res = 0;
        emit sigCheck(res);
        break;
    }
    default:
        break;
    }
}
