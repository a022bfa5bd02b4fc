#include "platform/printers/print_queue.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/print_service.h"
#include "support/printed_pages.h"
#include "support/will_fixture.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;
using testing::PrintService;
using testing::RawPrinterListener;

// The queue's states from the print service, and what the printer channel is told.
struct StateCase {
    const char* name;
    QueueState state;
    PrinterAnswer answer;
};

QueueState printing(std::vector<std::string> reasons = {},
                    std::chrono::milliseconds unreachableFor = 0ms) {
    QueueState state;
    state.jobState = IPP_JSTATE_PROCESSING;
    state.printerState = IPP_PSTATE_PROCESSING;
    state.printerReasons = std::move(reasons);
    state.unreachableFor = unreachableFor;
    return state;
}

QueueState withJob(int jobState, QueueState state = printing()) {
    state.jobState = jobState;
    return state;
}

QueueState withPrinter(int printerState, bool accepting) {
    QueueState state = printing();
    state.printerState = printerState;
    state.acceptingJobs = accepting;
    return state;
}

QueueState beforeAnyJob(std::vector<std::string> reasons) {
    QueueState state = printing(std::move(reasons), 20000ms);
    state.jobState = 0;
    return state;
}

// A reason the queue already showed before the copy's job was made, and how long the copy has
// waited for its job since.
QueueState keptFromBefore(std::string reason, std::chrono::milliseconds waitedFor) {
    QueueState state = printing({reason});
    state.reasonsBeforeJob = {"other-warning", reason};
    state.waitedFor = waitedFor;
    return state;
}

QueueState saying(std::string message, std::chrono::milliseconds unreachableFor) {
    QueueState state = printing({"none"}, unreachableFor);
    state.messages = {"Connecting to printer.", std::move(message)};
    return state;
}

QueueState notAnswering(std::chrono::milliseconds unreachableFor) {
    QueueState state;
    state.reached = false;
    state.jobState = IPP_JSTATE_PROCESSING;
    state.unreachableFor = unreachableFor;
    return state;
}

const std::vector<StateCase> kStateCases = {
    {"Printing", printing(), PrinterAnswer::Accepted},
    {"PendingOnAnIdleQueue", withJob(IPP_JSTATE_PENDING, withPrinter(IPP_PSTATE_IDLE, true)),
     PrinterAnswer::Accepted},
    {"Completed", withJob(IPP_JSTATE_COMPLETED), PrinterAnswer::Accepted},
    {"CompletedWhileThePaperIsOut", withJob(IPP_JSTATE_COMPLETED, printing({"media-empty-error"})),
     PrinterAnswer::Accepted},
    {"JobStopped", withJob(IPP_JSTATE_STOPPED), PrinterAnswer::Fault},
    {"JobCancelled", withJob(IPP_JSTATE_CANCELED), PrinterAnswer::Fault},
    {"JobAborted", withJob(IPP_JSTATE_ABORTED), PrinterAnswer::Fault},
    {"JobHeld", withJob(IPP_JSTATE_HELD), PrinterAnswer::Fault},
    {"QueueStopped", withPrinter(IPP_PSTATE_STOPPED, true), PrinterAnswer::Fault},
    {"QueueRejectingJobs", withPrinter(IPP_PSTATE_IDLE, false), PrinterAnswer::Fault},
    {"MediaEmpty", printing({"media-empty-error"}), PrinterAnswer::OutOfPaper},
    {"MediaEmptyWithoutSeverity", printing({"none", "media-empty"}), PrinterAnswer::OutOfPaper},
    {"MediaNeeded", printing({"media-needed-warning"}), PrinterAnswer::OutOfPaper},
    {"MediaEmptyKeptFromBeforeTheJobForAWhile", keptFromBefore("media-empty-error", 9999ms),
     PrinterAnswer::Accepted},
    {"MediaEmptyKeptFromBeforeTheJobForTheWaitingTime",
     keptFromBefore("media-empty-error", 10000ms), PrinterAnswer::OutOfPaper},
    {"MediaEmptyOfAnotherSeverityThanBefore",
     [] {
         QueueState state = keptFromBefore("media-empty-error", 0ms);
         state.reasonsBeforeJob = {"media-empty-warning"};
         return state;
     }(),
     PrinterAnswer::OutOfPaper},
    {"NoJobYetIsNeitherOutOfPaperNorUnreachable",
     beforeAnyJob({"media-empty-error", "offline-report"}), PrinterAnswer::Accepted},
    {"NoJobYetOnAStoppedQueue",
     [] {
         QueueState state = beforeAnyJob({"paused"});
         state.printerState = IPP_PSTATE_STOPPED;
         return state;
     }(),
     PrinterAnswer::Fault},
    {"MediaLowIsNoFailure", printing({"media-low-warning"}), PrinterAnswer::Accepted},
    {"ConnectingJustUnderTheWaitingTime", printing({"connecting-to-device"}, 9999ms),
     PrinterAnswer::Accepted},
    {"ConnectingForTheWaitingTime", printing({"connecting-to-device"}, 10000ms),
     PrinterAnswer::Timeout},
    {"OfflineForTheWaitingTime", printing({"offline-report"}, 12000ms), PrinterAnswer::Timeout},
    {"TimedOutForTheWaitingTime", printing({"timed-out-error"}, 10000ms), PrinterAnswer::Timeout},
    {"TimeCountedWithoutTheReasonIsNoTimeout", printing({}, 20000ms), PrinterAnswer::Accepted},
    {"SocketBackendRetryingForTheWaitingTime",
     saying("The printer may not exist or is unavailable at this time.", 10000ms),
     PrinterAnswer::Timeout},
    {"PrinterUnreachableForTheWaitingTime",
     saying("The printer is unreachable at this time.", 10000ms), PrinterAnswer::Timeout},
    {"ProgressMessagesAreNoTimeout", saying("Waiting for printer to finish.", 20000ms),
     PrinterAnswer::Accepted},
    {"ServiceSilentForTheWaitingTime", notAnswering(10000ms), PrinterAnswer::Timeout},
    {"ServiceSilentBriefly", notAnswering(200ms), PrinterAnswer::Accepted},
};

