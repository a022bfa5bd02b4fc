#pragma once

#include "answers/answer_sheet.h"
#include "io/console.h"

namespace testamero {

// The widths the wrapper can lay a will out in; others are refused at the width question.
inline constexpr float kNarrowestPrinterWidth = 3;
inline constexpr float kWidestPrinterWidth = 32767;

// Title, introduction, printer width, name, address and sex.
void interviewOpening(Console& console, AnswerSheet& answers);

}  // namespace testamero
