/*
 * Polls a print queue through the caller's look function, pausing longer as the wait grows. One
 * loop ends once the service answers; the other has answerForQueueState judge each look and
 * compares it with the last reachable one to tell a stalled job from a moving one. Time and pauses
 * come only through the clock and sleeper passed in, and no state outlives a call.
 */
#include "platform/printers/queue/print_queue_wait.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace testamero {

namespace {

// What a look shows that would tell of the job moving on.
using Progress = std::tuple<JobState, int, std::vector<std::string>>;

Progress progressOf(const QueueState& state) {
    return {state.jobState, state.impressionsCompleted, state.messages};
}

}  // namespace

std::chrono::milliseconds lookIntervalAfter(std::chrono::milliseconds waitedFor) {
    // After 60 ms the twentieth is 3, raised to 5; after 2000 it is 100; from 4000 on it stays
    // 200.
    return std::clamp(waitedFor / 20, kShortestLookInterval, kLongestLookInterval);
}

QueueState waitForAnswer(const std::function<QueueState()>& look,
                         std::chrono::milliseconds waitingTime, WaitingClock& clock,
                         Sleeper& sleeper) {
    const auto waitingSince = clock.now();
    for (;;) {
        QueueState state = look();
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - waitingSince);
        // Tested after the look, so even a waiting time of zero gets one look.
        if (state.reached || waited >= waitingTime) {
            return state;
        }
        sleeper.sleepFor(lookIntervalAfter(waited));
    }
}

QueueReading waitForJob(const std::function<QueueState()>& look,
                        const std::vector<std::string>& reasonsBeforeJob,
                        std::chrono::milliseconds waitingTime, WaitingClock& clock,
                        Sleeper& sleeper) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    using TimePoint = std::chrono::steady_clock::time_point;
    const TimePoint waitingSince = clock.now();
    // When the job was first found standing still in the present run of looks that find it so.
    bool still = false;
    TimePoint stillSince = waitingSince;
    std::optional<Progress> lastSeen;
    for (;;) {
        const TimePoint lookStarted = clock.now();
        QueueState state = look();
        const TimePoint now = clock.now();
        // Must precede answerForQueueState, which gets these reasons only through the state.
        state.reasonsBeforeJob = reasonsBeforeJob;
        QueueReading reading = answerForQueueState(state);
        if (reading.progress == JobProgress::Done || reading.progress == JobProgress::Failed) {
            return reading;
        }
        bool moved = reading.progress == JobProgress::MakingProgress;
        if (!printerIsUnreachable(state)) {
            Progress seen = progressOf(state);
            // The first reachable look has nothing to differ from, so it is no movement by itself.
            moved = moved || (lastSeen && seen != *lastSeen);
            lastSeen = std::move(seen);
        }
        if (moved) {
            still = false;
        } else if (!still) {
            still = true;
            stillSince = lookStarted;
        }
        // One slow look can use up the whole time: started at 2 s and back at 12 s, it ends a 10 s
        // wait.
        if (still && now - stillSince >= waitingTime) {
            return reading;
        }
        sleeper.sleepFor(lookIntervalAfter(duration_cast<milliseconds>(now - waitingSince)));
    }
}

}  // namespace testamero
