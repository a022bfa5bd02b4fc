#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

namespace testamero::testing {

// The tests run as root in CI, where no permission stops a write; a test of what a refused
// permission does runs its body in a child process that is "nobody" (uid and gid 65534) when the
// test is root, and the test's own user otherwise. Gives what the body returned, or nothing when
// the child could not drop its privileges or did not end well.
inline std::optional<std::string> asAnUnprivilegedUser(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(2);
        }
        const std::string result = body();
        for (std::size_t at = 0; at < result.size();) {
            const ssize_t put = ::write(channel[1], result.data() + at, result.size() - at);
            if (put <= 0) {
                ::_exit(3);
            }
            at += static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            break;
        }
        result.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return result;
}

}  // namespace testamero::testing
