#pragma once

namespace testamero {

// Holds the program still for a while. Abstract so that tests do not wait.
class Sleeper {
  public:
    virtual ~Sleeper() = default;
    virtual void sleepMilliseconds(int milliseconds) = 0;
};

}  // namespace testamero
