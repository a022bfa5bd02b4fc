#include "run/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "io/failure.h"
#include "io/printer.h"
#include "support/memory_console.h"
#include "support/memory_printer.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;

using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using testing::MemoryConsole;
using testing::MemoryPrinterFiles;
using testing::MemoryPrinterPort;
using Rows = std::vector<std::string>;

// Types the answers of the whole interview, section by section: the shortest interview (no
// third executor, no children, no gifts, one tier). The width is 80 and the name has 14
// characters, which is all the printing tests below rely on.
void answerInterview(testing::MemoryKeyboard& keyboard) {
    for (const char* line : {"", "80", "JOHN Q. PUBLIC", "1 MAIN ST", "M", "MY WIFE, MARY", "NONE",
                             "NO", "0", "NONE", "NONE", "MY WIFE, MARY", "", "NONE", ""}) {
        keyboard.answer(line);
    }
}

// At width 80 the copy opens with 34 spaces and the title, then 33 spaces and the name.
const std::string kTitleLine = std::string(34, ' ') + "LAST WILL OF\r\n";
constexpr long kOpeningBytes = 48 + 49 + 2;
// A byte in the middle of the declaration's first line, 49 columns into it.
constexpr long kInsideTheDeclaration = kOpeningBytes + 50;

const std::string kCopyQuestion = "DO YOU WISH TO PRINT AN ADDITIONAL COPY OF THIS WILL?";
const std::string kCopyChoices = "IF SO, ENTER 'Y'. IF NOT, ENTER 'N'.";

// The row of an answer to a question with an empty prompt; trailing blanks are not shown.
std::string answerRow(const std::string& answer) {
    return answer.empty() ? "?" : "? " + answer;
}

Rows copyScreen(const std::string& answerRow) {
    return {"", "", kCopyQuestion, kCopyChoices, answerRow};
}

Rows lastRows(const Rows& rows, std::size_t count) {
    return count <= rows.size() ? Rows(rows.end() - static_cast<long>(count), rows.end()) : rows;
}

// The copies of the will, each ended by its form feed.
std::vector<std::string> copiesIn(const std::string& bytes) {
    std::vector<std::string> copies;
    std::size_t start = 0;
    for (std::size_t end = bytes.find('\f'); end != std::string::npos;
         end = bytes.find('\f', start)) {
        copies.push_back(bytes.substr(start, end + 1 - start));
        start = end + 1;
    }
    EXPECT_EQ(start, bytes.size()) << "bytes after the last form feed";
    return copies;
}

class DriverTest : public ::testing::Test {
  protected:
    int run() { return runProgram(io.console, printer, files); }

    MemoryConsole io;
    MemoryPrinterPort port;
    Printer printer{port};
    MemoryPrinterFiles files;
};

TEST_F(DriverTest, PrintsTheWillThenEndsOnTheCopyQuestionWithOneMoreLineEnd) {
    answerInterview(io.keyboard);
    io.keyboard.answer("N");
    EXPECT_EQ(run(), kExitNormal);
    EXPECT_EQ(io.screen.shownRows(), copyScreen("? N"));
    EXPECT_EQ(io.screen.cursorLine, 7);
    const auto copies = copiesIn(port.bytes);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0].starts_with(kTitleLine));
}

TEST_F(DriverTest, TheSectionsFollowEachOtherInOrder) {
    answerInterview(io.keyboard);
    run();
    Rows titles;
    for (const Rows& screen : io.screen.screensCleared) {
        if (screen.size() > 4 && screen[4].starts_with("       ")) {
            titles.push_back(screen[4]);
        }
    }
    EXPECT_EQ(titles,
              (Rows{"       TESTAMERO", "          EXECUTORS", "          GUARDIANS",
                    "       SPECIFIC GIFTS", "          CASH GIFTS", "       RESIDUARY ESTATE"}));
    EXPECT_EQ(io.sleeper.pauses, (std::vector<std::chrono::milliseconds>{2000ms, 2500ms, 2500ms,
                                                                         2500ms, 2500ms, 2500ms}));
}

struct CopyAnswerCase {
    std::string answer;
    bool anotherCopy;
};

class CopyAnswers : public ::testing::TestWithParam<CopyAnswerCase> {};

