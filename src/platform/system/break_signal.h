#pragma once

namespace testamero {

// Ctrl-C arrives as SIGINT wherever the terminal is not in raw mode (and from kill -INT). The
// handler only records it and wakes any wait on the descriptor below; the keyboard turns it
// into the break key.
void installBreakSignal();
bool breakSignalled();
// Becomes readable once the break has been signalled, so a blocking wait for a key can end.
int breakWakeDescriptor();

}  // namespace testamero
