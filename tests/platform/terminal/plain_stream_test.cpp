#include "platform/terminal/plain_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "io/console.h"
#include "io/failure.h"
#include "platform/terminal/key_table.h"
#include "support/memory_console.h"
#include "support/test_locale.h"
#include "support/test_pipe.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;

using Pipe = testing::TestPipe;

TEST(PlainScreen, WritesEachRowOnceTheCursorHasLeftIt) {
    Pipe out;
    PlainScreen screen(out.writeEnd());
    testing::MemoryKeyboard keyboard;
    testing::FakeSleeper sleeper;
    Console console(screen, keyboard, sleeper);

    console.showLine("FIRST");
    console.showLine("");
    console.showText("PARTIAL");
    console.pause(1ms);
    console.showLine(" DONE   ");
    console.clearScreen();
    console.showLine(std::string(80, 'A'));
    keyboard.answer("ANSWER");
    console.askLine("? ");
    console.finish();
    EXPECT_EQ(out.drain(), "FIRST\n\nPARTIAL DONE\n" + std::string(80, 'A') + "\n\n? ANSWER\n\n");
}

TEST(PlainScreen, RowsThatScrollAwayAreWrittenBeforeTheyAreLost) {
    Pipe out;
    PlainScreen screen(out.writeEnd());
    testing::MemoryKeyboard keyboard;
    testing::FakeSleeper sleeper;
    Console console(screen, keyboard, sleeper);
    std::string expected;
    for (int n = 1; n <= 30; ++n) {
        console.showLine('L' + std::to_string(n));
        expected += 'L' + std::to_string(n) + "\n";
    }
    console.pause(1ms);
    EXPECT_EQ(out.drain(), expected);
}

TEST(PlainScreen, TextLeftOnTheCursorRowIsWrittenWhenTheScreenClears) {
    Pipe out;
    PlainScreen screen(out.writeEnd());
    testing::MemoryKeyboard keyboard;
    testing::FakeSleeper sleeper;
    Console console(screen, keyboard, sleeper);
    console.showText("NO LINE END");
    console.clearScreen();
    console.pause(1ms);
    EXPECT_EQ(out.drain(), "NO LINE END\n");
}

// Collects what the screen writes until it ends with the text given, or a while has passed.
std::string readUntil(const Pipe& out, std::string& seen, const std::string& ending) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!seen.ends_with(ending) && std::chrono::steady_clock::now() < deadline) {
        seen += out.takeAvailable();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return seen;
}

struct WaitStep {
    // What the stream must have shown when the keyboard waits, then what is typed.
    std::string shown;
    std::string typed;
};

struct WaitCase {
    const char* what;
    TypedKeysEcho echo;
    std::vector<WaitStep> steps;
    // What follows once the input has ended.
    std::string last;
};

// Whoever reads the stream sees each question up to the cursor while the keyboard waits for
// its answer; a terminal that echoes the keys itself is not sent them again.
TEST(PlainScreen, EveryWaitForAKeyShowsTheQuestionUpToTheCursor) {
    const std::vector<WaitCase> cases{
        {"written by the screen",
         TypedKeysEcho::ByScreen,
         {{"NAME? ", "JO"},
          {"JO", "HN\n"},
          {"HN\nAGE? ", "X\n"},
          {"X\n?Redo from start\nAGE? ", ""}},
         "\n*End of input*\n"},
        {"echoed by the terminal",
         TypedKeysEcho::ByTerminal,
         {{"NAME? ", "JO"}, {"", "HN\n"}, {"AGE? ", "X\n"}, {"?Redo from start\nAGE? ", ""}},
         "\n*End of input*\n"},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.what);
        Pipe in;
        Pipe out;
        PlainScreen screen(out.writeEnd(), c.echo);
        PlainKeyboard keyboard(in.readEnd(), &screen);
        testing::FakeSleeper sleeper;
        Console console(screen, keyboard, sleeper);
        std::thread interview([&] {
            try {
                console.askText("NAME");
                console.askNumber("AGE");
            } catch (const Failure& failure) {
                stopOnFailure(console, failure);
            }
        });
        std::string seen;
        std::string expected;
        for (const WaitStep& step : c.steps) {
            expected += step.shown;
            EXPECT_EQ(readUntil(out, seen, expected), expected);
            if (step.typed.empty()) {
                in.closeWriteEnd();
            } else {
                in.type(step.typed);
            }
        }
        interview.join();
        EXPECT_EQ(seen + out.takeAvailable(), expected + c.last);
    }
}

