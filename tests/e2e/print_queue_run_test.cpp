#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/run_binary.h"
#include "support/pdf_words.h"
#include "support/print_service.h"
#include "support/printed_pages.h"
#include "support/will_fixture.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;
using testing::blocksOf;
using testing::keptWhole;
using testing::kPageRuns;
using testing::PageRunCase;
using testing::paperLines;
using testing::PrintService;
using testing::RawPrinterListener;
using testing::readWillFixture;
using testing::runBinary;
using testing::TemporaryDirectory;
using testing::typedLines;
using testing::wholeOnAPage;
using testing::WillBlock;
using testing::WillFixture;

constexpr std::string_view kCopiesQuestion =
    "DO YOU WISH TO PRINT AN ADDITIONAL COPY OF THIS WILL?";

// The built program with its answers typed into a pipe as the test goes, so the test can act
// on the printer between two answers; its screen goes to a file.
class PipedProgram {
  public:
    explicit PipedProgram(const std::vector<std::pair<std::string, std::string>>& environment)
        : screenPath_(directory_.file("screen.txt")) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        child_ = ::fork();
        if (child_ == 0) {
            const int out = ::open(screenPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(ends[0], STDIN_FILENO);
            ::dup2(out, STDOUT_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
            for (const auto& [name, value] : environment) {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
            ::execl(TESTAMERO_BINARY, TESTAMERO_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ends[0]);
        input_ = ends[1];
    }
    ~PipedProgram() {
        closeInput();
        if (child_ > 0 && exitStatus_ < 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }
    PipedProgram(const PipedProgram&) = delete;
    PipedProgram& operator=(const PipedProgram&) = delete;

    void type(const std::string& bytes) {
        ASSERT_EQ(::write(input_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string screen() const { return testing::readFile(screenPath_); }
    bool waitForScreen(const std::function<bool(const std::string&)>& shows,
                       std::chrono::seconds longest = 60s) const {
        const auto deadline = std::chrono::steady_clock::now() + longest;
        while (std::chrono::steady_clock::now() < deadline) {
            if (shows(screen())) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // Ends the input and waits for the program to end.
    int waitForExit() {
        closeInput();
        int status = 0;
        if (::waitpid(child_, &status, 0) == child_ && WIFEXITED(status)) {
            exitStatus_ = WEXITSTATUS(status);
        }
        return exitStatus_;
    }

  private:
    void closeInput() {
        if (input_ >= 0) {
            ::close(input_);
            input_ = -1;
        }
    }

    TemporaryDirectory directory_;
    std::string screenPath_;
    pid_t child_ = -1;
    int input_ = -1;
    int exitStatus_ = -1;
};

std::vector<std::pair<std::string, std::string>> queueSetting(const PrintService& service,
                                                              const std::string& setting) {
    auto environment = service.environment();
    environment.emplace_back("TESTAMERO_PRINTER", setting);
    return environment;
}

class PrintQueueRun : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(service_.running()); }

    PrintService service_;
    RawPrinterListener printer_;
};

// A raw queue to a line printer gets exactly the bytes a file gets: the hand-written will, once
// for each copy.
TEST_F(PrintQueueRun, RawQueuePrintsTwoCopiesOfTheHandWrittenWillByteForByte) {
    service_.addRawQueue("lineprinter", printer_.port());
    const WillFixture will = readWillFixture("every_article_at_80.txt");
    const auto run =
        runBinary(typedLines(will.answers) + "Y\nN\n", queueSetting(service_, "cups:lineprinter"));
    EXPECT_EQ(run.exitStatus, 0) << run.screen;
    EXPECT_EQ(printer_.jobs(), (std::vector<std::string>{will.printerBytes, will.printerBytes}));
    EXPECT_EQ(service_.unfinishedJobs(), "");
}

// With no setting and no parallel printer, the print service's default queue is the printer.
TEST_F(PrintQueueRun, NoSettingAndNoParallelPrinterPrintsToTheDefaultQueue) {
    if (std::filesystem::exists("/dev/lp0")) {
        GTEST_SKIP() << "this machine has a parallel printer, which comes first";
    }
    service_.addRawQueue("other", testing::freeLoopbackPort());
    service_.addRawQueue("lineprinter", printer_.port());
    service_.administer({"lpadmin", "-d", "lineprinter"});
    const WillFixture will = readWillFixture("two_tiers_at_40.txt");
    const auto run = runBinary(typedLines(will.answers) + "N\n", queueSetting(service_, ""));
    EXPECT_EQ(run.exitStatus, 0) << run.screen;
    EXPECT_EQ(printer_.jobs(), std::vector<std::string>{will.printerBytes});
}

// A queue in trouble, the message and location the program shows for it with its cause (the
// service's own words, or the queue it lacks), and how the test makes it ready again before
// answering Y.
struct QueueTrouble {
    const char* name;
    std::string_view message;
    std::string_view cause;
    std::function<void(PrintService&, const RawPrinterListener&)> breakQueue;
    std::function<void(PrintService&, const RawPrinterListener&)> makeReady;
};

const std::vector<QueueTrouble> kTroubles = {
    {"MissingQueue", testing::kDeviceUnavailable,
     "THE PRINT SERVICE HAS NO QUEUE NAMED lineprinter.",
     [](PrintService&, const RawPrinterListener&) {},
     [](PrintService& service, const RawPrinterListener& printer) {
         service.addRawQueue("lineprinter", printer.port());
     }},
    {"DisabledQueue", "Device Fault at address 0002:0050",
     "THE QUEUE IS STOPPED.\nPRINT SERVICE: Paused",
     [](PrintService& service, const RawPrinterListener& printer) {
         service.addRawQueue("lineprinter", printer.port());
         service.administer({"cupsdisable", "lineprinter"});
     },
     [](PrintService& service, const RawPrinterListener&) {
         service.administer({"cupsenable", "lineprinter"});
     }},
    // The words the paper-out printer's backend gives (tests/support/print_service.h).
    {"PrinterOutOfPaper", "Out of Paper at address 0002:0060",
     "THE PRINTER IS OUT OF PAPER.\nPRINT SERVICE: Out of paper.",
     [](PrintService& service, const RawPrinterListener&) {
         service.addPaperOutQueue("lineprinter");
     },
     [](PrintService& service, const RawPrinterListener& printer) {
         service.loadPaper(printer.port());
     }},
    // Nobody listens on the queue's port until the printer is "plugged in" by pointing the
    // queue at the listener. The job that timed out must not print then.
    {"UnreachablePrinter", "Device Timeout at address 0002:0060",
     "THE PRINTER CANNOT BE REACHED.\n"
     "PRINT SERVICE: The printer may not exist or is unavailable at this time.",
     [](PrintService& service, const RawPrinterListener&) {
         service.addRawQueue("lineprinter", testing::freeLoopbackPort());
     },
     [](PrintService& service, const RawPrinterListener& printer) {
         service.administer({"lpadmin", "-p", "lineprinter", "-v",
                             "socket://127.0.0.1:" + std::to_string(printer.port())});
     }},
};

class QueueTroubleRun : public PrintQueueRun, public ::testing::WithParamInterface<QueueTrouble> {};

// The failure is shown with its location, then the print-again screen; no job is left behind
// to print later, and after the queue is made ready, Y prints the whole will exactly once.
TEST_P(QueueTroubleRun, ShowsTheFailureCancelsTheJobAndPrintsOnceWhenReady) {
    GetParam().breakQueue(service_, printer_);
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    PipedProgram program(queueSetting(service_, "cups:lineprinter"));
    program.type(typedLines(will.answers));
    const std::string printAgain = testing::printAgainAfter(GetParam().message, GetParam().cause);
    ASSERT_TRUE(program.waitForScreen([&](const std::string& screen) {
        return screen.find(printAgain) != std::string::npos;
    })) << program.screen();
    EXPECT_EQ(service_.unfinishedJobs(), "");
    GetParam().makeReady(service_, printer_);
    program.type("Y\nN\n");
    EXPECT_EQ(program.waitForExit(), 0) << program.screen();
    // Time for a job that was wrongly left behind to reach the printer.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(printer_.jobs(), std::vector<std::string>{will.printerBytes});
    EXPECT_EQ(service_.unfinishedJobs(), "");
}

INSTANTIATE_TEST_SUITE_P(Troubles, QueueTroubleRun, ::testing::ValuesIn(kTroubles),
                         [](const auto& test) { return std::string(test.param.name); });

// A print service that takes the connection and never answers (a hung service, or the wrong
// port of another one): the queue is looked for briefly, the title comes at once, whether a
// queue is named, the default queue is asked for or the setting is absent.
TEST(HungPrintService, TitleComesWithinTwoSeconds) {
    testing::SilentListener hung;
    for (const char* setting : {"cups:lineprinter", "cups:", ""}) {
        if (*setting == '\0' && std::filesystem::exists("/dev/lp0")) {
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        PipedProgram program({{"CUPS_SERVER", hung.server()}, {"TESTAMERO_PRINTER", setting}});
        ASSERT_TRUE(program.waitForScreen([](const std::string& screen) {
            return screen.find("TESTAMERO") != std::string::npos;
        })) << setting;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << setting;
    }
}

// A dead socket printer under a German locale, with the service's German messages: the job's
// messages come in English all the same, so the copy times out rather than waiting for ever.
TEST_F(PrintQueueRun, UnreachablePrinterTimesOutUnderAGermanLocale) {
    service_.addRawQueue("lineprinter", testing::freeLoopbackPort());
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    auto environment = queueSetting(service_, "cups:lineprinter");
    environment.emplace_back("LANG", "de_DE.UTF-8");
    environment.emplace_back("LC_ALL", "de_DE.UTF-8");
    const auto run = runBinary(typedLines(will.answers) + "N\n", environment);
    EXPECT_NE(run.screen.find("Device Timeout at address 0002:0060\n"
                              "THE PRINTER CANNOT BE REACHED.\n"
                              "PRINT SERVICE: The printer may not exist or is unavailable at this "
                              "time.\n\nTHE PRINTER STOPPED"),
              std::string::npos)
        << run.screen;
    EXPECT_EQ(service_.unfinishedJobs(), "");
}

// The destination a user has chosen with the print service's own tools: their lpoptions
// default under their home folder, LPDEST, or an instance with options of its own. The program
// prints where `lpstat -d` and `lp` do.
struct DestinationCase {
    const char* name;
    const char* setting;
    std::vector<std::pair<std::string, std::string>> environment;
    // The queue the will goes to, and how many times the printer gets it.
    const char* queue;
    int copies;
};

const std::vector<DestinationCase> kDestinations = {
    {"UsersDefault", "cups:", {}, "q2", 1},
    {"UsersDefaultWithNoSetting", "", {}, "q2", 1},
    {"Lpdest", "cups:", {{"LPDEST", "q1"}}, "q1", 1},
    {"PrinterVariable", "cups:", {{"PRINTER", "q1"}}, "q1", 1},
    {"InstanceWithTwoCopies", "cups:q1/draft", {}, "q1", 2},
};

class DestinationRun : public PrintQueueRun,
                       public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(DestinationRun, PrintsWhereTheUsersOwnToolsDo) {
    const DestinationCase& chosen = GetParam();
    if (*chosen.setting == '\0' && std::filesystem::exists("/dev/lp0")) {
        GTEST_SKIP() << "this machine has a parallel printer, which comes first";
    }
    RawPrinterListener other;
    service_.addRawQueue("q1", chosen.queue == std::string("q1") ? printer_.port() : other.port());
    service_.addRawQueue("q2", chosen.queue == std::string("q2") ? printer_.port() : other.port());
    service_.administer({"lpadmin", "-d", "q1"});
    TemporaryDirectory home;
    std::filesystem::create_directory(home.file(".cups"));
    std::ofstream(home.file(".cups/lpoptions")) << "Default q2\nDest q1/draft copies=2\n";
    auto environment = queueSetting(service_, chosen.setting);
    environment.emplace_back("HOME", home.path());
    environment.insert(environment.end(), chosen.environment.begin(), chosen.environment.end());
    if (chosen.copies == 1) {
        EXPECT_EQ(testing::runCommand({"lpstat", "-d"}, environment).output,
                  std::string("system default destination: ") + chosen.queue + "\n");
    }
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    const auto run = runBinary(typedLines(will.answers) + "N\n", environment);
    EXPECT_EQ(run.exitStatus, 0) << run.screen;
    std::string printed;
    for (int copy = 0; copy < chosen.copies; ++copy) {
        printed += will.printerBytes;
    }
    EXPECT_EQ(printer_.jobs(), std::vector<std::string>{printed});
    EXPECT_TRUE(other.jobs().empty());
    EXPECT_EQ(service_.unfinishedJobs(), "");
}

INSTANTIATE_TEST_SUITE_P(Choices, DestinationRun, ::testing::ValuesIn(kDestinations),
                         [](const auto& test) { return std::string(test.param.name); });

// What happens to the queue or its service in the run, and what the user is shown for it: the
// copies question for a will printed, else the failure and the print-again question.
struct ServiceEventCase {
    const char* name;
    // More lines for the service's configuration.
    const char* settings;
    // Before the interview, after the program has found its queue.
    std::function<void(PrintService&)> atStart;
    // Once the printer has the whole will, which it holds for a few seconds more.
    std::function<void(PrintService&)> inTheJob;
    // Whether the program reaches the service through a proxy that answers Create-Job late.
    bool slowToCreate;
    // Empty for a will printed.
    std::string_view message;
    // The first line of the cause shown below the message: the program's own words.
    std::string_view cause = {};
};

const auto kNothing = [](PrintService&) {};

const std::vector<ServiceEventCase> kServiceEvents = {
    {"ServiceHungForAMoment", "", kNothing,
     [](PrintService& service) {
         service.pause();
         std::this_thread::sleep_for(3s);
         service.resume();
     },
     false, ""},
    {"ServiceEndedAndStartedAgain", "", kNothing,
     [](PrintService& service) {
         service.end();
         std::this_thread::sleep_for(1s);
         service.startAgain();
     },
     false, "Device Timeout at address 0002:0060",
     "THE JOB WAITS ON A QUEUE THAT IS NOT PRINTING."},
    {"NoJobHistory", "PreserveJobHistory No", kNothing, kNothing, false, ""},
    {"QueueRejectsJobs", "", kNothing,
     [](PrintService& service) {
         service.administer({"cupsreject", "lineprinter"});
     },
     false, ""},
    {"QueueDisabled", "", kNothing,
     [](PrintService& service) {
         service.administer({"cupsdisable", "lineprinter"});
     },
     false, "Device Timeout at address 0002:0060", "THE QUEUE IS STOPPED."},
    {"QueueDeletedAfterStart", "",
     [](PrintService& service) {
         service.administer({"lpadmin", "-x", "lineprinter"});
     },
     kNothing, false, testing::kDeviceUnavailable, "THE QUEUE IS NOT THERE ANY MORE."},
    {"QueueDeletedInTheJob", "", kNothing,
     [](PrintService& service) {
         service.administer({"lpadmin", "-x", "lineprinter"});
     },
     false, "Device Unavailable at address 0002:0060", "THE QUEUE IS NOT THERE ANY MORE."},
    {"CreateJobAnsweredLate", "", kNothing, kNothing, true, "Device Timeout at address 0002:0050",
     "THE PRINT SERVICE DOES NOT ANSWER."},
};

class ServiceEventRun : public ::testing::TestWithParam<ServiceEventCase> {};

TEST_P(ServiceEventRun, ShowsWhatTheUserExpectsAndLeavesNoJob) {
    const ServiceEventCase& event = GetParam();
    PrintService service(event.settings);
    ASSERT_TRUE(service.running());
    RawPrinterListener printer(4s);
    service.addRawQueue("lineprinter", printer.port());
    const int port = std::stoi(service.server().substr(service.server().rfind(':') + 1));
    testing::SlowAnswerProxy slow(port, 0x0005, event.slowToCreate ? 5s : 0s);
    auto environment = queueSetting(service, "cups:lineprinter");
    if (event.slowToCreate) {
        environment.emplace_back("CUPS_SERVER", slow.server());
    }
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    const auto started = std::chrono::steady_clock::now();
    PipedProgram program(environment);
    ASSERT_TRUE(program.waitForScreen([](const std::string& screen) {
        return screen.find("TESTAMERO") != std::string::npos;
    })) << program.screen();
    event.atStart(service);
    std::atomic<bool> ended{false};
    std::thread actor([&] {
        while (!ended && printer.jobs().empty()) {
            std::this_thread::sleep_for(20ms);
        }
        if (!printer.jobs().empty()) {
            event.inTheJob(service);
        }
    });
    program.type(typedLines(will.answers));
    // The service's own words below the program's may change from one moment to the next, so
    // the cause is checked by its first line and the question by its own lines after it.
    const std::string failure = std::string(event.message) + "\n" + std::string(event.cause);
    const bool shown = program.waitForScreen([&](const std::string& screen) {
        if (event.message.empty()) {
            return screen.find(kCopiesQuestion) != std::string::npos;
        }
        const std::size_t at = screen.find(failure);
        return at != std::string::npos &&
               screen.find(testing::printAgainAfter("").substr(2), at) != std::string::npos;
    });
    const auto took = std::chrono::steady_clock::now() - started;
    ended = true;
    actor.join();
    ASSERT_TRUE(shown) << program.screen();
    EXPECT_LT(took, 50s);
    // N at the print-again question ends the program without the will: status 1.
    program.type("N\n");
    EXPECT_EQ(program.waitForExit(), event.message.empty() ? 0 : 1) << program.screen();
    EXPECT_EQ(service.unfinishedJobs(), "") << service.errorLog();
    // Whatever reached the printer is the will as a file gets it, and a printed will is there
    // once.
    for (const std::string& job : printer.jobs()) {
        EXPECT_EQ(job, will.printerBytes);
    }
    if (event.message.empty()) {
        EXPECT_EQ(printer.jobs().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Events, ServiceEventRun, ::testing::ValuesIn(kServiceEvents),
                         [](const auto& test) { return std::string(test.param.name); });

// The folder a run inside a network namespace of the test's own shares with the test outside.
constexpr const char* kOwnNetworkFolder = "TESTAMERO_TEST_OWN_NETWORK";

std::string testProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// Runs this test again inside a network and mount namespace of its own, with a message bus and
// avahi of its own, so that what its printer announces over DNS-SD reaches no other machine and
// no other test. False, with the reason, where such a namespace cannot be made.
bool runInANetworkOfItsOwn(const TemporaryDirectory& folder, std::string& why) {
    for (const char* tool : {"/usr/bin/unshare", "/usr/bin/dbus-daemon", "/usr/sbin/avahi-daemon",
                             "/usr/sbin/ippeveprinter"}) {
        if (!std::filesystem::exists(tool)) {
            why = std::string(tool) + " is not installed";
            return false;
        }
    }
    const testing::CommandRun probe =
        testing::runCommand({"unshare", "-n", "-m", "--propagation", "private", "true"}, {});
    if (probe.exitStatus != 0) {
        why = "unshare cannot make a network namespace here: " + probe.output;
        return false;
    }
    std::ofstream(folder.file("avahi.conf"))
        << "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\nenable-dbus=yes\n"
        << "[wide-area]\nenable-wide-area=no\n[publish]\npublish-hinfo=no\n"
        << "publish-workstation=no\n";
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::ofstream(folder.file("network.sh"))
        << "set -e\nip link set lo up\nip link set lo multicast on\n"
        << "mkdir -p /run/dbus /run/avahi-daemon\n"
        << "mount -t tmpfs tmpfs /run/dbus\nmount -t tmpfs tmpfs /run/avahi-daemon\n"
        << "dbus-daemon --system --fork --nopidfile --print-pid > bus.pid\n"
        << "avahi-daemon -D -f avahi.conf --no-chroot --no-rlimits\n"
        << "status=0\n"
        << testing::shellQuoted(testProgram()) << " --gtest_filter='*." << test
        << "' || status=$?\n"
        << "avahi-daemon -k || true\nkill $(cat bus.pid) || true\nexit $status\n";
    const testing::CommandRun run =
        testing::runCommand({"sh", "-c",
                             "cd " + testing::shellQuoted(folder.path()) +
                                 " && exec unshare -n -m --propagation private sh network.sh"},
                            {{kOwnNetworkFolder, folder.path()}});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    return true;
}

// A printer that `lpstat -e` lists from DNS-SD and `lp -d` reaches through a queue the service
// makes on demand: the program finds it at start and prints the will on it as `lp` would.
TEST(NetworkPrinterRun, PrinterFoundOverDnsSdPrintsTheWillLikeLp) {
    const char* shared = std::getenv(kOwnNetworkFolder);
    if (shared == nullptr) {
        TemporaryDirectory folder;
        std::string why;
        if (!runInANetworkOfItsOwn(folder, why)) {
            GTEST_SKIP() << "no network of the test's own for DNS-SD: " << why;
        }
        return;
    }
    PrintService service;
    ASSERT_TRUE(service.running());
    const std::string spool = std::string(shared) + "/printed";
    std::filesystem::create_directory(spool);
    // The printer goes when the test does, however the test ends.
    struct Process {
        pid_t id = -1;
        ~Process() {
            if (id > 0) {
                ::kill(id, SIGTERM);
                ::waitpid(id, nullptr, 0);
            }
        }
    } printer;
    printer.id = ::fork();
    if (printer.id == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execl("/usr/sbin/ippeveprinter", "ippeveprinter", "-p",
                std::to_string(testing::freeLoopbackPort()).c_str(), "-f",
                "application/pdf,text/plain,application/octet-stream", "-d", spool.c_str(), "-k",
                "Lab Printer", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(printer.id, 0);
    bool listed = false;
    for (int tries = 0; tries < 100 && !listed; ++tries) {
        listed = service.client({"lpstat", "-e"}).output.find("Lab_Printer") != std::string::npos;
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_TRUE(listed) << "lpstat -e never listed the printer";
    EXPECT_EQ(service.client({"lpstat", "-p"}).output.find("Lab_Printer"), std::string::npos)
        << "the printer had a queue before it was printed to";
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    const auto run =
        runBinary(typedLines(will.answers) + "N\n", queueSetting(service, "cups:Lab_Printer"));
    EXPECT_EQ(run.exitStatus, 0) << run.screen << service.errorLog();
    EXPECT_EQ(service.unfinishedJobs(), "");
    // The printer keeps each job's document: the program's own PDF, in the font it embeds.
    std::vector<std::string> documents;
    for (const auto& entry : std::filesystem::directory_iterator(spool)) {
        documents.push_back(entry.path().string());
    }
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_TRUE(testing::readFile(documents.front()).starts_with("%PDF-"));
    EXPECT_NE(
        testing::runCommand({"pdffonts", documents.front()}, {}).output.find("+DejaVuSansMono "),
        std::string::npos);
    const testing::CommandRun text = testing::runCommand({"pdftotext", documents.front(), "-"}, {});
    EXPECT_NE(text.output.find("MARY ANN SMITH"), std::string::npos) << text.output;
}

// A program in a tmux pane of its own, 80 by 25, so that it has a terminal (/dev/tty) where the
// print service's library could ask its own questions, even when its answers come from a file.
class PaneRun {
  public:
    PaneRun(const std::vector<std::pair<std::string, std::string>>& environment,
            const std::string& answersFile = "") {
        static int runs = 0;
        server_ = "testamero-queue-" + std::to_string(::getpid()) + "-" + std::to_string(++runs);
        std::ofstream script(directory_.file("run.sh"));
        for (const auto& [name, value] : environment) {
            script << "export " << name << "=" << testing::shellQuoted(value) << "\n";
        }
        script << testing::shellQuoted(TESTAMERO_BINARY)
               << (answersFile.empty() ? "" : " < " + testing::shellQuoted(answersFile)) << "\n"
               << "echo ENDED $?\nexec sleep 3600\n";
        script.close();
        tmux("-f /dev/null new-session -d -x 80 -y 25 " +
             testing::shellQuoted("sh " + testing::shellQuoted(directory_.file("run.sh"))));
    }
    ~PaneRun() { tmux("kill-server"); }
    PaneRun(const PaneRun&) = delete;
    PaneRun& operator=(const PaneRun&) = delete;

    // Everything the pane has shown, its history included.
    std::string shown() const { return tmux("capture-pane -p -J -S -"); }
    bool waitFor(std::string_view text, std::chrono::seconds longest = 60s) const {
        const auto deadline = std::chrono::steady_clock::now() + longest;
        while (std::chrono::steady_clock::now() < deadline) {
            if (shown().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

  private:
    std::string tmux(const std::string& arguments) const {
        return testing::outputOf("env -u TMUX " + testing::shellQuoted(TESTAMERO_TMUX) + " -L " +
                                 server_ + " " + arguments + " 2>/dev/null");
    }

    TemporaryDirectory directory_;
    std::string server_;
};

// A queue that may only be looked at after a login is a printer that is not there: on a
// terminal, the title comes first and no password is asked for.
TEST_F(PrintQueueRun, QueueBehindALoginAsksNoPasswordOnATerminal) {
    service_.addQueueBehindALogin("private", "login-for-all", printer_.port());
    const PaneRun pane(queueSetting(service_, "cups:private"));
    ASSERT_TRUE(pane.waitFor("TESTAMERO")) << pane.shown();
    EXPECT_EQ(pane.shown().find("assword"), std::string::npos) << pane.shown();
}

// A queue that may only be printed to after a login refuses the copy: with the answers from a
// file and a terminal attached, the failure and the print-again question come, never a
// password prompt, and no job is left.
TEST_F(PrintQueueRun, QueueBehindALoginAsksNoPasswordWithAnswersFromAFile) {
    service_.addQueueBehindALogin("office", "login-to-print", printer_.port());
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    TemporaryDirectory answers;
    std::ofstream(answers.file("answers.txt")) << typedLines(will.answers) << "N\n";
    const PaneRun pane(queueSetting(service_, "cups:office"), answers.file("answers.txt"));
    ASSERT_TRUE(pane.waitFor("ENDED")) << pane.shown();
    const std::string shown = pane.shown();
    EXPECT_NE(shown.find("Device Fault at address 0002:0050"), std::string::npos) << shown;
    EXPECT_NE(shown.find("TO PRINT THE WHOLE WILL AGAIN"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("assword"), std::string::npos) << shown;
    EXPECT_EQ(service_.unfinishedJobs(), "");
    EXPECT_TRUE(printer_.jobs().empty());
}

class PagePrinterRun : public PrintQueueRun, public ::testing::WithParamInterface<PageRunCase> {};

// The whole program on a page printer: every line of the will whole and in its place on the
// pages the printer makes, and no one's signature or witness block split across two of them.
TEST_P(PagePrinterRun, PrintsTheWillLineForLineWithEveryBlockOnOnePage) {
    const PageRunCase& page = GetParam();
    const std::string pdf = service_.file("out/will.pdf");
    service_.addPdfQueue("pages", page.paper, pdf);
    const WillFixture will = readWillFixture(page.fixture);
    const auto run =
        runBinary(typedLines(will.answers) + "N\n", queueSetting(service_, "cups:pages"));
    ASSERT_EQ(run.exitStatus, 0) << run.screen;
    // The copies question comes once the job is complete, so the PDF is there by now; a short
    // wait only keeps a slow file system from failing the test.
    for (int tries = 0; tries < 100 && !std::filesystem::exists(pdf); ++tries) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(std::filesystem::exists(pdf)) << service_.errorLog();
    EXPECT_EQ(service_.unfinishedJobs(), "");

    const std::vector<std::string> lines = paperLines(will.printerBytes);
    // The second answer is the printer's width; only 80 lays the blocks out side by side.
    const std::vector<WillBlock> blocks = blocksOf(lines, will.answers.at(1) == "80");
    int moved = 0;
    const std::string sent = keptWhole(lines, blocks, page.linesPerPage, moved);
    EXPECT_EQ(moved, page.movedBlocks);
    // The queue prints the program's own document: the same words, in the same places.
    EXPECT_EQ(testing::linesOnPages(testing::readWords(pdf)),
              testing::seenPages(sent, page.linesPerPage));

    const auto pages = testing::expectedPages(sent, page.linesPerPage);
    for (const WillBlock& block : blocks) {
        // The three witnesses' blocks read the same, so each is found three times.
        EXPECT_EQ(wholeOnAPage(pages, block), &block == &blocks.front() ? 1 : 3)
            << "the block from the will's line " << block.firstLine + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Wills, PagePrinterRun, ::testing::ValuesIn(kPageRuns),
                         [](const auto& test) {
                             std::string name = test.param.fixture;
                             return name.substr(0, name.find('.')) + "_" + test.param.paper;
                         });

// The will with names of every script, on a page printer: the queue prints the program's own
// document, so every name reads back as it does from a PDF document.
TEST_F(PrintQueueRun, PagePrinterShowsTheNamesOfEveryScriptAsTyped) {
    const std::string pdf = service_.file("out/names.pdf");
    service_.addPdfQueue("pages", "A4", pdf);
    const auto run = runBinary(typedLines(testing::answersWithNamesOfEveryScript()) + "N\n",
                               queueSetting(service_, "cups:pages"));
    ASSERT_EQ(run.exitStatus, 0) << run.screen;
    for (int tries = 0; tries < 100 && !std::filesystem::exists(pdf); ++tries) {
        std::this_thread::sleep_for(100ms);
    }
    const testing::CommandRun text = testing::runCommand({"pdftotext", pdf, "-"}, {});
    ASSERT_EQ(text.exitStatus, 0) << service_.errorLog();
    for (const std::string& name : testing::kNamesOfEveryScript) {
        EXPECT_NE(text.output.find(testing::nameAsShown(name)), std::string::npos)
            << testing::nameAsShown(name) << " in\n"
            << text.output;
    }
    EXPECT_NE(testing::runCommand({"pdffonts", pdf}, {}).output.find("+DejaVuSansMono "),
              std::string::npos);
}

// The shared libraries the dynamic linker opened for a run, as LD_DEBUG=files wrote them into
// the folder, one file for each process.
std::string linkerLog(const TemporaryDirectory& folder) {
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (entry.path().filename().string().starts_with("ld.")) {
            log += testing::readFile(entry.path().string());
        }
    }
    return log;
}

// libcups and the libraries under it are loaded by a run that prints to a queue and by no
// other: the first run shows that the log would name libcups if it were loaded. Neither run
// loads the font libraries, which only a document needs.
TEST_F(PrintQueueRun, OnlyARunPrintingToAQueueLoadsTheServicesLibrary) {
    service_.addRawQueue("lineprinter", printer_.port());
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    TemporaryDirectory folder;
    const std::string file = folder.file("will.txt");
    struct Case {
        std::string setting;
        bool loadsCups;
    };
    for (const Case& printed : {Case{"cups:lineprinter", true}, Case{file, false}}) {
        TemporaryDirectory logs;
        auto environment = queueSetting(service_, printed.setting);
        environment.emplace_back("LD_DEBUG", "files");
        environment.emplace_back("LD_DEBUG_OUTPUT", logs.file("ld"));
        const auto run = runBinary(typedLines(will.answers) + "N\n", environment);
        EXPECT_EQ(run.exitStatus, 0) << printed.setting << "\n" << run.screen;
        const std::string log = linkerLog(logs);
        EXPECT_NE(log.find("libc.so"), std::string::npos) << "no linker log: " << log;
        EXPECT_EQ(log.find("libcups") != std::string::npos, printed.loadsCups)
            << printed.setting << "\n"
            << log;
        // Neither a raw queue nor a file needs a font.
        for (const char* library : {"libfontconfig", "libharfbuzz", "testamero-pdf-fonts"}) {
            EXPECT_EQ(log.find(library), std::string::npos) << printed.setting << ": " << library;
        }
    }
    EXPECT_EQ(testing::readFile(file), will.printerBytes);
    EXPECT_EQ(printer_.jobs(), std::vector<std::string>{will.printerBytes});
}

}  // namespace
}  // namespace testamero
