#pragma once

#include "io/console.h"

namespace testamero {

// Runs the whole program: the interview, section by section, then the end. Gives back the
// exit status: 0 at a normal end, 1 after a failure, 130 after the break.
int runProgram(Console& console);

}  // namespace testamero