// A row written as far as the cursor gets only what it gains afterwards, and is written again
// whole when the part already written has changed.
TEST(PlainScreen, ARowShownBeforeAWaitIsCompletedOrWrittenAgain) {
    struct Completion {
        const char* what;
        std::string before;
        std::string after;
        std::string written;
    };
    const std::vector<Completion> cases{
        {"answer typed after the prompt", "? ", "? JOHN", "? JOHN\n"},
        {"an empty answer drops only the blank", "? ", "?", "? \n"},
        {"the shown part edited", "? JOH", "? JON", "? JOH\n? JON\n"},
    };
    for (const Completion& c : cases) {
        SCOPED_TRACE(c.what);
        Pipe out;
        PlainScreen screen(out.writeEnd());
        for (std::size_t at = 0; at < c.before.size(); ++at) {
            screen.put(1, static_cast<int>(at) + 1, c.before[at]);
        }
        screen.placeCursor(1, static_cast<int>(c.before.size()) + 1);
        screen.showUpToCursor();
        for (std::size_t at = 0; at < c.before.size(); ++at) {
            screen.put(1, static_cast<int>(at) + 1, at < c.after.size() ? c.after[at] : ' ');
        }
        for (std::size_t at = c.before.size(); at < c.after.size(); ++at) {
            screen.put(1, static_cast<int>(at) + 1, c.after[at]);
        }
        screen.placeCursor(2, 1);
        screen.flush();
        EXPECT_EQ(out.drain(), c.written);
    }
}

std::string times(std::size_t count, std::string_view text) {
    std::string all;
    for (std::size_t n = 0; n < count; ++n) {
        all += text;
    }
    return all;
}

// An answer of two rows edited across waits: each wait shows the question as the screen holds
// it, and a row already written that changed is written again on a line of its own, so that the
// transcript's last copy of every row is the row on the screen, whole and in order.
TEST(PlainScreen, AnAnswerEditedAcrossWaitsIsWrittenAgainAsTheScreenHoldsIt) {
    const std::string prompt = "YOUR FULL LEGAL NAME ? ";
    const std::string a = "A";
    const std::string backspace(keyBytes(KeyName::Backspace));
    const std::string left(keyBytes(KeyName::Left));
    const std::string ctrlEnd(keyBytes(KeyName::CtrlEnd));
    // 100 As fill the prompt's row with 57 and put 43 on the next, which is written as far as
    // the cursor at the wait.
    const std::string bothRows = times(57, a) + "\n" + times(43, a);
    struct EditCase {
        const char* what;
        // What the stream shows at each wait, then what is typed.
        std::vector<WaitStep> steps;
        // What follows the last wait, once Enter and the end of the run have come.
        std::string last;
    };
    const std::vector<EditCase> cases{
        {"lengthened on the second row",
         {{prompt, times(60, a)}, {times(57, a) + "\n" + times(3, a), times(10, a) + "\r"}},
         times(10, a) + "\n\n"},
        {"Backspace back into the first row",
         {{prompt, times(100, a)},
          {bothRows, times(50, backspace)},
          {"\n" + prompt + times(50, a), "Z\r"}},
         "Z\n\n"},
        {"Escape", {{prompt, times(100, a)}, {bothRows, "\x1b"}, {"\n" + prompt, "B\r"}}, "B\n\n"},
        {"Escape with the next keys typed ahead of the wait",
         {{prompt, times(100, a)},
          {bothRows,
           "\x1b"
           "B\r"}},
         "\n" + prompt + "B\n\n"},
        {"Ctrl-End in the first row",
         {{prompt, times(100, a)},
          {bothRows, times(60, left) + ctrlEnd},
          {"\n" + prompt + times(40, a), "\r"}},
         "\n\n"},
        {"shortened into the first row, then lengthened into the second again",
         {{prompt, times(100, a)},
          {bothRows, times(50, backspace)},
          {"\n" + prompt + times(50, a), times(40, "B")},
          {times(7, "B") + "\n" + times(33, "B"), "\r"}},
         "\n\n"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        Pipe in;
        Pipe out;
        PlainScreen screen(out.writeEnd());
        PlainKeyboard keyboard(in.readEnd(), &screen);
        testing::FakeSleeper sleeper;
        Console console(screen, keyboard, sleeper);
        std::thread question([&] {
            console.askLine(prompt);
            console.finish();
        });
        std::string seen;
        std::string expected;
        for (const WaitStep& step : c.steps) {
            expected += step.shown;
            EXPECT_EQ(readUntil(out, seen, expected), expected);
            in.type(step.typed);
        }
        question.join();
        EXPECT_EQ(seen + out.drain(), expected + c.last);
    }
}

// The keys of a line as a dumb terminal hands it over, or a pipe: the same sequence rules as
// in raw mode, so an arrow key is one key with no role and never an Escape followed by letters.
TEST(PlainKeyboard, KeysAreReadByTheTableAndEachLineEndIsOneEnter) {
    Pipe in;
    in.type("ab\r\nc\rd\n\n\x7f\x08\t\x1b\x01\xe9" + std::string(keyBytes(KeyName::Up)) +
            "\x1b[99~" + std::string(keyBytes(KeyName::CtrlEnd)) + "\x1c\x1a");
    in.closeWriteEnd();
    PlainKeyboard keyboard(in.readEnd());
    const std::vector<Key> expected{
        Key::typed('a'),
        Key::typed('b'),
        Key::named(KeyName::Enter),
        Key::typed('c'),
        Key::named(KeyName::Enter),
        Key::typed('d'),
        Key::named(KeyName::Enter),
        Key::named(KeyName::Enter),
        Key::named(KeyName::Backspace),
        Key::named(KeyName::Backspace),
        Key::named(KeyName::Tab),
        Key::named(KeyName::Escape),
        Key::named(KeyName::Unknown),
        Key::typed('\xe9'),
        Key::named(KeyName::Up),
        Key::named(KeyName::Unknown),
        Key::named(KeyName::CtrlEnd),
        Key::named(KeyName::Unknown),
        Key::named(KeyName::Unknown),
        Key::named(KeyName::EndOfInput),
        Key::named(KeyName::EndOfInput),
    };
    for (const Key& key : expected) {
        EXPECT_EQ(keyboard.nextKey(), key);
    }
}

// A dumb terminal shows the bytes of an arrow or editing key in the line, and cannot show the
// program moving the cursor or erasing: each such key is one with no role there, while Escape
// alone keeps its own.
TEST(PlainKeyboard, OnATerminalThatEchoesEverySequenceIsAKeyWithNoRole) {
    Pipe in;
    Pipe out;
    PlainScreen screen(out.writeEnd(), TypedKeysEcho::ByTerminal);
    PlainKeyboard keyboard(in.readEnd(), &screen);
    std::string typed;
    for (const KeyName name : {KeyName::Left, KeyName::Delete, KeyName::CtrlEnd, KeyName::End,
                               KeyName::Home, KeyName::F1}) {
        typed += keyBytes(name);
    }
    in.type(typed +
            "\x1b"
            "A\n");
    in.closeWriteEnd();
    for (int key = 0; key < 6; ++key) {
        EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Unknown)) << key;
    }
    EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Escape));
    EXPECT_EQ(keyboard.nextKey(), Key::typed('A'));
    EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Enter));
}

