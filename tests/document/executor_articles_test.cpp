/*
 * Checks, byte for byte, what the executors and guardians articles print for given answers. Each
 * table row is copied into an AnswerSheet, the article function runs through copyBytesOf, and its
 * output is compared with the heading line followed by the expected paragraphs. The width
 * kOneLineWidth keeps each paragraph on one line, so the expected text needs no wrapping. The test
 * hands in the article number, 1 for executors and 2 for guardians, which has to agree with the
 * heading constant.
 */
#include "document/executor_articles.h"

#include <gtest/gtest.h>

#include <string>

#include "document/channel_bytes.h"

namespace testamero {
namespace {

using testing::channelLine;
using testing::copyBytesOf;
using testing::kOneLineWidth;
using testing::Lines;
using testing::oneLineParagraphs;

// Spaces count in the comparison: this heading ends at the colon, while the guardians heading has
// a space after it.
const std::string kExecutorsHeading = " 1 . EXECUTORS:";
const std::string kGuardiansHeading = " 2 . GUARDIANS: ";

// Rows are filled by position and four neighbouring fields are strings, so changing the order of
// the fields would still compile and would quietly swap answers in every row.
struct ExecutorsCase {
    const char* name;
    std::string executor;
    std::string alternateExecutor;
    std::string thirdExecutor;
    // An empty answer counts as a request for the bond: ThirdEmpty holds "" and expects
    // kExecutorBonded, as NearMissesAreNames does with NOT.
    std::string executorBondAnswer;
    // Paragraphs in printing order, without the heading: executor, alternate if there is one,
    // third if there is one, then one bond sentence. Names go in unaltered, so an empty third
    // executor gives "I DESIGNATE , AS EXECUTOR".
    Lines paragraphs;
};

class ExecutorsArticle : public ::testing::TestWithParam<ExecutorsCase> {};

TEST_P(ExecutorsArticle, PrintsTheHeadingAndTheseParagraphs) {
    const ExecutorsCase& c = GetParam();
    AnswerSheet answers;
    answers.printerWidth = kOneLineWidth;
    answers.executor = c.executor;
    answers.alternateExecutor = c.alternateExecutor;
    answers.thirdExecutor = c.thirdExecutor;
    answers.executorBondAnswer = c.executorBondAnswer;
    // One comparison of the whole output also catches a paragraph too many or in the wrong order.
    // With NONE as alternate and SAM POE as third, for example, a line naming SAM POE would make
    // it fail.
    EXPECT_EQ(
        copyBytesOf(answers.printerWidth,
                    [&](const CopyPrinter& copy) { printExecutorsArticle(copy, answers, 1); }),
        channelLine(kExecutorsHeading) + oneLineParagraphs(c.paragraphs));
}

const std::string kJohnDesignated = "   I DESIGNATE JOHN DOE, EXECUTOR OF THIS WILL.";
const std::string kMaryAlternate =
    "   I DESIGNATE MARY ROE, AS ALTERNATE EXECUTOR, IN CASE JOHN DOE, IS UNABLE OR UNWILLING TO "
    "ACT AS EXECUTOR, OR CEASES TO DO SO.";
const std::string kExecutorBonded = "   I REQUEST THAT THE EXECUTOR BE BONDED.";
const std::string kExecutorNotBonded = "   I DO NOT REQUIRE THAT THE EXECUTOR BE BONDED.";

// The third executor is looked at only when there is an alternate, which NONE in any case
// leaves out; NO or N in any case spares the executor the bond. A word with anything more to
// it (NOT, NONE., a space) is an ordinary answer.
INSTANTIATE_TEST_SUITE_P(
    Table, ExecutorsArticle,
    ::testing::Values(
        ExecutorsCase{"AlternateNoneHidesTheThird",
                      "JOHN DOE",
                      "NONE",
                      "SAM POE",
                      "NO",
                      {kJohnDesignated, kExecutorNotBonded}},
        ExecutorsCase{"ThirdNoneInSmallLetters",
                      "JOHN DOE",
                      "MARY ROE",
                      "none",
                      "no",
                      {kJohnDesignated, kMaryAlternate, kExecutorNotBonded}},
        ExecutorsCase{
            "ThirdNamed",
            "JOHN DOE",
            "MARY ROE",
            "SAM POE",
            "N",
            {kJohnDesignated, kMaryAlternate,
             "   IN THE CASE THAT BOTH OF THESE PERSONS ARE UNABLE OR UNWILLING TO ACT AS "
             "EXECUTOR, OR CEASE TO DO SO, I DESIGNATE SAM POE, AS EXECUTOR OF MY WILL.",
             kExecutorNotBonded}},
        ExecutorsCase{
            "ThirdEmpty",
            "JOHN DOE",
            "MARY ROE",
            "",
            "",
            {kJohnDesignated, kMaryAlternate,
             "   IN THE CASE THAT BOTH OF THESE PERSONS ARE UNABLE OR UNWILLING TO ACT AS "
             "EXECUTOR, OR CEASE TO DO SO, I DESIGNATE , AS EXECUTOR OF MY WILL.",
             kExecutorBonded}},
        ExecutorsCase{"MixedCaseNoneHidesTheThird",
                      "JOHN DOE",
                      "NoNe",
                      "SAM POE",
                      "No",
                      {kJohnDesignated, kExecutorNotBonded}},
        ExecutorsCase{
            "NearMissesAreNames",
            "JOHN DOE",
            "NONE.",
            "NONE ",
            "NOT",
            {kJohnDesignated,
             "   I DESIGNATE NONE., AS ALTERNATE EXECUTOR, IN CASE JOHN DOE, IS UNABLE OR "
             "UNWILLING TO ACT AS EXECUTOR, OR CEASES TO DO SO.",
             "   IN THE CASE THAT BOTH OF THESE PERSONS ARE UNABLE OR UNWILLING TO ACT AS "
             "EXECUTOR, OR CEASE TO DO SO, I DESIGNATE NONE , AS EXECUTOR OF MY WILL.",
             kExecutorBonded}},
        ExecutorsCase{"EmptyExecutor",
                      "",
                      "NONE",
                      "",
                      "NO ",
                      {"   I DESIGNATE , EXECUTOR OF THIS WILL.", kExecutorBonded}}),
    [](const ::testing::TestParamInfo<ExecutorsCase>& instance) { return instance.param.name; });

// The guardian's name is not a field, since the test sets ANN ROE for every row; the paragraph
// constants below contain that name and have to change with it.
struct GuardiansCase {
    const char* name;
    // A float, so a row can hold 0.5, which an integer would cut down to zero and so lose the
    // article.
    float childCount;
    // Chooses the wording of the first paragraph: NONE in any case gives the plain designation,
    // anything else is put in as the spouse's name. "NONE." is therefore a name and prints as "MY
    // SPOUSE NONE., DIES BEFORE ME".
    std::string spouse;
    std::string alternateGuardian;
    // Matters only when the alternate is not NONE: SpouseAndAlternateNone sets CAL ROE here and
    // expects no paragraph with that name.
    std::string thirdGuardian;
    std::string guardianBondAnswer;
    Lines paragraphs;
};

class GuardiansArticle : public ::testing::TestWithParam<GuardiansCase> {};

TEST_P(GuardiansArticle, PrintsTheHeadingAndTheseParagraphs) {
    const GuardiansCase& c = GetParam();
    AnswerSheet answers;
    answers.printerWidth = kOneLineWidth;
    answers.childCount = c.childCount;
    answers.spouse = c.spouse;
    answers.guardian = "ANN ROE";
    answers.alternateGuardian = c.alternateGuardian;
    answers.thirdGuardian = c.thirdGuardian;
    answers.guardianBondAnswer = c.guardianBondAnswer;
    EXPECT_EQ(
        copyBytesOf(answers.printerWidth,
                    [&](const CopyPrinter& copy) { printGuardiansArticle(copy, answers, 2); }),
        channelLine(kGuardiansHeading) + oneLineParagraphs(c.paragraphs));
}

// Besides the opening condition, this wording has no AS before GUARDIAN, while the one without a
// spouse has it, so neither text can be made from the other by adding or dropping the condition.
const std::string kAnnWithSpouse =
    "   IF MY SPOUSE MARY DOE, DIES BEFORE ME OR AT THE SAME TIME, I DESIGNATE ANN ROE, GUARDIAN "
    "OF THE PERSON AND PROPERTY OF MY CHILDREN UNTIL THEY ARE LEGALLY OF AGE.";
const std::string kAnnWithoutSpouse =
    "   I DESIGNATE ANN ROE, AS GUARDIAN OF THE PERSON AND PROPERTY OF MY CHILDREN UNTIL THEY ARE "
    "LEGALLY OF AGE.";
const std::string kBobAlternate =
    "   I DESIGNATE BOB ROE, AS ALTERNATE GUARDIAN, IN CASE ANN ROE, IS UNABLE OR UNWILLING TO "
    "ACT AS GUARDIAN, OR CEASES TO DO SO.";
const std::string kGuardianBonded = "   I REQUEST THAT THE GUARDIAN BE BONDED.";
const std::string kGuardianNotBonded = "   I DO NOT REQUIRE THAT THE GUARDIAN BE BONDED.";

// Any child count but zero, fractions and negative counts included, gives the article.
INSTANTIATE_TEST_SUITE_P(
    Table, GuardiansArticle,
    ::testing::Values(
        GuardiansCase{"SpouseAndAlternateNone",
                      2,
                      "MARY DOE",
                      "NONE",
                      "CAL ROE",
                      "NO",
                      {kAnnWithSpouse, kGuardianNotBonded}},
        GuardiansCase{"NoSpouseThirdNone",
                      1,
                      "NONE",
                      "BOB ROE",
                      "None",
                      "no",
                      {kAnnWithoutSpouse, kBobAlternate, kGuardianNotBonded}},
        GuardiansCase{
            "SmallLetterNoneIsNoSpouse",
            0.5f,
            "none",
            "BOB ROE",
            "CAL ROE",
            "n",
            {kAnnWithoutSpouse, kBobAlternate,
             "   ALTERNATIVELY, IF NEITHER OF THESE PERSONS SURVIVES LONG ENOUGH TO CARRY "
             "OUT THIS RESPONSIBILITY, I DESIGNATE CAL ROE, AS GUARDIAN OF MY CHILDREN.",
             kGuardianNotBonded}},
        GuardiansCase{"NoneWithAFullStopIsTheSpousesName",
                      3,
                      "NONE.",
                      "nonE",
                      "CAL ROE",
                      "NOT",
                      {"   IF MY SPOUSE NONE., DIES BEFORE ME OR AT THE SAME TIME, I DESIGNATE ANN "
                       "ROE, GUARDIAN OF THE PERSON AND PROPERTY OF MY CHILDREN UNTIL THEY ARE "
                       "LEGALLY OF AGE.",
                       kGuardianBonded}},
        GuardiansCase{
            "NegativeCountThirdEmpty",
            -1,
            "NONE",
            "BOB ROE",
            "",
            "",
            {kAnnWithoutSpouse, kBobAlternate,
             "   ALTERNATIVELY, IF NEITHER OF THESE PERSONS SURVIVES LONG ENOUGH TO CARRY "
             "OUT THIS RESPONSIBILITY, I DESIGNATE , AS GUARDIAN OF MY CHILDREN.",
             kGuardianBonded}}),
    [](const ::testing::TestParamInfo<GuardiansCase>& instance) { return instance.param.name; });

// TEST uses GuardiansArticle merely as a suite name and does not derive from the fixture, so
// GetParam is not available here. The case stays out of the table because the table's test always
// expects a heading, and without children not even that is printed.
TEST(GuardiansArticle, NoChildrenPrintNothing) {
    AnswerSheet answers;
    answers.printerWidth = kOneLineWidth;
    answers.childCount = 0;
    // Spouse and guardian are filled in, so it is the child count, and not a lack of names, that
    // empties the output.
    answers.spouse = "MARY DOE";
    answers.guardian = "ANN ROE";
    EXPECT_EQ(
        copyBytesOf(answers.printerWidth,
                    [&](const CopyPrinter& copy) { printGuardiansArticle(copy, answers, 2); }),
        "");
}

}  // namespace
}  // namespace testamero
