#pragma once

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Runs `checks` in a child process that has given up root, so that folder
// permissions apply. 0: the checks passed; 1: one failed; 77: this process
// cannot become an unprivileged user, or stays able to write anywhere.
inline int RunUnprivileged(const std::function<void()>& checks)
{
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            const uid_t uid = nobody ? nobody->pw_uid : 65534;
            const gid_t gid = nobody ? nobody->pw_gid : 65534;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0
                || ::setresuid(uid, uid, uid) != 0)
                ::_exit(77);
        }
        {
            // A folder without write bits must refuse us, or nothing here is tested.
            testsupport::TempDir probe("/tmp");
            ::chmod(probe.path().c_str(), 0555);
            if (::access(probe.path().c_str(), W_OK) == 0)
                ::_exit(77);
        }
        checks();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

} // namespace testsupport
