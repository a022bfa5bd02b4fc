/*
 * Looks at a print job again and again until it completes or the queue's state gives an answer
 * other than Accepted, measuring the waiting times that answer depends on.
 */
#include "platform/printers/print_queue_wait.h"

namespace testamero {

PrinterAnswer waitForJob(const std::function<QueueState()>& look,
                         const std::vector<std::string>& reasonsBeforeJob,
                         std::chrono::milliseconds waitingTime, WaitingClock& clock,
                         Sleeper& sleeper) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const auto waitingSince = clock.now();
    auto lastLook = waitingSince;
    bool unreachableAtLastLook = false;
    std::chrono::steady_clock::duration unreachableFor{0};
    for (;;) {
        QueueState state = look();
        const auto now = clock.now();
        state.reasonsBeforeJob = reasonsBeforeJob;
        state.waitedFor = duration_cast<milliseconds>(now - waitingSince);
        const bool unreachable = printerIsUnreachable(state);
        if (!unreachable) {
            unreachableFor = {};
        } else if (unreachableAtLastLook) {
            // Only the time between two unreachable looks in a row counts: reachable at 0 s,
            // unreachable at 5 s and 10 s gives 5 s.
            unreachableFor += now - lastLook;
        }
        unreachableAtLastLook = unreachable;
        lastLook = now;
        state.unreachableFor = duration_cast<milliseconds>(unreachableFor);
        // Checked before the queue's state, so a finished job is accepted even if the printer has
        // stopped since.
        if (state.jobState == JobState::Completed) {
            return PrinterAnswer::Accepted;
        }
        if (const PrinterAnswer answer = answerForQueueState(state, waitingTime);
            answer != PrinterAnswer::Accepted) {
            return answer;
        }
        // Accepted for an unfinished job means only that waiting may go on.
        sleeper.sleepFor(kLookInterval);
    }
}

}  // namespace testamero
