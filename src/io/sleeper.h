#pragma once

#include <chrono>

namespace testamero {

// Holds the program still for a while. Abstract so that tests do not wait.
class Sleeper {
  public:
    virtual ~Sleeper() = default;
    virtual void sleepFor(std::chrono::milliseconds length) = 0;
};

}  // namespace testamero
