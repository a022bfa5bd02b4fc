#include "platform/system/answering_sleeper.h"

#include <algorithm>
#include <utility>

#include "platform/system/system_sleeper.h"

namespace testamero {

AnsweringSleeper::AnsweringSleeper(WakeUpCall wakeUp) : wakeUp_(std::move(wakeUp)) {}

// Slept in slices, each of which ends at its own deadline however long it really took: time the
// program spends stopped in one (kill -TSTP, then fg) counts for one slice at most, so the screen
// the pause holds stays on view afterwards for about as long as it had left.
void AnsweringSleeper::sleepFor(std::chrono::milliseconds length) {
    constexpr std::chrono::milliseconds kSlice{100};
    for (auto left = length; left > std::chrono::milliseconds::zero(); left -= kSlice) {
        if (!waitUntil(WaitClock::now() + std::min(left, kSlice), wakeUp_)) {
            sleepThrough(left);
            return;
        }
    }
}

}  // namespace testamero
