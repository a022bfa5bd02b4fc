#pragma once

#include "io/console.h"
#include "run/answer_sheet.h"

namespace testamero {

// Up to three executors and their bonding, the number of children under 18 and, when there
// are any, the spouse, up to three guardians and their bonding.
void interviewExecutorsAndGuardians(Console& console, AnswerSheet& answers);

}  // namespace testamero
