// Runs a command the way a shell with job control runs it in the foreground: in a process group
// of its own that owns the terminal, so that a stop signal stops it. Waits until the command has
// ended (a stop is not an end), takes the terminal back, and exits with the command's status as
// a shell reports it: 128 and the number for a signal.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

void ownTheTerminal() {
    // A process group that is not in the foreground may change the terminal's owner only with
    // SIGTTOU ignored.
    std::signal(SIGTTOU, SIG_IGN);
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    std::signal(SIGTTOU, SIG_DFL);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return 2;
    }
    if (child == 0) {
        ::setpgid(0, 0);
        ownTheTerminal();
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    ::setpgid(child, child);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ownTheTerminal();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
