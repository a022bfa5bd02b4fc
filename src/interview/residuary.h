#pragma once

#include "io/console.h"
#include "run/answer_sheet.h"

namespace testamero {

// Who receives the rest of the estate, in up to three tiers each with its proportions, then
// the printer-ready screen, the last before printing.
void interviewResiduary(Console& console, AnswerSheet& answers);

}  // namespace testamero
