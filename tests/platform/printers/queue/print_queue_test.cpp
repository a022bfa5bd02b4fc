#include "platform/printers/queue/print_queue.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "io/failure.h"
#include "io/printer.h"
#include "platform/printers/pdf/pdf_document.h"
#include "support/pdf_words.h"
#include "support/print_service.h"
#include "support/printed_pages.h"
#include "support/will_fixture.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;
using testing::PrintService;
using testing::RawPrinterListener;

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
        return queue.endCopy().answer;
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

// Each says why it is not there.
TEST_F(PrintQueueTest, MissingQueueOrNoServiceIsNoPrinter) {
    const PrintQueue missing("nosuchqueue");
    EXPECT_FALSE(missing.available());
    EXPECT_EQ(missing.absenceCause(), "THE PRINT SERVICE HAS NO QUEUE NAMED nosuchqueue.");
    const PrintQueue noDefault("");
    EXPECT_FALSE(noDefault.available()) << "a service with no queues has no default";
    EXPECT_EQ(noDefault.absenceCause(), "THE PRINT SERVICE HAS NO DEFAULT QUEUE.");
    cupsSetServer(("127.0.0.1:" + std::to_string(testing::freeLoopbackPort())).c_str());
    const PrintQueue noService("nosuchqueue");
    EXPECT_FALSE(noService.available());
    EXPECT_EQ(noService.absenceCause(), "THE PRINT SERVICE DOES NOT ANSWER.");
}

// The port says which: the queue the service does not have, no default queue, no service.
TEST_F(PrintQueueTest, MissingQueueSaysWhyItIsNoPrinter) {
    EXPECT_EQ(PrintQueue("nosuchqueue").absenceCause(),
              "THE PRINT SERVICE HAS NO QUEUE NAMED nosuchqueue.");
    EXPECT_EQ(PrintQueue("").absenceCause(), "THE PRINT SERVICE HAS NO DEFAULT QUEUE.");
    PrintQueue absent("nosuchqueue");
    const CopyStart start = absent.beginCopy(80);
    EXPECT_EQ(start.answer, PrinterAnswer::Fault);
    EXPECT_EQ(start.cause, "THE PRINT SERVICE HAS NO QUEUE NAMED nosuchqueue.");
    cupsSetServer(("127.0.0.1:" + std::to_string(testing::freeLoopbackPort())).c_str());
    EXPECT_EQ(PrintQueue("nosuchqueue").absenceCause(), "THE PRINT SERVICE DOES NOT ANSWER.");
}

// A queue that refuses the job gives the service's own reason for it, as the service says it.
TEST_F(PrintQueueTest, QueueThatRefusesTheJobGivesTheServicesReason) {
    RawPrinterListener printer;
    service_.addRawQueue("lineprinter", printer.port());
    PrintQueue queue("lineprinter");
    ASSERT_TRUE(queue.available());
    EXPECT_EQ(queue.absenceCause(), "");
    service_.administer({"cupsreject", "-r", "Closed for repairs", "lineprinter"});
    const CopyStart start = queue.beginCopy(80);
    EXPECT_EQ(start.answer, PrinterAnswer::Fault);
    EXPECT_EQ(start.cause, "THE QUEUE TAKES NO JOBS.\nPRINT SERVICE: Closed for repairs");
    expectNoJobLeft();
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

// A service that takes the connection and never answers, at start: the queue is looked for a
// second or two at most, by name and as the default queue, and is then no printer.
TEST(PrintQueueLookUp, ServiceThatNeverAnswersIsNoPrinterWithinTwoSeconds) {
    testing::SilentListener hung;
    cupsSetServer(hung.server().c_str());
    for (const char* name : {"lineprinter", ""}) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(PrintQueue(name).available()) << name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << name;
    }
    EXPECT_GT(hung.connectionsTaken(), 0);
    cupsSetServer(nullptr);
}

// A queue that needs a login is one the program may not use: no printer when even looking at it
// needs one, a fault when only printing does, and no job is made. The library's own prompt for
// a password, which would wait on the terminal, never comes.
TEST_F(PrintQueueTest, QueueBehindALoginIsRefusedAtOnce) {
    RawPrinterListener printer;
    service_.addQueueBehindALogin("private", "login-for-all", printer.port());
    service_.addQueueBehindALogin("office", "login-to-print", printer.port());
    EXPECT_FALSE(PrintQueue("private").available());
    PrintQueue queue("office");
    ASSERT_TRUE(queue.available());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(printCopy(queue, "A LINE\r\n\f"), PrinterAnswer::Fault);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    expectNoJobLeft();
    EXPECT_TRUE(printer.jobs().empty());
}

