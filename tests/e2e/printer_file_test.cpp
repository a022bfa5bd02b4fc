#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/run_binary.h"
#include "support/will_fixture.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::kEndedWithoutPrinting;
using testing::kPrintAgainOffer;
using testing::readFile;
using testing::readWillFixture;
using testing::runBinary;
using testing::TemporaryDirectory;
using testing::WillFixture;

// The shortest will's answers, then the answer to the one question after printing: the copies
// question, or the offer to print again after a printer failure.
std::string answersThen(const WillFixture& fixture, const std::string& last) {
    std::string typed;
    for (const std::string& answer : fixture.answers) {
        typed += answer + "\n";
    }
    return typed + last + "\n";
}

// The file-size limit (`ulimit -f`) reached in the middle of the will is the paper running out:
// the bytes up to the limit are on paper and the answers are offered for printing again, where
// SIGXFSZ would end the program with nothing said. The file holds an earlier will, so that the
// limit falls in the will and not in the screen's own file.
TEST(PrinterFileRun, SizeLimitReachedWhilePrintingIsOutOfPaper) {
    const WillFixture fixture = readWillFixture("shortest_at_32.txt");
    TemporaryDirectory directory;
    const std::string will = directory.file("will.txt");
    const std::string earlier(256 * 1024, 'E');
    std::ofstream(will, std::ios::binary) << earlier;
    constexpr std::size_t kRoom = 100;
    ASSERT_GT(fixture.printerBytes.size(), kRoom);

    const auto run = runBinary(answersThen(fixture, "N"), {{"TESTAMERO_PRINTER", will}}, [&] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = earlier.size() + kRoom;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.exitStatus, kEndedWithoutPrinting);
    EXPECT_NE(run.screen.find("\nOut of Paper at address "), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find(kPrintAgainOffer), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("\nTHE FILE HAS REACHED THE SIZE LIMIT FOR FILES.\n\n" +
                              std::string(kPrintAgainOffer)),
              std::string::npos)
        << run.screen;
    EXPECT_EQ(readFile(will), earlier + fixture.printerBytes.substr(0, kRoom));
}

// A printer that cannot be had, how the test makes it so in its folder, and the cause the screen
// gives below the failure's message.
struct CauseCase {
    const char* name;
    std::function<std::string(const TemporaryDirectory&)> printer;
    std::function<std::string(const std::string&, const TemporaryDirectory&)> cause;
    bool unprivileged = false;
};

const std::vector<CauseCase> kCauses = {
    {"PdfNameTaken",
     [](const TemporaryDirectory& directory) {
         std::ofstream(directory.file("will.pdf")) << "%PDF-1.4 an earlier will";
         return directory.file("will.pdf");
     },
     [](const std::string& printer, const TemporaryDirectory&) {
         return "A FILE NAMED " + printer +
                " IS ALREADY THERE,\nAND A PDF IS NEVER CHANGED: NAME A NEW FILE FOR THE WILL.";
     }},
    {"MissingFolder",
     [](const TemporaryDirectory& directory) { return directory.file("gone/will.txt"); },
     [](const std::string&, const TemporaryDirectory& directory) {
         return "THE FOLDER " + directory.file("gone") + " IS NOT THERE.";
     }},
    {"MissingDevice",
     [](const TemporaryDirectory&) {
         return "/dev/testamero-no-such-printer-" + std::to_string(::getpid());
     },
     [](const std::string& printer, const TemporaryDirectory&) {
         return "THERE IS NO DEVICE " + printer + ".";
     }},
    // Root may write anywhere, so the program runs as an unprivileged user here.
    {"FolderWithoutWritePermission",
     [](const TemporaryDirectory& directory) {
         fs::create_directory(directory.file("closed"));
         fs::permissions(directory.path(), fs::perms(0755));
         fs::permissions(directory.file("closed"), fs::perms(0555));
         return directory.file("closed/will.pdf");
     },
     [](const std::string&, const TemporaryDirectory& directory) {
         return "NO PERMISSION TO WRITE IN THE FOLDER " + directory.file("closed") + ".";
     },
     true},
};

class CauseRun : public ::testing::TestWithParam<CauseCase> {};

