#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_binary.h"
#include "e2e/tmux_run.h"
#include "support/will_fixture.h"

namespace testamero {
namespace {

using testing::expectTerminalRestored;
using testing::readWillFixture;
using testing::Rows;
using testing::runBinary;
using testing::TemporaryDirectory;
using testing::TmuxRun;
using testing::typedLines;
using testing::WillFixture;

// A will written out by hand, and the answers to the copies question after the first copy:
// each Y prints the same paper again.
struct WholeRun {
    const char* fixture;
    std::vector<std::string> copyAnswers;
};

std::string repeated(const std::string& paper, std::size_t copies) {
    std::string all;
    for (std::size_t copy = 0; copy < copies; ++copy) {
        all += paper;
    }
    return all;
}

const std::vector<WholeRun> kWholeRuns = {
    {"every_article_at_80.txt", {"Y", "YES", "N"}},
    {"shortest_at_32.txt", {"N"}},
    {"two_tiers_at_40.txt", {"y", "n"}},
};

class WholeProgram : public ::testing::TestWithParam<WholeRun> {};

TEST_P(WholeProgram, PipedAnswersPrintTheWillAsWrittenByHand) {
    const WillFixture fixture = readWillFixture(GetParam().fixture);
    TemporaryDirectory directory;
    const std::string printer = directory.file("will.txt");
    const auto run =
        runBinary(typedLines(fixture.answers, "\n") + typedLines(GetParam().copyAnswers, "\n"),
                  {{"TESTAMERO_PRINTER", printer}});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(testing::readFile(printer),
              repeated(fixture.printerBytes, GetParam().copyAnswers.size()));
}

// In a real terminal the answers are typed ahead as soon as the title shows; the terminal
// keeps them across every pause.
TEST_P(WholeProgram, TypedInATerminalPrintTheWillAsWrittenByHand) {
    const WillFixture fixture = readWillFixture(GetParam().fixture);
    TmuxRun run;
    ASSERT_TRUE(run.waitFor([](const Rows& rows) { return rows[4] == "       TESTAMERO"; }))
        << run.describe();
    run.type(typedLines(fixture.answers, "\r") + typedLines(GetParam().copyAnswers, "\r"));
    ASSERT_EQ(run.waitForExit(), 0) << run.describe();
    EXPECT_EQ(run.printed(), repeated(fixture.printerBytes, GetParam().copyAnswers.size()));
    const Rows screen = run.screen();
    EXPECT_EQ(screen[2], "DO YOU WISH TO PRINT AN ADDITIONAL COPY OF THIS WILL?");
    EXPECT_EQ(screen[4], "? " + GetParam().copyAnswers.back());
    EXPECT_EQ(screen[5], "");
    EXPECT_EQ(screen[6], TmuxRun::kPrompt);
    expectTerminalRestored(run);
}

INSTANTIATE_TEST_SUITE_P(HandWrittenWills, WholeProgram, ::testing::ValuesIn(kWholeRuns));

// The decision words typed in small letters or mixed case, and with blanks around the one-field
// answers, mean what the capitals mean: the same paper as the hand-written will.
TEST(WholeProgramAnswers, SmallLetterDecisionWordsPrintTheSameWillAsCapitals) {
    for (const char* name : {"every_article_at_80.txt", "two_tiers_at_40.txt"}) {
        SCOPED_TRACE(name);
        const WillFixture fixture = readWillFixture(name);
        std::vector<std::string> typed;
        int nones = 0;
        for (const std::string& answer : fixture.answers) {
            if (answer == "NONE") {
                typed.emplace_back(++nones % 2 == 0 ? "none" : "None");
            } else if (answer == "NO" || answer == "YES" || answer == "M" || answer == "N" ||
                       answer == "Y") {
                std::string small = "  ";
                for (const char letter : answer) {
                    small += static_cast<char>(letter - 'A' + 'a');
                }
                typed.push_back(small + " ");
            } else {
                typed.push_back(answer);
            }
        }
        ASSERT_NE(typed, fixture.answers);
        TemporaryDirectory directory;
        const std::string printer = directory.file("will.txt");
        const auto run =
            runBinary(typedLines(typed, "\n") + "n\n", {{"TESTAMERO_PRINTER", printer}});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(testing::readFile(printer), fixture.printerBytes);
    }
}

const std::string kShortestInterview =
    "\r32\rJOHN Q. PUBLIC\r1 MAIN ST\rM\rMY WIFE, MARY\rNONE\rNO\r0\rNONE\rNONE\rMY WIFE, MARY\r"
    "\rNONE\r\r";

// The rows from the failure's message and the line of its cause to the print-again question,
// as the stop shows them.
bool showsPrintAgain(const Rows& rows, const std::string& message, const std::string& cause) {
    for (std::size_t at = 0; at + 7 < rows.size(); ++at) {
        if (rows[at].starts_with(message + " at address ") &&
            rows[at].size() == message.size() + 21 && rows[at + 1] == cause &&
            rows[at + 2].empty() &&
            rows[at + 3] == "THE PRINTER STOPPED BEFORE THE WILL WAS COMPLETE." &&
            rows[at + 4] ==
                "TO PRINT THE WHOLE WILL AGAIN, MAKE THE PRINTER READY AND ENTER 'Y'." &&
            rows[at + 5] == "TO WRITE THE WHOLE WILL TO A FILE INSTEAD, ENTER 'F'." &&
            rows[at + 6] == "TO END THE PROGRAM WITHOUT PRINTING IT, ENTER 'N'." &&
            rows[at + 7] == "?") {
            return true;
        }
    }
    return false;
}

TEST(WholeProgramFaults, FullDiskAtTheFirstCopyThenNoEndsWithStatus1) {
    TmuxRun run(80, 25, "/dev/full");
    ASSERT_TRUE(run.waitFor([](const Rows& rows) { return rows[4] == "       TESTAMERO"; }))
        << run.describe();
    run.type(kShortestInterview);
    ASSERT_TRUE(run.waitFor([](const Rows& rows) {
        return showsPrintAgain(rows, "Out of Paper", "THE DISK IS FULL.");
    })) << run.describe();
    run.type("N\r");
    ASSERT_EQ(run.waitForExit(), 1) << run.describe();
    expectTerminalRestored(run);
}

// A printer that was missing when the program started, plugged in before the user answers Y,
// still gets the whole will.
TEST(WholeProgramFaults, PrinterInAMissingFolderThenMadeReadyPrintsTheWill) {
    TemporaryDirectory directory;
    const std::string folder = directory.file("printer");
    TmuxRun run(80, 25, folder + "/will.txt");
    ASSERT_TRUE(run.waitFor([](const Rows& rows) { return rows[4] == "       TESTAMERO"; }))
        << run.describe();
    run.type(kShortestInterview);
    std::string cause = "THE FOLDER ";
    cause += folder;
    cause += " IS NOT THERE.";
    ASSERT_TRUE(run.waitFor([&](const Rows& rows) {
        return showsPrintAgain(rows, "Device Unavailable", cause);
    })) << run.describe();
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    run.type("Y\rN\r");
    ASSERT_EQ(run.waitForExit(), 0) << run.describe();
    const std::string printed = run.printed();
    EXPECT_TRUE(printed.starts_with(std::string(10, ' ') + "LAST WILL OF\r\n")) << printed;
    EXPECT_TRUE(printed.ends_with("\r\n\f")) << printed;
    expectTerminalRestored(run);
}

// A full disk is out of paper; the will goes into another file instead, and so does the copy
// asked for after it.
TEST(WholeProgramFaults, FullDiskThenAFileTakesTheWillAndTheNextCopy) {
    const WillFixture fixture = readWillFixture("shortest_at_32.txt");
    TemporaryDirectory directory;
    const std::string file = directory.file("saved will.txt");
    const auto run = runBinary(typedLines(fixture.answers, "\n") + "F\n" + file + "\nY\nN\n",
                               {{"TESTAMERO_PRINTER", "/dev/full"}});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(testing::readFile(file), repeated(fixture.printerBytes, 2));
    EXPECT_NE(run.screen.find("Out of Paper at address "), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("? F\nNAME OF THE FILE FOR THE WILL? " + file + "\n\n\nDO YOU WISH"),
              std::string::npos)
        << run.screen;
}

// A break pressed while a section's title is held is acted on at the next question, after its
// prompt is shown.
TEST(WholeProgramFaults, CtrlCDuringTheExecutorsTitleBreaksAtTheFirstExecutorQuestion) {
    TmuxRun run;
    ASSERT_TRUE(run.waitFor([](const Rows& rows) { return rows[4] == "       TESTAMERO"; }))
        << run.describe();
    run.type("\r80\rJOHN Q. PUBLIC\r1 MAIN ST\rM\r");
    ASSERT_TRUE(run.waitFor([](const Rows& rows) { return rows[4] == "          EXECUTORS"; }))
        << run.describe();
    run.type("MY WIFE\x03");
    ASSERT_EQ(run.waitForExit(), 130) << run.describe();
    const Rows screen = run.screen();
    EXPECT_EQ(screen[10], "DESCRIPTIVE WORDS AND PHRASES IF YOU LIKE.");
    EXPECT_EQ(screen[11], "?");
    EXPECT_EQ(screen[12], "*Break*");
    EXPECT_EQ(screen[13], TmuxRun::kPrompt);
    expectTerminalRestored(run);
}

}  // namespace
}  // namespace testamero
