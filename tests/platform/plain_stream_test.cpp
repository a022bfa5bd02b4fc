/*
 * Tests the console over plain streams, with pipes in place of the terminal. Output goes from
 * Console through PlainScreen into a pipe, and the drained bytes are compared as a whole, so both
 * missing and repeated rows show. Input goes the other way: raw bytes are written to a pipe and
 * read back as keys.
 */
#include "platform/plain_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "io/console.h"
#include "support/memory_console.h"
#include "support/test_pipe.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;

using Pipe = testing::TestPipe;

// The pause comes while PARTIAL is unfinished, yet the row appears once, as PARTIAL DONE without
// its trailing spaces. Eighty letters fill a row by themselves, so the line end after them adds an
// empty row: that is the double line feed before the question.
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
    // The only pause comes after all 30 lines, so rows that have scrolled off by then must have
    // been written on the way.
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

TEST(PlainKeyboard, EveryByteIsAKeyAndEachLineEndIsOneEnter) {
    Pipe in;
    const std::string bytes = "ab\r\nc\rd\n\n\x7f\x08\t\x1b\x01\xe9";
    ASSERT_EQ(::write(in.writeEnd(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    // With the write end closed, reading past the last byte gives end of file instead of waiting.
    // The two EndOfInput keys expected at the end show that the answer repeats.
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

}  // namespace
}  // namespace testamero