// A first character Y, in either case, asks for another copy; askText drops leading blanks.
TEST_P(CopyAnswers, FirstCharacterYPrintsAnotherCopy) {
    MemoryConsole io;
    io.keyboard.answer(GetParam().answer);
    EXPECT_EQ(askForAnotherCopy(io.console), GetParam().anotherCopy);
    EXPECT_EQ(io.screen.shownRows(), copyScreen(answerRow(GetParam().answer)));
}

INSTANTIATE_TEST_SUITE_P(Table, CopyAnswers,
                         ::testing::Values(CopyAnswerCase{"Y", true}, CopyAnswerCase{"YES", true},
                                           CopyAnswerCase{"YN", true}, CopyAnswerCase{" Y", true},
                                           CopyAnswerCase{"y", true}, CopyAnswerCase{"yes", true},
                                           CopyAnswerCase{"yN", true}, CopyAnswerCase{"N", false},
                                           CopyAnswerCase{"n", false}, CopyAnswerCase{"NO", false},
                                           CopyAnswerCase{"x", false}, CopyAnswerCase{"", false}));

TEST(CopyQuestion, EndOfInputIsAnEmptyAnswer) {
    MemoryConsole io;
    EXPECT_FALSE(askForAnotherCopy(io.console));
    EXPECT_EQ(io.screen.shownRows(), copyScreen("?"));
}

TEST_F(DriverTest, EndOfInputAtTheCopyQuestionEndsNormally) {
    answerInterview(io.keyboard);
    EXPECT_EQ(run(), kExitNormal);
    EXPECT_EQ(copiesIn(port.bytes).size(), 1u);
}

TEST_F(DriverTest, ThreeYesesGiveFourIdenticalCopiesWithOnlyTheCopyQuestionBetween) {
    answerInterview(io.keyboard);
    for (const char* answer : {"Y", "YES", " Y", "N"}) {
        io.keyboard.answer(answer);
    }
    EXPECT_EQ(run(), kExitNormal);

    const auto copies = copiesIn(port.bytes);
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_TRUE(copies[0].starts_with(kTitleLine));
    for (const std::string& copy : copies) {
        EXPECT_EQ(copy, copies[0]);
    }
    // Each clear keeps what the screen held: every screen after the first copy question was
    // that question again.
    std::vector<Rows> cleared;
    for (const Rows& screen : io.screen.screensCleared) {
        cleared.push_back(io.screen.withoutTrailingBlankRows(screen));
    }
    ASSERT_GE(cleared.size(), 4u);
    EXPECT_THAT(std::vector(cleared.end() - 3, cleared.end()),
                ElementsAre(copyScreen("? Y"), copyScreen("? YES"), copyScreen("?  Y")));
    EXPECT_EQ(io.screen.shownRows(), copyScreen("? N"));
}

const Rows kRetryLines = {"THE PRINTER STOPPED BEFORE THE WILL WAS COMPLETE.",
                          "TO PRINT THE WHOLE WILL AGAIN, MAKE THE PRINTER READY AND ENTER 'Y'.",
                          "TO WRITE THE WHOLE WILL TO A FILE INSTEAD, ENTER 'F'.",
                          "TO END THE PROGRAM WITHOUT PRINTING IT, ENTER 'N'."};

// The last rows shown, from the stop's first line end to the answer of the print-again question.
constexpr std::size_t kRetryRows = 8;
void expectRetryRows(const Rows& screen, const std::string& message, const std::string& answerRow) {
    const Rows rows = testing::MemoryScreen::withoutTrailingBlankRows(screen);
    ASSERT_GE(rows.size(), kRetryRows);
    const Rows tail = lastRows(rows, kRetryRows);
    EXPECT_EQ(tail[0], "");
    EXPECT_THAT(tail[1], MatchesRegex(message + " at address [0-9A-F]{4}:[0-9A-F]{4}"));
    EXPECT_EQ(
        Rows(tail.begin() + 2, tail.end()),
        (Rows{"", kRetryLines[0], kRetryLines[1], kRetryLines[2], kRetryLines[3], answerRow}));
}

struct PrinterFailureCase {
    PrinterAnswer answer;
    std::string message;
};