// A writer that sends a line's carriage return and its line feed apart still ends one line.
TEST(PlainKeyboard, ACarriageReturnAndALineFeedThatComeApartAreOneEnter) {
    Pipe in;
    PlainKeyboard keyboard(in.readEnd());
    in.type("A\r");
    EXPECT_EQ(keyboard.nextKey(), Key::typed('A'));
    EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Enter));
    in.type("\nB\n");
    EXPECT_EQ(keyboard.nextKey(), Key::typed('B'));
    EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Enter));
}

// Characters taken together are keys read: as many as the room holds, up to the next key that
// is not one, and a line feed after a carriage return and a taken character is an Enter of its
// own.
TEST(PlainKeyboard, CharactersTakenTogetherAreReadAsKeys) {
    Pipe in;
    in.type(
        "abcd\x7f"
        "e\rf\ng");
    PlainKeyboard keyboard(in.readEnd());
    std::array<char, 2> room{};
    const auto take = [&] { return std::string(room.data(), keyboard.takeCharacters(room)); };
    EXPECT_EQ(keyboard.nextKey(), Key::typed('a'));
    EXPECT_EQ(take(), "bc");
    EXPECT_EQ(take(), "d");
    EXPECT_EQ(take(), "");
    EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Backspace));
    EXPECT_EQ(take(), "e");
    EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Enter));
    EXPECT_EQ(take(), "f");
    EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Enter));
    EXPECT_EQ(keyboard.nextKey(), Key::typed('g'));
}

// A run drawn over a row the stream has already written is written again only when it changed
// the row.
TEST(PlainScreen, ARunOverAWrittenRowIsWrittenAgainOnlyWhenItChangedIt) {
    struct RunCase {
        const char* run;
        int column;
        const char* writtenAgain;
    };
    for (const RunCase& c :
         {RunCase{"ELL", 2, ""}, RunCase{"ELP", 2, "HELPO\n"}, RunCase{"O!", 5, "HELLO!\n"}}) {
        SCOPED_TRACE(c.run);
        Pipe out;
        PlainScreen screen(out.writeEnd());
        screen.putCharacters(1, 1, "HELLO");
        screen.placeCursor(2, 1);
        screen.flush();
        EXPECT_EQ(out.takeAvailable(), "HELLO\n");
        screen.putCharacters(1, c.column, c.run);
        screen.flush();
        EXPECT_EQ(out.drain(), c.writtenAgain);
    }
}

