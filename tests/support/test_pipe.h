#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace testamero::testing {

// A pipe between a test and the stream it drives: the test types into the write end for a
// keyboard to read, or collects from the read end what a screen wrote.
class TestPipe {
  public:
    TestPipe() { EXPECT_EQ(::pipe(ends_), 0); }
    ~TestPipe() {
        closeWriteEnd();
        ::close(ends_[0]);
    }
    TestPipe(const TestPipe&) = delete;
    TestPipe& operator=(const TestPipe&) = delete;

    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }

    void type(std::string_view bytes) const {
        ASSERT_EQ(::write(ends_[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    // The reader then meets the end of the stream.
    void closeWriteEnd() {
        if (ends_[1] >= 0) {
            ::close(ends_[1]);
            ends_[1] = -1;
        }
    }

    // Whatever has been written so far, without waiting for more.
    std::string takeAvailable() const {
        std::string all;
        char buffer[4096];
        pollfd wait{ends_[0], POLLIN, 0};
        while (::poll(&wait, 1, 0) == 1 && (wait.revents & POLLIN) != 0) {
            const ssize_t got = ::read(ends_[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            all.append(buffer, static_cast<std::size_t>(got));
        }
        return all;
    }
    // Everything written, once the writing is over.
    std::string drain() {
        closeWriteEnd();
        return takeAvailable();
    }

  private:
    int ends_[2] = {-1, -1};
};

}  // namespace testamero::testing
