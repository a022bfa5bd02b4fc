/*
 * Runs the executors and guardians section against scripted answers and checks what it shows,
 * where it pauses and what it stores. A test queues the answers in a ScriptedConsole, passes its
 * console and a new AnswerSheet to interviewExecutorsAndGuardians, and reads the results back once
 * the call returns. The first test takes the path on which every question is asked and compares
 * whole screens. The second runs a table of shorter paths, for which the fields, the pause lengths
 * and the number of screens are compared.
 */
#include "interview/executors_and_guardians.h"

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

// Each title is the last row of its screen, so one constant serves both the expected screen and
// the text paired with its pause. The same holds for kSpouseNote.
const std::string kExecutorsTitle = "          EXECUTORS";
const std::string kGuardiansTitle = "          GUARDIANS";
const std::string kChildrenPrompt = "HOW MANY CHILDREN UNDER 18 YEARS OF AGE DO YOU HAVE, IF ANY? ";
const std::string kSpouseNote = "IF YOUR SPOUSE SHOULD DIE BEFORE YOU OR AT THE SAME TIME...";

TEST(ExecutorsAndGuardians, EveryQuestionAskedShowsTheseScreensAndFillsEveryField) {
    ScriptedConsole io;
    AnswerSheet answers;
    // The order is the order of the questions: three executors, the bond, the child count, the
    // spouse, three guardians, the bond. The blanks around the first NO show up on the screen but
    // not in the stored answer.
    io.answer({"MY BROTHER, JOHN DOE", "MY SISTER, JANE DOE", "MY BANK, FIRST NATIONAL", "  NO  ",
               "2", "MARY DOE", "MY SISTER, JANE E. DOE", "MY BROTHER, JOHN DOE",
               "MY AUNT, ANN ROE", "no"});
    interviewExecutorsAndGuardians(io.console, answers);

    // An inner list is one screen from its top row down to its last row with text, so leading
    // empty strings are blank rows. Blanks at the end of a row count in the comparison, as after
    // "E.G., ". The second and third executors share a screen, and so do the second and third
    // guardians.
    const std::vector<Rows> expected{
        {"", "", "", "", kExecutorsTitle},
        {"", "", kBanner, "", "", "WHO DO YOU WISH TO NAME AS EXECUTOR OF YOUR ESTATE? (TYPE",
         "IN THE RELATIONSHIP OF THE INDIVIDUAL/INSTITUTION TO YOU,",
         "AND THE FULL NAME OF THE INDIVIDUAL/INSTITUTION, SEPARATING", "EACH WITH A COMMA, E.G., ",
         "'MY BANK, FIRST NATIONAL OF WEEHAUKEN.'  YOU MAY USE",
         "DESCRIPTIVE WORDS AND PHRASES IF YOU LIKE.", "? MY BROTHER, JOHN DOE"},
        // The 80-character line fills its row, so an empty row stands before the prompt.
        {"", "", kBanner, "", "", "AND WHO IS TO BE THE EXECUTOR IN THE EVENT THAT THE FIRST",
         "NAMED INDIVIDUAL IS UNWILLING OR UNABLE TO CARRY OUT THOSE",
         "RESPONSIBILITIES? (TYPE RELATIONSHIP, NAME AND ANY DESCRIPTIVE PHRASES YOU LIKE)", "",
         "? MY SISTER, JANE DOE", "", "AND WHO IS TO BE THE EXECUTOR IN THE EVENT THAT BOTH THE",
         "FIRST AND SECOND INDIVIDUALS ARE UNWILLING OR UNABLE TO CARRY",
         "OUT THESE RESPONSIBILITIES? (TYPE RELATIONSHIP, NAME, AND OPTIONAL",
         "DESCRIPTIVE PHRASES) ? ", "MY BANK, FIRST NATIONAL"},
        {"", "", "", "DO YOU WISH THE EXECUTORS TO BE BONDED?", "",
         "(IF YOU TRULY TRUST THE INDIVIDUALS YOU NAMED, BONDING IS AN", "UNNECESSARY EXPENSE.)",
         "?   NO  "},
        {"", "", "", "", kGuardiansTitle},
        {"", "", "", kChildrenPrompt + "2"},
        {"", "", kBanner, "", "", "", "DO YOU HAVE A SPOUSE WHO WOULD BE RESPONSIBLE FOR YOUR",
         "CHILDREN AFTER YOUR DEMISE?  IF SO, ENTER NAME OF SPOUSE;", "IF NOT, ENTER 'NONE'.",
         "? MARY DOE", "", "", "", "", kSpouseNote},
        {"", "", kBanner, "", "", "WHO DO YOU WISH TO APPOINT AS GUARDIAN FOR YOUR MINOR CHILDREN?",
         "(ENTER RELATIONSHIP AND NAME OF INDIVIDUAL, SEPARATED BY A",
         "COMMA. E.G., 'MY SISTER, JANE E. DOE'.)  YOU MAY INSERT",
         "DESCRIPTIVE PHRASES IF YOU LIKE.", "? MY SISTER, JANE E. DOE"},
        {"", "", kBanner, "", "", "AND WHO DO YOU APPOINT GUARDIAN IN CASE THE INDIVIDUAL YOU",
         "NAMED FIRST IS UNWILLING OR UNABLE TO CARRY OUT THOSE RESPON-",
         "SIBILITIES ? MY BROTHER, JOHN DOE", "",
         "AND WHO DO YOU APPOINT IN CASE THE FIRST AND SECOND NAMED",
         "INDIVIDUALS ARE UNWILLING OR UNABLE TO CARRY OUT THOSE RE-",
         "SPONSIBILITIES ? MY AUNT, ANN ROE"},
        {"", "", "", "DO YOU WISH THE GUARDIANS TO BE BONDED?  (IF YOU TRULY TRUST",
         "THESE INDIVIDUALS, BONDING IS AN UNNECESSARY EXPENSE.)", "? no"},
    };
    EXPECT_EQ(io.screensShown(), expected);
    // A pause is recorded with the last row on view when it began; the note on the spouse is held
    // a second longer than a title.
    EXPECT_EQ(
        io.pauses,
        (Pauses{{kExecutorsTitle, 2500ms}, {kGuardiansTitle, 2500ms}, {kSpouseNote, 3500ms}}));
    EXPECT_EQ(filledFields(answers),
              (Rows{"executor=MY BROTHER, JOHN DOE", "alternateExecutor=MY SISTER, JANE DOE",
                    "thirdExecutor=MY BANK, FIRST NATIONAL", "executorBondAnswer=NO",
                    "childCount=2", "spouse=MARY DOE", "guardian=MY SISTER, JANE E. DOE",
                    "alternateGuardian=MY BROTHER, JOHN DOE", "thirdGuardian=MY AUNT, ANN ROE",
                    "guardianBondAnswer=no"}));
}

