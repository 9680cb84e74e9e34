#pragma once

// Permission refusals are only real for an unprivileged user: root reads and writes everything.
// A test program that includes this header and is registered with verdalo_test_unprivileged() runs a
// second time with VERDALO_TEST_AS_NOBODY set; it then becomes "nobody" before main() starts, so the
// chosen test functions meet real refusals. Its temporary folders are made after the switch, so they
// belong to that user.

#include <QtGlobal>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace vdTest {

inline bool becomeNobodyIfAsked()
{
    if (!std::getenv("VERDALO_TEST_AS_NOBODY") || ::geteuid() != 0)
        return false;
    const passwd* user = ::getpwnam("nobody");
    const gid_t group = user ? user->pw_gid : 65534;
    const uid_t uid = user ? user->pw_uid : 65534;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
        ::setresuid(uid, uid, uid) != 0) {
        std::fprintf(stderr, "cannot become nobody for the unprivileged run\n");
        std::_Exit(1);
    }
    // Qt and the tests' own files go under a home the new user may write.
    ::setenv("HOME", "/tmp", 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    return true;
}

inline const bool becameNobody = becomeNobodyIfAsked();

inline bool isUnprivileged()
{
    return ::geteuid() != 0;
}

} // namespace vdTest

// At the top of a test function that needs a real permission refusal.
#define VERDALO_NEEDS_UNPRIVILEGED()                                                                         \
    do {                                                                                                     \
        if (!vdTest::isUnprivileged())                                                                       \
            QSKIP("root ignores permissions: this case runs in the unprivileged variant of the test");       \
    } while (false)
