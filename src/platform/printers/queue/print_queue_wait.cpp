/*
 * Polls a copy's job, sleeping between looks for a share of the time waited so far. Each look's
 * state is completed with the times and earlier reasons that the loop keeps, then judged by
 * answerForQueueState. The loop has no limit of its own: a job with nothing wrong is waited for as
 * long as it takes.
 */
#include "platform/printers/queue/print_queue_wait.h"

#include <algorithm>

namespace testamero {

std::chrono::milliseconds lookIntervalAfter(std::chrono::milliseconds waitedFor) {
    // 40 ms waited gives 5 ms, 1000 gives 50, 10000 gives 200.
    return std::clamp(waitedFor / 20, kShortestLookInterval, kLongestLookInterval);
}

PrinterAnswer waitForJob(const std::function<QueueState()>& look,
                         const std::vector<std::string>& reasonsBeforeJob,
                         std::chrono::milliseconds waitingTime, WaitingClock& clock,
                         Sleeper& sleeper) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    using TimePoint = std::chrono::steady_clock::time_point;
    const TimePoint waitingSince = clock.now();
    // When the printer was first found cut off in the present run of looks that find it so.
    bool unreachable = false;
    TimePoint unreachableSince = waitingSince;
    for (;;) {
        const TimePoint lookStarted = clock.now();
        QueueState state = look();
        const TimePoint now = clock.now();
        state.reasonsBeforeJob = reasonsBeforeJob;
        state.waitedFor = duration_cast<milliseconds>(now - waitingSince);
        if (!printerIsUnreachable(state)) {
            unreachable = false;
        } else if (!unreachable) {
            unreachable = true;
            // Set only by the first look of a run, so a failed look that took 3 s counts as 3 s at
            // once.
            unreachableSince = lookStarted;
        }
        state.unreachableFor =
            unreachable ? duration_cast<milliseconds>(now - unreachableSince) : milliseconds{0};
        // Accepted from answerForQueueState can also mean still on its way, so completion is
        // tested apart.
        if (state.jobState == JobState::Completed) {
            return PrinterAnswer::Accepted;
        }
        if (const PrinterAnswer answer = answerForQueueState(state, waitingTime);
            answer != PrinterAnswer::Accepted) {
            return answer;
        }
        sleeper.sleepFor(lookIntervalAfter(state.waitedFor));
    }
}

}  // namespace testamero
