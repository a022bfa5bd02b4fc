/*
 * Runs interviewResiduary on a scripted console and checks the screens, the pause and the fields
 * left in the answer sheet. A test queues its answers before the interview starts, and the
 * interview reads them in order: beneficiaries and then proportions for up to three tiers, then
 * the printer-ready question. Because answers are matched to questions by position alone, one
 * question more or fewer shifts everything after it.
 */
#include "interview/residuary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/screen_script.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;

using testing::filledFields;
using testing::kBanner;
using testing::Pauses;
using testing::Rows;
using testing::ScriptedConsole;

// The leading blanks are part of the text compared, both as a screen row and as the row listed
// with the pause.
const std::string kResiduaryTitle = "       RESIDUARY ESTATE";
const std::string kProportionsLead = "IF MORE THAN ONE PERSON IS INVOLVED, INDICATE HOW THE";

// Beneficiaries are taken as typed, commas included, while proportions are read as one text field.
// So 50%, 50% is refused at its comma and needs quotation marks, and the blanks around 60% 40% are
// dropped. The printer question wants a number or a bare Enter: Y and OK are refused, and the
// empty answer ends the interview.
TEST(Residuary, ThreeTiersWithTheirProportionsThenThePrinterReadyScreen) {
    ScriptedConsole io;
    AnswerSheet answers;
    io.answer({"MY WIFE, MARY DOE", "", "MY SON, TOM DOE, MY DAUGHTER, ANN DOE", "50%, 50%",
               "\"50%, 50%\"", "MY BROTHER, JOHN DOE", "  60% 40%  ", "Y", "OK", ""});
    interviewResiduary(io.console, answers);

    // One inner list per screen, from its top row down. A refused answer stays visible with the
    // redo message below it, and just the question mark is shown again, not the whole question.
    const std::vector<Rows> expected{
        {"", "", "", "", kResiduaryTitle},
        {"", "", kBanner, "", "", "ENTER THE RELATIONSHIP(S) AND THE NAME(S) OF THE PERSON(S) TO ",
         "WHOM YOU WISH TO LEAVE THE REMAINDER OF YOUR ESTATE. SEPARATE ",
         "RELATIONSHIP(S) AND NAME(S) WITH COMMAS. USE DESCRIPTIVE TERMS  IF YOU LIKE.",
         "? MY WIFE, MARY DOE", "", kProportionsLead,
         "ESTATE IS TO BE PROPORTIONED. USE PERCENTAGES, TYPING",
         "THEM IN THE SAME ORDER AS YOU DID THEIR NAMES. IF THERE",
         "IS ONLY ONE BENEFICIARY, JUST HIT 'ENTER.'", "? "},
        {"", "", kBanner, "", "", "WHO IS TO BE THE BENEFICIARY IN THE CASE THAT THE PERSON(S)",
         "YOU FIRST NAMED DIE BEFORE YOU? (ENTER RELATIONSHIP(S)",
         "AND NAME(S), SEPARATED BY COMMAS.)", "? MY SON, TOM DOE, MY DAUGHTER, ANN DOE", "",
         kProportionsLead, "ESTATE IS TO BE PROPORTIONED. IF ONLY ONE, JUST HIT 'ENTER.'",
         "? 50%, 50%", "?Redo from start", "? \"50%, 50%\""},
        {"", "", kBanner, "", "", "AND WHO IS TO BE THE BENEFICIARY IN THE CASE THAT ALL OF",
         "THE PERSONS PREVIOUSLY NAMED DIE BEFORE YOU? (ENTER RELATION-",
         "SHIP(S) AND NAME(S), SEPARATED BY COMMAS.)", "? MY BROTHER, JOHN DOE", "",
         kProportionsLead, "ESTATE IS TO BE PROPORTIONED. IF ONLY ONE, JUST HIT 'ENTER'.",
         "?   60% 40%  "},
        {"", "", "", "", "IS PRINTER ON-LINE AND READY TO GO?", "",
         "HIT ENTER WHEN READY TO PROCEED.", "? Y", "?Redo from start", "? OK", "?Redo from start",
         "? "},
    };
    EXPECT_EQ(io.screensShown(), expected);
    EXPECT_EQ(io.pauses, (Pauses{{kResiduaryTitle, 2500ms}}));
    // The empty proportions of tier 1 leave no entry here, and the quotation marks typed around
    // 50%, 50% are not stored.
    EXPECT_EQ(
        filledFields(answers),
        (Rows{"residuary1.beneficiaries=MY WIFE, MARY DOE",
              "residuary2.beneficiaries=MY SON, TOM DOE, MY DAUGHTER, ANN DOE",
              "residuary2.proportions=50%, 50%", "residuary3.beneficiaries=MY BROTHER, JOHN DOE",
              "residuary3.proportions=60% 40%"}));
}

