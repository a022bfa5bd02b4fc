/*
 * Checks the closing parts of the will byte by byte: the taxes article, the executor's powers, the
 * signature block and the witness section. Each test fills an answer sheet, runs one print
 * function through copyBytesOf, which gives it a fresh in-memory printer, and compares what was
 * sent with bytes built by the channel helpers. Tests of wording use the one-line width, so that
 * wrapping plays no part. Tests of layout use real widths and spell out every line. The expected
 * texts are written here in full, so a change of wording in the will has to be made here too.
 */
#include "document/closing_articles.h"

#include <gtest/gtest.h>

#include <string>

#include "document/channel_bytes.h"

namespace testamero {
namespace {

using testing::bytesOf;
using testing::channelLine;
using testing::channelLines;
using testing::copyBytesOf;
using testing::kLineEnd;
using testing::kOneLineWidth;
using testing::Lines;
using testing::oneLineParagraphs;

// The three leading spaces are the paragraph's indent. The space added after the last word is left
// out, because oneLineParagraphs supplies it.
const std::string kTaxes =
    "   ALL TAXES AND GOVERNMENT FEES RELATED TO THE SETTLEMENT OF MY ESTATE ARE TO BE PAID OUT "
    "OF THE RESIDUARY ESTATE.";
const std::string kPowers =
    "   IN ORDER TO CARRY OUT THE SETTLEMENT OF MY ESTATE, I CONFER UPON MY EXECUTOR FULL POWER "
    "TO SELL, LEASE, MORTGAGE, OR OTHERWISE LIQUIDATE THE ASSETS IN MY ESTATE.";
// ACCOUNT, two spaces and a backspace, then FOR.
const std::string kStockAdjustment =
    "   MY EXECUTOR SHOULD ADJUST THE NUMBER OF SHARES OF SECURITIES I LEAVE AS SPECIFIC GIFTS TO "
    "ACCOUNT  \bFOR ALL STOCK DIVIDENDS, SPLITS, OR OTHER CHANGES IN THE FORM OF THE STOCK "
    "OCCURRING AFTER THE DATE OF THIS WILL.";

// Sets only the width and leaves the other answers at their defaults. The tests hand the same
// width to copyBytesOf, so that the sheet and the paragraph wrapper agree.
AnswerSheet answersAt(float width) {
    AnswerSheet answers;
    answers.printerWidth = width;
    return answers;
}

TEST(TaxesArticle, HeadedByTheNumberItIsGiven) {
    // Two different numbers show that the heading follows the argument. Even at the one-line width
    // the expected bytes hold a line end inside the paragraph: the 80th printable character of
    // kTaxes is the B of BE, and channelLine breaks after it.
    const AnswerSheet answers = answersAt(kOneLineWidth);
    EXPECT_EQ(copyBytesOf(answers.printerWidth,
                          [&](const CopyPrinter& copy) { printTaxesArticle(copy, 4); }),
              channelLine(" 4 . TAXES:") + oneLineParagraphs({kTaxes}));
    EXPECT_EQ(copyBytesOf(answers.printerWidth,
                          [&](const CopyPrinter& copy) { printTaxesArticle(copy, 6); }),
              channelLine(" 6 . TAXES:") + oneLineParagraphs({kTaxes}));
}

// An answer to the stocks question, and the paragraphs that must follow the heading, in printing
// order and without their added space.
struct StocksCase {
    std::string stocksAnswer;
    Lines paragraphs;
};

class ExecutorPowersArticle : public ::testing::TestWithParam<StocksCase> {};

// YES or Y in any case adds the stock-adjustment paragraph, which has no heading of its own;
// anything more to the word (YESTERDAY, a space) is an ordinary answer.
TEST_P(ExecutorPowersArticle, HeadedByTheNumberItIsGiven) {
    AnswerSheet answers = answersAt(kOneLineWidth);
    // The whole output is compared, so a paragraph too many fails the test just as a missing one
    // does.
    answers.stocksAnswer = GetParam().stocksAnswer;
    EXPECT_EQ(
        copyBytesOf(answers.printerWidth,
                    [&](const CopyPrinter& copy) { printExecutorPowersArticle(copy, answers, 4); }),
        channelLine(" 4 . EXECUTOR") + oneLineParagraphs(GetParam().paragraphs));
}

// The first five rows are accepted spellings and the last four are not. "YES " shows that a
// trailing space is not trimmed away, and the empty answer shows that the powers paragraph does
// not depend on this question.
INSTANTIATE_TEST_SUITE_P(Table, ExecutorPowersArticle,
                         ::testing::Values(StocksCase{"YES", {kPowers, kStockAdjustment}},
                                           StocksCase{"Y", {kPowers, kStockAdjustment}},
                                           StocksCase{"yes", {kPowers, kStockAdjustment}},
                                           StocksCase{"y", {kPowers, kStockAdjustment}},
                                           StocksCase{"yEs", {kPowers, kStockAdjustment}},
                                           StocksCase{"YES ", {kPowers}},
                                           StocksCase{"YESTERDAY", {kPowers}},
                                           StocksCase{"NO", {kPowers}}, StocksCase{"", {kPowers}}));

// The lines expected for the stock paragraph alone. Each keeps the space it was broken after, and
// the last one the added space.
struct StockLayoutCase {
    float width;
    Lines lines;
};

class StockParagraph : public ::testing::TestWithParam<StockLayoutCase> {};

// The backspace takes a position like a letter but no column on the channel; at these widths
// it never separates ACCOUNT from FOR.
TEST_P(StockParagraph, KeepsAccountAndForOnOneLine) {
    AnswerSheet answers = answersAt(GetParam().width);
    answers.stocksAnswer = "YES";
    // The heading and the powers paragraph are printed first, and the latter wraps differently at
    // each width, so only the end of these bytes is of interest.
    const std::string bytes = copyBytesOf(answers.printerWidth, [&](const CopyPrinter& copy) {
        printExecutorPowersArticle(copy, answers, 4);
    });
    const std::string stockLines = channelLines(GetParam().lines);
    // This has to be an ASSERT, which leaves the test at once: with fewer bytes than expected, the
    // unsigned subtraction below would wrap round and substr would throw.
    ASSERT_GE(bytes.size(), stockLines.size());
    // Comparing the tail also proves that nothing is printed after the stock paragraph.
    EXPECT_EQ(bytes.substr(bytes.size() - stockLines.size()), stockLines);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, StockParagraph,
    ::testing::Values(
        StockLayoutCase{32,
                        {"   MY EXECUTOR SHOULD ADJUST ", "THE NUMBER OF SHARES OF ",
                         "SECURITIES I LEAVE AS SPECIFIC ", "GIFTS TO ACCOUNT  \bFOR ALL ",
                         "STOCK DIVIDENDS, SPLITS, OR ", "OTHER CHANGES IN THE FORM OF ",
                         "THE STOCK OCCURRING AFTER THE ", "DATE OF THIS WILL. "}},
        StockLayoutCase{
            40,
            {"   MY EXECUTOR SHOULD ADJUST THE ", "NUMBER OF SHARES OF SECURITIES I LEAVE ",
             "AS SPECIFIC GIFTS TO ACCOUNT  \bFOR ALL ", "STOCK DIVIDENDS, SPLITS, OR OTHER ",
             "CHANGES IN THE FORM OF THE STOCK ", "OCCURRING AFTER THE DATE OF THIS WILL. "}},
        StockLayoutCase{
            80,
            {"   MY EXECUTOR SHOULD ADJUST THE NUMBER OF SHARES OF SECURITIES I LEAVE AS ",
             "SPECIFIC GIFTS TO ACCOUNT  \bFOR ALL STOCK DIVIDENDS, SPLITS, OR OTHER CHANGES ",
             "IN THE FORM OF THE STOCK OCCURRING AFTER THE DATE OF THIS WILL. "}}));

// One witness's block where the parts stand below each other. Each rule starts in the column after
// its label's colon, 7 spaces in for SIGNED: and 8 for ADDRESS:, and the address has a second
// rule.
const Lines kStackedWitnessBlock = {"",
                                    "SIGNED:",
                                    "       ------------------------",
                                    "",
                                    "ADDRESS:",
                                    "        -----------------------",
                                    "",
                                    "        -----------------------"};

// The block comes three times, once for each witness. It is passed as finished bytes, line ends
// included, and must not go through channelLines again; the paragraph lines are plain text and
// still need it.
std::string witnessBytes(const Lines& paragraphLines, const std::string& block) {
    return channelLines({"", "WITNESSES:"}) + channelLines(paragraphLines) + block + block + block;
}

struct SexCase {
    std::string sexAnswer;
    std::string possessive;
};

class Attestation : public ::testing::TestWithParam<SexCase> {};

// M or MALE, F or FEMALE, in any case, give HIS or HER; any other answer, a word with more to it
// included, still says that the testator signed, in neutral words.
TEST_P(Attestation, NamesTheTestatorAsTyped) {
    AnswerSheet answers = answersAt(kOneLineWidth);
    // The mixed case matters: the name must come out as it was typed, not in capitals like the
    // text around it.
    answers.testatorName = "Jo Smith";
    answers.sexAnswer = GetParam().sexAnswer;
    // These paragraphs go through channelLines, not oneLineParagraphs, so their added space is
    // written out. The one-line width is not 80, so the stacked block is expected.
    EXPECT_EQ(copyBytesOf(answers.printerWidth,
                          [&](const CopyPrinter& copy) { printWitnessSection(copy, answers); }),
              witnessBytes(
                  {"   ACCORDING TO Jo Smith'S WISH, WE ALL ASSEMBLED ON THE DATE SHOWN ABOVE TO "
                   "WITNESS THE SIGNING OF THIS WILL. ",
                   "   WITH ALL OF US THERE AT THE SAME TIME, Jo Smith SIGNED IT AND DESCRIBED "
                   "IT AS " +
                       GetParam().possessive + " LAST WILL. "},
                  channelLines(kStackedWitnessBlock)));
}

// MALEK and FEM show that neither a longer word nor a part of one counts, and "F " that a trailing
// space is not trimmed.
INSTANTIATE_TEST_SUITE_P(Table, Attestation,
                         ::testing::Values(SexCase{"M", "HIS"}, SexCase{"F", "HER"},
                                           SexCase{"m", "HIS"}, SexCase{"f", "HER"},
                                           SexCase{"MALE", "HIS"}, SexCase{"Male", "HIS"},
                                           SexCase{"female", "HER"}, SexCase{"FEMALE", "HER"},
                                           SexCase{"", "THEIR"}, SexCase{"MALEK", "THEIR"},
                                           SexCase{"FEM", "THEIR"}, SexCase{"F ", "THEIR"},
                                           SexCase{"X", "THEIR"}));

// The wide layout's rows of 80 characters fill the channel's line, which ends it by itself, so
// each is followed on paper by an empty line.
const std::string kWideSignatureBlock =
    std::string(kLineEnd) + kLineEnd + std::string(40, ' ') + "SIGNED:" + kLineEnd +
    std::string(47, ' ') + std::string(33, '-') + kLineEnd + kLineEnd + kLineEnd + kLineEnd +
    std::string(40, ' ') + "DATE:" + kLineEnd + std::string(48, ' ') + std::string(32, '-') +
    kLineEnd + kLineEnd;
// The first rule row is 7 + 33 + 8 + 32 = 80 characters. Of the four line ends after it, the first
// comes from the full line, the second is the row's own and the other two are empty lines. The
// second address rule, 48 + 32 = 80, again gives two.
const std::string kWideWitnessBlock =
    kLineEnd + "SIGNED:" + std::string(33, ' ') + "ADDRESS:" + kLineEnd + std::string(7, ' ') +
    std::string(33, '-') + std::string(8, ' ') + std::string(32, '-') + kLineEnd + kLineEnd +
    kLineEnd + kLineEnd + std::string(48, ' ') + std::string(32, '-') + kLineEnd + kLineEnd;

// Both rules end in column 31 (7 + 24 and 5 + 26), so they fit within 32, the narrowest width
// tested.
const std::string kStackedSignatureBlock = channelLines(
    {"", "SIGNED:", "       " + std::string(24, '-'), "", "DATE:", "     " + std::string(26, '-')});

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores, hence Point5 for .5. The two blocks are finished bytes, while the paragraph lines
// are still to be encoded.
struct BlocksCase {
    const char* name;
    float width;
    std::string signatureBlock;
    Lines paragraphLines;
    std::string witnessBlock;
};

class SignatureAndWitnesses : public ::testing::TestWithParam<BlocksCase> {};

// Each section is printed on a printer of its own, so the witness bytes start from column 0 and do
// not depend on the signature block.
TEST_P(SignatureAndWitnesses, PrintTheirLayoutByteForByte) {
    const BlocksCase& c = GetParam();
    AnswerSheet answers = answersAt(c.width);
    answers.testatorName = "ANN LEE";
    answers.sexAnswer = "F";
    EXPECT_EQ(copyBytesOf(answers.printerWidth,
                          [&](const CopyPrinter& copy) { printSignatureBlock(copy, answers); }),
              c.signatureBlock);
    EXPECT_EQ(copyBytesOf(answers.printerWidth,
                          [&](const CopyPrinter& copy) { printWitnessSection(copy, answers); }),
              witnessBytes(c.paragraphLines, c.witnessBlock));
}

// The attestation paragraphs, laid out at each width: at 81 and 80.5 the second paragraph's
// first line has 80 characters, and the channel adds an empty line after it.
const Lines kAttestationAt80 = {
    "   ACCORDING TO ANN LEE'S WISH, WE ALL ASSEMBLED ON THE DATE SHOWN ABOVE TO ",
    "WITNESS THE SIGNING OF THIS WILL. ",
    "   WITH ALL OF US THERE AT THE SAME TIME, ANN LEE SIGNED IT AND DESCRIBED IT ",
    "AS HER LAST WILL. "};
// A line, its trailing space included, must be shorter than the width. Up to "DESCRIBED IT " the
// second paragraph takes 77 characters, and "AS " makes 80: too long at 80, but not at 80.5 or 81.
const Lines kAttestationAt81 = {
    "   ACCORDING TO ANN LEE'S WISH, WE ALL ASSEMBLED ON THE DATE SHOWN ABOVE TO ",
    "WITNESS THE SIGNING OF THIS WILL. ",
    "   WITH ALL OF US THERE AT THE SAME TIME, ANN LEE SIGNED IT AND DESCRIBED IT AS ",
    "HER LAST WILL. "};
const Lines kAttestationAt32 = {"   ACCORDING TO ANN LEE'S ",      "WISH, WE ALL ASSEMBLED ON THE ",
                                "DATE SHOWN ABOVE TO WITNESS ",    "THE SIGNING OF THIS WILL. ",
                                "   WITH ALL OF US THERE AT THE ", "SAME TIME, ANN LEE SIGNED IT ",
                                "AND DESCRIBED IT AS HER LAST ",   "WILL. "};

// Only a width of exactly 80 gets the wide layout; 79, 81 and even 80.5 get the stacked one, so
// the width must not be rounded before it is compared. 79 wraps the paragraphs as 80 does, and
// 80.5 as 81 does.
INSTANTIATE_TEST_SUITE_P(
    Widths, SignatureAndWitnesses,
    ::testing::Values(BlocksCase{"Wide80", 80, kWideSignatureBlock, kAttestationAt80,
                                 kWideWitnessBlock},
                      BlocksCase{"Stacked79", 79, kStackedSignatureBlock, kAttestationAt80,
                                 channelLines(kStackedWitnessBlock)},
                      BlocksCase{"Stacked81", 81, kStackedSignatureBlock, kAttestationAt81,
                                 channelLines(kStackedWitnessBlock)},
                      BlocksCase{"Stacked80Point5", 80.5f, kStackedSignatureBlock, kAttestationAt81,
                                 channelLines(kStackedWitnessBlock)},
                      BlocksCase{"Stacked32", 32, kStackedSignatureBlock, kAttestationAt32,
                                 channelLines(kStackedWitnessBlock)}),
    [](const ::testing::TestParamInfo<BlocksCase>& instance) { return instance.param.name; });

}  // namespace
}  // namespace testamero
