#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/run_binary.h"
#include "support/print_service.h"
#include "support/will_fixture.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;
using testing::PrintService;
using testing::RawPrinterListener;
using testing::readWillFixture;
using testing::runBinary;
using testing::TemporaryDirectory;
using testing::WillFixture;

std::string typedLines(const std::vector<std::string>& answers) {
    std::string typed;
    for (const std::string& answer : answers) {
        typed += answer + "\n";
    }
    return typed;
}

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

// A queue in trouble, the message and location the program shows for it, and how the test
// makes it ready again before answering Y.
struct QueueTrouble {
    const char* name;
    const char* message;
    std::function<void(PrintService&, const RawPrinterListener&)> breakQueue;
    std::function<void(PrintService&, const RawPrinterListener&)> makeReady;
};

const std::vector<QueueTrouble> kTroubles = {
    {"MissingQueue", "Device Unavailable at address 0002:0020",
     [](PrintService&, const RawPrinterListener&) {},
     [](PrintService& service, const RawPrinterListener& printer) {
         service.addRawQueue("lineprinter", printer.port());
     }},
    {"DisabledQueue", "Device Fault at address 0002:0050",
     [](PrintService& service, const RawPrinterListener& printer) {
         service.addRawQueue("lineprinter", printer.port());
         service.administer({"cupsdisable", "lineprinter"});
     },
     [](PrintService& service, const RawPrinterListener&) {
         service.administer({"cupsenable", "lineprinter"});
     }},
    {"PrinterOutOfPaper", "Out of Paper at address 0002:0060",
     [](PrintService& service, const RawPrinterListener&) {
         service.addPaperOutQueue("lineprinter");
     },
     [](PrintService& service, const RawPrinterListener& printer) {
         service.loadPaper(printer.port());
     }},
    // Nobody listens on the queue's port until the printer is "plugged in" by pointing the
    // queue at the listener. The job that timed out must not print then.
    {"UnreachablePrinter", "Device Timeout at address 0002:0060",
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
    const std::string printAgain = std::string(GetParam().message) +
                                   "\n\n"
                                   "THE PRINTER STOPPED BEFORE THE WILL WAS COMPLETE.\n"
                                   "TO PRINT THE WHOLE WILL AGAIN, MAKE THE PRINTER READY AND "
                                   "ENTER 'Y'.\n"
                                   "TO WRITE THE WHOLE WILL TO A FILE INSTEAD, ENTER 'F'.\n"
                                   "TO END THE PROGRAM WITHOUT PRINTING IT, ENTER 'N'.\n";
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

}  // namespace
}  // namespace testamero
