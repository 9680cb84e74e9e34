// The `verdalo` executable: commands run here, on Qt Core alone, so that a command such as a
// search starts as fast as the small tools it stands beside; without a command it becomes the
// window program installed beside it, with the same arguments and environment.
#include "platform/OpenFileLimit.h"
#include "shell/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The folder of this executable, from the link the kernel keeps; empty when it cannot be read.
std::string executableFolder()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    const std::string self(path, size_t(length));
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

} // namespace

int main(int argc, char* argv[])
{
    if (!CommandLine::isWanted(argc, argv)) {
        const std::string window = executableFolder() + "verdalo-window";
        // argv[0] stays: the window takes its class name and its path.ini rules from its own path.
        ::execv(window.c_str(), argv);
        std::fprintf(stderr, "verdalo: cannot start %s: %s\n", window.c_str(), std::strerror(errno));
        return 1;
    }
    vdPlatform::raiseOpenFileLimit();
    return CommandLine::runProcess(argc, argv);
}