// On a terminal that echoes the keys the warning is its bell, and nothing else is sent; a
// transcript has nowhere to sound it.
TEST(PlainScreen, WarnsWithTheBellOnlyWhereTheTerminalEchoes) {
    for (const TypedKeysEcho echo : {TypedKeysEcho::ByTerminal, TypedKeysEcho::ByScreen}) {
        Pipe out;
        PlainScreen screen(out.writeEnd(), echo);
        screen.warn();
        screen.warn();
        screen.flush();
        EXPECT_EQ(out.drain(), echo == TypedKeysEcho::ByTerminal ? "\a\a" : "");
    }
}

// Only what has been read counts, and a control byte or Delete ends the count; a carriage
// return and its line feed are one Enter, after which the count goes on.
TEST(PlainKeyboard, CharactersWaitingCountsTypedBytesAlreadyRead) {
    Pipe in;
    const std::string bytes =
        "ab\xe9\x7f"
        "c\r\nd";
    in.type(bytes);
    PlainKeyboard keyboard(in.readEnd());
    EXPECT_EQ(keyboard.charactersWaiting(), 0U);
    const std::vector<std::size_t> waitingAfterEach{2, 1, 0, 1, 0, 1, 0};
    for (const std::size_t waiting : waitingAfterEach) {
        keyboard.nextKey();
        EXPECT_EQ(keyboard.charactersWaiting(), waiting);
    }
}

}  // namespace
}  // namespace testamero

namespace testamero {
namespace {

// The plain stream's rows hold whole letters: the table of edits typed through a pipe gives the
// transcript of rows as the screen holds them, and the answers as typed.
TEST(PlainStreamLetters, EditsActOnWholeLettersAndRowsHoldWholeLetters) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const std::string left(keyBytes(KeyName::Left));
    const std::string del(keyBytes(KeyName::Delete));
    const std::string backspace(keyBytes(KeyName::Backspace));
    const std::string insert(keyBytes(KeyName::Insert));
    const std::string yama = "\xe5\xb1\xb1";
    std::string fullAnswer;
    for (int n = 0; n < 256; ++n) {
        fullAnswer += "\xc3\x89";
    }
    struct Edit {
        std::string keys;
        std::string answer;
    };
    const std::vector<Edit> edits{
        {"JOS\xc3\x89" + backspace, "JOS"},
        {"\xc3\x9cMIT" + left + left + left + left + del, "MIT"},
        {"\xc3\x9cMIT" + left + left + left + insert + "\xc3\x89", "\xc3\x9c\xc3\x89MIT"},
        {"e\xcc\x81" + left + "X", "X"},
        {"\xc5\x81UKASZ", "\xc5\x81UKASZ"},
        {std::string(77, '-') + yama + "\xe7\x94\xb0",
         std::string(77, '-') + yama + "\xe7\x94\xb0"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {fullAnswer, fullAnswer.substr(0, 510)},
        {"A\xff", "A\xff"},
    };
    Pipe in;
    Pipe out;
    PlainScreen screen(out.writeEnd());
    PlainKeyboard keyboard(in.readEnd(), &screen);
    testing::FakeSleeper sleeper;
    Console console(screen, keyboard, sleeper);
    for (const Edit& edit : edits) {
        in.type(edit.keys + "\n");
    }
    in.closeWriteEnd();
    for (const Edit& edit : edits) {
        EXPECT_EQ(console.askLine("? "), edit.answer);
    }
    console.finish();
    // 77 dashes after the prompt leave one column, where the double-width letter does not fit;
    // the 255 letters of the longest answer fill 78, 80, 80 and 17 columns.
    const std::string e = fullAnswer;
    EXPECT_EQ(out.drain(), "? JOS\n? MIT\n? \xc3\x9c\xc3\x89MIT\n? X\n? \xc5\x81UKASZ\n? " +
                               std::string(77, '-') + "\n" + yama + "\xe7\x94\xb0\n? " +
                               "\xf0\x9f\x98\x80\n? " + e.substr(0, 156) + "\n" +
                               e.substr(156, 160) + "\n" + e.substr(316, 160) + "\n" +
                               e.substr(476, 34) + "\n? A?\n\n");
}

}  // namespace
}  // namespace testamero
