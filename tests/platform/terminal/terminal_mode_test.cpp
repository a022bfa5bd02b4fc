#include "platform/terminal/terminal_mode.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/pseudo_terminal.h"

namespace testamero {
namespace {

using testing::PseudoTerminal;

termios settingsOf(int descriptor) {
    termios settings{};
    EXPECT_EQ(::tcgetattr(descriptor, &settings), 0);
    return settings;
}

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

TEST(RawMode, KeysArriveAsTypedAndTheSettingsComeBackExactly) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.open());
    const termios before = settingsOf(terminal.slave());
    // Typed before the program started, with no line end yet.
    terminal.type("ab");
    {
        TerminalMode mode(terminal.slave(), terminal.slave(), TerminalUse::FullScreen);
        ASSERT_TRUE(mode.active());
        const termios raw = settingsOf(terminal.slave());
        EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0U);
        EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0U);
        EXPECT_EQ(raw.c_oflag & OPOST, 0U);
        EXPECT_EQ(raw.c_cc[VMIN], 1);

        EXPECT_EQ(terminal.readable(), "ab");
        // Ctrl-C and Ctrl-Z are bytes, Enter a carriage return.
        terminal.type("\x03\x1a\r");
        EXPECT_EQ(terminal.readable(), "\x03\x1a\r");
    }
    EXPECT_TRUE(sameSettings(settingsOf(terminal.slave()), before));
}

// A dumb terminal keeps its line mode: it echoes and edits the line, and Ctrl-C stays the break,
// but Ctrl-\\ and Ctrl-Z come in the line as bytes instead of quitting or stopping the program.
TEST(LineMode, OnlyTheBreakIsLeftOfTheSignalKeysAndTheSettingsComeBackExactly) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.open());
    const termios before = settingsOf(terminal.slave());
    ASSERT_EQ(before.c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ICANON | ECHO | ISIG));
    {
        TerminalMode mode(terminal.slave(), terminal.slave(), TerminalUse::PlainLines);
        ASSERT_TRUE(mode.active());
        const termios line = settingsOf(terminal.slave());
        EXPECT_EQ(line.c_lflag, before.c_lflag);
        EXPECT_EQ(line.c_iflag, before.c_iflag);
        EXPECT_EQ(line.c_oflag, before.c_oflag);
        for (const int kept : {VINTR, VERASE, VKILL, VEOF, VEOL}) {
            EXPECT_EQ(line.c_cc[kept], before.c_cc[kept]) << kept;
        }
        EXPECT_EQ(line.c_cc[VQUIT], _POSIX_VDISABLE);
        EXPECT_EQ(line.c_cc[VSUSP], _POSIX_VDISABLE);

        terminal.type(
            "A\x1c\x1a"
            "BX\x7f\n");
        EXPECT_EQ(terminal.readable(),
                  "A\x1c\x1a"
                  "B\n");
    }
    EXPECT_TRUE(sameSettings(settingsOf(terminal.slave()), before));
}

}  // namespace
}  // namespace testamero

namespace testamero {
namespace {

// In a UTF-8 locale the terminal's own erase takes back a whole letter of several bytes, for the
// run only.
TEST(LineMode, Utf8LettersAreErasedWholeAndTheSettingComesBack) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.open());
    termios before = settingsOf(terminal.slave());
    before.c_iflag &= ~static_cast<tcflag_t>(IUTF8);
    ASSERT_EQ(::tcsetattr(terminal.slave(), TCSANOW, &before), 0);
    {
        TerminalMode mode(terminal.slave(), terminal.slave(), TerminalUse::PlainUtf8Lines);
        ASSERT_TRUE(mode.active());
        EXPECT_NE(settingsOf(terminal.slave()).c_iflag & IUTF8, 0U);
        terminal.type(
            "A\xe5\xb1\xb1\x7f"
            "B\n");
        EXPECT_EQ(terminal.readable(), "AB\n");
    }
    EXPECT_TRUE(sameSettings(settingsOf(terminal.slave()), before));
}

}  // namespace
}  // namespace testamero