class QueueStateAnswer : public ::testing::TestWithParam<StateCase> {};

TEST_P(QueueStateAnswer, IsThePrintersAnswer) {
    EXPECT_EQ(answerForQueueState(GetParam().state, PrintQueue::kWaitingTime), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(States, QueueStateAnswer, ::testing::ValuesIn(kStateCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Every test has a print service of its own, which libcups is pointed at.
class PrintQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(service_.running());
        cupsSetServer(service_.server().c_str());
    }
    void TearDown() override { cupsSetServer(nullptr); }

    // One copy of the will through the port, as the print run frames it.
    static PrinterAnswer printCopy(PrintQueue& queue, const std::string& bytes,
                                   std::optional<int>* linesPerPage = nullptr) {
        const CopyStart start = queue.beginCopy(80);
        if (linesPerPage != nullptr) {
            *linesPerPage = start.linesPerPage;
        }
        if (start.answer != PrinterAnswer::Accepted) {
            return start.answer;
        }
        // The channel hands the port one line at a time.
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
            const PrinterReply reply = queue.send(std::string_view(bytes).substr(at, end - at));
            if (reply.answer != PrinterAnswer::Accepted) {
                return reply.answer;
            }
            EXPECT_EQ(reply.taken, end - at);
            at = end;
        }
        return queue.endCopy();
    }

    void expectNoJobLeft() const {
        EXPECT_EQ(service_.unfinishedJobs(), "") << service_.errorLog();
    }

    PrintService service_;
};

TEST_F(PrintQueueTest, RawQueueGetsEachCopyAsOneJobOfTheExactBytes) {
    RawPrinterListener printer;
    service_.addRawQueue("lineprinter", printer.port());
    const std::string paper = testing::readWillFixture("every_article_at_80.txt").printerBytes;
    PrintQueue queue("lineprinter");
    ASSERT_TRUE(queue.available());
    std::optional<int> linesPerPage = 0;
    ASSERT_EQ(printCopy(queue, paper, &linesPerPage), PrinterAnswer::Accepted)
        << service_.errorLog();
    EXPECT_EQ(linesPerPage, std::nullopt);
    ASSERT_EQ(printCopy(queue, paper), PrinterAnswer::Accepted) << service_.errorLog();
    // The job is complete once the printer has every byte, so nothing is left to wait for.
    EXPECT_EQ(printer.jobs(), (std::vector<std::string>{paper, paper}));
    expectNoJobLeft();
}

TEST_F(PrintQueueTest, EmptyNameIsTheServicesDefaultQueue) {
    RawPrinterListener printer;
    service_.addRawQueue("first", printer.port());
    service_.addRawQueue("chosen", printer.port());
    service_.administer({"lpadmin", "-d", "chosen"});
    PrintQueue queue("");
    ASSERT_TRUE(queue.available());
    ASSERT_EQ(printCopy(queue, "A LINE\r\n\f"), PrinterAnswer::Accepted);
    EXPECT_NE(service_.completedJobs().find("chosen-"), std::string::npos)
        << service_.completedJobs();
}

TEST_F(PrintQueueTest, MissingQueueOrNoServiceIsNoPrinter) {
    EXPECT_FALSE(PrintQueue("nosuchqueue").available());
    EXPECT_FALSE(PrintQueue("").available()) << "a service with no queues has no default";
    cupsSetServer(("127.0.0.1:" + std::to_string(testing::freeLoopbackPort())).c_str());
    EXPECT_FALSE(PrintQueue("nosuchqueue").available());
}

// A socket printer that nobody answers: the service keeps connecting, and the copy fails once
// that has lasted the waiting time; the job does not stay behind to print later.
TEST_F(PrintQueueTest, PrinterThatCannotBeReachedTimesOutAndItsJobIsCancelled) {
    service_.addRawQueue("unplugged", testing::freeLoopbackPort());
    PrintQueue queue("unplugged", 1500ms);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(printCopy(queue, "A LINE\r\n\f"), PrinterAnswer::Timeout) << service_.errorLog();
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1500ms);
    expectNoJobLeft();
}

