#pragma once

#include "answers/answer_sheet.h"
#include "document/paragraph_wrapper.h"

namespace testamero {

// The guardians article is printed whenever the child count is not zero.
inline bool hasGuardiansArticle(const AnswerSheet& answers) {
    return answers.childCount != 0;
}

// The executors article, always printed: the executor, the alternate and third executors when
// named, and the bond. Gives back the number of the article after it.
int printExecutorsArticle(const CopyPrinter& copy, const AnswerSheet& answers, int articleNumber);

// The guardians article, only when there are children: the guardians and their bond. Gives back
// the number of the next article, which is its own when it printed nothing.
int printGuardiansArticle(const CopyPrinter& copy, const AnswerSheet& answers, int articleNumber);

}  // namespace testamero
