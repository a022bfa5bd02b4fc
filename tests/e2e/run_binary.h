#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testamero::testing {

struct BinaryRun {
    int exitStatus = -1;
    std::string screen;  // everything the program wrote to standard output
};

// A directory of its own for one test, removed afterwards.
class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::string pattern = "/tmp/testamero-test-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TemporaryDirectory() {
        if (!path_.empty()) {
            const std::string command = "rm -rf '" + path_ + "'";
            [[maybe_unused]] const int ignored = std::system(command.c_str());
        }
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the built program with the given bytes as standard input and standard output going to a
// file, as `testamero < answers.txt > screen.txt` would, with extra environment settings and
// whatever else the child should set up for itself (a resource limit, say) before it starts.
inline BinaryRun runBinary(const std::string& input,
                           const std::vector<std::pair<std::string, std::string>>& environment = {},
                           const std::function<void()>& beforeStart = {}) {
    TemporaryDirectory directory;
    const std::string inputPath = directory.file("answers.txt");
    const std::string outputPath = directory.file("screen.txt");
    std::ofstream(inputPath, std::ios::binary) << input;

    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open(inputPath.c_str(), O_RDONLY);
        const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        for (const auto& [name, value] : environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        if (beforeStart) {
            beforeStart();
        }
        ::execl(TESTAMERO_BINARY, TESTAMERO_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    BinaryRun run;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
    }
    run.screen = readFile(outputPath);
    return run;
}

}  // namespace testamero::testing
