#include "platform/terminal/terminal_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/console.h"
#include "support/memory_console.h"
#include "support/terminal_emulator.h"
#include "support/test_pipe.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;

using testing::MemoryKeyboard;
using testing::MemoryScreen;
using testing::TerminalEmulator;
using testing::WrapStyle;
using OutputPipe = testing::TestPipe;

std::string shown(char c) {
    // Plain char may be signed, so without the cast a byte such as 0xe9 could be negative; here it
    // is 233, above 0x7e, and becomes a question mark.
    const auto byte = static_cast<unsigned char>(c);
    return std::string(1, byte >= 0x20 && byte < 0x7f ? c : '?');
}

// How the window should look when the memory screen is the truth: its rows cut to the
// window's width, bytes the terminal is not given as they are shown as question marks.
std::string differences(const TerminalEmulator& terminal, const MemoryScreen& model) {
    // The window's rows are walked, not the screen's: rows below the screen's last line must be
    // blank, and screen lines below a short window are not compared.
    for (int line = 1; line <= terminal.rows(); ++line) {
        std::string expected;
        if (line <= Screen::kLines) {
            // fullRow() returns a string, so substr() makes a new one that the loop keeps alive; a
            // view into that temporary row would dangle.
            for (const char c : model.fullRow(line).substr(
                     0, static_cast<std::size_t>(std::min(terminal.columns(), model.columns())))) {
                expected += shown(c);
            }
            // For an all-blank row find_last_not_of() gives npos, and npos + 1 wraps to 0, so the
            // whole row is erased.
            expected.erase(expected.find_last_not_of(' ') + 1);
        }
        if (terminal.row(line) != expected) {
            return "row " + std::to_string(line) + " shows \"" + terminal.row(line) +
                   "\" instead of \"" + expected + "\"";
        }
    }
    const int line = std::min(model.cursorLine, terminal.rows());
    const int column = std::min(model.cursorColumn, terminal.columns());
    if (terminal.line != line || terminal.column != column) {
        return "cursor at " + std::to_string(terminal.line) + "," +
               std::to_string(terminal.column) + " instead of " + std::to_string(line) + "," +
               std::to_string(column);
    }
    if (terminal.bells != model.warnings) {
        return std::to_string(terminal.bells) + " bells for " + std::to_string(model.warnings) +
               " warnings";
    }
    if (!terminal.unknown.empty()) {
        return "sent something a VT100 does not know: " + terminal.unknown.front();
    }
    return "";
}

// Draws every call on a memory screen and on the terminal screen at once, and at every flush
// compares what the emulated window shows with the memory screen. Counts the bytes each flush
// sends, which in a typed line is the cost of the key before it.
class WatchedScreen final : public Screen {
  public:
    // The size must be one screenColumnsFor() accepts, because its optional is dereferenced
    // unchecked. Smaller sizes can only come later, through resizeWindow().
    WatchedScreen(TerminalSize size, testing::TerminalBehaviour behaviour)
        : emulator(size.rows, size.columns, behaviour),
          model(*screenColumnsFor(size)),
          terminal(std::make_unique<TerminalScreen>(pipe.writeEnd(), model.columns(), size)) {}

    int columns() const override { return terminal->columns(); }
    void clear() override {
        model.clear();
        terminal->clear();
    }
    void put(int line, int column, char character) override {
        model.put(line, column, character);
        terminal->put(line, column, character);
    }
    void putCharacters(int line, int column, std::string_view shown) override {
        model.putCharacters(line, column, shown);
        terminal->putCharacters(line, column, shown);
    }
    void scrollUp() override {
        model.scrollUp();
        terminal->scrollUp();
    }
    void placeCursor(int line, int column) override {
        model.placeCursor(line, column);
        terminal->placeCursor(line, column);
    }
    void warn() override {
        model.warn();
        terminal->warn();
    }
    void flush() override {
        terminal->flush();
        check();
    }

