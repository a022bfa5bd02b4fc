#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_run.h"

namespace testamero {
namespace {

using testing::expectShellModes;
using testing::expectTerminalRestored;
using testing::Rows;
using testing::TmuxRun;

constexpr int kRows = 25;

// A screen of 25 rows with the given rows from the top.
Rows screenOf(Rows top) {
    top.resize(kRows);
    return top;
}

const Rows kTitleScreen = screenOf({"", "", "", "", "       TESTAMERO"});

const Rows kIntroductionScreen = screenOf({
    "",
    "",
    "THIS IS A PROGRAM WHICH WILL CUSTOMIZE A SIMPLE WILL AND PRINT  IT OUT ON YOUR",
    "LINE PRINTER, READY FOR YOUR SIGNATURE AND THOSE OF THREE WITNESSES.",
    "",
    "FOR BACKGROUND INFORMATION, SEE AN ARTICLE ENTITLED",
    "'HEIRWARDS,' PUBLISHED IN",
    "QUILLMARK, JULY 1980, ON WHICH THIS PROGRAM",
    "IS BASED.",
    "",
    "HIT 'ENTER' WHEN READY TO PROCEED.",
    "?",
});

const Rows kWidthScreen = screenOf({
    "",
    "",
    "",
    "",
    "BE SURE YOUR LINE PRINTER IS HOOKED UP AND READY. THEN ENTER MAXIMUM",
    "NUMBER OF CHARACTERS PER LINE (32, 40 OR 80) OF WHICH YOUR LINE PRINTER",
    "IS CAPABLE.",
    "?",
});

constexpr int kNameRow = 3;
constexpr std::string_view kNamePrompt = "YOUR FULL LEGAL NAME ? ";

// Answers the introduction and the width question and waits for the name question.
void goToTheNameQuestion(const TmuxRun& run) {
    ASSERT_TRUE(run.waitForScreen(kIntroductionScreen)) << run.describe();
    run.type("\r");
    ASSERT_TRUE(run.waitForScreen(kWidthScreen)) << run.describe();
    run.type("80\r");
    ASSERT_TRUE(run.waitForRow(kNameRow, "YOUR FULL LEGAL NAME ?")) << run.describe();
}

TEST(TerminalRun, TitleThenIntroductionScreens) {
    TmuxRun run;
    EXPECT_EQ(run.display("#{pane_width}x#{pane_height}"), "80x25");
    ASSERT_TRUE(run.waitForScreen(kTitleScreen)) << run.describe();
    ASSERT_TRUE(run.waitForScreen(kIntroductionScreen)) << run.describe();
    EXPECT_EQ(run.cursor(), "2,11");
}

TEST(TerminalRun, LettersAtTheWidthQuestionAreAskedAgain) {
    TmuxRun run;
    ASSERT_TRUE(run.waitForScreen(kIntroductionScreen)) << run.describe();
    run.type("\r");
    ASSERT_TRUE(run.waitForScreen(kWidthScreen)) << run.describe();
    run.type("ABC\r");
    Rows expected = kWidthScreen;
    expected[7] = "? ABC";
    expected[8] = "?Redo from start";
    expected[9] = "?";
    ASSERT_TRUE(run.waitForScreen(expected)) << run.describe();
    EXPECT_EQ(run.cursor(), "2,9");
}

// One step of an editing session: keys typed as the shared key table gives them, then the row
// of the answer and the cursor's column (counted from 0) that must follow.
struct EditStep {
    std::string text;
    std::vector<KeyName> keys;
    std::string answer;
    int cursorColumn;
};

TEST(TerminalRun, EditingKeysChangeTheAnswerOnScreen) {
    TmuxRun run;
    goToTheNameQuestion(run);
    const int start = static_cast<int>(kNamePrompt.size());
    const std::vector<EditStep> steps{
        {"ABCDEF", {}, "ABCDEF", start + 6},
        {"", {KeyName::Left, KeyName::Left}, "ABCDEF", start + 4},
        {"X", {}, "ABCDXF", start + 5},
        {"", {KeyName::Insert}, "ABCDXF", start + 5},
        {"YZ", {}, "ABCDXYZF", start + 7},
        {"", {KeyName::Backspace}, "ABCDXYF", start + 6},
        {"", {KeyName::Delete}, "ABCDXY", start + 6},
        {"", {KeyName::Left, KeyName::Left, KeyName::Left}, "ABCDXY", start + 3},
        {"", {KeyName::End}, "ABCDXY", start + 6},
        {"", {KeyName::Left, KeyName::Left, KeyName::CtrlEnd}, "ABCD", start + 4},
        // Insert was switched off by Left: this overwrites.
        {"", {KeyName::Left}, "ABCD", start + 3},
        {"E", {}, "ABCE", start + 4},
    };
    for (const EditStep& step : steps) {
        SCOPED_TRACE("after typing \"" + step.text + "\" and " + std::to_string(step.keys.size()) +
                     " keys, expecting " + step.answer);
        run.type(step.text);
        for (const KeyName key : step.keys) {
            run.press(key);
        }
        const std::string row = std::string(kNamePrompt) + step.answer;
        ASSERT_TRUE(run.waitFor([&](const Rows& rows) {
            return rows[kNameRow - 1] == row && run.cursor() == std::to_string(step.cursorColumn) +
                                                                    "," +
                                                                    std::to_string(kNameRow - 1);
        })) << run.describe()
            << "\ncursor " << run.cursor();
    }
    run.type("\r");
    ASSERT_TRUE(run.waitForRow(6, "AND COMPLETE ADDRESS ?")) << run.describe();
    run.type("JUNK");
    ASSERT_TRUE(run.waitForRow(6, "AND COMPLETE ADDRESS ? JUNK")) << run.describe();
    run.press(KeyName::Escape);
    ASSERT_TRUE(run.waitFor([&](const Rows& rows) {
        return rows[5] == "AND COMPLETE ADDRESS ?" && run.cursor() == "23,5";
    })) << run.describe();
    run.type("1 MAIN ST");
    ASSERT_TRUE(run.waitForRow(6, "AND COMPLETE ADDRESS ? 1 MAIN ST")) << run.describe();
    EXPECT_EQ(run.screen()[kNameRow - 1], std::string(kNamePrompt) + "ABCE");
}

// Every key of the table that leaves a typed "A" unchanged, and some the table does not know,
// typed in one go between "A" and "B": each must be read as one key, or its bytes would show
// up in the answer.
TEST(TerminalRun, EveryTableSequenceIsOneKey) {
    TmuxRun run;
    goToTheNameQuestion(run);
    std::string bytes = "A";
    for (const KeySequence& sequence : kKeySequences) {
        switch (sequence.name) {
            case KeyName::Enter:
            case KeyName::Break:
            case KeyName::Tab:
            case KeyName::Backspace:
            // Escape alone is told from a sequence by a pause, which typing in one go lacks.
            case KeyName::Escape:
                break;
            case KeyName::Left:
                bytes += std::string(sequence.bytes) + std::string(keyBytes(KeyName::End));
                break;
            case KeyName::Insert:
                bytes += std::string(sequence.bytes) + std::string(sequence.bytes);
                break;
            default:
                bytes += sequence.bytes;
                break;
        }
    }
    // Sequences the table does not know (an unknown function key, Alt-Up) are one key with no
    // role each; Ctrl-Z and Ctrl-backslash are keys with no role too: they neither suspend nor
    // quit.
    run.type(bytes +
             "\x1b[99~\x1b[1;3A"
             "\x1a\x1c"
             "B");
    ASSERT_TRUE(run.waitForRow(kNameRow, std::string(kNamePrompt) + "AB")) << run.describe();
    run.type("\r");
    ASSERT_TRUE(run.waitForRow(6, "AND COMPLETE ADDRESS ?")) << run.describe();
}

TEST(TerminalRun, KeysTypedDuringTheTitlePauseAreKeptInOrder) {
    TmuxRun run;
    ASSERT_TRUE(run.waitForScreen(kTitleScreen)) << run.describe();
    run.type("\r80\rJOHN\r");
    // The window is read while the title is held, or on a slow machine just after: either way
    // it shows one of the screens the keys lead through, so nothing typed is echoed on the
    // title or shown ahead of the question it answers.
    const Rows during = run.screen();
    const Rows answered =
        screenOf({"", "", std::string(kNamePrompt) + "JOHN", "", "", "AND COMPLETE ADDRESS ?"});
    std::vector<Rows> onTheWay{kTitleScreen, kIntroductionScreen};
    for (const char* widthRow : {"?", "? 8", "? 80"}) {
        onTheWay.push_back(kWidthScreen);
        onTheWay.back()[7] = widthRow;
    }
    onTheWay.push_back(screenOf({"", "", "YOUR FULL LEGAL NAME ?"}));
    for (const char* name : {"J", "JO", "JOH", "JOHN"}) {
        onTheWay.push_back(screenOf({"", "", std::string(kNamePrompt) + name}));
    }
    onTheWay.push_back(answered);
    std::string shown;
    for (const std::string& row : during) {
        shown += "|" + row + "\n";
    }
    EXPECT_TRUE(std::find(onTheWay.begin(), onTheWay.end(), during) != onTheWay.end())
        << "right after typing:\n"
        << shown;
    ASSERT_TRUE(run.waitForScreen(answered)) << run.describe();
}

TEST(TerminalRun, NormalEndLeavesTheLastScreenAndTheTerminalAsItWas) {
    TmuxRun run;
    goToTheNameQuestion(run);
    run.type("JOHN Q. PUBLIC\r");
    ASSERT_TRUE(run.waitForRow(6, "AND COMPLETE ADDRESS ?")) << run.describe();
    run.type("1 MAIN ST, SPRINGFIELD\r");
    ASSERT_TRUE(run.waitForRow(4, "AND WHAT IS YOUR SEX (M/F)?")) << run.describe();
    run.type("M\r");
    // The rest of the shortest interview, typed ahead across the section titles' pauses: no
    // third executor, no children, no gifts, one tier; then one copy and no more.
    run.type("MY WIFE, MARY\rNONE\rNO\r0\rNONE\rNONE\rMY WIFE, MARY\r\rNONE\r\rN\r");
    ASSERT_EQ(run.waitForExit(), 0) << run.describe();
    ASSERT_TRUE(run.waitForScreen(screenOf(
        {"", "", "DO YOU WISH TO PRINT AN ADDITIONAL COPY OF THIS WILL?",
         "IF SO, ENTER 'Y'. IF NOT, ENTER 'N'.", "? N", "", std::string(TmuxRun::kPrompt)})))
        << run.describe();
    expectTerminalRestored(run);
    const std::string printed = run.printed();
    EXPECT_TRUE(printed.starts_with(std::string(34, ' ') + "LAST WILL OF\r\n")) << printed;
    EXPECT_TRUE(printed.ends_with("\r\n\f")) << printed;
}

TEST(TerminalRun, CtrlCInTheMiddleOfAnAnswerBreaks) {
    TmuxRun run;
    goToTheNameQuestion(run);
    run.type("JOH");
    ASSERT_TRUE(run.waitForRow(kNameRow, std::string(kNamePrompt) + "JOH")) << run.describe();
    run.press(KeyName::Break);
    ASSERT_EQ(run.waitForExit(), 130) << run.describe();
    ASSERT_TRUE(run.waitForScreen(screenOf(
        {"", "", std::string(kNamePrompt) + "JOH", "*Break*", std::string(TmuxRun::kPrompt)})))
        << run.describe();
    expectTerminalRestored(run);
}

TEST(TerminalRun, CtrlCTypedDuringTheTitlePauseBreaksBeforeTheKeysBeforeIt) {
    TmuxRun run;
    ASSERT_TRUE(run.waitForScreen(kTitleScreen)) << run.describe();
    run.type("\r80\r\x03");
    ASSERT_EQ(run.waitForExit(), 130) << run.describe();
    Rows expected = kIntroductionScreen;
    expected[12] = "*Break*";
    expected[13] = TmuxRun::kPrompt;
    ASSERT_TRUE(run.waitForScreen(expected)) << run.describe();
    expectTerminalRestored(run);
}

class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, RestoresTheTerminal) {
    TmuxRun run;
    goToTheNameQuestion(run);
    run.type("JOH");
    ASSERT_TRUE(run.waitForRow(kNameRow, std::string(kNamePrompt) + "JOH")) << run.describe();
    ASSERT_EQ(::kill(run.programId(), GetParam()), 0);
    const auto status = run.waitForExit();
    ASSERT_TRUE(status) << run.describe();
#ifdef TESTAMERO_SANITIZED
    // The sanitizer reports a crash signal its own way before the program ends.
    EXPECT_NE(*status, 0);
#else
    EXPECT_EQ(*status, 128 + GetParam());
#endif
    ASSERT_TRUE(run.waitForScreen(
        screenOf({"", "", std::string(kNamePrompt) + "JOH", "", std::string(TmuxRun::kPrompt)})))
        << run.describe();
    expectTerminalRestored(run);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGTERM, SIGHUP, SIGSEGV),
                         [](const auto& instance) {
                             switch (instance.param) {
                                 case SIGTERM:
                                     return std::string("Terminate");
                                 case SIGHUP:
                                     return std::string("HangUp");
                                 default:
                                     return std::string("SegmentationFault");
                             }
                         });