// The service keeps the printer's word that its paper is out after the job is cancelled, until
// the printer's backend takes it back on the next job.
TEST_F(PrintQueueTest, PrinterOutOfPaperIsOutOfPaperUntilThePaperIsLoaded) {
    RawPrinterListener printer;
    service_.addPaperOutQueue("tray");
    PrintQueue queue("tray");
    EXPECT_EQ(printCopy(queue, "A LINE\r\n\f"), PrinterAnswer::OutOfPaper) << service_.errorLog();
    expectNoJobLeft();
    service_.loadPaper(printer.port());
    queue.reopen();
    ASSERT_EQ(printCopy(queue, "A LINE\r\n\f"), PrinterAnswer::Accepted) << service_.errorLog();
    EXPECT_EQ(printer.jobs(), (std::vector<std::string>{"A LINE\r\n\f"}));
}

struct StoppedQueueCase {
    const char* stop;
    const char* restart;
};

class StoppedQueue : public PrintQueueTest,
                     public ::testing::WithParamInterface<StoppedQueueCase> {};

// A queue that is stopped or rejects jobs is a fault before any job is made; once it is made
// ready again, the next attempt prints the whole copy, once.
TEST_P(StoppedQueue, IsAFaultUntilMadeReadyThenPrintsTheCopyOnce) {
    RawPrinterListener printer;
    service_.addRawQueue("lineprinter", printer.port());
    PrintQueue queue("lineprinter");
    service_.administer({GetParam().stop, "lineprinter"});
    EXPECT_EQ(printCopy(queue, "A LINE\r\n\f"), PrinterAnswer::Fault);
    expectNoJobLeft();
    service_.administer({GetParam().restart, "lineprinter"});
    queue.reopen();
    ASSERT_EQ(printCopy(queue, "A LINE\r\n\f"), PrinterAnswer::Accepted) << service_.errorLog();
    EXPECT_EQ(printer.jobs(), (std::vector<std::string>{"A LINE\r\n\f"}));
}

INSTANTIATE_TEST_SUITE_P(Queues, StoppedQueue,
                         ::testing::Values(StoppedQueueCase{"cupsdisable", "cupsenable"},
                                           StoppedQueueCase{"cupsreject", "cupsaccept"}),
                         [](const auto& test) { return std::string(test.param.stop); });

