#pragma once

#include <QByteArray>

namespace vdPlatform {

// The three system calls that drive control needs, so that tests can put a simulated drive behind
// them. LinuxDeviceIo passes them to the kernel.
class IDeviceIo
{
public:
    virtual ~IDeviceIo() = default;
    // A descriptor, or -1 with errno set.
    virtual int open(const QByteArray& path, int flags) = 0;
    // The kernel's answer to an ioctl without a buffer: the result, or -1 with errno set.
    virtual int control(int fd, unsigned long request, long argument) = 0;
    virtual void close(int fd) = 0;
};

} // namespace vdPlatform
