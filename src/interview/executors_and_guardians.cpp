/*
 * Asks for the executors, the number of children and the guardians, and writes each reply straight
 * into the answer sheet. The order of the calls in the entry function is the order the user sees.
 * Two replies shorten the interview: NONE for a second executor or guardian drops the question
 * about a third, and a child count of zero drops everything after it. A field whose question is
 * dropped is not written and keeps the value it came in with.
 */
#include "interview/executors_and_guardians.h"

#include "answers/decision_words.h"
#include "interview/section_screens.h"

namespace testamero {

namespace {

// How long the note on what follows a named spouse stays on view.
constexpr std::chrono::milliseconds kSpouseNotePause{3500};

// The reply is not tested for NONE here, so the alternate is asked for whatever was typed.
void askFirstExecutor(Console& console, AnswerSheet& answers) {
    showNoneBanner(console);
    console.showLine("WHO DO YOU WISH TO NAME AS EXECUTOR OF YOUR ESTATE? (TYPE");
    console.showLine("IN THE RELATIONSHIP OF THE INDIVIDUAL/INSTITUTION TO YOU,");
    console.showLine("AND THE FULL NAME OF THE INDIVIDUAL/INSTITUTION, SEPARATING");
    console.showLine("EACH WITH A COMMA, E.G., ");
    console.showLine("'MY BANK, FIRST NATIONAL OF WEEHAUKEN.'  YOU MAY USE");
    console.showLine("DESCRIPTIVE WORDS AND PHRASES IF YOU LIKE.");
    answers.executor = console.askLine(kAnswerPrompt);
}

// The third executor's question ends on a line of its own and is answered on a bare line.
void askLaterExecutors(Console& console, AnswerSheet& answers) {
    showNoneBanner(console);
    console.showLine("AND WHO IS TO BE THE EXECUTOR IN THE EVENT THAT THE FIRST");
    console.showLine("NAMED INDIVIDUAL IS UNWILLING OR UNABLE TO CARRY OUT THOSE");
    console.showLine(
        "RESPONSIBILITIES? (TYPE RELATIONSHIP, NAME AND ANY DESCRIPTIVE PHRASES YOU LIKE)");
    answers.alternateExecutor = console.askLine(kAnswerPrompt);
    // NONE stays stored as the alternate, and thirdExecutor is left untouched.
    if (isNone(answers.alternateExecutor)) {
        return;
    }
    console.showLine("");
    console.showLine("AND WHO IS TO BE THE EXECUTOR IN THE EVENT THAT BOTH THE");
    console.showLine("FIRST AND SECOND INDIVIDUALS ARE UNWILLING OR UNABLE TO CARRY");
    console.showLine("OUT THESE RESPONSIBILITIES? (TYPE RELATIONSHIP, NAME, AND OPTIONAL");
    console.showLine("DESCRIPTIVE PHRASES) ? ");
    answers.thirdExecutor = console.askLine("");
}

// The screen is cleared before the blank lines go out; the other way round they would be wiped and
// the question would lose its top margin.
void askExecutorBonding(Console& console, AnswerSheet& answers) {
    console.clearScreen();
    showBlankLines(console, 3);
    console.showLine("DO YOU WISH THE EXECUTORS TO BE BONDED?");
    console.showLine("");
    console.showLine("(IF YOU TRULY TRUST THE INDIVIDUALS YOU NAMED, BONDING IS AN");
    console.showLine("UNNECESSARY EXPENSE.)");
    // Kept as the text that was typed; nothing here turns it into a yes or a no.
    answers.executorBondAnswer = console.askText("");
}

void askChildCount(Console& console, AnswerSheet& answers) {
    console.clearScreen();
    showBlankLines(console, 3);
    // Stored before any guardian question, because the caller reads this field to decide whether
    // those questions come at all.
    answers.childCount =
        console.askNumber("HOW MANY CHILDREN UNDER 18 YEARS OF AGE DO YOU HAVE, IF ANY");
}

// A named spouse gets a note that leads into the first guardian question.
void askSpouse(Console& console, AnswerSheet& answers) {
    showNoneBanner(console);
    console.showLine("");
    console.showLine("DO YOU HAVE A SPOUSE WHO WOULD BE RESPONSIBLE FOR YOUR");
    console.showLine("CHILDREN AFTER YOUR DEMISE?  IF SO, ENTER NAME OF SPOUSE;");
    console.showLine("IF NOT, ENTER 'NONE'.");
    answers.spouse = console.askLine(kAnswerPrompt);
    // NONE skips only the note below. The guardian questions follow in both cases.
    if (isNone(answers.spouse)) {
        return;
    }
    showBlankLines(console, 4);
    console.showLine("IF YOUR SPOUSE SHOULD DIE BEFORE YOU OR AT THE SAME TIME...");
    // The note is an unfinished sentence that the first guardian question completes. Without the
    // pause that question would follow at once and leave no time to read it.
    console.pause(kSpouseNotePause);
}

void askFirstGuardian(Console& console, AnswerSheet& answers) {
    showNoneBanner(console);
    console.showLine("WHO DO YOU WISH TO APPOINT AS GUARDIAN FOR YOUR MINOR CHILDREN?");
    console.showLine("(ENTER RELATIONSHIP AND NAME OF INDIVIDUAL, SEPARATED BY A");
    console.showLine("COMMA. E.G., 'MY SISTER, JANE E. DOE'.)  YOU MAY INSERT");
    console.showLine("DESCRIPTIVE PHRASES IF YOU LIKE.");
    answers.guardian = console.askLine(kAnswerPrompt);
}

// Here the last words of each question, split by a hyphen, are the prompt itself.
void askLaterGuardians(Console& console, AnswerSheet& answers) {
    showNoneBanner(console);
    console.showLine("AND WHO DO YOU APPOINT GUARDIAN IN CASE THE INDIVIDUAL YOU");
    console.showLine("NAMED FIRST IS UNWILLING OR UNABLE TO CARRY OUT THOSE RESPON-");
    answers.alternateGuardian = console.askLine("SIBILITIES ? ");
    // Works as for the executors: NONE is kept as the alternate guardian and thirdGuardian is not
    // written.
    if (isNone(answers.alternateGuardian)) {
        return;
    }
    console.showLine("");
    console.showLine("AND WHO DO YOU APPOINT IN CASE THE FIRST AND SECOND NAMED");
    console.showLine("INDIVIDUALS ARE UNWILLING OR UNABLE TO CARRY OUT THOSE RE-");
    answers.thirdGuardian = console.askLine("SPONSIBILITIES ? ");
}

// Reached only with a child count other than zero, so for anyone else guardianBondAnswer keeps its
// earlier value.
void askGuardianBonding(Console& console, AnswerSheet& answers) {
    console.clearScreen();
    showBlankLines(console, 3);
    console.showLine("DO YOU WISH THE GUARDIANS TO BE BONDED?  (IF YOU TRULY TRUST");
    console.showLine("THESE INDIVIDUALS, BONDING IS AN UNNECESSARY EXPENSE.)");
    answers.guardianBondAnswer = console.askText("");
}

}  // namespace

void interviewExecutorsAndGuardians(Console& console, AnswerSheet& answers) {
    showSectionTitle(console, "          EXECUTORS", {}, kSectionTitlePause);
    askFirstExecutor(console, answers);
    askLaterExecutors(console, answers);
    askExecutorBonding(console, answers);

    // The guardians title comes even to those without children: it heads the children question.
    showSectionTitle(console, "          GUARDIANS", {}, kSectionTitlePause);
    askChildCount(console, answers);
    // The same test as hasGuardiansArticle, which decides whether the article is printed. The two
    // must agree: if this one skipped a count that the other accepts, the article would be printed
    // from guardians who were not asked for.
    if (answers.childCount == 0) {
        return;
    }
    // The spouse comes directly before the first guardian, since the note shown for a named spouse
    // leads into that question.
    askSpouse(console, answers);
    askFirstGuardian(console, answers);
    askLaterGuardians(console, answers);
    askGuardianBonding(console, answers);
}

}  // namespace testamero
