#include "platform/system/answering_sleeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "support/test_pipe.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;

// The terminal asks to be drawn again in the middle of a pause: that is done at once, and the
// pause still lasts its whole length.
TEST(AnsweringSleeper, AnswersTheWakeUpAtOnceAndSleepsTheWholeLength) {
    testing::TestPipe wake;
    int answers = 0;
    std::optional<WaitClock::time_point> answered;
    AnsweringSleeper sleeper(WakeUpCall{wake.readEnd(), [&] {
                                            wake.takeAvailable();
                                            ++answers;
                                            answered = WaitClock::now();
                                        }});
    constexpr auto kPause = 1000ms;
    const auto start = WaitClock::now();
    std::thread waker([&] {
        std::this_thread::sleep_for(50ms);
        wake.type("x");
    });
    sleeper.sleepFor(kPause);
    const auto took = WaitClock::now() - start;
    waker.join();
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(answered);
    EXPECT_LT(*answered - start, kPause / 2);
    EXPECT_GE(took, kPause);
}

}  // namespace
}  // namespace testamero
