#pragma once

#include "io/console.h"
#include "io/printer.h"
#include "io/printer_files.h"

namespace testamero {

// Runs the whole program: the interview, section by section, the will and as many further
// copies as the user asks for, then the end. Gives back the exit status: 0 at a normal end, 1
// after a failure, 130 after the break. When the printer fails, the user may have the will
// written into a file instead, which files opens.
int runProgram(Console& console, Printer& printer, PrinterFiles& files);

// The additional-copy screen; true when the answer begins with Y, in either case.
bool askForAnotherCopy(Console& console);

}  // namespace testamero
