#pragma once

#include "answers/answer_sheet.h"
#include "document/paragraph_wrapper.h"

namespace testamero {

// Each step prints its article under the number given, and gives back the number of the next
// article: its own when it printed nothing.

// The specific gifts article, when the first gift is not NONE.
int printSpecificGiftsArticle(const CopyPrinter& copy, const AnswerSheet& answers,
                              int articleNumber);

// The general (cash) gifts article, when the first gift is not NONE.
int printGeneralGiftsArticle(const CopyPrinter& copy, const AnswerSheet& answers,
                             int articleNumber);

// The residuary estate, always printed, tier by tier.
int printResiduaryArticle(const CopyPrinter& copy, const AnswerSheet& answers, int articleNumber);

}  // namespace testamero
