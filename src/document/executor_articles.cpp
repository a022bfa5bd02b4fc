/*
 * Turns the executor and guardian answers into two numbered articles, each a heading followed by
 * paragraphs joined from fixed text and names. Both follow the same order: first choice,
 * alternate, third choice, bond. The caller passes in an article number and hands the returned one
 * to the next article, so the numbering has no gaps when the guardians are left out.
 */
#include "document/executor_articles.h"

#include "answers/decision_words.h"
#include "document/article_heading.h"
#include "document/compose.h"
#include "document/paragraph_wrapper.h"

namespace testamero {

namespace {

// The last blank matters, since join puts nothing between this text and the name.
constexpr std::string_view kDesignate = "   I DESIGNATE ";

}  // namespace

int printExecutorsArticle(const CopyPrinter& copy, const AnswerSheet& answers, int articleNumber) {
    printArticleHeading(copy.printer, articleNumber, HeadingNumber::DisplayForm, "EXECUTORS:");
    printParagraph(copy, join({kDesignate, answers.executor, ", EXECUTOR OF THIS WILL."}));
    // NONE in any case drops this sentence; an empty answer is not NONE and still prints it.
    if (!isNone(answers.alternateExecutor)) {
        printParagraph(
            copy, join({kDesignate, answers.alternateExecutor, ", AS ALTERNATE EXECUTOR, IN CASE ",
                        answers.executor,
                        ", IS UNABLE OR UNWILLING TO ACT AS EXECUTOR, OR CEASES TO DO SO."}));
        // Nested because the sentence speaks of both persons: with no alternate, a third name is
        // not printed.
        if (!isNone(answers.thirdExecutor)) {
            printParagraph(copy,
                           join({"   IN THE CASE THAT BOTH OF THESE PERSONS ARE UNABLE OR "
                                 "UNWILLING TO ACT AS EXECUTOR, OR CEASE TO DO SO, I DESIGNATE ",
                                 answers.thirdExecutor, ", AS EXECUTOR OF MY WILL."}));
        }
    }
    // Only NO or N declines the bond, so an empty answer requests one.
    printParagraph(copy, declinesBond(answers.executorBondAnswer)
                             ? "   I DO NOT REQUIRE THAT THE EXECUTOR BE BONDED."
                             : "   I REQUEST THAT THE EXECUTOR BE BONDED.");
    return articleNumber + 1;
}

int printGuardiansArticle(const CopyPrinter& copy, const AnswerSheet& answers, int articleNumber) {
    // Nothing is printed and the number is not used up: given 2, this returns 2 and the next
    // article becomes 2, not 3.
    if (!hasGuardiansArticle(answers)) {
        return articleNumber;
    }
    printArticleHeading(copy.printer, articleNumber, HeadingNumber::DisplayForm, "GUARDIANS: ");
    // A named spouse makes the guardian's appointment conditional on the spouse's death; with NONE
    // it holds without condition.
    if (!isNone(answers.spouse)) {
        printParagraph(copy,
                       join({"   IF MY SPOUSE ", answers.spouse,
                             ", DIES BEFORE ME OR AT THE SAME TIME, I DESIGNATE ", answers.guardian,
                             ", GUARDIAN OF THE PERSON AND PROPERTY OF MY CHILDREN UNTIL THEY ARE "
                             "LEGALLY OF AGE."}));
    } else {
        printParagraph(copy,
                       join({kDesignate, answers.guardian,
                             ", AS GUARDIAN OF THE PERSON AND PROPERTY OF MY CHILDREN UNTIL THEY "
                             "ARE LEGALLY OF AGE."}));
    }
    if (!isNone(answers.alternateGuardian)) {
        printParagraph(
            copy, join({kDesignate, answers.alternateGuardian, ", AS ALTERNATE GUARDIAN, IN CASE ",
                        answers.guardian,
                        ", IS UNABLE OR UNWILLING TO ACT AS GUARDIAN, OR CEASES TO DO SO."}));
        // As with the executors, the third name depends on the alternate, because the text refers
        // to these persons.
        if (!isNone(answers.thirdGuardian)) {
            printParagraph(copy,
                           join({"   ALTERNATIVELY, IF NEITHER OF THESE PERSONS SURVIVES LONG "
                                 "ENOUGH TO CARRY OUT THIS RESPONSIBILITY, I DESIGNATE ",
                                 answers.thirdGuardian, ", AS GUARDIAN OF MY CHILDREN."}));
        }
    }
    printParagraph(copy, declinesBond(answers.guardianBondAnswer)
                             ? "   I DO NOT REQUIRE THAT THE GUARDIAN BE BONDED."
                             : "   I REQUEST THAT THE GUARDIAN BE BONDED.");
    return articleNumber + 1;
}

}  // namespace testamero
