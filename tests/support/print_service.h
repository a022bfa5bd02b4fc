#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testamero::testing {

using namespace std::chrono_literals;

// What a command wrote on its standard output and error, and how it ended.
struct CommandRun {
    int exitStatus = -1;
    std::string output;
};

// Runs a program with extra environment settings, collecting what it writes.
inline CommandRun runCommand(const std::vector<std::string>& arguments,
                             const std::vector<std::pair<std::string, std::string>>& environment) {
    int ends[2];
    if (::pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe for " << arguments.front();
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
        for (const auto& [name, value] : environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    CommandRun run;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
    }
    return run;
}

inline sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A loopback port that nobody listens on right now: the kernel's choice for a socket bound to
// port 0, closed again.
inline int freeLoopbackPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(probe);
    EXPECT_NE(port, 0) << "no free loopback port";
    return port;
}

inline bool answersOn(int port) {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool connected =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A socket listening on a loopback port of the kernel's choice, which is given in `port`.
inline int listenOnLoopback(int& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    EXPECT_EQ(::listen(listener, 8), 0);
    port = ntohs(address.sin_port);
    return listener;
}

// A network printer that takes raw bytes, as the print service's socket backend talks to one
// (HP JetDirect, port 9100 style): each job is one connection, its bytes kept in order. A slow
// one holds each connection open for a while after the last byte, as a printer still printing
// does, so the job stays in the printer's hands that long.
class RawPrinterListener {
  public:
    explicit RawPrinterListener(std::chrono::milliseconds holdFor = 0ms) : holdFor_(holdFor) {
        listener_ = listenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~RawPrinterListener() {
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }
    RawPrinterListener(const RawPrinterListener&) = delete;
    RawPrinterListener& operator=(const RawPrinterListener&) = delete;

    int port() const { return port_; }
    // The bytes of every connection that has ended, one string each, in order.
    std::vector<std::string> jobs() const {
        std::lock_guard lock(mutex_);
        return jobs_;
    }

  private:
    void serve() {
        while (!stopping_) {
            pollfd wait{listener_, POLLIN, 0};
            if (::poll(&wait, 1, 50) != 1) {
                continue;
            }
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            std::string bytes;
            char buffer[4096];
            for (ssize_t got; (got = ::read(connection, buffer, sizeof buffer)) > 0;) {
                bytes.append(buffer, static_cast<std::size_t>(got));
            }
            {
                std::lock_guard lock(mutex_);
                jobs_.push_back(std::move(bytes));
            }
            for (auto until = std::chrono::steady_clock::now() + holdFor_;
                 !stopping_ && std::chrono::steady_clock::now() < until;) {
                std::this_thread::sleep_for(20ms);
            }
            ::close(connection);
        }
    }

    std::chrono::milliseconds holdFor_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> jobs_;
    std::thread thread_;
};

// Something that takes connections on a loopback port and never says a word or reads one: a
// print service that hangs, or a network printer that takes the job and never finishes it.
class SilentListener {
  public:
    SilentListener() {
        listener_ = listenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~SilentListener() {
        stopping_ = true;
        thread_.join();
        for (const int connection : connections_) {
            ::close(connection);
        }
        ::close(listener_);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int port() const { return port_; }
    std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
    int connectionsTaken() const { return taken_; }

  private:
    void serve() {
        while (!stopping_) {
            pollfd wait{listener_, POLLIN, 0};
            if (::poll(&wait, 1, 50) == 1) {
                if (const int connection = ::accept(listener_, nullptr, nullptr); connection >= 0) {
                    connections_.push_back(connection);
                    ++taken_;
                }
            }
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> taken_{0};
    std::vector<int> connections_;
    std::thread thread_;
};

// A loopback stand-in for a slow print service: it passes every connection on to the service
// on `port`, but holds the service's answer to each request of one operation (Create-Job, say)
// for a while before passing it on.
class SlowAnswerProxy {
  public:
    SlowAnswerProxy(int port, int operation, std::chrono::milliseconds holdAnswerFor)
        : target_(port), operation_(operation), hold_(holdAnswerFor) {
        listener_ = listenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~SlowAnswerProxy() {
        stopping_ = true;
        thread_.join();
        for (std::thread& pipe : pipes_) {
            pipe.join();
        }
        ::close(listener_);
    }
    SlowAnswerProxy(const SlowAnswerProxy&) = delete;
    SlowAnswerProxy& operator=(const SlowAnswerProxy&) = delete;

    std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
    int answersHeld() const { return held_; }

  private:
    void serve() {
        while (!stopping_) {
            pollfd wait{listener_, POLLIN, 0};
            if (::poll(&wait, 1, 50) != 1) {
                continue;
            }
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            const int service = ::socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in address = loopback(target_);
            if (::connect(service, reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
                0) {
                ::close(client);
                ::close(service);
                continue;
            }
            pipes_.emplace_back([this, client, service] { pass(client, service); });
        }
    }

    // Both ways at once, until either side ends. A request of the held operation is found by
    // the IPP message's first bytes (the version, then the operation) right after the HTTP
    // headers; the service's next answer on that connection is held back.
    void pass(int client, int service) {
        std::string request;
        bool holdNext = false;
        char buffer[65536];
        while (!stopping_) {
            pollfd ends[2] = {{client, POLLIN, 0}, {service, POLLIN, 0}};
            if (::poll(ends, 2, 50) <= 0) {
                continue;
            }
            if ((ends[0].revents & (POLLIN | POLLHUP)) != 0) {
                const ssize_t got = ::read(client, buffer, sizeof buffer);
                if (got <= 0 || ::write(service, buffer, static_cast<std::size_t>(got)) != got) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(got));
                std::string mark = "\r\n\r\n\x02";
                mark += '\0';
                mark += static_cast<char>(operation_ >> 8);
                mark += static_cast<char>(operation_ & 0xFF);
                if (request.find(mark) != std::string::npos) {
                    holdNext = true;
                    request.clear();
                } else if (request.size() > 8) {
                    request.erase(0, request.size() - 8);
                }
            }
            if ((ends[1].revents & (POLLIN | POLLHUP)) != 0) {
                const ssize_t got = ::read(service, buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                if (holdNext) {
                    holdNext = false;
                    ++held_;
                    for (auto until = std::chrono::steady_clock::now() + hold_;
                         !stopping_ && std::chrono::steady_clock::now() < until;) {
                        std::this_thread::sleep_for(20ms);
                    }
                }
                if (::write(client, buffer, static_cast<std::size_t>(got)) != got) {
                    break;
                }
            }
        }
        ::close(client);
        ::close(service);
    }

    int target_;
    int operation_;
    std::chrono::milliseconds hold_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> held_{0};
    std::vector<std::thread> pipes_;
    std::thread thread_;
};

// A print service of the test's own: cupsd in the foreground with its configuration, spool,
// state and logs in a temporary folder, listening on a free loopback port only, with no
// browsing and no sharing. The machine's own service is never touched.
class PrintService {
  public:
    // `settings` are more lines for the service's configuration (PreserveJobHistory No, say).
    explicit PrintService(std::string settings = "") : settings_(std::move(settings)) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "testamero-cups-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no folder for the print service";
            return;
        }
        folder_ = pattern;
        // The filters and the backends run as the service's unprivileged user, which must reach
        // the driver files below this folder.
        ::chmod(folder_.c_str(), 0755);
        for (const char* part : {"spool", "temp", "cache", "state", "log", "out"}) {
            std::filesystem::create_directory(file(part));
        }
        ::chmod(file("temp").c_str(), 01777);
        installPrograms();
        for (int attempt = 0; attempt < 3 && pid_ <= 0; ++attempt) {
            start(freeLoopbackPort());
        }
        EXPECT_GT(pid_, 0) << "the print service (cupsd) did not start:\n" << errorLog();
    }
    ~PrintService() {
        stop();
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    PrintService(const PrintService&) = delete;
    PrintService& operator=(const PrintService&) = delete;

    bool running() const { return pid_ > 0; }
    // The server as CUPS_SERVER names it.
    std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string file(const std::string& name) const { return folder_ + "/" + name; }
    // The service's administration commands live in /usr/sbin, which a user's PATH may lack.
    std::vector<std::pair<std::string, std::string>> environment() const {
        const char* path = std::getenv("PATH");
        return {{"CUPS_SERVER", server()},
                {"PATH", std::string("/usr/sbin:/usr/bin") + (path != nullptr ? ":" : "") +
                             (path != nullptr ? path : "")}};
    }

    // Runs one of the service's client commands (lpadmin, lpstat, cupsdisable...) against it.
    CommandRun client(std::vector<std::string> arguments) const {
        return runCommand(arguments, environment());
    }
    void administer(std::vector<std::string> arguments) const {
        const CommandRun run = client(arguments);
        EXPECT_EQ(run.exitStatus, 0) << arguments.front() << ": " << run.output;
    }

    // A queue with no driver, which sends each job's bytes unchanged to a socket printer.
    void addRawQueue(const std::string& name, int port) const {
        administer(
            {"lpadmin", "-p", name, "-E", "-v", "socket://127.0.0.1:" + std::to_string(port)});
    }
    // A raw queue that only a user who logs in may print to ("login-to-print") or even look at
    // ("login-for-all").
    void addQueueBehindALogin(const std::string& name, const std::string& policy, int port) const {
        addRawQueue(name, port);
        administer({"lpadmin", "-p", name, "-o", "printer-op-policy=" + policy});
    }
    // A page printer: the generic PDF driver on the given paper (A4, Letter), each job written as
    // one PDF into the given file.
    void addPdfQueue(const std::string& name, const std::string& paper,
                     const std::string& output) const {
        administer({"lpadmin", "-p", name, "-E", "-v", "file://" + output, "-P",
                    "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd", "-o",
                    "PageSize=" + paper});
    }
    // A queue whose printer takes the job but says that its paper has run out, and keeps the job
    // until it is cancelled, as a printer does while nobody refills it (see loadPaper).
    void addPaperOutQueue(const std::string& name) const {
        administer({"lpadmin", "-p", name, "-E", "-v", "paperout:/tray"});
    }
    // Refills the paper-out printer: from its next job on it takes back its word and sends the
    // job to a socket printer on this port.
    void loadPaper(int port) const { std::ofstream(file("bin/paper")) << port << "\n"; }
    // The jobs the service has not finished with: pending, held, processing or stopped.
    std::string unfinishedJobs() const {
        return client({"lpstat", "-W", "not-completed", "-o"}).output;
    }
    std::string completedJobs() const { return client({"lpstat", "-W", "completed", "-o"}).output; }

    std::string errorLog() const { return readWholeFile(file("log/error_log")); }

    // Stops the service where it stands, as a service that hangs does: it still takes
    // connections (the system takes them for it), and answers none until it goes on.
    void pause() const { ::kill(pid_, SIGSTOP); }
    void resume() const { ::kill(pid_, SIGCONT); }
    // Ends the service as its system manager would, keeping its jobs, and starts it again on the
    // same port, where it takes up the jobs it kept.
    void end() { stop(); }
    void startAgain() {
        start(port_);
        EXPECT_GT(pid_, 0) << "the print service did not start again:\n" << errorLog();
    }

  private:
    // The service's own programs, and one more backend: a printer out of paper. A backend reports
    // its printer's state on its standard error; this one never prints.
    void installPrograms() const {
        std::filesystem::create_directories(file("bin/backend"));
        for (const char* part : {"cgi-bin", "daemon", "driver", "filter", "monitor", "notifier"}) {
            std::filesystem::create_directory_symlink(std::string("/usr/lib/cups/") + part,
                                                      file("bin/") + part);
        }
        // The socket printer, and the network printers a queue made on demand reaches.
        for (const char* backend : {"socket", "ipp", "ipps", "dnssd"}) {
            std::filesystem::create_symlink(std::string("/usr/lib/cups/backend/") + backend,
                                            file("bin/backend/") + backend);
        }
        const std::string paperOut = file("bin/backend/paperout");
        std::ofstream(paperOut) << "#!/bin/sh\n"
                                   "# Asked for its devices, it finds none.\n"
                                   "[ $# -eq 0 ] && exit 0\n"
                                   "if [ -f "
                                << file("bin/paper")
                                << " ]; then\n"
                                   "  echo 'STATE: -media-empty-error' >&2\n"
                                   "  DEVICE_URI=socket://127.0.0.1:$(cat "
                                << file("bin/paper") << ") exec " << file("bin/backend/socket")
                                << " \"$@\"\n"
                                   "fi\n"
                                   "echo 'STATE: +media-empty-error' >&2\n"
                                   "echo 'ERROR: Out of paper.' >&2\n"
                                   "cat > /dev/null\n"
                                   "exec sleep 600\n";
        ::chmod(paperOut.c_str(), 0755);
    }

    void start(int port) {
        port_ = port;
        std::ofstream(file("cupsd.conf"))
            << "Listen 127.0.0.1:" << port << "\n"
            << "Browsing No\nBrowseLocalProtocols none\nDefaultShared No\nWebInterface No\n"
            << "DefaultAuthType None\nLogLevel info\nMaxLogSize 0\n"
            << settings_ << (settings_.empty() ? "" : "\n")
            << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
            << "<Policy login-to-print>\n"
            << "  <Limit Create-Job Print-Job Print-URI Validate-Job Send-Document>\n"
            << "    AuthType Basic\n    Require valid-user\n    Order deny,allow\n  </Limit>\n"
            << "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
            << "<Policy login-for-all>\n  <Limit All>\n    AuthType Basic\n"
            << "    Require valid-user\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        // cupsd refuses to run its filters as root, so they run as the packaged service's own
        // user and group; the file device is allowed so a page printer can print into a file.
        std::ofstream(file("cups-files.conf"))
            << "ServerRoot " << folder_ << "\nRequestRoot " << file("spool") << "\nTempDir "
            << file("temp") << "\nCacheDir " << file("cache") << "\nStateDir " << file("state")
            << "\nAccessLog " << file("log/access_log") << "\nErrorLog " << file("log/error_log")
            << "\nPageLog " << file("log/page_log") << "\nFileDevice Yes\nUser lp\nGroup lp\n"
            << "SystemGroup root\nServerBin " << file("bin") << "\n";
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", file("cupsd.conf").c_str(), "-s",
                    file("cups-files.conf").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (child < 0) {
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                return;
            }
            if (answersOn(port)) {
                pid_ = child;
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }

    // SIGTERM first, so the service stops its jobs and ends cleanly; SIGKILL if it lingers.
    void stop() {
        if (pid_ <= 0) {
            return;
        }
        resume();
        ::kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << "the print service did not end on SIGTERM";
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    std::string settings_;
    std::string folder_;
    int port_ = 0;
    pid_t pid_ = 0;
};

}  // namespace testamero::testing
