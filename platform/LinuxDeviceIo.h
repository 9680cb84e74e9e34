#pragma once

#include "platform/IDeviceIo.h"

namespace vdPlatform {

// Device calls on the running kernel.
class LinuxDeviceIo : public IDeviceIo
{
public:
    // The process-wide instance; stateless, usable from any thread.
    static LinuxDeviceIo* instance();

    int open(const QByteArray& path, int flags) override;
    int control(int fd, unsigned long request, long argument) override;
    void close(int fd) override;
};

} // namespace vdPlatform