class PrintAgain : public ::testing::TestWithParam<PrinterFailureCase> {};

TEST_P(PrintAgain, YesPrintsTheWholeWillFromItsTitleAndTheCopyQuestionFollows) {
    MemoryConsole io;
    MemoryPrinterPort port;
    port.failOnAttempt = kInsideTheDeclaration;
    port.failure = GetParam().answer;
    Printer printer(port);
    MemoryPrinterFiles files;
    answerInterview(io.keyboard);
    io.keyboard.answer("Y");
    io.keyboard.answer("N");
    EXPECT_EQ(runProgram(io.console, printer, files), kExitNormal);

    // The channel counts columns from 0 again, so the title comes out whole after the cut line.
    const auto cut = static_cast<std::size_t>(kInsideTheDeclaration - 1);
    const std::string beforeFailure = port.bytes.substr(0, cut);
    const std::string again = port.bytes.substr(cut);
    EXPECT_TRUE(beforeFailure.starts_with(kTitleLine));
    EXPECT_TRUE(again.starts_with(beforeFailure));
    EXPECT_EQ(copiesIn(again).size(), 1u);
    EXPECT_EQ(port.reopens, 1);

    expectRetryRows(io.screen.screensCleared.back(), GetParam().message, "? Y");
    EXPECT_EQ(io.screen.shownRows(), copyScreen("? N"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintAgain,
    ::testing::Values(PrinterFailureCase{PrinterAnswer::OutOfPaper, "Out of Paper"},
                      PrinterFailureCase{PrinterAnswer::Fault, "Device Fault"},
                      PrinterFailureCase{PrinterAnswer::Timeout, "Device Timeout"}));

class EndWithoutPrinting : public ::testing::TestWithParam<const char*> {};

// A first character N in either case, or the end of input, ends with status 1.
TEST_P(EndWithoutPrinting, LeavesTheCutCopyAndEndsWithStatus1) {
    MemoryConsole io;
    MemoryPrinterPort port;
    port.failOnAttempt = kInsideTheDeclaration;
    Printer printer(port);
    MemoryPrinterFiles files;
    answerInterview(io.keyboard);
    const std::string answer = GetParam();
    if (answer != "end of input") {
        io.keyboard.answer(answer);
    }
    EXPECT_EQ(runProgram(io.console, printer, files), kExitFailure);

    EXPECT_EQ(port.bytes.size(), static_cast<std::size_t>(kInsideTheDeclaration - 1));
    EXPECT_EQ(port.reopens, 0);
    const Rows rows = io.screen.shownRows();
    expectRetryRows(rows, "Device Fault", answerRow(answer == "end of input" ? "" : answer));
    EXPECT_EQ(io.screen.cursorLine, static_cast<int>(rows.size()) + 2);
}

INSTANTIATE_TEST_SUITE_P(Table, EndWithoutPrinting,
                         ::testing::Values("N", "n", "NO", "end of input"));

const std::string kFileQuestion = "NAME OF THE FILE FOR THE WILL?";

// No stray answer ends the run without the will: Enter alone and an unknown letter show the
// question again, f asks for the file (and Enter there asks the question again), y tries the
// printer again, and only N ends. Every answer is taken by the question it was typed for.
TEST_F(DriverTest, PrintAgainQuestionAsksAgainUntilAChoiceItKnows) {
    port.present = false;
    port.presentAfterReopen = false;
    port.absentBecause = "THERE IS NO DEVICE /dev/lp0.";
    answerInterview(io.keyboard);
    for (const char* answer : {"", "x", "f", "", "y", "N"}) {
        io.keyboard.answer(answer);
    }
    EXPECT_EQ(run(), kExitFailure);
    EXPECT_EQ(port.bytes, "");
    EXPECT_EQ(port.reopens, 1);
    EXPECT_TRUE(files.opened.empty());
    const Rows question(kRetryLines.begin(), kRetryLines.end());
    Rows expected = {"", "Device Unavailable at address 0002:0020", "THERE IS NO DEVICE /dev/lp0.",
                     ""};
    for (const char* answer : {"?", "? x", "? f"}) {
        expected.insert(expected.end(), question.begin(), question.end());
        expected.push_back(answer);
    }
    expected.push_back(kFileQuestion);
    expected.insert(expected.end(), question.begin(), question.end());
    expected.push_back("? y");
    for (const char* row :
         {"", "Device Unavailable at address 0002:0020", "THERE IS NO DEVICE /dev/lp0.", ""}) {
        expected.push_back(row);
    }
    expected.insert(expected.end(), question.begin(), question.end());
    expected.push_back("? N");
    EXPECT_EQ(lastRows(io.screen.rowsSinceClear(), expected.size()), expected);
}

// Small letters choose as capitals do: f and a name write the will into the file, and y at the
// copy question prints another copy there.
TEST_F(DriverTest, SmallLettersChooseAfterAFailureAndAtTheCopyQuestion) {
    port.failOnAttempt = 1;
    answerInterview(io.keyboard);
    for (const char* answer : {"f", "WILL.TXT", "y", "n"}) {
        io.keyboard.answer(answer);
    }
    EXPECT_EQ(run(), kExitNormal);
    EXPECT_EQ(copiesIn(files.files["WILL.TXT"].bytes).size(), 2u);
    EXPECT_EQ(io.screen.shownRows(), copyScreen("? n"));
}

TEST_F(DriverTest, PrinterPluggedInLateStillGetsTheWill) {
    port.present = false;
    answerInterview(io.keyboard);
    io.keyboard.answer("Y");
    io.keyboard.answer("N");
    EXPECT_EQ(run(), kExitNormal);
    expectRetryRows(io.screen.screensCleared.back(), "Device Unavailable", "? Y");
    const auto copies = copiesIn(port.bytes);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0].starts_with(kTitleLine));
}

