#pragma once

#include "answers/answer_sheet.h"
#include "io/console.h"

namespace testamero {

// Up to ten specific gifts, whether any of them are stocks, then up to ten cash gifts; NONE
// as a gift ends its list.
void interviewGifts(Console& console, AnswerSheet& answers);

}  // namespace testamero
