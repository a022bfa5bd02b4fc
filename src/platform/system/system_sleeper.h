#pragma once

#include "io/sleeper.h"

namespace testamero {

// Sleeps the whole length, going on after interruptions; nothing for a length of zero or less.
void sleepThrough(std::chrono::milliseconds length);

// Sleeps the whole time asked, even when a signal interrupts it: a break pressed during a pause
// takes effect at the next question, not by cutting the pause short.
class SystemSleeper final : public Sleeper {
  public:
    void sleepFor(std::chrono::milliseconds length) override;
};

}  // namespace testamero