TEST_F(DriverTest, PrinterStillMissingIsReportedAgain) {
    port.present = false;
    port.presentAfterReopen = false;
    answerInterview(io.keyboard);
    io.keyboard.answer("Y");
    io.keyboard.answer("N");
    EXPECT_EQ(run(), kExitFailure);
    EXPECT_EQ(port.bytes, "");
    const Rows rows = io.screen.shownRows();
    expectRetryRows(rows, "Device Unavailable", "? N");
    const Rows bothTries = lastRows(rows, 2 * kRetryRows);
    expectRetryRows(Rows(bothTries.begin(), bothTries.begin() + kRetryRows), "Device Unavailable",
                    "? Y");
    EXPECT_EQ(port.reopens, 1);
}

// The will goes into the file from its title, and the file is the printer from then on: the
// next copy goes there too.
TEST_F(DriverTest, FileChosenAfterAFailureTakesTheWholeWillAndEveryFurtherCopy) {
    port.failOnAttempt = kInsideTheDeclaration;
    answerInterview(io.keyboard);
    for (const char* answer : {"F", "MY WILL.TXT", "Y", "N"}) {
        io.keyboard.answer(answer);
    }
    EXPECT_EQ(run(), kExitNormal);
    EXPECT_EQ(files.opened, std::vector<std::string>{"MY WILL.TXT"});
    const auto copies = copiesIn(files.files["MY WILL.TXT"].bytes);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(copies[0].starts_with(kTitleLine));
    EXPECT_EQ(copies[1], copies[0]);
    EXPECT_EQ(port.bytes.size(), static_cast<std::size_t>(kInsideTheDeclaration - 1));
    EXPECT_TRUE(copies[0].starts_with(port.bytes));
    EXPECT_EQ(port.reopens, 0);

    // The screen the first copy question cleared: the print-again question and its answers.
    const auto& cleared = io.screen.screensCleared;
    ASSERT_GE(cleared.size(), 2u);
    const Rows asked = testing::MemoryScreen::withoutTrailingBlankRows(cleared[cleared.size() - 2]);
    EXPECT_EQ(lastRows(asked, 2), (Rows{"? F", kFileQuestion + " MY WILL.TXT"}));
    EXPECT_EQ(io.screen.shownRows(), copyScreen("? N"));
}