// A tier of NONE is still stored as its beneficiaries, but its proportions are not asked. In the
// second case the answers run A, empty, B, empty, NONE, 3: were proportions asked after NONE, the
// 3 would go there and nothing would be left for the printer question.
TEST(Residuary, TiersEndAtTheFirstLaterTierOfNone) {
    struct Case {
        const char* name;
        Rows answers;
        Rows filled;
        std::size_t screens;  // the title, one per tier asked, the printer-ready screen
    };
    // The last answer of each case goes to the printer question; an empty line, 3, -1 and 0.5 all
    // let it proceed.
    const Case cases[] = {
        {"NONE as tier 2 goes to the printer-ready screen",
         {"A", "", "NONE", ""},
         {"residuary1.beneficiaries=A", "residuary2.beneficiaries=NONE"},
         4},
        {"NONE as tier 3 goes to the printer-ready screen",
         {"A", "", "B", "", "NONE", "3"},
         {"residuary1.beneficiaries=A", "residuary2.beneficiaries=B",
          "residuary3.beneficiaries=NONE"},
         5},
        {"three full tiers",
         {"A, B", "50% 50%", "C, D", "\"60%, 40%\"", "E", "ALL", "-1"},
         {"residuary1.beneficiaries=A, B", "residuary1.proportions=50% 50%",
          "residuary2.beneficiaries=C, D", "residuary2.proportions=60%, 40%",
          "residuary3.beneficiaries=E", "residuary3.proportions=ALL"},
         5},
        {"NONE as tier 1 is an ordinary answer",
         {"NONE", "", "NONE", ""},
         {"residuary1.beneficiaries=NONE", "residuary2.beneficiaries=NONE"},
         4},
        {"NONE with a full stop ends nothing; in small letters it ends the tiers",
         {"A", "", "NONE.", "X", "none", ""},
         {"residuary1.beneficiaries=A", "residuary2.beneficiaries=NONE.",
          "residuary2.proportions=X", "residuary3.beneficiaries=none"},
         5},
        {"NONE in mixed case at tier 2 ends the tiers",
         {"A", "", "NoNe", ""},
         {"residuary1.beneficiaries=A", "residuary2.beneficiaries=NoNe"},
         4},
        {"NONE with a blank before or after it ends nothing",
         {"A", "", "NONE ", "", " NONE", "", "0.5"},
         {"residuary1.beneficiaries=A", "residuary2.beneficiaries=NONE ",
          "residuary3.beneficiaries= NONE"},
         5},
    };
    for (const Case& tiers : cases) {
        SCOPED_TRACE(tiers.name);
        ScriptedConsole io;
        AnswerSheet answers;
        io.answer(tiers.answers);
        interviewResiduary(io.console, answers);
        // A leftover answer would mean that a question was skipped, which the filled fields alone
        // might not show.
        EXPECT_TRUE(io.everyAnswerRead());
        EXPECT_EQ(filledFields(answers), tiers.filled);
        EXPECT_EQ(io.sleeper.pauses, std::vector<std::chrono::milliseconds>{2500ms});
        const std::vector<Rows> screens = io.screensShown();
        EXPECT_EQ(screens.size(), tiers.screens);
        // Index 4 is the fifth row, below the four empty ones that open this screen.
        EXPECT_EQ(screens.back().at(4), "IS PRINTER ON-LINE AND READY TO GO?");
    }
}

}  // namespace
}  // namespace testamero
