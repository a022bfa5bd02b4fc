// Starts a program with the standard streams it was given and reports what the program used:
// its exit status, peak memory and CPU time, one "name value" a line.
//
//     run_measured REPORT PROGRAM [ARGUMENTS...]
//
// A child's peak memory counts the image it was forked from until the program replaced it, so
// the launcher is linked statically and allocates nothing before the program has ended: a
// Python child, say, would add its own 13 MiB to whatever it starts.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: run_measured REPORT PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        ::_exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 2;
    }
    std::FILE* report = std::fopen(argv[1], "w");
    if (report == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(report, "status %d\npeak_kib %ld\nuser_s %.6f\nsystem_s %.6f\n", exitStatus,
                 usage.ru_maxrss, seconds(usage.ru_utime), seconds(usage.ru_stime));
    return std::fclose(report) == 0 ? 0 : 2;
}
