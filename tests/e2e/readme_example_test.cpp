#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/run_binary.h"
#include "support/will_fixture.h"

namespace testamero {
namespace {

using testing::readFile;
using testing::readWillFixture;
using testing::TemporaryDirectory;

// The README's piped run, read from the README itself so that the command a reader copies is
// the command tested: the first indented line that feeds the sample answers to the program.
std::string readmeCommand() {
    std::ifstream readme(std::string(TESTAMERO_SOURCE_DIR) + "/README.md");
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("    ") && line.find("< examples/answers.txt") != std::string::npos) {
            return line.substr(line.find_first_not_of(' '));
        }
    }
    return "";
}

// The program the command runs: the one built here, or the one named by
// TESTAMERO_INSTALLED_PROGRAM, as continuous integration names the installed package's.
std::string programUnderTest() {
    const char* installed = std::getenv("TESTAMERO_INSTALLED_PROGRAM");
    return installed != nullptr && *installed != '\0' ? installed : TESTAMERO_BINARY;
}

// The sample answers are those of the will written out by hand with every article, then N at
// the copies question, so the will in will.txt is that will's paper, once.
TEST(ReadmeExample, PipedSampleAnswersPrintTheWillIntoWillTxt) {
    const std::string command = readmeCommand();
    ASSERT_NE(command, "") << "no piped run of examples/answers.txt in the README";
    // A checkout in miniature: the program where the README's build puts it and the examples.
    TemporaryDirectory checkout;
    std::filesystem::create_directory(checkout.file("build"));
    std::filesystem::create_symlink(programUnderTest(), checkout.file("build/testamero"));
    std::filesystem::create_directory_symlink(std::string(TESTAMERO_SOURCE_DIR) + "/examples",
                                              checkout.file("examples"));

    const std::string shell = "cd " + testing::shellQuoted(checkout.path()) + " && " + command;
    const int status = std::system(shell.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << command;
    EXPECT_EQ(readFile(checkout.file("will.txt")),
              readWillFixture("every_article_at_80.txt").printerBytes)
        << command;
}

}  // namespace
}  // namespace testamero
