#include "platform/terminal/plain_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "io/console.h"
#include "io/failure.h"
#include "support/memory_console.h"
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
        console.showLine("L" + std::to_string(n));
        expected += "L" + std::to_string(n) + "\n";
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

TEST(PlainKeyboard, EveryByteIsAKeyAndEachLineEndIsOneEnter) {
    Pipe in;
    const std::string bytes = "ab\r\nc\rd\n\n\x7f\x08\t\x1b\x01\xe9";
    ASSERT_EQ(::write(in.writeEnd(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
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
        Key::named(KeyName::EndOfInput),
        Key::named(KeyName::EndOfInput),
    };
    for (const Key& key : expected) {
        EXPECT_EQ(keyboard.nextKey(), key);
    }
}

// Only what has been read counts, and a control byte or Delete ends the count: so does the
// line feed that an Enter's carriage return leaves to be passed over.
TEST(PlainKeyboard, CharactersWaitingCountsTypedBytesAlreadyRead) {
    Pipe in;
    const std::string bytes =
        "ab\xe9\x7f"
        "c\r\nd";
    ASSERT_EQ(::write(in.writeEnd(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    PlainKeyboard keyboard(in.readEnd());
    EXPECT_EQ(keyboard.charactersWaiting(), 0U);
    const std::vector<std::size_t> waitingAfterEach{2, 1, 0, 1, 0, 0, 0};
    for (const std::size_t waiting : waitingAfterEach) {
        keyboard.nextKey();
        EXPECT_EQ(keyboard.charactersWaiting(), waiting);
    }
}

}  // namespace
}  // namespace testamero
