#pragma once

#include <string>

namespace testamero {

// While it lives, a signal that ends the program (SIGTERM, SIGHUP, SIGQUIT and the like, and
// SIGINT when no break handler takes it) first removes the file it was given, then takes the
// course it would have taken: a file that exists only to be renamed into place is not left
// behind by an ending the program can catch. A signal that is ignored stays ignored, and the
// break, which lets the program go on, is left to its handler. Only one lives at a time.
class RemovalOnSignals {
  public:
    RemovalOnSignals();
    // Puts the signals' handling back as it was; the file is left where it is.
    ~RemovalOnSignals();
    RemovalOnSignals(const RemovalOnSignals&) = delete;
    RemovalOnSignals& operator=(const RemovalOnSignals&) = delete;

    // The file made at this path is the one to remove; given only once it is made, so that a
    // file someone else holds at the name is never removed.
    void remove(std::string path);
    // The file has its final name, or was removed: a signal now removes nothing.
    void forget();

  private:
    std::string path_;
};

}  // namespace testamero