    // The terminal is now the size given, as the window would be after a change of size
    // that erased it.
    void resizeWindow(TerminalSize size) {
        // The emulator changes first, so that the bytes of the redraw are read at the new size.
        // The model keeps its width, as the program's screen does not change with the window.
        emulator.resize(size.rows, size.columns);
        terminal->resize(size);
        flush();
    }
    // Destroying the terminal screen sends its last bytes, which are then checked like a flush. No
    // drawing call may follow, since they all go through the pointer emptied here.
    void leave() {
        terminal.reset();
        check();
    }

    void check() {
        const std::string bytes = pipe.takeAvailable();
        bytesPerFlush.push_back(bytes.size());
        emulator.feed(bytes);
        // Later differences may only follow from the first, so that one is kept, with its flush
        // number counted from 1. Bytes are still fed and counted afterwards.
        if (firstDifference.empty()) {
            firstDifference = differences(emulator, model);
            if (!firstDifference.empty()) {
                firstDifference += " (flush " + std::to_string(bytesPerFlush.size()) + ")";
            }
        }
    }

    // The order of these members matters: the terminal screen is built from the pipe and the
    // model's width, and is destroyed before the pipe it writes to.
    OutputPipe pipe;
    TerminalEmulator emulator;
    MemoryScreen model;
    std::unique_ptr<TerminalScreen> terminal;
    std::string firstDifference;
    std::vector<std::size_t> bytesPerFlush;
};

struct Watch {
    Watch(TerminalSize size, testing::TerminalBehaviour behaviour = {})
        : screen(size, behaviour), console(screen, keyboard, sleeper) {}

    WatchedScreen screen;
    MemoryKeyboard keyboard;
    testing::FakeSleeper sleeper;
    Console console;
};

// Every kind of drawing the Console does: fitted items, full and overlong rows, an edited
// answer with every editing key, long answers that wrap and scroll, refusals, warnings.
void runSession(Console& console, MemoryKeyboard& keyboard) {
    console.clearScreen();
    console.showLine("FIRST ROW");
    console.showLine(std::string(80, 'A'));
    console.showLine(std::string(119, 'B'));
    console.showText("===== GIFT #");
    console.showNumber(10);
    console.showLine("======");
    console.pause(1ms);

    // With the 23 characters of the prompt these 105 make 128, so the answer wraps once at 80
    // columns and three times at 40.
    keyboard.type(std::string(100, 'C') + "DEFG\xe9");
    for (const KeyName key : {KeyName::Left, KeyName::Left, KeyName::Insert}) {
        keyboard.press(key);
    }
    keyboard.type("XYZ");
    for (const KeyName key : {KeyName::Backspace, KeyName::Delete, KeyName::Home, KeyName::Right,
                              KeyName::Tab, KeyName::F5, KeyName::CtrlEnd}) {
        keyboard.press(key);
    }
    keyboard.type("T");
    keyboard.press(KeyName::Escape);
    keyboard.type("AGAIN");
    keyboard.press(KeyName::Left);
    keyboard.press(KeyName::End);
    keyboard.press(KeyName::Enter);
    console.askLine("YOUR FULL LEGAL NAME ? ");

    // These lines bring the cursor close to the bottom, so the long answer after them has to
    // scroll the screen while it is typed.
    for (int n = 1; n <= 18; ++n) {
        console.showLine("LINE " + std::to_string(n));
    }
    keyboard.type(std::string(256, 'D'));
    // Ninety steps are more than a row of 80, so the cursor goes back over a row end and the edits
    // redraw text across rows.
    for (int n = 0; n < 90; ++n) {
        keyboard.press(KeyName::Left);
    }
    keyboard.press(KeyName::Backspace);
    keyboard.press(KeyName::Insert);
    keyboard.type("EE");
    keyboard.press(KeyName::CtrlEnd);
    keyboard.press(KeyName::Enter);
    console.askLine("? ");

    // Two answers wait for one question: if the unquoted comma is refused, the quoted text is
    // there for the repeat.
    keyboard.answer("M, F");
    keyboard.answer("\"M, F\"");
    console.askText("AND WHAT IS YOUR SEX (M/F)");
    console.clearScreen();
    console.showLine("AFTER THE CLEAR");
    console.finish();
}

