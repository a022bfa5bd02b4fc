#include "platform/terminal/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "io/console.h"
#include "io/failure.h"
#include "platform/system/break_signal.h"
#include "platform/terminal/key_table.h"
#include "platform/terminal/plain_stream.h"
#include "platform/terminal/terminal_signals.h"
#include "support/memory_console.h"
#include "support/test_locale.h"
#include "support/test_pipe.h"

namespace testamero {
namespace {

using TypingPipe = testing::TestPipe;

TEST(TerminalKeyboard, KeysTypedAheadComeInOrderAsOneKeyEach) {
    TypingPipe pipe;
    TerminalKeyboard keyboard(pipe.readEnd());
    pipe.type(std::string("A") + std::string(keyBytes(KeyName::Left)) + "B" +
              std::string(keyBytes(KeyName::CtrlEnd)) + "\x1b[99~" + "\x1bM" + "\r\n" + "\r" +
              "\x7f");
    pipe.closeWriteEnd();
    const std::vector<Key> expected{
        Key::typed('A'),
        Key::named(KeyName::Left),
        Key::typed('B'),
        Key::named(KeyName::CtrlEnd),
        Key::named(KeyName::Unknown),
        Key::named(KeyName::Escape),
        Key::typed('M'),
        Key::named(KeyName::Enter),
        Key::named(KeyName::Enter),
        Key::named(KeyName::Backspace),
        Key::named(KeyName::EndOfInput),
        Key::named(KeyName::EndOfInput),
    };
    for (const Key& key : expected) {
        EXPECT_EQ(keyboard.nextKey(), key);
    }
}

TEST(TerminalKeyboard, EscapeAloneIsEscapeOnceTheShortWaitEnds) {
    TypingPipe pipe;
    TerminalKeyboard keyboard(pipe.readEnd());
    pipe.type("\x1b");
    EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Escape));
    // A sequence cut off is one key with no role, and what comes later is read on its own.
    pipe.type("\x1b[1;5");
    EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Unknown));
    pipe.type("F");
    EXPECT_EQ(keyboard.nextKey(), Key::typed('F'));
}

// The wait is counted from the sequence's first byte, so bytes that keep coming do not hold the
// key open: once the time is up the sequence is one key, and what follows is read on its own.
TEST(TerminalKeyboard, ASequenceThatNeverEndsIsEndedByTheWait) {
    TypingPipe pipe;
    TerminalKeyboard keyboard(pipe.readEnd());
    pipe.type("\x1b[");
    std::atomic<bool> typing = true;
    std::thread typist([&] {
        const auto until = std::chrono::steady_clock::now() + KeyReader::kEscapeWait * 20;
        while (typing && std::chrono::steady_clock::now() < until) {
            pipe.type("1");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        pipe.type("\r");
    });
    EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Unknown));
    EXPECT_EQ(keyboard.nextKey(), Key::typed('1'));
    typing = false;
    typist.join();
}

TEST(TerminalKeyboard, BreakPendingFindsCtrlCBehindOtherKeys) {
    TypingPipe pipe;
    TerminalKeyboard keyboard(pipe.readEnd());
    EXPECT_FALSE(keyboard.breakPending());
    pipe.type("80\r");
    EXPECT_FALSE(keyboard.breakPending());
    // Looking ahead lost nothing.
    EXPECT_EQ(keyboard.nextKey(), Key::typed('8'));
    pipe.type("JOHN\x1b[D\x03MORE");
    EXPECT_TRUE(keyboard.breakPending());
    EXPECT_EQ(keyboard.nextKey(), Key::typed('0'));
}

// Only what has been read counts, and a control byte or a sequence ends the count.
TEST(TerminalKeyboard, CharactersWaitingCountsTypedBytesAlreadyRead) {
    TypingPipe pipe;
    TerminalKeyboard keyboard(pipe.readEnd());
    pipe.type(std::string("AB\xe9") + std::string(keyBytes(KeyName::Left)) + "C\x7f");
    EXPECT_EQ(keyboard.charactersWaiting(), 0U);
    const std::vector<std::size_t> waitingAfterEach{2, 1, 0, 1, 0, 0};
    for (const std::size_t waiting : waitingAfterEach) {
        keyboard.nextKey();
        EXPECT_EQ(keyboard.charactersWaiting(), waiting);
    }
}

// Characters taken together are keys read, up to the next key that is not one.
TEST(TerminalKeyboard, CharactersTakenTogetherAreReadAsKeys) {
    TypingPipe pipe;
    TerminalKeyboard keyboard(pipe.readEnd());
    pipe.type(std::string("AB\xe9") + std::string(keyBytes(KeyName::Left)) +
              "C\x03"
              "D");
    std::array<char, 8> room{};
    const auto take = [&] { return std::string(room.data(), keyboard.takeCharacters(room)); };
    EXPECT_EQ(keyboard.nextKey(), Key::typed('A'));
    EXPECT_EQ(take(), "B\xe9");
    EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Left));
    EXPECT_EQ(take(), "C");
    EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Break));
}

