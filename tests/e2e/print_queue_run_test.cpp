#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
    {"DisabledQueue", "Device Fault at address 0002:0050", "PRINT SERVICE: Paused",
     [](PrintService& service, const RawPrinterListener& printer) {
         service.addRawQueue("lineprinter", printer.port());
         service.administer({"cupsdisable", "lineprinter"});
     },
     [](PrintService& service, const RawPrinterListener&) {
         service.administer({"cupsenable", "lineprinter"});
     }},
    // The words the paper-out printer's backend gives (tests/support/print_service.h).
    {"PrinterOutOfPaper", "Out of Paper at address 0002:0060", "PRINT SERVICE: Out of paper.",
     [](PrintService& service, const RawPrinterListener&) {
         service.addPaperOutQueue("lineprinter");
     },
     [](PrintService& service, const RawPrinterListener& printer) {
         service.loadPaper(printer.port());
     }},
    // Nobody listens on the queue's port until the printer is "plugged in" by pointing the
    // queue at the listener. The job that timed out must not print then.
    {"UnreachablePrinter", "Device Timeout at address 0002:0060",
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
                              "PRINT SERVICE: The printer may not exist or is unavailable at this "
                              "time.\n\nTHE PRINTER STOPPED"),
              std::string::npos)
        << run.screen;
    EXPECT_EQ(service_.unfinishedJobs(), "");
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
