#pragma once

#include "answers/answer_sheet.h"
#include "io/printer.h"

namespace testamero {

// The specific gifts article, when the first gift is not NONE: headed " 2. " or " 3. ".
void printSpecificGiftsArticle(Printer& printer, const AnswerSheet& answers);

// The general (cash) gifts article, when the first gift is not NONE.
void printGeneralGiftsArticle(Printer& printer, const AnswerSheet& answers);

// The residuary estate, tier by tier. Gives back its article number, which the closing
// articles continue from.
int printResiduaryArticle(Printer& printer, const AnswerSheet& answers);

}  // namespace testamero