TEST(TerminalKeyboard, ChangeOfWindowSizeWhileWaitingIsPassedOnAtOnce) {
    installResizeSignal();
    TypingPipe pipe;
    int redraws = 0;
    TerminalKeyboard keyboard(pipe.readEnd(), WakeUpCall{redrawWakeDescriptor(), [&redraws] {
                                                             drainRedrawWake();
                                                             ++redraws;
                                                         }});
    ASSERT_EQ(std::raise(SIGWINCH), 0);
    pipe.type("a");
    EXPECT_EQ(keyboard.nextKey(), Key::typed('a'));
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(takeRedrawRequest());
    EXPECT_FALSE(takeRedrawRequest());
}

// Hands the keys over as the keyboard given does, and sends the break signal once the first key
// has been handed over, so that it comes while the characters typed behind that key are taken.
class BreakAfterTheFirstKey final : public Keyboard {
  public:
    explicit BreakAfterTheFirstKey(Keyboard& keyboard) : keyboard_(keyboard) {}

    Key nextKey() override {
        const Key key = keyboard_.nextKey();
        if (!signalled_) {
            signalled_ = true;
            std::raise(SIGINT);
        }
        return key;
    }
    bool breakPending() override { return keyboard_.breakPending(); }
    std::size_t charactersWaiting() override { return keyboard_.charactersWaiting(); }
    std::size_t takeCharacters(std::span<char> room) override {
        return keyboard_.takeCharacters(room);
    }

  private:
    Keyboard& keyboard_;
    bool signalled_ = false;
};

struct KeyboardCase {
    const char* name;
    std::unique_ptr<Keyboard> (*make)(int descriptor);
};

class BreakWhileCharactersAreTakenDeathTest : public ::testing::TestWithParam<KeyboardCase> {};

// Two answers typed ahead, and the break signalled once the first key is read: the question
// ends with the break, and no key typed behind the first is taken into the answer or shown.
// Run in a child of its own, since the break cannot be taken back.
TEST_P(BreakWhileCharactersAreTakenDeathTest, EndsTheQuestionWithTheBreak) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            installBreakSignal();
            TypingPipe pipe;
            pipe.type("JOHN\rMARY\r");
            const std::unique_ptr<Keyboard> typing = GetParam().make(pipe.readEnd());
            BreakAfterTheFirstKey keyboard(*typing);
            testing::MemoryScreen screen;
            testing::FakeSleeper sleeper;
            Console console(screen, keyboard, sleeper);
            bool broke = false;
            try {
                console.askLine("? ");
            } catch (const Failure& failure) {
                broke = failure.kind() == FailureKind::Break;
            }
            std::exit(broke && screen.row(1) == "? J" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keyboards, BreakWhileCharactersAreTakenDeathTest,
    ::testing::Values(KeyboardCase{"Terminal",
                                   [](int descriptor) -> std::unique_ptr<Keyboard> {
                                       return std::make_unique<TerminalKeyboard>(descriptor);
                                   }},
                      KeyboardCase{"Plain",
                                   [](int descriptor) -> std::unique_ptr<Keyboard> {
                                       return std::make_unique<PlainKeyboard>(descriptor);
                                   }}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace testamero

namespace testamero {
namespace {

// In UTF-8 one character is one key, however many bytes it takes, and a byte that starts none
// is one key of its own; characters are handed over whole, and one whose bytes have not all
// come waits for them.
TEST(TerminalKeyboardLetters, ACharacterIsOneKeyAndIsHandedOverWhole) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    TypingPipe pipe;
    TerminalKeyboard keyboard(pipe.readEnd());
    pipe.type("\xc3\x89\xff\xe5\xb1\xb1\xf0\x9f\x98");
    EXPECT_EQ(keyboard.nextKey(), Key::typed("\xc3\x89"));
    EXPECT_EQ(keyboard.charactersWaiting(), 4U);
    std::array<char, 8> room{};
    EXPECT_EQ(std::string(room.data(), keyboard.takeCharacters(room)), "\xff\xe5\xb1\xb1");
    EXPECT_EQ(keyboard.charactersWaiting(), 0U);
    pipe.type(
        "\x80"
        "A");
    EXPECT_EQ(keyboard.nextKey(), Key::typed("\xf0\x9f\x98\x80"));
    EXPECT_EQ(keyboard.nextKey(), Key::typed('A'));
    // Cut short by a key that is not part of it: each byte a key of its own.
    pipe.type("\xe5\xb1\r");
    EXPECT_EQ(keyboard.nextKey(), Key::typed('\xe5'));
    EXPECT_EQ(keyboard.nextKey(), Key::typed('\xb1'));
    EXPECT_EQ(keyboard.nextKey(), Key::named(KeyName::Enter));
}

}  // namespace
}  // namespace testamero
