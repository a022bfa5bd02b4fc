#pragma once

namespace testamero {

// A printer stream that goes away (a pipe or terminal with no reader) or a file that reaches the
// size limit would raise SIGPIPE or SIGXFSZ, whose default ends the program before the printer's
// failure could be shown and the answers offered for printing again. Ignored once, at start, the
// write fails with EPIPE or EFBIG instead. Called before the terminal is set up, whose own
// handling leaves signals ignored at start alone. When the system refuses, says so on standard
// error and gives false.
bool ignoreStreamSignals();

}  // namespace testamero