// The state of the queue's newest job, asked of the service itself: a job the service took up
// again when it started again is not among the unfinished jobs it lists.
int newestJobState(const PrintService& service, const std::string& queue) {
    const std::string listed = service.client({"lpstat", "-W", "all", "-o", queue}).output;
    const std::size_t line = listed.rfind(queue + "-");
    if (line == std::string::npos) {
        return 0;
    }
    const int jobId = std::stoi(listed.substr(line + queue.size() + 1));
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 ("ipp://localhost/printers/" + queue).c_str());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    const int value = state != nullptr ? ippGetInteger(state, 0) : 0;
    ippDelete(response);
    return value;
}

// How the service goes silent while a copy's job waits, and how the program goes on after it.
struct LeftJobCase {
    const char* name;
    // Whether the service is only paused, as a service that hangs, rather than ended.
    bool paused;
    std::function<void(std::unique_ptr<PrintQueue>&)> goOn;
};

class JobLeftBehind : public PrintQueueTest, public ::testing::WithParamInterface<LeftJobCase> {};

// The service goes silent while the copy's job waits for its printer (one that took the job and
// never finishes): the copy times out after the waiting time and a bounded request or two, not
// after the library's minutes. An ended service keeps the job and takes it up again when it
// starts again, but the cancel that could not reach it is made again as soon as the program
// goes on, whichever way, so no job is left.
TEST_P(JobLeftBehind, ServiceSilentInTheJobTimesOutAndTheJobGoesWhenItAnswers) {
    testing::SilentListener printer;
    service_.addRawQueue("lineprinter", printer.port());
    auto queue = std::make_unique<PrintQueue>("lineprinter");
    ASSERT_TRUE(queue->available());
    std::chrono::steady_clock::time_point silent;
    std::thread silencer([&] {
        std::this_thread::sleep_for(1500ms);
        silent = std::chrono::steady_clock::now();
        if (GetParam().paused) {
            service_.pause();
        } else {
            service_.end();
        }
    });
    EXPECT_EQ(printCopy(*queue, "A LINE\r\n\f"), PrinterAnswer::Timeout);
    const auto timedOut = std::chrono::steady_clock::now();
    silencer.join();
    EXPECT_GE(timedOut - silent, kPrinterWaitingTime - 500ms);
    EXPECT_LT(timedOut - silent, 25s);
    if (GetParam().paused) {
        service_.resume();
    } else {
        service_.startAgain();
        EXPECT_LT(newestJobState(service_, "lineprinter"), IPP_JSTATE_STOPPED)
            << "the service kept no job to take up again";
    }
    GetParam().goOn(queue);
    expectNoJobLeft();
    EXPECT_EQ(newestJobState(service_, "lineprinter"), IPP_JSTATE_CANCELED);
}

const auto kPrintAgain = [](std::unique_ptr<PrintQueue>& queue) { queue->reopen(); };
const auto kWriteToAFile = [](std::unique_ptr<PrintQueue>& queue) { queue->leave(); };
const auto kEnd = [](std::unique_ptr<PrintQueue>& queue) { queue.reset(); };

INSTANTIATE_TEST_SUITE_P(WaysOn, JobLeftBehind,
                         ::testing::Values(LeftJobCase{"HungThenEnd", true, kEnd},
                                           LeftJobCase{"EndedThenPrintAgain", false, kPrintAgain},
                                           LeftJobCase{"EndedThenWriteToAFile", false,
                                                       kWriteToAFile},
                                           LeftJobCase{"EndedThenEnd", false, kEnd}),
                         [](const auto& test) { return std::string(test.param.name); });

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

// What happens to the queue or its service while a copy's job is in the printer's hands (a
// slow printer, which keeps the connection a few seconds after the last byte), and how the copy
// ends: a queue that only rejects new jobs still prints it; a disabled one holds it, which is a
// time-out once nothing has moved for the waiting time; a service that stops answering for a
// moment is waited for; a queue taken away is a printer that is no longer there.
struct MidJobCase {
    const char* name;
    std::function<void(PrintService&)> act;
    PrinterAnswer answer;
    bool stillThere;
    // Whether the printer has the copy once when the copy ends: a job that failed may have
    // reached it or not.
    bool printedOnce;
};

