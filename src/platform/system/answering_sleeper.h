#pragma once

#include "io/sleeper.h"
#include "platform/system/input_wait.h"

namespace testamero {

// Sleeps the whole time asked, as the system sleeper does, and answers a wake-up call at once
// whenever it comes meanwhile (the terminal drawn again after a stop or a change of size); the
// pause then goes on.
class AnsweringSleeper final : public Sleeper {
  public:
    explicit AnsweringSleeper(WakeUpCall wakeUp);
    void sleepFor(std::chrono::milliseconds length) override;

  private:
    WakeUpCall wakeUp_;
};

}  // namespace testamero
