/*
 * Checks the printed text of the specific gifts, general gifts and residuary articles, and the
 * numbering of headings across a whole will. The article tests start from bareAnswers, put a row's
 * entries over it and compare the output of one article function with a heading line and its
 * paragraphs. An entry NONE cuts short both gift lists and residuary tiers, so several rows set
 * further entries behind it that must not appear. The numbering test instead prints everything
 * through printWill and picks the heading lines out of the bytes.
 */
#include "document/gift_articles.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "document/channel_bytes.h"
#include "document/print_run.h"

namespace testamero {
namespace {

using testing::bytesOf;
using testing::channelLine;
using testing::copyBytesOf;
using testing::kLineEnd;
using testing::kOneLineWidth;
using testing::Lines;
using testing::oneLineParagraphs;

// Stands second in a gift's pair of paragraphs when the gift's third string is NONE in any case.
// Specific and general gifts share the wording, so both suites use this constant.
const std::string kGiftLapses =
    "   IF THAT PERSON DIES BEFORE ME OR AT THE SAME TIME, THIS GIFT IS TO BECOME PART OF MY "
    "RESIDUARY ESTATE.";

// Answers with no article but the ones a test fills in, laid out one paragraph to a line.
AnswerSheet bareAnswers() {
    AnswerSheet answers;
    answers.printerWidth = kOneLineWidth;
    // NONE in the first slot ends the list at once, which leaves out the heading too. The mark is
    // lost as soon as a test writes slot 0.
    answers.specificGifts[0].description = std::string(kNone);
    answers.cashGifts[0].gift = std::string(kNone);
    // Index 1 is tier 2. Tier 1 is printed whatever it holds, so the residuary article can be cut
    // down to one paragraph but not left out.
    answers.residuary[1].beneficiaries = std::string(kNone);
    return answers;
}

// Slots from the first on; the slots after them keep what bareAnswers left there.
template <typename Gift, std::size_t N>
void fillSlots(std::array<Gift, N>& slots, const std::vector<Gift>& gifts) {
    // The loop runs to gifts.size(), so gifts must have no more entries than the array's N. Slot 0
    // loses its NONE here, and a list that is to stop early has to bring its own, as BOOKS
    // followed by nOnE does.
    for (std::size_t slot = 0; slot < gifts.size(); ++slot) {
        slots[slot] = gifts[slot];
    }
}

// Slots 5 to 10 hold gifts that are never printed, since slot 4 ends the list.
template <typename Gift>
std::vector<Gift> endedAtSlotFour(std::vector<Gift> firstThree, Gift end) {
    // Expects three gifts in firstThree, so that end lands in slot 4; the loop then adds six more,
    // ten entries in all. Printing past the end would show as JUNK in the output.
    firstThree.push_back(end);
    for (int slot = 5; slot <= 10; ++slot) {
        firstThree.push_back(Gift{"JUNK", "NOBODY", "NONE"});
    }
    return firstThree;
}

// The number the print run gives the specific gifts: the one after the guardians article when
// there is one.
int articleAfterGuardians(const AnswerSheet& answers) {
    // Negative counts take the same branch as positive ones: 0 gives 2, while 2 and -3 both give
    // 3.
    return answers.childCount != 0 ? 3 : 2;
}

// Unlike the other two article tables, this one carries its heading, because the number in it
// changes with childCount.
struct SpecificGiftsCase {
    const char* name;
    float childCount;
    std::vector<SpecificGift> gifts;
    // Here the full stop follows the number directly, as in " 2. SPECIFIC GIFTS: ", whereas the
    // general gifts heading has a space between, " 2 . GENERAL GIFTS: ".
    std::string heading;
    Lines paragraphs;
};

class SpecificGiftsArticle : public ::testing::TestWithParam<SpecificGiftsCase> {};

TEST_P(SpecificGiftsArticle, PrintsTheHeadingAndTwoParagraphsForEachGift) {
    const SpecificGiftsCase& c = GetParam();
    AnswerSheet answers = bareAnswers();
    answers.childCount = c.childCount;
    fillSlots(answers.specificGifts, c.gifts);
    EXPECT_EQ(copyBytesOf(answers.printerWidth,
                          [&](const CopyPrinter& copy) {
                              printSpecificGiftsArticle(copy, answers,
                                                        articleAfterGuardians(answers));
                          }),
              channelLine(c.heading) + oneLineParagraphs(c.paragraphs));
}

// Builds a list of ten gifts with no NONE to end it, and twenty paragraphs. Slot 10, for instance,
// leaves RING 10 to HEIR 10 and then to SPARE 10. The count of -3 is not zero, hence the 3 in the
// heading.
SpecificGiftsCase tenSpecificGifts() {
    SpecificGiftsCase c{"TenGifts", -3, {}, " 3. SPECIFIC GIFTS: ", {}};
    for (int slot = 1; slot <= 10; ++slot) {
        const std::string n = std::to_string(slot);
        c.gifts.push_back({"RING " + n, "HEIR " + n, "SPARE " + n});
        c.paragraphs.push_back("   I LEAVE MY RING " + n + " TO HEIR " + n + ".");
        c.paragraphs.push_back(
            "   IF THAT PERSON DIES BEFORE ME OR AT THE SAME TIME, I LEAVE MY RING " + n +
            " TO SPARE " + n + ".");
    }
    return c;
}

// Only the first and third strings of a gift are compared with NONE. The second is printed as it
// stands, so the PIANO gift reads "TO NONE." An empty third string is not NONE either and gives
// "TO ." With a space or full stop added, NONE is ordinary text: " NONE" as a gift leaves two
// spaces after MY, and "NONE." ends in two full stops, its own and the sentence's.
INSTANTIATE_TEST_SUITE_P(
    Table, SpecificGiftsArticle,
    ::testing::Values(
        SpecificGiftsCase{
            "EndedAtSlotFour",
            0,
            endedAtSlotFour<SpecificGift>({{"GOLD WATCH", "MY SON TOM", "MY DAUGHTER ANN"},
                                           {"PIANO", "NONE", "NONE"},
                                           {"CAR", "MY WIFE", ""}},
                                          {"NONE", "IGNORED", "IGNORED"}),
            " 2. SPECIFIC GIFTS: ",
            {"   I LEAVE MY GOLD WATCH TO MY SON TOM.",
             "   IF THAT PERSON DIES BEFORE ME OR AT THE SAME TIME, I LEAVE MY GOLD WATCH TO MY "
             "DAUGHTER ANN.",
             "   I LEAVE MY PIANO TO NONE.", kGiftLapses, "   I LEAVE MY CAR TO MY WIFE.",
             "   IF THAT PERSON DIES BEFORE ME OR AT THE SAME TIME, I LEAVE MY CAR TO ."}},
        SpecificGiftsCase{"OneGiftWithChildrenAndASmallLetterNone",
                          2,
                          {{"BOOKS", "", "none"}, {"nOnE", "", ""}},
                          " 3. SPECIFIC GIFTS: ",
                          {"   I LEAVE MY BOOKS TO .", kGiftLapses}},
        SpecificGiftsCase{"NoneWithMoreToItIsAGift",
                          0,
                          {{"BOOKS", "", "NONE."}, {" NONE", "MY SON", "NONE "}, {"None", "", ""}},
                          " 2. SPECIFIC GIFTS: ",
                          {"   I LEAVE MY BOOKS TO .",
                           "   IF THAT PERSON DIES BEFORE ME OR AT THE SAME TIME, I LEAVE MY BOOKS "
                           "TO NONE..",
                           "   I LEAVE MY  NONE TO MY SON.",
                           "   IF THAT PERSON DIES BEFORE ME OR AT THE SAME TIME, I LEAVE MY  NONE "
                           "TO NONE ."}},
        tenSpecificGifts()),
    [](const ::testing::TestParamInfo<SpecificGiftsCase>& instance) {
        // GoogleTest builds the test's name from this, so it must be unique within its table and
        // hold only letters, digits and underscores. TenGifts may appear in two tables because
        // each belongs to a different suite.
        return instance.param.name;
    });

TEST(SpecificGiftsArticle, FirstSlotNonePrintsNothing) {
    AnswerSheet answers = bareAnswers();
    // A complete gift behind the NONE in slot 0 shows that later slots are not searched.
    answers.specificGifts[1] = {"GOLD WATCH", "MY SON TOM", "NONE"};
    EXPECT_EQ(copyBytesOf(answers.printerWidth,
                          [&](const CopyPrinter& copy) {
                              printSpecificGiftsArticle(copy, answers,
                                                        articleAfterGuardians(answers));
                          }),
              "");
}

struct GeneralGiftsCase {
    const char* name;
    std::vector<CashGift> gifts;
    Lines paragraphs;
};

class GeneralGiftsArticle : public ::testing::TestWithParam<GeneralGiftsCase> {};

// With no guardians and no specific gifts the print run gives the general gifts the number 2.
TEST_P(GeneralGiftsArticle, PrintsTheHeadingAndTwoParagraphsForEachGift) {
    AnswerSheet answers = bareAnswers();
    fillSlots(answers.cashGifts, GetParam().gifts);
    EXPECT_EQ(
        copyBytesOf(answers.printerWidth,
                    [&](const CopyPrinter& copy) { printGeneralGiftsArticle(copy, answers, 2); }),
        channelLine(" 2 . GENERAL GIFTS: ") + oneLineParagraphs(GetParam().paragraphs));
}

// Even slots have NONE as third string and odd ones NEIGHBOUR, so both second paragraphs take
// turns through the list: slot 2 expects kGiftLapses, slot 3 the sentence naming NEIGHBOUR.
GeneralGiftsCase tenGeneralGifts() {
    GeneralGiftsCase c{"TenGifts", {}, {}};
    for (int slot = 1; slot <= 10; ++slot) {
        const std::string n = std::to_string(slot);
        c.gifts.push_back({n + " DOLLARS", "FRIEND " + n, slot % 2 == 0 ? "NONE" : "NEIGHBOUR"});
        c.paragraphs.push_back("   I GIVE " + n + " DOLLARS TO FRIEND " + n + ".");
        c.paragraphs.push_back(slot % 2 == 0 ? kGiftLapses
                                             : "   IF THAT PERSON DIES BEFORE ME OR AT THE SAME "
                                               "TIME, I GIVE THAT AMOUNT TO NEIGHBOUR.");
    }
    return c;
}

// The second paragraph says THAT AMOUNT instead of naming the gift again, so the gift's text
// appears only in the first. The recipient is not compared with NONE here either: MY LIFE POLICY
// goes "TO NONE."
INSTANTIATE_TEST_SUITE_P(
    Table, GeneralGiftsArticle,
    ::testing::Values(
        GeneralGiftsCase{
            "EndedAtSlotFour",
            endedAtSlotFour<CashGift>({{"ONE HUNDRED DOLLARS", "MY NIECE JO", "HER SON"},
                                       {"MY LIFE POLICY", "NONE", "NONE"},
                                       {"TEN DOLLARS", "MY COUSIN", ""}},
                                      {"NONE", "IGNORED", "IGNORED"}),
            {"   I GIVE ONE HUNDRED DOLLARS TO MY NIECE JO.",
             "   IF THAT PERSON DIES BEFORE ME OR AT THE SAME TIME, I GIVE THAT AMOUNT TO HER SON.",
             "   I GIVE MY LIFE POLICY TO NONE.", kGiftLapses,
             "   I GIVE TEN DOLLARS TO MY COUSIN.",
             "   IF THAT PERSON DIES BEFORE ME OR AT THE SAME TIME, I GIVE THAT AMOUNT TO ."}},
        tenGeneralGifts()),
    [](const ::testing::TestParamInfo<GeneralGiftsCase>& instance) { return instance.param.name; });

TEST(GeneralGiftsArticle, FirstSlotNonePrintsNothing) {
    AnswerSheet answers = bareAnswers();
    answers.cashGifts[1] = {"TEN DOLLARS", "MY COUSIN", "NONE"};
    EXPECT_EQ(
        copyBytesOf(answers.printerWidth,
                    [&](const CopyPrinter& copy) { printGeneralGiftsArticle(copy, answers, 2); }),
        "");
}

struct ResiduaryCase {
    const char* name;
    // An empty second string ends the sentence after the beneficiaries; a filled one adds the
    // apportioning clause, so MY SONS with A gives "MY SONS, TO BE APPORTIONED RESPECTIVELY AS
    // FOLLOWS: A." The array replaces every tier, including the NONE that bareAnswers put at tier
    // 2, so each row settles for itself where the article ends.
    std::array<ResiduaryTier, kResiduaryTiers> tiers;
    Lines paragraphs;
};

class ResiduaryArticle : public ::testing::TestWithParam<ResiduaryCase> {};

// With no guardians and no gifts the print run gives the residuary estate the number 2.
TEST_P(ResiduaryArticle, PrintsTheHeadingAndOneParagraphForEachTier) {
    AnswerSheet answers = bareAnswers();
    answers.residuary = GetParam().tiers;
    // Starts at 0 so that the check at the end can pass only if the lambda has stored the returned
    // number.
    int nextNumber = 0;
    EXPECT_EQ(copyBytesOf(answers.printerWidth,
                          [&](const CopyPrinter& copy) {
                              nextNumber = printResiduaryArticle(copy, answers, 2);
                          }),
              channelLine(" 2 . RESIDUARY ESTATE: ") + oneLineParagraphs(GetParam().paragraphs));
    // The function returns the number for the next article. It is one higher however many tiers
    // were printed, since the tiers are paragraphs under a single heading.
    EXPECT_EQ(nextNumber, 3);
}

// Tier 2 refers back to the persons of tier 1 and tier 3 to all those before it, hence two
// openings. Both end in a space, so a row can add the beneficiaries directly.
const std::string kSecondTierOpening =
    "   IF THAT PERSON (THOSE PERSONS) DIE BEFORE ME OR AT THE SAME TIME, I WILL THIS PROPERTY TO ";
const std::string kThirdTierOpening =
    "   IF THE PRECEDING PERSONS DIE BEFORE ME OR AT THE SAME TIME, I WILL THIS PROPERTY TO ";

// Tier 1 is never compared with NONE; NONE at tier 2 ends the article whatever tier 3 holds.
INSTANTIATE_TEST_SUITE_P(
    Table, ResiduaryArticle,
    ::testing::Values(
        ResiduaryCase{"SecondTierNone",
                      {{{"MY WIFE MARY", ""}, {"NONE", "HALF"}, {"MY SONS", "ALL TO TOM"}}},
                      {"   I WILL THE REMAINDER OF MY PROPERTY TO MY WIFE MARY."}},
        ResiduaryCase{"ThirdTierNone",
                      {{{"MY SONS TOM AND JIM", "EQUALLY"}, {"MY SISTER", ""}, {"NONE", "X"}}},
                      {"   I WILL THE REMAINDER OF MY PROPERTY TO MY SONS TOM AND JIM, TO BE "
                       "APPORTIONED RESPECTIVELY AS FOLLOWS: EQUALLY.",
                       kSecondTierOpening + "MY SISTER."}},
        ResiduaryCase{
            "ThreeTiersFirstNone",
            {{{"NONE", "1"}, {"MY SONS", "A"}, {"MY CHURCH", ""}}},
            {"   I WILL THE REMAINDER OF MY PROPERTY TO NONE, TO BE APPORTIONED "
             "RESPECTIVELY AS FOLLOWS: 1.",
             kSecondTierOpening + "MY SONS, TO BE APPORTIONED RESPECTIVELY AS FOLLOWS: A.",
             kThirdTierOpening + "MY CHURCH."}},
        ResiduaryCase{"ThirdTierApportionedAndNoneWithAFullStop",
                      {{{"", ""}, {"NONE.", ""}, {"MY NIECES", "60 TO ANN 40 TO SUE"}}},
                      {"   I WILL THE REMAINDER OF MY PROPERTY TO .", kSecondTierOpening + "NONE..",
                       kThirdTierOpening +
                           "MY NIECES, TO BE APPORTIONED RESPECTIVELY AS FOLLOWS: 60 TO ANN 40 TO "
                           "SUE."}},
        ResiduaryCase{"SmallLetterNoneEndsTheTiers",
                      {{{"MY WIFE", ""}, {"none", "X"}, {"MY NIECES", "Y"}}},
                      {"   I WILL THE REMAINDER OF MY PROPERTY TO MY WIFE."}},
        ResiduaryCase{"MixedCaseNoneEndsTheThirdTier",
                      {{{"MY WIFE", ""}, {"MY SON", ""}, {"None", "Y"}}},
                      {"   I WILL THE REMAINDER OF MY PROPERTY TO MY WIFE.",
                       kSecondTierOpening + "MY SON."}}),
    [](const ::testing::TestParamInfo<ResiduaryCase>& instance) { return instance.param.name; });

struct NumberingCase {
    const char* name;
    float childCount;
    bool specificGifts;
    bool generalGifts;
    Lines headings;
};

class Numbering : public ::testing::TestWithParam<NumberingCase> {};

// Every heading line of the will: the lines that begin with a space and a digit. No answer
// below holds a digit, so no paragraph line can begin that way.
TEST_P(Numbering, HeadingsRunOnWithoutAGap) {
    const NumberingCase& c = GetParam();
    AnswerSheet answers = bareAnswers();
    // Takes the place of the one-line width from bareAnswers, so a paragraph may now run over
    // several lines.
    answers.printerWidth = 80;
    answers.testatorName = "JOHN DOE";
    answers.testatorAddress = "MAIN STREET";
    answers.sexAnswer = "M";
    answers.executor = "MARY DOE";
    answers.alternateExecutor = std::string(kNone);
    answers.childCount = c.childCount;
    answers.spouse = std::string(kNone);
    answers.guardian = "ANN ROE";
    answers.alternateGuardian = std::string(kNone);
    // The gift overwrites the NONE in slot 0, so slot 1 gets one to keep the list at a single
    // gift. With the flag off, slot 0 keeps its NONE and the article takes up no number. The
    // general gifts below work the same way.
    if (c.specificGifts) {
        answers.specificGifts[0] = {"GOLD WATCH", "MY SON", "NONE"};
        answers.specificGifts[1].description = std::string(kNone);
    }
    if (c.generalGifts) {
        answers.cashGifts[0] = {"ONE DOLLAR", "MY SON", "NONE"};
        answers.cashGifts[1].gift = std::string(kNone);
    }
    answers.residuary[0].beneficiaries = "MY SON";

    const std::string bytes = bytesOf([&](Printer& printer) { printWill(printer, answers); });
    Lines headings;
    // Here end is the next kLineEnd, and start then skips over it. The loop stops when no further
    // line end is found, so text after the last one is not looked at.
    for (std::size_t start = 0, end; (end = bytes.find(kLineEnd, start)) != std::string::npos;
         start = end + kLineEnd.size()) {
        const std::string line = bytes.substr(start, end - start);
        // The size check has to come first, since an empty line or a single character has no digit
        // position to test. Paragraphs like those in the tables above begin with three spaces and
        // fail at line[1]. Both " 2. " and " 2 . " pass, because nothing after the digit is
        // examined.
        if (line.size() > 1 && line[0] == ' ' && line[1] >= '0' && line[1] <= '9') {
            headings.push_back(line);
        }
    }
    EXPECT_EQ(headings, c.headings);
}

// Four headings are in every row: executors, residuary estate, taxes and the closing EXECUTOR.
// Each optional article adds one and moves those behind it up, so the last number is 4 with none
// of them and 7 with all three. GuardiansGeneral, for example, gives guardians 2, general gifts 3
// and residuary estate 4. The first eight rows take in every combination of the three, and the
// last two repeat guardians with -1 children.
INSTANTIATE_TEST_SUITE_P(
    Table, Numbering,
    ::testing::Values(
        NumberingCase{
            "None",
            0,
            false,
            false,
            {" 1 . EXECUTORS:", " 2 . RESIDUARY ESTATE: ", " 3 . TAXES:", " 4 . EXECUTOR"}},
        NumberingCase{"General",
                      0,
                      false,
                      true,
                      {" 1 . EXECUTORS:", " 2 . GENERAL GIFTS: ", " 3 . RESIDUARY ESTATE: ",
                       " 4 . TAXES:", " 5 . EXECUTOR"}},
        NumberingCase{"Specific",
                      0,
                      true,
                      false,
                      {" 1 . EXECUTORS:", " 2. SPECIFIC GIFTS: ", " 3 . RESIDUARY ESTATE: ",
                       " 4 . TAXES:", " 5 . EXECUTOR"}},
        NumberingCase{"SpecificGeneral",
                      0,
                      true,
                      true,
                      {" 1 . EXECUTORS:", " 2. SPECIFIC GIFTS: ", " 3 . GENERAL GIFTS: ",
                       " 4 . RESIDUARY ESTATE: ", " 5 . TAXES:", " 6 . EXECUTOR"}},
        NumberingCase{"Guardians",
                      2,
                      false,
                      false,
                      {" 1 . EXECUTORS:", " 2 . GUARDIANS: ", " 3 . RESIDUARY ESTATE: ",
                       " 4 . TAXES:", " 5 . EXECUTOR"}},
        NumberingCase{"GuardiansGeneral",
                      2,
                      false,
                      true,
                      {" 1 . EXECUTORS:", " 2 . GUARDIANS: ", " 3 . GENERAL GIFTS: ",
                       " 4 . RESIDUARY ESTATE: ", " 5 . TAXES:", " 6 . EXECUTOR"}},
        NumberingCase{"GuardiansSpecific",
                      2,
                      true,
                      false,
                      {" 1 . EXECUTORS:", " 2 . GUARDIANS: ", " 3. SPECIFIC GIFTS: ",
                       " 4 . RESIDUARY ESTATE: ", " 5 . TAXES:", " 6 . EXECUTOR"}},
        NumberingCase{
            "GuardiansSpecificGeneral",
            2,
            true,
            true,
            {" 1 . EXECUTORS:", " 2 . GUARDIANS: ", " 3. SPECIFIC GIFTS: ", " 4 . GENERAL GIFTS: ",
             " 5 . RESIDUARY ESTATE: ", " 6 . TAXES:", " 7 . EXECUTOR"}},
        NumberingCase{"NegativeChildCountSpecific",
                      -1,
                      true,
                      false,
                      {" 1 . EXECUTORS:", " 2 . GUARDIANS: ", " 3. SPECIFIC GIFTS: ",
                       " 4 . RESIDUARY ESTATE: ", " 5 . TAXES:", " 6 . EXECUTOR"}},
        NumberingCase{
            "NegativeChildCountAll",
            -1,
            true,
            true,
            {" 1 . EXECUTORS:", " 2 . GUARDIANS: ", " 3. SPECIFIC GIFTS: ", " 4 . GENERAL GIFTS: ",
             " 5 . RESIDUARY ESTATE: ", " 6 . TAXES:", " 7 . EXECUTOR"}}),
    [](const ::testing::TestParamInfo<NumberingCase>& instance) { return instance.param.name; });

}  // namespace
}  // namespace testamero
