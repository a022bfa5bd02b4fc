#pragma once

#include "answers/answer_sheet.h"
#include "io/console.h"

namespace testamero {

// Who receives the rest of the estate, in up to three tiers each with its proportions, then
// the printer-ready screen, the last before printing.
void interviewResiduary(Console& console, AnswerSheet& answers);

}  // namespace testamero
