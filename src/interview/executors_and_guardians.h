#pragma once

#include "answers/answer_sheet.h"
#include "io/console.h"

namespace testamero {

// Up to three executors and their bonding, the number of children under 18 and, when there
// are any, the spouse, up to three guardians and their bonding.
void interviewExecutorsAndGuardians(Console& console, AnswerSheet& answers);

}  // namespace testamero