// The state letter of a process, as /proc shows it: T while it is stopped.
char processState(pid_t process) {
    const std::string stat = testing::readFile("/proc/" + std::to_string(process) + "/stat");
    const auto end = stat.rfind(')');
    return end == std::string::npos || end + 2 >= stat.size() ? '?' : stat[end + 2];
}

bool waitForState(pid_t process, char state) {
    for (int tries = 0; tries < 2000; ++tries) {
        if (processState(process) == state) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Ctrl-Z is a key to the program, but a stop signal can still come from outside.
class StopSignal : public ::testing::Test {
  protected:
    // The name question with JOH typed; the settings of the terminal in raw mode then.
    std::string startAnswering(const TmuxRun& run) {
        goToTheNameQuestion(run);
        run.type("JOH");
        EXPECT_TRUE(run.waitForRow(kNameRow, std::string(kNamePrompt) + "JOH")) << run.describe();
        const std::string raw = run.settingsNow();
        EXPECT_NE(raw, run.settingsBefore());
        return raw;
    }
    // The answer goes on where it was, key by key, and the program ends as usual.
    void finishAnswering(const TmuxRun& run, const std::string& raw) {
        run.type("N\r");
        ASSERT_TRUE(run.waitForScreen(screenOf(
            {"", "", std::string(kNamePrompt) + "JOHN", "", "", "AND COMPLETE ADDRESS ?"})))
            << run.describe();
        EXPECT_EQ(run.settingsNow(), raw);
        ASSERT_EQ(::kill(run.programId(), SIGTERM), 0);
        ASSERT_TRUE(run.waitForExit()) << run.describe();
        expectTerminalRestored(run);
    }
};

TEST_F(StopSignal, GivesTheTerminalBackAndTakesItAgainWhenContinued) {
    TmuxRun run;
    const std::string raw = startAnswering(run);
    const pid_t program = run.programId();
    ASSERT_EQ(::kill(program, SIGTSTP), 0);
    ASSERT_TRUE(waitForState(program, 'T')) << run.describe();
    EXPECT_EQ(run.settingsNow(), run.settingsBefore());
    expectShellModes(run);

    // What a shell writes while the program is stopped is drawn over when it goes on.
    run.tmuxCommand("send-keys -t run -R");
    ASSERT_EQ(::kill(program, SIGCONT), 0);
    ASSERT_TRUE(run.waitForRow(kNameRow, std::string(kNamePrompt) + "JOH")) << run.describe();
    EXPECT_EQ(run.settingsNow(), raw);
    finishAnswering(run, raw);
}

// The signal is delivered before the program reads the keys typed after it.
TEST_F(StopSignal, DroppedByTheSystemLeavesTheProgramInRawMode) {
    TmuxRun run(80, 25, "", testing::Launch::InOrphanedGroup);
    const std::string raw = startAnswering(run);
    ASSERT_EQ(::kill(run.programId(), SIGTSTP), 0);
    finishAnswering(run, raw);
}

TEST(TerminalRun, ResetAndResizedWindowIsDrawnAgain) {
    TmuxRun run;
    goToTheNameQuestion(run);
    run.type("JOH");
    ASSERT_TRUE(run.waitForRow(kNameRow, std::string(kNamePrompt) + "JOH")) << run.describe();
    // Erase the pane and reset its modes behind the program's back, then change its size.
    run.tmuxCommand("send-keys -t run -R");
    ASSERT_TRUE(run.waitForScreen(screenOf({}))) << run.describe();
    run.tmuxCommand("resize-window -t run -x 90 -y 25");
    ASSERT_TRUE(run.waitForRow(kNameRow, std::string(kNamePrompt) + "JOH")) << run.describe();
    run.type("N\r");
    ASSERT_TRUE(run.waitForScreen(
        screenOf({"", "", std::string(kNamePrompt) + "JOHN", "", "", "AND COMPLETE ADDRESS ?"})))
        << run.describe();
}

// The title screen, erased behind the program's back while its pause holds it, is drawn again
// at once when the program goes on after a stop or the window changes size: the title comes back
// before the pause ends and the introduction follows.
TEST(PauseRedraw, AfterAStopLongerThanThePauseTheTitleComesBackAndHolds) {
    TmuxRun run;
    ASSERT_TRUE(run.waitForScreen(kTitleScreen)) << run.describe();
    const pid_t program = run.programId();
    ASSERT_EQ(::kill(program, SIGTSTP), 0);
    ASSERT_TRUE(waitForState(program, 'T')) << run.describe();
    // What the shell writes while the program is stopped.
    run.tmuxCommand("send-keys -t run -R");
    ASSERT_TRUE(run.waitForScreen(screenOf({}))) << run.describe();
    // Time stopped does not count: the title is still to be held once the program goes on.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_EQ(::kill(program, SIGCONT), 0);
    ASSERT_TRUE(run.waitForScreen(kTitleScreen)) << run.describe();
    ASSERT_TRUE(run.waitForScreen(kIntroductionScreen)) << run.describe();
}

TEST(PauseRedraw, AfterAChangeOfSizeTheTitleComesBackAtOnce) {
    TmuxRun run;
    ASSERT_TRUE(run.waitForScreen(kTitleScreen)) << run.describe();
    run.tmuxCommand("send-keys -t run -R");
    ASSERT_TRUE(run.waitForScreen(screenOf({}))) << run.describe();
    run.tmuxCommand("resize-window -t run -x 90 -y 25");
    ASSERT_TRUE(run.waitForScreen(kTitleScreen)) << run.describe();
    ASSERT_TRUE(run.waitForScreen(kIntroductionScreen)) << run.describe();
}

// A dumb terminal shows the program's rows as they come, with the keys echoed by the terminal
// itself, so the pane's last row that holds anything is the question being asked.
bool askedLast(const Rows& rows, std::string_view question) {
    const auto last = std::find_if(rows.rbegin(), rows.rend(),
                                   [](const std::string& row) { return !row.empty(); });
    return last != rows.rend() && *last == question;
}

bool anyRowIs(const Rows& rows, std::string_view text) {
    return std::find(rows.begin(), rows.end(), text) != rows.end();
}

// Answers the introduction and the width question on a dumb terminal and waits for the name
// question; the width is typed with an arrow key after it, which must change nothing.
void goToTheNameQuestionOnADumbTerminal(const TmuxRun& run) {
    ASSERT_TRUE(run.waitFor([](const Rows& rows) { return askedLast(rows, "?"); }))
        << run.describe();
    run.type("\r");
    ASSERT_TRUE(run.waitFor([](const Rows& rows) {
        return anyRowIs(rows, "IS CAPABLE.") && askedLast(rows, "?");
    })) << run.describe();
    run.type("40");
    run.press(KeyName::Up);
    run.type("\r");
    ASSERT_TRUE(run.waitFor([](const Rows& rows) {
        return askedLast(rows, "YOUR FULL LEGAL NAME ?") && anyRowIs(rows, "? 40^[[A");
    })) << run.describe();
    EXPECT_FALSE(anyRowIs(run.screen(), "?Redo from start")) << run.describe();
}

TmuxRun dumbTerminalRun() {
    return TmuxRun(80, 25, "", testing::Launch::AsForegroundJob, "dumb");
}

// Ctrl-\\ and Ctrl-Z neither quit nor stop the program on a dumb terminal, as in raw mode; the
// terminal shows them in the line and the answer goes on.
TEST(DumbTerminalRun, QuitAndSuspendKeysAreKeysWithNoRole) {
    TmuxRun run = dumbTerminalRun();
    goToTheNameQuestionOnADumbTerminal(run);
    EXPECT_NE(run.settingsNow(), run.settingsBefore());
    run.type("JO\x1c\x1aHN\r");
    ASSERT_TRUE(run.waitFor([](const Rows& rows) {
        return askedLast(rows, "AND COMPLETE ADDRESS ?") &&
               anyRowIs(rows, "YOUR FULL LEGAL NAME ? JO^\\^ZHN");
    })) << run.describe();
    EXPECT_NE(processState(run.programId()), 'T');
    run.press(KeyName::Break);
    ASSERT_EQ(run.waitForExit(), 130) << run.describe();
    EXPECT_EQ(run.settingsAfter(), run.settingsBefore());
}

struct DumbEnding {
    const char* name;
    // Brings the run at the name question to its end.
    void (*end)(const TmuxRun&);
    int exitStatus;
};

class DumbTerminalEnding : public ::testing::TestWithParam<DumbEnding> {};

// However the run ends, the terminal has its settings back, its signal keys included.
TEST_P(DumbTerminalEnding, GivesTheTerminalItsSettingsBack) {
    TmuxRun run = dumbTerminalRun();
    goToTheNameQuestionOnADumbTerminal(run);
    GetParam().end(run);
    ASSERT_EQ(run.waitForExit(), GetParam().exitStatus) << run.describe();
    EXPECT_FALSE(run.settingsBefore().empty());
    EXPECT_EQ(run.settingsAfter(), run.settingsBefore());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, DumbTerminalEnding,
    ::testing::Values(
        DumbEnding{"Normal",
                   [](const TmuxRun& run) {
                       run.type(
                           "JOHN Q. PUBLIC\r1 MAIN ST, SPRINGFIELD\rM\r"
                           "MY WIFE, MARY\rNONE\rNO\r0\rNONE\rNONE\rMY WIFE, MARY\r\rNONE\r"
                           "\rN\r");
                   },
                   0},
        DumbEnding{"Break", [](const TmuxRun& run) { run.press(KeyName::Break); }, 130},
        DumbEnding{"EndOfInput", [](const TmuxRun& run) { run.type("\x04"); }, 1},
        DumbEnding{"Terminate",
                   [](const TmuxRun& run) { ASSERT_EQ(::kill(run.programId(), SIGTERM), 0); },
                   128 + SIGTERM}),
    [](const auto& ending) { return std::string(ending.param.name); });

// A stop signal from outside gives the terminal its own settings while the program is stopped,
// and the program takes its own again when continued.
TEST(DumbTerminalRun, StopSignalGivesTheSettingsBackUntilContinued) {
    TmuxRun run = dumbTerminalRun();
    goToTheNameQuestionOnADumbTerminal(run);
    const std::string lineMode = run.settingsNow();
    const pid_t program = run.programId();
    ASSERT_EQ(::kill(program, SIGTSTP), 0);
    ASSERT_TRUE(waitForState(program, 'T')) << run.describe();
    EXPECT_EQ(run.settingsNow(), run.settingsBefore());
    ASSERT_EQ(::kill(program, SIGCONT), 0);
    ASSERT_TRUE(run.waitFor([&](const Rows&) { return run.settingsNow() == lineMode; }))
        << run.describe();
    run.type("JOHN\r");
    ASSERT_TRUE(run.waitFor([](const Rows& rows) {
        return askedLast(rows, "AND COMPLETE ADDRESS ?");
    })) << run.describe();
    run.type("\x04");
    ASSERT_EQ(run.waitForExit(), 1) << run.describe();
    EXPECT_EQ(run.settingsAfter(), run.settingsBefore());
}

TEST(TerminalRun, WindowOfSixtyColumnsGetsTheFortyColumnScreen) {
    TmuxRun run(60, 25);
    const std::string first = kIntroductionScreen[2];
    ASSERT_TRUE(run.waitFor([&](const Rows& rows) {
        return rows[2] == first.substr(0, 40) && rows[3] == first.substr(40);
    })) << run.describe();
    for (const std::string& row : run.screen()) {
        EXPECT_LE(row.size(), 40U) << row;
    }
}

struct SmallWindow {
    int columns;
    int rows;
};

class TooSmallWindow : public ::testing::TestWithParam<SmallWindow> {};

TEST_P(TooSmallWindow, IsRefusedBeforeAnythingIsShown) {
    TmuxRun run(GetParam().columns, GetParam().rows);
    ASSERT_EQ(run.waitForExit(), 1) << run.describe();
    EXPECT_NE(run.errors().find("too small"), std::string::npos) << run.errors();
    Rows blank(static_cast<std::size_t>(GetParam().rows));
    blank[0] = TmuxRun::kPrompt;
    EXPECT_TRUE(run.waitFor([&](const Rows& rows) { return rows == blank; })) << run.describe();
    EXPECT_EQ(run.settingsAfter(), run.settingsBefore());
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooSmallWindow,
                         ::testing::Values(SmallWindow{39, 25}, SmallWindow{80, 23}),
                         [](const auto& instance) {
                             return std::to_string(instance.param.columns) + "x" +
                                    std::to_string(instance.param.rows);
                         });

struct IgnoredSignal {
    const char* name;
    int number;
};

class SignalIgnoredAtStart : public ::testing::TestWithParam<IgnoredSignal> {};

// A signal ignored by whoever started the program (SIGHUP under nohup) stays ignored: it neither
// ends the program nor gives the terminal back behind its back, and the answer goes on.
TEST_P(SignalIgnoredAtStart, StaysIgnoredAndTheAnswerGoesOn) {
    const std::string trap = "trap '' " + std::to_string(GetParam().number);
    TmuxRun run(80, 25, "", testing::Launch::AsForegroundJob, "", trap);
    goToTheNameQuestion(run);
    run.type("JOH");
    ASSERT_TRUE(run.waitForRow(kNameRow, std::string(kNamePrompt) + "JOH")) << run.describe();
    const std::string raw = run.settingsNow();
    ASSERT_NE(raw, run.settingsBefore());
    const pid_t program = run.programId();
    ASSERT_EQ(::kill(program, GetParam().number), 0);
    run.type("N\r");
    ASSERT_TRUE(run.waitForScreen(
        screenOf({"", "", std::string(kNamePrompt) + "JOHN", "", "", "AND COMPLETE ADDRESS ?"})))
        << run.describe();
    EXPECT_EQ(run.settingsNow(), raw);
    run.press(KeyName::Break);
    ASSERT_EQ(run.waitForExit(), 130) << run.describe();
    expectTerminalRestored(run);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalIgnoredAtStart,
                         ::testing::Values(IgnoredSignal{"HangUp", SIGHUP},
                                           IgnoredSignal{"BrokenPipe", SIGPIPE},
                                           IgnoredSignal{"FileSizeLimit", SIGXFSZ}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// An 80-column screen in a window made 60 columns wide shows the part that fits: an answer typed
// past the window's edge is cut there, and every character typed beyond it stays off the window
// rather than being written over the last column. Back at 80 columns, the whole answer shows.
TEST(TerminalRun, WindowNarrowerThanTheScreenClipsWhatIsTypedPastItsEdge) {
    TmuxRun run;
    goToTheNameQuestion(run);
    run.tmuxCommand("resize-window -t run -x 60 -y 25");
    ASSERT_TRUE(run.waitFor([&](const Rows&) { return run.display("#{pane_width}") == "60"; }))
        << run.describe();
    // Distinct letters, so that one out of place shows.
    const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmn";
    const std::string row = std::string(kNamePrompt) + typed;
    for (std::size_t length = 1; length <= typed.size(); length += 7) {
        run.type(typed.substr(length - 1, std::min<std::size_t>(7, typed.size() - length + 1)));
        const std::size_t shown = std::min<std::size_t>(kNamePrompt.size() + length + 6, 60);
        ASSERT_TRUE(run.waitFor([&](const Rows& rows) {
            return rows[kNameRow - 1] == row.substr(0, shown) && rows[kNameRow].empty();
        })) << run.describe();
    }
    EXPECT_EQ(run.cursor(), "59," + std::to_string(kNameRow - 1));
    run.tmuxCommand("resize-window -t run -x 80 -y 25");
    ASSERT_TRUE(run.waitForRow(kNameRow, row)) << run.describe();
    ASSERT_TRUE(run.waitFor([&](const Rows&) {
        return run.cursor() == std::to_string(row.size()) + "," + std::to_string(kNameRow - 1);
    })) << run.describe();
}

// A terminal that reports no size (a serial line, say) is taken to be 80 columns wide, so the
// program knows where the cursor stands after the 80th column: Backspace there rubs out the
// character in column 80 and leaves the cursor on it, and the next key is written there.
TEST(TerminalRun, TerminalOfNoSizeIsTakenAsEightyColumns) {
    TmuxRun run(80, 25, "", testing::Launch::AsForegroundJob, "", "stty rows 0 cols 0");
    goToTheNameQuestion(run);
    ASSERT_EQ(testing::outputOf("stty size < " + testing::shellQuoted(run.display("#{pane_tty}"))),
              "0 0\n");
    const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstu";
    ASSERT_EQ(kNamePrompt.size() + typed.size(), 80U);
    run.type(typed);
    const std::string full = std::string(kNamePrompt) + typed;
    ASSERT_TRUE(run.waitFor([&](const Rows& rows) {
        return rows[kNameRow - 1] == full && run.cursor() == "0," + std::to_string(kNameRow);
    })) << run.describe();
    run.press(KeyName::Backspace);
    ASSERT_TRUE(run.waitFor([&](const Rows& rows) {
        return rows[kNameRow - 1] == full.substr(0, 79) &&
               run.cursor() == "79," + std::to_string(kNameRow - 1);
    })) << run.describe()
        << "\ncursor " << run.cursor();
    run.type("!");
    ASSERT_TRUE(run.waitFor([&](const Rows& rows) {
        return rows[kNameRow - 1] == full.substr(0, 79) + "!" &&
               run.cursor() == "0," + std::to_string(kNameRow);
    })) << run.describe()
        << "\ncursor " << run.cursor();
}

// An arrow key on a dumb terminal is a key with no role; the program waits for the next key
// asleep, not spinning, and the end of input after it (Ctrl-D on the line it left) ends the run
// with *End of input* at once.
TEST(DumbTerminalRun, EndOfInputAfterAnArrowKeyEndsTheRun) {
    TmuxRun run = dumbTerminalRun();
    goToTheNameQuestionOnADumbTerminal(run);
    run.press(KeyName::Up);
    run.type("\x04");
    ASSERT_TRUE(run.waitFor([](const Rows& rows) {
        return askedLast(rows, "YOUR FULL LEGAL NAME ? ^[[A");
    })) << run.describe();
    const pid_t program = run.programId();
    for (int look = 0; look < 20; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(processState(program), 'S') << "look " << look;
    }
    run.type("\x04");
    ASSERT_EQ(run.waitForExit(), 1) << run.describe();
    ASSERT_TRUE(run.waitFor([](const Rows& rows) {
        const auto at = std::find(rows.begin(), rows.end(), "YOUR FULL LEGAL NAME ? ^[[A");
        return at != rows.end() && at + 2 < rows.end() && at[1] == "*End of input*" &&
               at[2] == TmuxRun::kPrompt;
    })) << run.describe();
    EXPECT_EQ(run.settingsAfter(), run.settingsBefore());
}

}  // namespace
}  // namespace testamero
