#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e/run_binary.h"
#include "support/will_fixture.h"

namespace testamero {
namespace {

using testing::kDeviceUnavailable;
using testing::printAgainAfter;
using testing::readWillFixture;
using testing::TemporaryDirectory;
using testing::typedLines;
using testing::WillFixture;

constexpr const char* kModuleFile = "testamero-print-queue.so";

// A copy of the program in bin/ of a folder of its own, so the installed folder beside it
// (../lib/testamero) is not there, with whatever module a test puts next to it; the program
// looks next to itself first.
class ProgramCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(folder_.file("bin"));
        std::filesystem::copy_file(TESTAMERO_BINARY, program_);
    }

    void putModuleBeside(const std::string& module) {
        std::filesystem::copy_file(module, folder_.file(std::string("bin/") + kModuleFile));
    }

    // Runs the copy with the answers piped in; its standard output and standard error go to one
    // file, in the order they are written.
    std::string run(const std::string& input,
                    std::vector<std::pair<std::string, std::string>> environment) {
        const auto result = testing::runBinary(
            input, environment, [] { ::dup2(STDOUT_FILENO, STDERR_FILENO); }, program_);
        EXPECT_NE(result.exitStatus, -1) << "the program did not end by itself";
        return result.screen;
    }

    TemporaryDirectory folder_;
    std::string program_ = folder_.file("bin/testamero");
};

// The default queue without its module is a printer that is not there: the interview runs,
// printing fails as for a missing queue, and one line on standard error, before the first
// screen, names the folders the module was looked for in.
TEST_F(ProgramCopy, WithoutItsModuleTheQueueIsAnAbsentPrinterAndOneLineSaysWhy) {
    if (std::filesystem::exists(TESTAMERO_INSTALLED_MODULE)) {
        GTEST_SKIP() << "the module is installed in " << TESTAMERO_INSTALLED_MODULE;
    }
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    const std::string output =
        run(typedLines(will.answers) + "N\n", {{"TESTAMERO_PRINTER", "cups:"}});
    const std::string bin = folder_.file("bin");
    const std::string beside =
        std::filesystem::path(bin + "/" + TESTAMERO_MODULE_FROM_BINDIR).lexically_normal();
    const std::string installed = std::filesystem::path(TESTAMERO_INSTALLED_MODULE).parent_path();
    const std::string reason = "testamero: no print queue: ";
    EXPECT_EQ(output.substr(0, output.find('\n')),
              reason + kModuleFile + " is in none of the folders searched: " + bin + ", " + beside +
                  ", " + installed);
    EXPECT_EQ(output.find(reason, 1), std::string::npos) << output;
    EXPECT_NE(output.find(printAgainAfter(kDeviceUnavailable,
                                          "THE PRINT-QUEUE MODULE COULD NOT BE LOADED.")),
              std::string::npos)
        << output;
}

// Whatever goes wrong inside the module, memory included, reaches the program as the printer's
// answer: a printer failure with its location and the print-again screen, never a crash. The
// module fails at one step more of each attempt, then prints the will.
TEST_F(ProgramCopy, FailureInsideTheModuleReachesTheProgramAsAPrinterFailure) {
    putModuleBeside(TESTAMERO_FAILING_MODULE);
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    const auto result =
        testing::runBinary(typedLines(will.answers) + "Y\nY\nY\nY\nN\n",
                           {{"TESTAMERO_PRINTER", "cups:lineprinter"},
                            {"TESTAMERO_TEST_MODULE_FAILS", "begin,send,refuse,end"}},
                           {}, program_);
    EXPECT_EQ(result.exitStatus, 0) << result.screen;
    std::size_t at = 0;
    // Memory running out as the copy begins, as its first line is sent, a refused write, and
    // memory running out as the copy ends.
    for (const char* message :
         {"Device Fault at address 0002:0050", "Device Fault at address 0002:0020",
          "Device Fault at address 0002:0020", "Device Fault at address 0002:0060"}) {
        at = result.screen.find(printAgainAfter(message), at);
        ASSERT_NE(at, std::string::npos) << message << " in\n" << result.screen;
        ++at;
    }
    EXPECT_NE(result.screen.find("DO YOU WISH TO PRINT AN ADDITIONAL COPY OF THIS WILL?", at),
              std::string::npos)
        << result.screen;
}

// A module that cannot make its port says so in one line at start, and the queue is a printer
// that is not there.
TEST_F(ProgramCopy, ModuleThatCannotOpenTheQueueMakesAnAbsentPrinter) {
    putModuleBeside(TESTAMERO_FAILING_MODULE);
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    const std::string output =
        run(typedLines(will.answers) + "N\n",
            {{"TESTAMERO_PRINTER", "cups:lineprinter"}, {"TESTAMERO_TEST_MODULE_FAILS", "open"}});
    EXPECT_TRUE(output.starts_with(
        "testamero: no print queue: the print-queue module had no room for the queue\n"))
        << output;
    EXPECT_NE(output.find(printAgainAfter(kDeviceUnavailable,
                                          "THE PRINT-QUEUE MODULE HAD NO ROOM FOR THE QUEUE.")),
              std::string::npos)
        << output;
}

}  // namespace
}  // namespace testamero
