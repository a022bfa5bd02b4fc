#pragma once

#include "answers/answer_sheet.h"
#include "io/printer.h"

namespace testamero {

// The guardians article is printed, and numbered 2, whenever the child count is not zero.
inline bool hasGuardiansArticle(const AnswerSheet& answers) {
    return answers.childCount != 0;
}

// Article 1: the executor, the alternate and third executors when named, and the bond.
void printExecutorsArticle(Printer& printer, const AnswerSheet& answers);

// Article 2, only when there are children: the guardians and their bond.
void printGuardiansArticle(Printer& printer, const AnswerSheet& answers);

}  // namespace testamero
