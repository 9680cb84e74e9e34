#include "platform/OpenFileLimit.h"

#include <algorithm>
#include <sys/resource.h>

namespace vdPlatform {

void raiseOpenFileLimit(long wanted)
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t target =
        limit.rlim_max == RLIM_INFINITY ? rlim_t(wanted) : std::min(limit.rlim_max, rlim_t(wanted));
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur >= target)
        return;
    limit.rlim_cur = target;
    // A refusal leaves the limit as it was: the scan then keeps fewer folders open.
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

long openFileLimit()
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    return limit.rlim_cur == RLIM_INFINITY ? 1L << 20 : long(limit.rlim_cur);
}

} // namespace vdPlatform