const std::vector<MidJobCase> kMidJobCases = {
    {"Rejected",
     [](PrintService& service) {
         service.administer({"cupsreject", "lineprinter"});
     },
     PrinterAnswer::Accepted, true, true},
    {"Disabled",
     [](PrintService& service) {
         service.administer({"cupsdisable", "lineprinter"});
     },
     PrinterAnswer::Timeout, true, false},
    {"ServiceHungForAMoment",
     [](PrintService& service) {
         service.pause();
         std::this_thread::sleep_for(1500ms);
         service.resume();
     },
     PrinterAnswer::Accepted, true, true},
    {"ServiceEndedAndStartedAgain",
     [](PrintService& service) {
         service.end();
         std::this_thread::sleep_for(500ms);
         service.startAgain();
     },
     PrinterAnswer::Timeout, true, false},
    {"QueueDeleted",
     [](PrintService& service) {
         service.administer({"lpadmin", "-x", "lineprinter"});
     },
     PrinterAnswer::Fault, false, false},
};

class MidJob : public PrintQueueTest, public ::testing::WithParamInterface<MidJobCase> {};

TEST_P(MidJob, EndsAsTheUserExpectsAndLeavesNoJob) {
    RawPrinterListener printer(4s);
    service_.addRawQueue("lineprinter", printer.port());
    PrintQueue queue("lineprinter", 3s);
    ASSERT_TRUE(queue.available());
    std::thread actor([&] {
        for (int tries = 0; tries < 200 && printer.jobs().empty(); ++tries) {
            std::this_thread::sleep_for(20ms);
        }
        GetParam().act(service_);
    });
    const auto started = std::chrono::steady_clock::now();
    const PrinterAnswer answer = printCopy(queue, "A LINE\r\n\f");
    const auto took = std::chrono::steady_clock::now() - started;
    actor.join();
    EXPECT_EQ(answer, GetParam().answer) << queue.lastCause() << "\n" << service_.errorLog();
    EXPECT_LT(took, 20s);
    EXPECT_EQ(queue.available(), GetParam().stillThere);
    if (answer != PrinterAnswer::Accepted) {
        EXPECT_NE(queue.lastCause(), "");
    }
    if (GetParam().printedOnce) {
        EXPECT_EQ(printer.jobs(), std::vector<std::string>{"A LINE\r\n\f"});
    }
    expectNoJobLeft();
}

