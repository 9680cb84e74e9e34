/*
 * Forwards device calls directly to the kernel, leaving errno as the failed call set it.
 */
#include "platform/LinuxDeviceIo.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vdPlatform {

LinuxDeviceIo* LinuxDeviceIo::instance()
{
    static LinuxDeviceIo io;
    return &io;
}

int LinuxDeviceIo::open(const QByteArray& path, int flags)
{
    // O_CLOEXEC keeps programs started by this process from inheriting the drive.
    return ::open(path.constData(), flags | O_CLOEXEC);
}

int LinuxDeviceIo::control(int fd, unsigned long request, long argument)
{
    return ::ioctl(fd, request, argument);
}

void LinuxDeviceIo::close(int fd)
{
    ::close(fd);
}

} // namespace vdPlatform