// An empty name asks again; a name that cannot be opened is the printer's unavailability with
// the cause the file gave, then the question again; N still ends without printing.
TEST_F(DriverTest, FileThatCannotBeHadAsksAgain) {
    port.failOnAttempt = 1;
    files.unopenable = {"/NO/SUCH/FOLDER/WILL.TXT"};
    files.files["/NO/SUCH/FOLDER/WILL.TXT"].absentBecause =
        "THE FOLDER /NO/SUCH/FOLDER IS NOT THERE.";
    answerInterview(io.keyboard);
    for (const char* answer : {"F", "", "F", "/NO/SUCH/FOLDER/WILL.TXT", "N"}) {
        io.keyboard.answer(answer);
    }
    EXPECT_EQ(run(), kExitFailure);
    EXPECT_EQ(port.bytes, "");
    // The rows from the first failure's message on.
    const Rows expected = {"Device Fault at address 0002:0020",
                           "",
                           kRetryLines[0],
                           kRetryLines[1],
                           kRetryLines[2],
                           kRetryLines[3],
                           "? F",
                           kFileQuestion,
                           kRetryLines[0],
                           kRetryLines[1],
                           kRetryLines[2],
                           kRetryLines[3],
                           "? F",
                           kFileQuestion + " /NO/SUCH/FOLDER/WILL.TXT",
                           "",
                           "Device Unavailable at address 0001:0002",
                           "THE FOLDER /NO/SUCH/FOLDER IS NOT THERE.",
                           "",
                           kRetryLines[0],
                           kRetryLines[1],
                           kRetryLines[2],
                           kRetryLines[3],
                           "? N"};
    EXPECT_EQ(lastRows(io.screen.rowsSinceClear(), expected.size()), expected);
    EXPECT_EQ(files.opened, std::vector<std::string>{"/NO/SUCH/FOLDER/WILL.TXT"});
}

// A port that notes what the screen showed when the first byte of the will reached it.
class WatchingPort final : public PrinterPort {
  public:
    explicit WatchingPort(const testing::MemoryScreen& screen) : screen_(screen) {}
    bool available() const override { return true; }
    PrinterReply send(std::string_view run) override {
        if (!sawFirstByte) {
            sawFirstByte = true;
            screenUpToDate = screen_.shownCursorLine == screen_.cursorLine &&
                             screen_.shownCursorColumn == screen_.cursorColumn;
        }
        return {run.size(), PrinterAnswer::Accepted};
    }
    void reopen() override {}

    bool sawFirstByte = false;
    bool screenUpToDate = false;

  private:
    const testing::MemoryScreen& screen_;
};

// On a slow printer the line end after the printer-ready answer must not wait for the print.
TEST(DriverPrinting, ScreenIsShownBeforeTheFirstByteIsSent) {
    MemoryConsole io;
    WatchingPort watching(io.screen);
    Printer printer(watching);
    MemoryPrinterFiles files;
    answerInterview(io.keyboard);
    io.keyboard.answer("N");
    EXPECT_EQ(runProgram(io.console, printer, files), kExitNormal);
    ASSERT_TRUE(watching.sawFirstByte);
    EXPECT_TRUE(watching.screenUpToDate);
}

TEST_F(DriverTest, BreakAtThePrintAgainQuestionEndsWithStatus130) {
    port.failOnAttempt = 1;
    answerInterview(io.keyboard);
    io.keyboard.press(KeyName::Break);
    EXPECT_EQ(run(), kExitBreak);
    EXPECT_EQ(lastRows(io.screen.shownRows(), 2), (Rows{"?", "*Break*"}));
}

TEST_F(DriverTest, BreakAtAQuestionEndsWithStatus130) {
    io.keyboard.answer("");
    io.keyboard.type("8");
    io.keyboard.press(KeyName::Break);
    EXPECT_EQ(run(), kExitBreak);
    EXPECT_EQ(lastRows(io.screen.shownRows(), 2), (Rows{"? 8", "*Break*"}));
    EXPECT_EQ(port.attempts, 0);
}

TEST_F(DriverTest, EndOfInputAtAQuestionEndsWithStatus1) {
    io.keyboard.answer("");
    EXPECT_EQ(run(), kExitFailure);
    EXPECT_EQ(lastRows(io.screen.shownRows(), 2), (Rows{"?", "*End of input*"}));
    EXPECT_EQ(port.attempts, 0);
}

}  // namespace
}  // namespace testamero
