#pragma once

#include "io/console.h"
#include "run/answer_sheet.h"

namespace testamero {

// Up to ten specific gifts, whether any of them are stocks, then up to ten cash gifts; NONE
// as a gift ends its list.
void interviewGifts(Console& console, AnswerSheet& answers);

}  // namespace testamero