INSTANTIATE_TEST_SUITE_P(Cases, MidJob, ::testing::ValuesIn(kMidJobCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A service that keeps no job history forgets the job the moment it is printed: the copy is
// done, not a service gone silent.
TEST(PrintQueueWithoutHistory, ForgottenJobIsAPrintedCopy) {
    PrintService service("PreserveJobHistory No");
    ASSERT_TRUE(service.running());
    cupsSetServer(service.server().c_str());
    RawPrinterListener printer;
    service.addRawQueue("lineprinter", printer.port());
    PrintQueue queue("lineprinter", 3s);
    ASSERT_TRUE(queue.beginCopy(80).answer == PrinterAnswer::Accepted);
    ASSERT_EQ(queue.send("A LINE\r\n\f").answer, PrinterAnswer::Accepted);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(queue.endCopy().answer, PrinterAnswer::Accepted) << queue.lastCause();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(printer.jobs(), std::vector<std::string>{"A LINE\r\n\f"});
    EXPECT_EQ(service.unfinishedJobs(), "");
    cupsSetServer(nullptr);
}

// A queue taken away after the program found it is, at the next copy, a printer that is not
// there, as a queue missing at start is; once it is back, Y prints.
TEST_F(PrintQueueTest, QueueDeletedAfterStartIsNoLongerThere) {
    RawPrinterListener printer;
    service_.addRawQueue("lineprinter", printer.port());
    PrintQueue queue("lineprinter");
    ASSERT_TRUE(queue.available());
    service_.administer({"lpadmin", "-x", "lineprinter"});
    Printer channel(queue);
    EXPECT_NO_THROW(channel.beginCopy(80));
    try {
        channel.printLine("A LINE");
        ADD_FAILURE() << "the line was printed";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DeviceUnavailable);
    }
    EXPECT_EQ(queue.lastCause().substr(0, queue.lastCause().find('\n')),
              "THE QUEUE IS NOT THERE ANY MORE.");
    service_.addRawQueue("lineprinter", printer.port());
    channel.restart();
    ASSERT_EQ(printCopy(queue, "A LINE\r\n\f"), PrinterAnswer::Accepted);
    EXPECT_EQ(printer.jobs(), std::vector<std::string>{"A LINE\r\n\f"});
}

// A service that has stopped when the copy begins is given the waiting time to come back.
TEST_F(PrintQueueTest, ServiceEndedBeforeTheCopyTimesOutAfterTheWaitingTime) {
    RawPrinterListener printer;
    service_.addRawQueue("lineprinter", printer.port());
    PrintQueue queue("lineprinter", 2s);
    service_.end();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(printCopy(queue, "A LINE\r\n\f"), PrinterAnswer::Timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(queue.lastCause(), "THE PRINT SERVICE DOES NOT ANSWER.");
    service_.startAgain();
    expectNoJobLeft();
}

// A service slow to answer Create-Job (its answer held back past the request's limit) has made
// the job all the same: it is found by its name and user and cancelled before the copy fails.
TEST_F(PrintQueueTest, JobWhoseCreationWasAnsweredLateIsCancelled) {
    RawPrinterListener printer;
    service_.addRawQueue("lineprinter", printer.port());
    const int port = std::stoi(service_.server().substr(service_.server().rfind(':') + 1));
    testing::SlowAnswerProxy slow(port, IPP_OP_CREATE_JOB, 5s);
    cupsSetServer(slow.server().c_str());
    PrintQueue queue("lineprinter");
    ASSERT_TRUE(queue.available());
    EXPECT_EQ(printCopy(queue, "A LINE\r\n\f"), PrinterAnswer::Timeout);
    EXPECT_EQ(slow.answersHeld(), 1);
    expectNoJobLeft();
    EXPECT_NE(service_.client({"lpstat", "-W", "completed", "-o"}).output, "")
        << "no job was made, so none was cancelled";
    EXPECT_TRUE(printer.jobs().empty());
}

// A class of the service is printed to at the address the service gives it.
TEST_F(PrintQueueTest, ClassPrintsLikeAQueue) {
    RawPrinterListener printer;
    service_.addRawQueue("lineprinter", printer.port());
    service_.administer({"lpadmin", "-p", "lineprinter", "-c", "office"});
    service_.administer({"cupsenable", "office"});
    service_.administer({"cupsaccept", "office"});
    PrintQueue queue("office");
    ASSERT_TRUE(queue.available());
    ASSERT_EQ(printCopy(queue, "A LINE\r\n\f"), PrinterAnswer::Accepted) << queue.lastCause();
    EXPECT_EQ(printer.jobs(), std::vector<std::string>{"A LINE\r\n\f"});
    EXPECT_NE(service_.completedJobs().find("office-"), std::string::npos)
        << service_.completedJobs();
    // The service logs the address each job was made at.
    const std::string log = testing::readWholeFile(service_.file("log/access_log"));
    EXPECT_NE(log.find("\"POST /classes/office HTTP/1.1\" 200"), std::string::npos) << log;
    EXPECT_EQ(log.find("/printers/office"), std::string::npos) << log;
}

// A will written by hand, printed on a page printer with paper of one size.
struct PageCase {
    const char* fixture;
    const char* paper;
};

class PagePrinter : public PrintQueueTest, public ::testing::WithParamInterface<PageCase> {};

// A page printer is sent the program's own PDF document as it is, and prints it on the paper
// it was laid out for: the same words in the same places, page for page.
TEST_P(PagePrinter, PrintsTheDocumentItIsSentAsItIs) {
    const std::string pdf = service_.file("out/will.pdf");
    service_.addPdfQueue("pages", GetParam().paper, pdf);
    PrintQueue queue("pages");
    ASSERT_TRUE(queue.available());
    const std::optional<PaperSize> paper = queue.pagePaper();
    ASSERT_TRUE(paper.has_value());
    const PdfPageSetup page = pdfPageFor(*paper);
    const std::string bytes = testing::readWillFixture(GetParam().fixture).printerBytes;
    PdfPages pages(page.linesPerPage);
    pages.add(bytes);
    const std::string document =
        writePdf(page.sheet, pages.takePages(), pdfInfoFor("JOHN"), PdfFonts{});
    std::optional<int> linesPerPage;
    ASSERT_EQ(printCopy(queue, document, &linesPerPage), PrinterAnswer::Accepted)
        << service_.errorLog();
    EXPECT_EQ(linesPerPage, page.linesPerPage);
    EXPECT_EQ(testing::linesOnPages(testing::readWords(pdf)),
              testing::seenPages(bytes, page.linesPerPage));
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

}  // namespace
}  // namespace testamero
