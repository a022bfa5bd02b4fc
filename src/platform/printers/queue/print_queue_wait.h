#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "io/printer_port.h"
#include "io/sleeper.h"
#include "platform/printers/queue/print_queue_state.h"

namespace testamero {

// The time as the waiting loop reads it. Abstract so that tests can step it; the real one is
// the steady clock.
class WaitingClock {
  public:
    virtual ~WaitingClock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
};

class SteadyClock final : public WaitingClock {
  public:
    std::chrono::steady_clock::time_point now() override {
        return std::chrono::steady_clock::now();
    }
};

// The pause before the next look at a job that has been waited for this long: a twentieth of
// that time, so that a job that completes soon is seen within a few milliseconds and a long
// wait costs few requests, but never less than the shortest pause nor more than the longest.
inline constexpr std::chrono::milliseconds kShortestLookInterval{5};
inline constexpr std::chrono::milliseconds kLongestLookInterval{200};
std::chrono::milliseconds lookIntervalAfter(std::chrono::milliseconds waitedFor);

// Looks at the queue until the service answers, for the waiting time at most: the last look.
QueueState waitForAnswer(const std::function<QueueState()>& look,
                         std::chrono::milliseconds waitingTime, WaitingClock& clock,
                         Sleeper& sleeper);

// Looks at the copy's job and its queue until the job is done (Accepted), a look says it has
// failed, or it has stood still for the waiting time: no look found it on its way, and none
// brought a new job state, a new count of pages printed or new words from the service. A
// printer cut off does not move the wait on by what the service says while it retries. The
// time counts from the start of the first look that stood still, since a look at a service
// that does not answer takes a while of its own. The answer comes with the last look's reason.
QueueReading waitForJob(const std::function<QueueState()>& look,
                        const std::vector<std::string>& reasonsBeforeJob,
                        std::chrono::milliseconds waitingTime, WaitingClock& clock,
                        Sleeper& sleeper);

}  // namespace testamero
