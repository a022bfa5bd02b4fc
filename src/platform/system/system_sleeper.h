#pragma once

#include "io/sleeper.h"
#include "platform/system/input_wait.h"

namespace testamero {

// Sleeps the whole length, going on after interruptions; nothing for a length of zero or less.
void sleepThrough(std::chrono::milliseconds length);

// Sleeps the whole time asked, even when a signal interrupts it: a break pressed during a pause
// takes effect at the next question, not by cutting the pause short. The wake-up call, when
// given, is answered at once whenever it comes meanwhile (the terminal drawn again after a stop
// or a change of size), and the pause goes on.
class SystemSleeper final : public Sleeper {
  public:
    explicit SystemSleeper(WakeUpCall wakeUp = {});
    void sleepFor(std::chrono::milliseconds length) override;

  private:
    WakeUpCall wakeUp_;
};

}  // namespace testamero
