#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace testamero::testing {

// A pseudo-terminal: the test types on the master side, and the slave side is the program's
// terminal until the program has it.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            ADD_FAILURE() << "the pseudo-terminal could not be set up";
            return;
        }
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave_, 0);
    }
    ~PseudoTerminal() {
        closeSlave();
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool open() const { return slave_ >= 0; }
    int master() const { return master_; }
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
    // Once the program has started with it, so that the program's end is the only one open.
    void closeSlave() {
        if (slave_ >= 0) {
            ::close(slave_);
            slave_ = -1;
        }
    }

  private:
    int master_ = -1;
    int slave_ = -1;
};

}  // namespace testamero::testing