// A job cancelled by someone else while the copy waits for it is a fault.
TEST_F(PrintQueueTest, JobCancelledFromOutsideIsAFault) {
    service_.addRawQueue("unplugged", testing::freeLoopbackPort());
    PrintQueue queue("unplugged");
    std::thread canceller([this] {
        std::this_thread::sleep_for(1s);
        service_.administer({"cancel", "-a", "unplugged"});
    });
    EXPECT_EQ(printCopy(queue, "A LINE\r\n\f"), PrinterAnswer::Fault);
    canceller.join();
    expectNoJobLeft();
}

// A will written by hand, printed on a page printer with paper of one size.
struct PageCase {
    const char* fixture;
    const char* paper;
};

class PagePrinter : public PrintQueueTest, public ::testing::WithParamInterface<PageCase> {};

// The text filter lays out exactly the will's lines: none broken, none moved, each in its own
// columns, at 12 characters and 6 lines an inch, and the pages as a line printer with the port's
// page length would give them.
TEST_P(PagePrinter, PrintsEveryLineOfTheWillWholeOnItsPage) {
    const std::string pdf = service_.file("out/will.pdf");
    service_.addPdfQueue("pages", GetParam().paper, pdf);
    const std::string paper = testing::readWillFixture(GetParam().fixture).printerBytes;
    PrintQueue queue("pages");
    ASSERT_TRUE(queue.available());
    std::optional<int> linesPerPage;
    ASSERT_EQ(printCopy(queue, paper, &linesPerPage), PrinterAnswer::Accepted)
        << service_.errorLog();
    ASSERT_TRUE(linesPerPage.has_value());
    // Three quarters of an inch off every edge leaves at least this many lines of 1/6 inch.
    EXPECT_GE(*linesPerPage, 54);
    testing::expectPrintedAsLines(paper, pdf, *linesPerPage, 6.0, 12.0);
    expectNoJobLeft();
}

INSTANTIATE_TEST_SUITE_P(Wills, PagePrinter,
                         ::testing::Values(PageCase{"shortest_at_32.txt", "A4"},
                                           PageCase{"shortest_at_32.txt", "Letter"},
                                           PageCase{"two_tiers_at_40.txt", "A4"},
                                           PageCase{"two_tiers_at_40.txt", "Letter"},
                                           PageCase{"every_article_at_80.txt", "A4"},
                                           PageCase{"every_article_at_80.txt", "Letter"}),
                         [](const auto& test) {
                             std::string name = test.param.fixture;
                             return name.substr(0, name.find('.')) + "_" + test.param.paper;
                         });

// Lines of exactly 80 characters, a backspace and page after page: the page's own edges. A copy
// whose last line fills its last page ends there, with no empty sheet after it.
TEST_F(PrintQueueTest, PagePrinterKeepsFullLinesAndEndsOnAFullPage) {
    const std::string pdf = service_.file("out/long.pdf");
    service_.addPdfQueue("pages", "A4", pdf);
    PrintQueue queue("pages");
    const auto fullLines = [](int count) {
        std::string lines;
        for (int line = 0; line < count; ++line) {
            lines += std::string(79, static_cast<char>('A' + line % 26)) + "Z\r\n";
        }
        return lines;
    };
    const std::string paper = fullLines(130) + "   ACCOUNT  \bFOR ALL\r\n\f";
    std::optional<int> linesPerPage;
    ASSERT_EQ(printCopy(queue, paper, &linesPerPage), PrinterAnswer::Accepted)
        << service_.errorLog();
    ASSERT_TRUE(linesPerPage.has_value());
    testing::expectPrintedAsLines(paper, pdf, *linesPerPage, 6.0, 12.0);

    const std::string twoPages = fullLines(2 * *linesPerPage) + "\f";
    ASSERT_EQ(printCopy(queue, twoPages), PrinterAnswer::Accepted) << service_.errorLog();
    EXPECT_EQ(testing::readPrintedDocument(pdf).pages.size(), 2u);
    testing::expectPrintedAsLines(twoPages, pdf, *linesPerPage, 6.0, 12.0);
}

}  // namespace
}  // namespace testamero
