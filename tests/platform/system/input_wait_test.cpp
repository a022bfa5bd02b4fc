#include "platform/system/input_wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/system/break_signal.h"
#include "platform/system/descriptor_io.h"
#include "support/test_pipe.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;
using testing::TestPipe;

TEST(WaitForInputOrBreak, EndsAtInputAtTheEndOfTheStreamOrAtTheDeadline) {
    TestPipe in;
    EXPECT_EQ(waitForInputOrBreak(in.readEnd(), WaitClock::now()), InputWait::TimeUp);
    const auto start = WaitClock::now();
    EXPECT_EQ(waitForInputOrBreak(in.readEnd(), start + 30ms), InputWait::TimeUp);
    EXPECT_GE(WaitClock::now() - start, 30ms);

    std::thread typist([&] {
        std::this_thread::sleep_for(20ms);
        in.type("A");
    });
    EXPECT_EQ(waitForInputOrBreak(in.readEnd()), InputWait::Input);
    typist.join();
    char byte = 0;
    EXPECT_EQ(readSome(in.readEnd(), &byte, 1), 1U);
    EXPECT_EQ(byte, 'A');

    in.closeWriteEnd();
    EXPECT_EQ(waitForInputOrBreak(in.readEnd()), InputWait::Input);
    EXPECT_EQ(readSome(in.readEnd(), &byte, 1), 0U);
}

// The wake-up is answered as often as it comes, and the wait goes on for what it waits for.
TEST(WaitForInputOrBreak, AnswersEachWakeUpAndGoesOnWaiting) {
    TestPipe in;
    TestPipe wake;
    int answers = 0;
    const WakeUpCall call{wake.readEnd(), [&] {
                              wake.takeAvailable();
                              ++answers;
                          }};
    wake.type("x");
    EXPECT_EQ(waitForInputOrBreak(in.readEnd(), WaitClock::now() + 20ms, call), InputWait::TimeUp);
    EXPECT_EQ(answers, 1);

    std::thread waker([&] {
        std::this_thread::sleep_for(20ms);
        wake.type("x");
        std::this_thread::sleep_for(20ms);
        in.type("A");
    });
    EXPECT_EQ(waitForInputOrBreak(in.readEnd(), kNoDeadline, call), InputWait::Input);
    waker.join();
    EXPECT_EQ(answers, 2);
}

// The break ends a wait even when the signal is handled on another thread, which leaves the
// waiting one uninterrupted: the self-pipe wakes it. Run in a child of its own, since the break
// cannot be taken back.
TEST(WaitForInputOrBreakDeathTest, TheBreakEndsTheWaitAndCountsBeforeInput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            installBreakSignal();
            TestPipe in;
            sigset_t interrupt;
            sigemptyset(&interrupt);
            sigaddset(&interrupt, SIGINT);
            // Only the signaller's thread takes the signal.
            pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
            std::thread signaller([&] {
                pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
                std::this_thread::sleep_for(20ms);
                std::raise(SIGINT);
            });
            // Bounded, so that a wait the break does not end fails rather than hangs.
            const auto start = WaitClock::now();
            const InputWait during = waitForInputOrBreak(in.readEnd(), start + 10s);
            const bool woken = WaitClock::now() - start < 5s;
            signaller.join();
            in.type("A");
            const InputWait withInput = waitForInputOrBreak(in.readEnd());
            std::exit(woken && during == InputWait::Break && withInput == InputWait::Break ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace testamero
