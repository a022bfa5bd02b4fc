#pragma once

namespace testamero {

// A self-pipe: a signal handler wakes a wait on descriptor() by writing one byte, and the
// waiter drains it. Kept in a global of the file that owns the signal, since a handler can
// reach nothing else; constant-initialised, so it is there before any signal can come.
class WakePipe {
  public:
    // Opens the pipe, both ends non-blocking and closed on exec. Once open it stays open; when
    // the system refuses, nothing is left open and descriptor() stays -1, which a poll passes
    // over (the signal still interrupts a wait, without the pipe's guard against the moment
    // just before it).
    bool open();
    // Async-signal-safe; keeps errno as it was. A full pipe is awake already.
    void wake() const;
    // Readable after a wake until drain is called; -1 while not open.
    int descriptor() const { return ends_[0]; }
    void drain() const;

  private:
    int ends_[2] = {-1, -1};
};

}  // namespace testamero
