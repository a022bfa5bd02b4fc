#include "platform/terminal/terminal_mode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace testamero {
namespace {

// A pseudo-terminal: the test types on the master side, the program's end is the slave.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            return;
        }
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal() {
        ::close(slave_);
        ::close(master_);
    }
    bool open() const { return slave_ >= 0; }
    int slave() const { return slave_; }
    void type(std::string_view bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the program can read now, waiting a little for the first byte.
    std::string readable() const {
        std::string all;
        pollfd wait{slave_, POLLIN, 0};
        char buffer[64];
        while (::poll(&wait, 1, 500) == 1) {
            const ssize_t got = ::read(slave_, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            all.append(buffer, static_cast<std::size_t>(got));
            wait.revents = 0;
            if (::poll(&wait, 1, 0) != 1) {
                break;
            }
        }
        return all;
    }

  private:
    int master_ = -1;
    int slave_ = -1;
};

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