// Screens count every title and question screen shown, the last one on view included.
struct BranchCase {
    const char* name;
    Rows answers;
    // Written as "field=answer" in the order asked. A child count of zero is not listed, which is
    // why the cases answered with "0" or Enter alone have no childCount entry.
    Rows filled;
    std::vector<std::chrono::milliseconds> pauses;
    std::size_t screens;
};

// The child count is compared with zero, not rounded or tested for being positive: -2 and 0.5 both
// lead on to the guardians. NONE matches in any mix of case but must be the whole answer, so "NONE
// " and "NONE." are names.
TEST(ExecutorsAndGuardians, BranchesOnTheSecondExecutorTheChildCountTheSpouseAndTheSecondGuardian) {
    // Six screens are the title, the first executor, the second executor, the bond, the second
    // title and the child count. Going on to the guardians adds the spouse, the first guardian,
    // the second guardian and the bond, which makes ten. A third name adds no screen, as it is
    // asked below the second.
    const BranchCase cases[] = {
        {"a second executor of NONE skips the third; a child count of 0 ends the section",
         {"A", "NONE", "YES", "0"},
         {"executor=A", "alternateExecutor=NONE", "executorBondAnswer=YES"},
         {2500ms, 2500ms},
         6},
        {"a second executor of none, in small letters, skips the third as NONE does",
         {"A", "none", "YES", "0"},
         {"executor=A", "alternateExecutor=none", "executorBondAnswer=YES"},
         {2500ms, 2500ms},
         6},
        {"NONE with a blank after it is a name; Enter alone is a child count of zero",
         {"A", "NONE ", "C", "YES", ""},
         {"executor=A", "alternateExecutor=NONE ", "thirdExecutor=C", "executorBondAnswer=YES"},
         {2500ms, 2500ms},
         6},
        {"NONE. is a name; a child count of -2 leads to the guardians; a spouse of NONE has no "
         "note",
         {"A", "NONE.", "C", "YES", "-2", "NONE", "G", "NONE", "NO"},
         {"executor=A", "alternateExecutor=NONE.", "thirdExecutor=C", "executorBondAnswer=YES",
          "childCount=-2", "spouse=NONE", "guardian=G", "alternateGuardian=NONE",
          "guardianBondAnswer=NO"},
         {2500ms, 2500ms},
         10},
        {"a child count of 0.5 leads to the guardians; a named spouse brings the note; a second "
         "guardian of NONE. is a name",
         {"A", "NONE", "YES", "0.5", "S", "G", "NONE.", "H", "NO"},
         {"executor=A", "alternateExecutor=NONE", "executorBondAnswer=YES", "childCount=0.5",
          "spouse=S", "guardian=G", "alternateGuardian=NONE.", "thirdGuardian=H",
          "guardianBondAnswer=NO"},
         {2500ms, 2500ms, 3500ms},
         10},
        {"NONE in any case skips the spouse's note and the third guardian",
         {"A", "None", "YES", "2", "nOnE", "G", "none", "NO"},
         {"executor=A", "alternateExecutor=None", "executorBondAnswer=YES", "childCount=2",
          "spouse=nOnE", "guardian=G", "alternateGuardian=none", "guardianBondAnswer=NO"},
         {2500ms, 2500ms},
         10},
        {"NONE as the first executor and the first guardian is an ordinary answer",
         {"NONE", "NONE", "NONE", "1", "NONE", "NONE", "NONE", "NONE"},
         {"executor=NONE", "alternateExecutor=NONE", "executorBondAnswer=NONE", "childCount=1",
          "spouse=NONE", "guardian=NONE", "alternateGuardian=NONE", "guardianBondAnswer=NONE"},
         {2500ms, 2500ms},
         10},
    };
    for (const BranchCase& branch : cases) {
        SCOPED_TRACE(branch.name);
        // A new console and sheet for each case keep screens, pauses and fields of one case out of
        // the next.
        ScriptedConsole io;
        AnswerSheet answers;
        io.answer(branch.answers);
        interviewExecutorsAndGuardians(io.console, answers);
        // An answer left over would mean that a question the case counts on was skipped.
        EXPECT_TRUE(io.everyAnswerRead());
        EXPECT_EQ(filledFields(answers), branch.filled);
        EXPECT_EQ(io.sleeper.pauses, branch.pauses);
        EXPECT_EQ(io.screensShown().size(), branch.screens);
    }
}

}  // namespace
}  // namespace testamero
