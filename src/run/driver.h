#pragma once

#include "io/console.h"
#include "io/printer.h"

namespace testamero {

// Runs the whole program: the interview, section by section, the will and as many further
// copies as the user asks for, then the end. Gives back the exit status: 0 at a normal end, 1
// after a failure, 130 after the break.
int runProgram(Console& console, Printer& printer);

// The additional-copy screen; true when the answer begins with a capital Y.
bool askForAnotherCopy(Console& console);

}  // namespace testamero
