/*
 * Asks who takes the rest of the estate and in what proportions, filling up to three entries of
 * answers.residuary in order. The first tier is asked in full whatever is typed. The second and
 * third share one routine that takes its wording from a table, and NONE as the second tier's
 * beneficiaries skips the third. Either way the printer-ready screen comes last.
 */
#include "interview/residuary.h"

#include <array>
#include <string_view>

#include "answers/decision_words.h"
#include "interview/section_screens.h"

namespace testamero {

namespace {

constexpr std::string_view kProportionsLead =
    "IF MORE THAN ONE PERSON IS INVOLVED, INDICATE HOW THE";

void askFirstTier(Console& console, ResiduaryTier& tier) {
    showNoneBanner(console);
    console.showLine("ENTER THE RELATIONSHIP(S) AND THE NAME(S) OF THE PERSON(S) TO ");
    console.showLine("WHOM YOU WISH TO LEAVE THE REMAINDER OF YOUR ESTATE. SEPARATE ");
    console.showLine(
        "RELATIONSHIP(S) AND NAME(S) WITH COMMAS. USE DESCRIPTIVE TERMS  IF YOU LIKE.");
    // Read as a whole line because the names are separated by commas, and askText would stop an
    // unquoted answer at the first one.
    tier.beneficiaries = console.askLine(kAnswerPrompt);
    console.showLine("");
    console.showLine(kProportionsLead);
    console.showLine("ESTATE IS TO BE PROPORTIONED. USE PERCENTAGES, TYPING");
    console.showLine("THEM IN THE SAME ORDER AS YOU DID THEIR NAMES. IF THERE");
    console.showLine("IS ONLY ONE BENEFICIARY, JUST HIT 'ENTER.'");
    tier.proportions = console.askText("");
}

// The words of a later tier's two questions.
struct LaterTierScreen {
    std::array<std::string_view, 3> beneficiariesQuestion;
    // Held per tier because the two wordings differ in where the final full stop stands, inside or
    // outside the quotation mark.
    std::string_view proportionsEnd;
};

constexpr LaterTierScreen kSecondTierScreen{
    {"WHO IS TO BE THE BENEFICIARY IN THE CASE THAT THE PERSON(S)",
     "YOU FIRST NAMED DIE BEFORE YOU? (ENTER RELATIONSHIP(S)",
     "AND NAME(S), SEPARATED BY COMMAS.)"},
    "ESTATE IS TO BE PROPORTIONED. IF ONLY ONE, JUST HIT 'ENTER.'"};

constexpr LaterTierScreen kThirdTierScreen{
    {"AND WHO IS TO BE THE BENEFICIARY IN THE CASE THAT ALL OF",
     "THE PERSONS PREVIOUSLY NAMED DIE BEFORE YOU? (ENTER RELATION-",
     "SHIP(S) AND NAME(S), SEPARATED BY COMMAS.)"},
    "ESTATE IS TO BE PROPORTIONED. IF ONLY ONE, JUST HIT 'ENTER'."};

// Gives false when the beneficiaries are NONE, which ends the tiers.
bool askLaterTier(Console& console, const LaterTierScreen& screen, ResiduaryTier& tier) {
    showNoneBanner(console);
    for (const std::string_view line : screen.beneficiariesQuestion) {
        console.showLine(line);
    }
    tier.beneficiaries = console.askLine(kAnswerPrompt);
    console.showLine("");
    // The answer is stored before this test, so a tier that ends here holds the word NONE and its
    // proportions are left untouched.
    if (isNone(tier.beneficiaries)) {
        return false;
    }
    console.showLine(kProportionsLead);
    console.showLine(screen.proportionsEnd);
    tier.proportions = console.askText("");
    return true;
}

// The answer is only a go-ahead; the printer itself is first tried when the will is printed.
void askPrinterReady(Console& console) {
    console.clearScreen();
    showBlankLines(console, 4);
    console.showLine("IS PRINTER ON-LINE AND READY TO GO?");
    console.showLine("");
    console.showLine("HIT ENTER WHEN READY TO PROCEED.");
    // Enter alone reads as 0 and is accepted, so the number says nothing and is dropped.
    console.askNumber("");
}

}  // namespace

void interviewResiduary(Console& console, AnswerSheet& answers) {
    showSectionTitle(console, "       RESIDUARY ESTATE", {}, kSectionTitlePause);
    askFirstTier(console, answers.residuary[0]);
    // The third tier's own result is ignored, since no tier follows it.
    if (askLaterTier(console, kSecondTierScreen, answers.residuary[1])) {
        askLaterTier(console, kThirdTierScreen, answers.residuary[2]);
    }
    askPrinterReady(console);
}

}  // namespace testamero
