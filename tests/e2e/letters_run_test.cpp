#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/tmux_run.h"

namespace testamero {
namespace {

using testing::Rows;
using testing::TmuxRun;

// Every run here is in a UTF-8 locale, whatever the tests' own.
const std::string kUtf8Locale = "export LANG=C.UTF-8 LC_ALL= LC_CTYPE=";

constexpr int kNameRow = 3;
const std::string kNamePrompt = "YOUR FULL LEGAL NAME ? ";
// The rest of the shortest interview after the name, then one copy and no more.
const std::string kRestOfTheInterview =
    "1 MAIN ST\rM\rMY WIFE, MARY\rNONE\rNO\r0\rNONE\rNONE\rMY WIFE, MARY\r\rNONE\r\rN\r";

const std::string kE = "\xc3\x89";
const std::string kU = "\xc3\x9c";
const std::string kYama = "\xe5\xb1\xb1";
const std::string kTa = "\xe7\x94\xb0";
const std::string kSmile = "\xf0\x9f\x98\x80";

std::string keys(KeyName key, int times = 1) {
    std::string bytes;
    for (int n = 0; n < times; ++n) {
        bytes += keyBytes(key);
    }
    return bytes;
}

std::string repeated(int times, const std::string& letter) {
    std::string text;
    for (int n = 0; n < times; ++n) {
        text += letter;
    }
    return text;
}

// Bytes typed at the name question, then the rows from the question's down (with the row
// after them empty) and the cursor as tmux counts it, from 0.
struct LetterStep {
    std::string typed;
    Rows rows;
    int cursorX;
    int cursorY = kNameRow - 1;
};

void runSteps(const TmuxRun& run, const std::vector<LetterStep>& steps) {
    for (const LetterStep& step : steps) {
        SCOPED_TRACE(step.rows.front());
        run.type(step.typed);
        const std::string cursor =
            std::to_string(step.cursorX) + "," + std::to_string(step.cursorY);
        ASSERT_TRUE(run.waitFor([&](const Rows& rows) {
            const auto from = rows.begin() + (kNameRow - 1);
            return std::equal(step.rows.begin(), step.rows.end(), from) &&
                   rows[kNameRow - 1 + step.rows.size()].empty() && run.cursor() == cursor;
        })) << run.describe()
            << "\ncursor " << run.cursor();
    }
}

// The answer that is kept: its bytes as typed on the will's name line, centred by its letters:
// 18 columns at width 80 leave 31 spaces before it.
const std::string kFinalName = "\xc5\x81UKASZ JOS" + kE + " " + kYama + kTa + " \xff";

void finishAndCheckTheWill(const TmuxRun& run) {
    run.type(kFinalName + "\r" + kRestOfTheInterview);
    ASSERT_EQ(run.waitForExit(), 0) << run.describe();
    testing::expectTerminalRestored(run);
    const std::string printed = run.printed();
    EXPECT_NE(printed.find("\r\n" + std::string(31, ' ') + kFinalName + "\r\n"), std::string::npos)
        << printed;
}

bool anyRowIs(const TmuxRun& run, std::string_view text) {
    return run.waitFor(
        [&](const Rows& rows) { return std::find(rows.begin(), rows.end(), text) != rows.end(); });
}

void goToTheNameQuestion(const TmuxRun& run) {
    ASSERT_TRUE(anyRowIs(run, "HIT 'ENTER' WHEN READY TO PROCEED.")) << run.describe();
    run.type("\r");
    ASSERT_TRUE(anyRowIs(run, "IS CAPABLE.")) << run.describe();
    run.type("80\r");
    ASSERT_TRUE(run.waitForRow(kNameRow, "YOUR FULL LEGAL NAME ?")) << run.describe();
}

const std::string kEscape(keyBytes(KeyName::Escape));

// The edits that only ever fill one row, the same at 80 and 40 columns.
std::vector<LetterStep> oneRowSteps() {
    const std::string p = kNamePrompt;
    return {
        {"JOS" + kE, {p + "JOS" + kE}, 27},
        {keys(KeyName::Backspace), {p + "JOS"}, 26},
        {kEscape + kU + "MIT" + keys(KeyName::Left, 4), {p + kU + "MIT"}, 23},
        {keys(KeyName::Delete), {p + "MIT"}, 23},
        {"X", {p + "XIT"}, 24},
        {keys(KeyName::Insert) + kE, {p + "X" + kE + "IT"}, 25},
        {kEscape + "e\xcc\x81X" + keys(KeyName::Left, 2), {p + "e\xcc\x81X"}, 23},
        {keys(KeyName::Delete), {p + "X"}, 23},
        {kEscape + "\xc5\x81UKASZ", {p + "\xc5\x81UKASZ"}, 29},
        {kEscape + kSmile, {p + kSmile}, 25},
        {kEscape + "\xff", {p + "?"}, 24},
    };
}

TEST(LettersRun, EditsActOnWholeLettersOnAScreenOf80Columns) {
    TmuxRun run(80, 25, "", testing::Launch::AsForegroundJob, "", "", kUtf8Locale);
    ASSERT_NO_FATAL_FAILURE(goToTheNameQuestion(run));
    const std::string p = kNamePrompt;
    std::vector<LetterStep> steps = oneRowSteps();
    const std::string a56(56, 'A');
    const std::vector<LetterStep> acrossRows{
        // The prompt and 56 letters leave one column: the double-width letter starts the next row.
        {kEscape + a56 + kYama, {p + a56, kYama}, 2, kNameRow},
        {kTa, {p + a56, kYama + kTa}, 4, kNameRow},
        {keys(KeyName::Backspace, 2), {p + a56}, 79},
        // 128 letters of two bytes are far from the longest answer.
        {kEscape + repeated(128, kE) + "X",
         {p + repeated(57, kE), repeated(71, kE) + "X"},
         72,
         kNameRow},
        {kEscape, {"YOUR FULL LEGAL NAME ?"}, 23},
    };
    steps.insert(steps.end(), acrossRows.begin(), acrossRows.end());
    ASSERT_NO_FATAL_FAILURE(runSteps(run, steps));
    finishAndCheckTheWill(run);
}

TEST(LettersRun, EditsActOnWholeLettersOnAScreenOf40Columns) {
    TmuxRun run(40, 25, "", testing::Launch::AsForegroundJob, "", "", kUtf8Locale);
    ASSERT_NO_FATAL_FAILURE(goToTheNameQuestion(run));
    const std::string p = kNamePrompt;
    std::vector<LetterStep> steps = oneRowSteps();
    const std::string a16(16, 'A');
    const std::vector<LetterStep> acrossRows{
        {kEscape + a16 + kYama, {p + a16, kYama}, 2, kNameRow},
        {kTa, {p + a16, kYama + kTa}, 4, kNameRow},
        {keys(KeyName::Backspace, 2), {p + a16}, 39},
        {kEscape + repeated(128, kE) + "X",
         {p + repeated(17, kE), repeated(40, kE), repeated(40, kE), repeated(31, kE) + "X"},
         32,
         kNameRow + 2},
        {kEscape, {"YOUR FULL LEGAL NAME ?"}, 23},
    };
    steps.insert(steps.end(), acrossRows.begin(), acrossRows.end());
    ASSERT_NO_FATAL_FAILURE(runSteps(run, steps));
    finishAndCheckTheWill(run);
}

// On a dumb terminal the terminal edits the line itself: with iutf8 off before the program
// starts, its erase would take back only the last byte of a letter. The program turns it on for
// the run and off again at the end.
TEST(LettersRun, ADumbTerminalErasesWholeLettersAndGetsItsSettingBack) {
    TmuxRun run(80, 25, "", testing::Launch::AsForegroundJob, "dumb", "",
                kUtf8Locale + "; stty -iutf8");
    EXPECT_EQ(run.settingsNow().find("iutf8"), std::string::npos);
    const auto asked = [&](std::string_view question) {
        return run.waitFor([&](const Rows& rows) {
            const auto last = std::find_if(rows.rbegin(), rows.rend(),
                                           [](const std::string& row) { return !row.empty(); });
            return last != rows.rend() && *last == question;
        });
    };
    ASSERT_TRUE(asked("?")) << run.describe();
    run.type("\r");
    ASSERT_TRUE(asked("?")) << run.describe();
    run.type("80\r");
    ASSERT_TRUE(asked("YOUR FULL LEGAL NAME ?")) << run.describe();
    // The terminal's erase is Delete, as tmux sends for Backspace.
    run.type("JOS" + kE + "\x7f" + "E" + kU + "\x7f\x7f" + kE + "\r");
    ASSERT_TRUE(asked("AND COMPLETE ADDRESS ?")) << run.describe();
    run.type(kRestOfTheInterview);
    ASSERT_EQ(run.waitForExit(), 0) << run.describe();
    EXPECT_EQ(run.settingsAfter(), run.settingsBefore());
    const std::string name = "JOS" + kE;
    EXPECT_NE(run.printed().find("\r\n" + std::string(38, ' ') + name + "\r\n"), std::string::npos)
        << run.printed();
}

}  // namespace
}  // namespace testamero