TEST_P(CauseRun, TheScreenSaysWhyThePrinterIsNotThere) {
    const WillFixture fixture = readWillFixture("shortest_at_32.txt");
    TemporaryDirectory directory;
    const std::string printer = GetParam().printer(directory);
    // The unprivileged user may not reach the build tree (a checkout in a private folder), so it
    // runs a copy of the program from the test's own folder.
    std::string binary = TESTAMERO_BINARY;
    if (GetParam().unprivileged) {
        binary = directory.file("testamero");
        fs::copy_file(TESTAMERO_BINARY, binary);
        fs::permissions(binary, fs::perms(0755));
    }
    const auto run = runBinary(
        answersThen(fixture, "N"), {{"TESTAMERO_PRINTER", printer}},
        [&] {
            constexpr uid_t kNobody = 65534;
            if (GetParam().unprivileged && ::geteuid() == 0 &&
                (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
                ::_exit(126);
            }
        },
        binary);
    EXPECT_EQ(run.exitStatus, kEndedWithoutPrinting) << run.screen;
    EXPECT_NE(run.screen.find(testing::printAgainAfter(testing::kDeviceUnavailable,
                                                       GetParam().cause(printer, directory))),
              std::string::npos)
        << run.screen;
}

INSTANTIATE_TEST_SUITE_P(Table, CauseRun, ::testing::ValuesIn(kCauses),
                         [](const auto& test) { return std::string(test.param.name); });

// At the print-again question Enter alone and a stray letter ask again, f asks for the file
// (Enter there asks the question again), y tries the printer again and N ends: each answer is
// taken by the question it was typed for, and none ends the run before N.
TEST(PrinterFileRun, PrintAgainQuestionTakesEachAnswerInTurn) {
    const WillFixture fixture = readWillFixture("shortest_at_32.txt");
    const std::string device = "/dev/testamero-no-such-printer-" + std::to_string(::getpid());
    const auto run =
        runBinary(answersThen(fixture, "\nx\nf\n\ny\nN"), {{"TESTAMERO_PRINTER", device}});
    EXPECT_EQ(run.exitStatus, kEndedWithoutPrinting);
    std::string cause = "THERE IS NO DEVICE ";
    cause += device;
    cause += '.';
    const std::string failed = testing::printAgainAfter(testing::kDeviceUnavailable, cause);
    const std::string question = testing::printAgainAfter("").substr(2);
    std::string expected = failed;
    for (const char* answer : {"?\n", "? x\n", "? f\nNAME OF THE FILE FOR THE WILL?\n"}) {
        expected += answer;
        expected += question;
    }
    expected += "? y\n\n";
    expected += failed;
    expected += "? N\n\n";
    ASSERT_GE(run.screen.size(), expected.size()) << run.screen;
    EXPECT_EQ(run.screen.substr(run.screen.size() - expected.size()), expected) << run.screen;
}

class DanglingLinkRun : public ::testing::TestWithParam<const char*> {};

// A link whose target is missing is no printer: nothing is made where it points, under /dev/
// (where a plain file would swallow the next will) or anywhere else.
TEST_P(DanglingLinkRun, IsDeviceUnavailableAndCreatesNothing) {
    const WillFixture fixture = readWillFixture("shortest_at_32.txt");
    TemporaryDirectory directory;
    const std::string link = directory.file("printer");
    const std::string target = std::string(GetParam()) == "device"
                                   ? "/dev/testamero-no-such-printer-" + std::to_string(::getpid())
                                   : directory.file("will.txt");
    fs::create_symlink(target, link);

    const auto run = runBinary(answersThen(fixture, "N"), {{"TESTAMERO_PRINTER", link}});
    EXPECT_EQ(run.exitStatus, kEndedWithoutPrinting);
    EXPECT_NE(run.screen.find("\nDevice Unavailable at address "), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find(kPrintAgainOffer), std::string::npos);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_symlink(link));
    std::error_code ignored;
    fs::remove(target, ignored);
}

INSTANTIATE_TEST_SUITE_P(Table, DanglingLinkRun, ::testing::Values("file", "device"));

// The file is made at start; deleted while the title is shown, the will still arrives under its
// name rather than in the deleted file.
TEST(PrinterFileRun, FileDeletedDuringTheTitlePauseStillReceivesTheWill) {
    const WillFixture fixture = readWillFixture("shortest_at_32.txt");
    TemporaryDirectory directory;
    const std::string will = directory.file("will.txt");
    std::atomic<bool> deleted = false;
    // Only system calls here: the test forks the program meanwhile.
    std::thread deleting([&deleted, path = will.c_str()] {
        for (int tries = 0; tries < 2000 && !deleted; ++tries) {
            if (::unlink(path) == 0) {
                deleted = true;
            } else {
                std::this_thread::sleep_for(5ms);
            }
        }
    });
    const auto run = runBinary(answersThen(fixture, "N"), {{"TESTAMERO_PRINTER", will}});
    deleting.join();
    ASSERT_TRUE(deleted) << "the program did not make the file at start";
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(readFile(will), fixture.printerBytes);
}

// A pipe read at start whose reader is gone by the time the will is printed fails the write,
// where SIGPIPE would end the program with nothing said.
TEST(PrinterFileRun, PipeWhoseReaderIsGoneIsADeviceFaultAndOffersToPrintAgain) {
    const WillFixture fixture = readWillFixture("shortest_at_32.txt");
    TemporaryDirectory directory;
    const std::string pipe = directory.file("printer.fifo");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // The program opens its printer at once and prints only after the whole interview, whose
    // pauses alone take seconds. Only system calls here: the test forks the program meanwhile.
    std::thread leaving([reader] {
        std::this_thread::sleep_for(1s);
        ::close(reader);
    });
    const auto run = runBinary(answersThen(fixture, "N"), {{"TESTAMERO_PRINTER", pipe}});
    leaving.join();
    EXPECT_EQ(run.exitStatus, kEndedWithoutPrinting);
    EXPECT_NE(run.screen.find("\nDevice Fault at address "), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find(kPrintAgainOffer), std::string::npos);
}

}  // namespace
}  // namespace testamero
