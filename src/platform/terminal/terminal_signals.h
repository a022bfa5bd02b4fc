#pragma once

#include <termios.h>

namespace testamero {

// While the terminal has the program's settings, every signal whose default action ends the
// program (SIGTERM, SIGHUP, SIGUSR1, SIGALRM, the real-time signals, a crash it can catch: all but
// SIGKILL, which no handler can catch, and SIGINT, the break) first puts the terminal back: the
// settings it had and, when output is the full screen's, the whole screen scrolling, autowrap
// on, the cursor visible and below the last screen (an output of -1 is a terminal in its own
// line mode, which was sent no sequence). Then the signal takes the course it would have taken
// without the program's handler. A signal that was ignored when the program started stays
// ignored. A SIGTSTP sent from outside gives the terminal back in the same way before the
// program stops; continued, the program sets its settings again and the screen is drawn again,
// as after a change of size.
void restoreTerminalOnSignals(int input, const termios& original, const termios& program,
                              int output);
// Puts the signals' handling back as it was; the terminal is about to be restored anyway.
void stopRestoringOnSignals();
// Where the Console's cursor stands on the terminal; a signal leaves the shell's prompt below
// it. Called at every flush.
void noteTerminalCursor(int line, int column);

// SIGWINCH only records that the window changed size and wakes a wait on the descriptor below,
// asking for the screen to be drawn again; so does continuing after a stop.
void installResizeSignal();
// True once for every such request (or several that came together).
bool takeRedrawRequest();
// Readable after a request until drainRedrawWake is called; -1 before installation.
int redrawWakeDescriptor();
void drainRedrawWake();

}  // namespace testamero
