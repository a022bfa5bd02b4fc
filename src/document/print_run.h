#pragma once

#include "answers/answer_sheet.h"
#include "io/printer.h"

namespace testamero {

// Prints one whole copy of the will from the answers, from the centred title to the form feed,
// and shows nothing on the screen. Every call prints the same copy again.
void printWill(Printer& printer, const AnswerSheet& answers);

}  // namespace testamero
