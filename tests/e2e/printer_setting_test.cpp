#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "e2e/run_binary.h"
#include "support/print_service.h"

namespace testamero {
namespace {

using testing::runBinary;
using testing::TemporaryDirectory;

// The answers stop after the opening, so each run ends at the first executor question with the
// end of input (status 1), well before anything is printed.
const std::string kOpeningAnswers = "\n80\nJOHN Q. PUBLIC\n1 MAIN ST, SPRINGFIELD\nM\n";
constexpr int kEndOfInputStatus = 1;

TEST(PrinterSettingRun, NamedFileIsOpenedAtStartOwnerOnlyAndLeftEmpty) {
    TemporaryDirectory directory;
    const std::string will = directory.file("will.txt");
    const auto run = runBinary(kOpeningAnswers, {{"TESTAMERO_PRINTER", will}});
    EXPECT_EQ(run.exitStatus, kEndOfInputStatus);
    struct stat about {};
    ASSERT_EQ(::stat(will.c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 07777u, 0600u);
    EXPECT_EQ(about.st_size, 0);
}

// An absent printer is only a failure once something is printed; the interview runs as usual.
TEST(PrinterSettingRun, MissingPrinterDoesNotStopTheInterview) {
    TemporaryDirectory directory;
    const auto withFile =
        runBinary(kOpeningAnswers, {{"TESTAMERO_PRINTER", directory.file("will.txt")}});
    const auto withoutPrinter =
        runBinary(kOpeningAnswers, {{"TESTAMERO_PRINTER", directory.file("gone/will.txt")}});
    EXPECT_EQ(withoutPrinter.exitStatus, kEndOfInputStatus);
    EXPECT_EQ(withoutPrinter.screen, withFile.screen);
    EXPECT_FALSE(std::filesystem::exists(directory.file("gone")));
}

// Run with enough rights, a careless open would make a plain file where the printer should be.
// With no parallel printer the program asks the print service for a default queue; it is sent
// to a loopback port where nobody listens, so the machine's own service is never asked.
TEST(PrinterSettingRun, EmptySettingMeansTheParallelPrinterWhichIsNeverMadeAsAFile) {
    if (std::filesystem::exists("/dev/lp0")) {
        GTEST_SKIP() << "this machine has a parallel printer";
    }
    const std::string noService = "127.0.0.1:" + std::to_string(testing::freeLoopbackPort());
    const auto run =
        runBinary(kOpeningAnswers, {{"TESTAMERO_PRINTER", ""}, {"CUPS_SERVER", noService}});
    EXPECT_EQ(run.exitStatus, kEndOfInputStatus);
    EXPECT_FALSE(std::filesystem::exists("/dev/lp0"));
}

}  // namespace
}  // namespace testamero
