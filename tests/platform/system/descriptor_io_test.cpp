#include "platform/system/descriptor_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/test_pipe.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;

// A stream that an earlier program left not blocking, whose reader stops for a while: nothing
// is dropped, and the stream keeps the flags it had.
TEST(WriteAll, WaitsForANonBlockingStreamToTakeMoreAndLeavesItsFlags) {
    testing::TestPipe pipe;
    ASSERT_GT(::fcntl(pipe.writeEnd(), F_SETPIPE_SZ, 4096), 0);
    const int flags = ::fcntl(pipe.writeEnd(), F_GETFL);
    ASSERT_EQ(::fcntl(pipe.writeEnd(), F_SETFL, flags | O_NONBLOCK), 0);
    std::string text;
    for (int row = 0; text.size() < 64 * 1024; ++row) {
        text += "?Redo from start " + std::to_string(row) + "\n";
    }
    std::string received;
    std::atomic<bool> written = false;
    std::thread reader([&] {
        std::this_thread::sleep_for(200ms);
        while (!written) {
            received += pipe.takeAvailable();
            std::this_thread::sleep_for(1ms);
        }
        received += pipe.takeAvailable();
    });
    EXPECT_TRUE(writeAll(pipe.writeEnd(), text));
    written = true;
    reader.join();
    EXPECT_EQ(received, text);
    EXPECT_EQ(::fcntl(pipe.writeEnd(), F_GETFL), flags | O_NONBLOCK);
}

}  // namespace
}  // namespace testamero