struct WindowCase {
    // Also becomes the test's name, so it must be unique and made of letters and digits.
    const char* name;
    TerminalSize size;
    testing::TerminalBehaviour behaviour;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalScreenShowsTheModel : public ::testing::TestWithParam<WindowCase> {};

TEST_P(TerminalScreenShowsTheModel, AtEveryFlushAndAfterLeaving) {
    Watch watch(GetParam().size, GetParam().behaviour);
    runSession(watch.console, watch.keyboard);
    watch.screen.leave();
    EXPECT_EQ(watch.screen.firstDifference, "");

    // Left as a shell expects it, the last screen still on view.
    const TerminalEmulator& terminal = watch.screen.emulator;
    // A scroll region left smaller than the window would make later shell output scroll in only
    // part of it.
    EXPECT_EQ(terminal.scrollTop(), 1);
    EXPECT_EQ(terminal.scrollBottom(), GetParam().size.rows);
    EXPECT_TRUE(terminal.autowrap);
    EXPECT_TRUE(terminal.cursorVisible);
    EXPECT_EQ(terminal.row(1), "AFTER THE CLEAR");
    EXPECT_EQ(terminal.line, 3);
    EXPECT_EQ(terminal.column, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TerminalScreenShowsTheModel,
    ::testing::Values(WindowCase{"Xterm80x25", {25, 80}, {WrapStyle::Pending, true}},
                      WindowCase{"WrapsAtOnce80x25", {25, 80}, {WrapStyle::Immediate, true}},
                      WindowCase{"IgnoresAutowrapOff80x25", {25, 80}, {WrapStyle::Pending, false}},
                      WindowCase{"TwentyFourRows", {24, 80}, {WrapStyle::Pending, true}},
                      WindowCase{"LargeWindow", {50, 132}, {WrapStyle::Immediate, false}},
                      WindowCase{"NarrowScreenIn60Columns", {24, 60}, {WrapStyle::Pending, false}},
                      WindowCase{
                          "NarrowScreenIn40Columns", {25, 40}, {WrapStyle::Immediate, true}}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(TerminalScreen, WindowSizeChoosesTheScreenWidth) {
    struct Case {
        TerminalSize size;
        std::optional<int> columns;
    };
    // The cases sit on the limits: 80 columns or more give 80, 40 to 79 give 40, and fewer than 40
    // columns or 24 rows give no screen.
    for (const Case& c : std::vector<Case>{{{24, 80}, 80},
                                           {{60, 200}, 80},
                                           {{24, 79}, 40},
                                           {{25, 40}, 40},
                                           {{24, 39}, std::nullopt},
                                           {{23, 80}, std::nullopt}}) {
        EXPECT_EQ(screenColumnsFor(c.size), c.columns)
            << c.size.rows << " rows, " << c.size.columns << " columns";
    }
}

TEST(TerminalScreen, ChangesOfWindowSizeDrawTheScreenAgain) {
    Watch watch({25, 80});
    watch.console.clearScreen();
    watch.console.showLine("BEFORE THE CHANGE");
    watch.keyboard.type(std::string(100, 'N'));
    watch.keyboard.press(KeyName::Enter);
    watch.console.askLine("YOUR FULL LEGAL NAME ? ");
    watch.console.showText("? ");
    watch.console.pause(1ms);

    watch.screen.resizeWindow({40, 100});
    EXPECT_EQ(watch.screen.firstDifference, "");
    // Smaller than the screen: the window shows what fits of it, and keeps doing so.
    watch.screen.resizeWindow({20, 30});
    watch.keyboard.type("TYPED IN A SMALL WINDOW");
    watch.keyboard.press(KeyName::Enter);
    watch.console.askLine("");
    for (int n = 0; n < 25; ++n) {
        watch.console.showLine("SCROLLED " + std::to_string(n));
    }
    watch.console.pause(1ms);
    EXPECT_EQ(watch.screen.firstDifference, "");
    // The 25 lines end with the cursor on row 24, leaving SCROLLED 2 to SCROLLED 24 on rows 1 to
    // 23; the 20-row window shows them up to SCROLLED 21.
    EXPECT_EQ(watch.screen.emulator.row(1), "SCROLLED 2");
    // The small window never held the lower rows or right-hand columns, so they must be drawn from
    // what the terminal screen remembers.
    watch.screen.resizeWindow({25, 80});
    watch.keyboard.answer("AND BACK");
    watch.console.askLine("? ");
    watch.console.pause(1ms);
    EXPECT_EQ(watch.screen.firstDifference, "");
    EXPECT_EQ(watch.screen.emulator.row(24), "");
    EXPECT_EQ(watch.screen.emulator.row(23), "? AND BACK");
}

struct AnswerRow {
    const char* name;
    // Rows shown before the question, whose prompt then stands on the row below them.
    int rowsAbove;
    // The most bytes a key may cost: the character, and at the end of a row the move to the
    // next one, which on the bottom row is a step to its start and a scroll.
    std::size_t mostPerKey;
};

class TypingALongAnswer : public ::testing::TestWithParam<AnswerRow> {};

TEST_P(TypingALongAnswer, CostsAboutOneBytePerKey) {
    Watch watch({25, 80});
    watch.console.clearScreen();
    for (int row = 0; row < GetParam().rowsAbove; ++row) {
        watch.console.showLine("");
    }
    watch.console.pause(1ms);
    const std::size_t flushesBefore = watch.screen.bytesPerFlush.size();
    const std::size_t keys = 255;
    watch.keyboard.type(std::string(keys, 'W'));
    for (const KeyName key : {KeyName::Left, KeyName::Right, KeyName::Backspace, KeyName::Home}) {
        watch.keyboard.press(key);
    }
    watch.keyboard.press(KeyName::Enter);
    watch.console.askLine("? ");
    EXPECT_EQ(watch.screen.firstDifference, "");

    // The flush before each key shows the key before it; the first shows the prompt.
    const std::vector<std::size_t>& bytes = watch.screen.bytesPerFlush;
    ASSERT_GE(bytes.size(), flushesBefore + 1 + keys + 4);
    const auto typed = bytes.begin() + static_cast<long>(flushesBefore) + 1;
    std::size_t total = 0;
    for (auto at = typed; at != typed + keys; ++at) {
        total += *at;
        EXPECT_LE(*at, GetParam().mostPerKey) << "key " << (at - typed + 1);
    }
    const double perKey = static_cast<double>(total) / keys;
    EXPECT_LT(perKey, 1.2);
    // Left, Right and Backspace at the end of the answer: a step and a cell; Home: the bell.
    EXPECT_EQ(std::vector<std::size_t>(typed + keys, typed + keys + 4),
              (std::vector<std::size_t>{1, 1, 3, 1}));
    std::cout << "bytes per typed key over " << keys << " keys: " << perKey << " (" << total
              << " bytes)\n";
    ::testing::Test::RecordProperty("bytesPerTypedKey", std::to_string(perKey));

    // A flush with nothing new sends nothing.
    watch.console.pause(1ms);
    watch.console.pause(1ms);
    EXPECT_EQ(watch.screen.bytesPerFlush.back(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Rows, TypingALongAnswer,
                         ::testing::Values(AnswerRow{"SecondRow", 1, 7},
                                           AnswerRow{"BottomRow", 23, 8}),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace testamero
