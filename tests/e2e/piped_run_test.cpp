/*
 * Runs the built program with its whole input supplied up front and checks the exit status, the
 * screen transcript and, in one test, the bytes printed. Answers are matched to questions by
 * position alone, so the inputs are joined in the order the program asks: opening, interview, then
 * a tail of the test's own. That tail picks the path: N stops after one copy, Y and N print a
 * second, and no tail leaves the print-again question to meet the end of the input. Two shorter
 * runs stop at the name question, one by end of input and one by a break byte.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace testamero {
namespace {

using testing::readFile;
using testing::runBinary;
using testing::TemporaryDirectory;

// The opening screens as the plain transcript shows them: each row once, trailing blanks
// dropped, the answers echoed after their prompts.
const std::string kOpeningTranscript =
    "\n\n\n\n"
    "       TESTAMERO\n"
    "\n\n"
    "THIS IS A PROGRAM WHICH WILL CUSTOMIZE A SIMPLE WILL AND PRINT  IT OUT ON YOUR\n"
    "LINE PRINTER, READY FOR YOUR SIGNATURE AND THOSE OF THREE WITNESSES.\n"
    "\n"
    "FOR BACKGROUND INFORMATION, SEE AN ARTICLE ENTITLED\n"
    "'HEIRWARDS,' PUBLISHED IN\n"
    "QUILLMARK, JULY 1980, ON WHICH THIS PROGRAM\n"
    "IS BASED.\n"
    "\n"
    "HIT 'ENTER' WHEN READY TO PROCEED.\n"
    "?\n"
    "\n\n\n\n"
    "BE SURE YOUR LINE PRINTER IS HOOKED UP AND READY. THEN ENTER MAXIMUM\n"
    "NUMBER OF CHARACTERS PER LINE (32, 40 OR 80) OF WHICH YOUR LINE PRINTER\n"
    "IS CAPABLE.\n"
    "? 80\n"
    "\n\n"
    "YOUR FULL LEGAL NAME ? JOHN Q. PUBLIC\n"
    "\n\n"
    "AND COMPLETE ADDRESS ? 1 MAIN ST, SPRINGFIELD\n"
    "\n\n\n"
    "AND WHAT IS YOUR SEX (M/F)? M\n";

// The line ends are mixed on purpose: LF, CR LF and a bare CR must each end exactly one answer. If
// the CR LF after 80 counted twice, the name would be taken as empty and every later answer would
// slip by one question.
const std::string kOpeningAnswers = "\n80\r\nJOHN Q. PUBLIC\n1 MAIN ST, SPRINGFIELD\rM\n";

// The answers after the opening, one a line, and the pieces of transcript that show each of
// them taken by its own question: every piece must follow the one before it.
const std::string kInterviewAnswers =
    "MY BROTHER, JOHN DOE\nMY SISTER, JANE DOE\nNONE\n NO \n"
    "1\nNONE\nMY SISTER, JANE E. DOE\nMY BROTHER, JOHN DOE\nNONE\nNO\n"
    "MY GOLD RING\nMY DAUGHTER, ANN DOE\nNONE\nNONE\nNO\n"
    "FIVE HUNDRED DOLLARS ($500)\nMY NEPHEW, SAM ROE\nNONE\nNONE\n"
    "MY WIFE, MARY DOE\n\nMY CHILDREN\n\"50%, 50%\"\nNONE\n"
    "OK\n\n";

// The printer-ready question refuses OK and takes Enter; the will is printed after it.
const std::string kPrinterReadyTail =
    "IS PRINTER ON-LINE AND READY TO GO?\n\nHIT ENTER WHEN READY TO PROCEED.\n"
    "? OK\n?Redo from start\n?\n";

// The row passed in includes its prompt, as in "? N". The leading line ends belong to this screen,
// so calls can be chained to describe one copies question after another.
std::string copyScreen(const std::string& answerRow) {
    return "\n\nDO YOU WISH TO PRINT AN ADDITIONAL COPY OF THIS WILL?\n"
           "IF SO, ENTER 'Y'. IF NOT, ENTER 'N'.\n" +
           answerRow + "\n";
}

// The first piece starts with the last row of the opening, which ties the two transcripts together
// without a gap. Typed blanks show in the echo: the answer " NO " appears as "?  NO", its leading
// blank kept after the prompt and its trailing one dropped. The last piece uses kPrinterReadyTail,
// which must therefore be defined above this list, and it fits only a run that answers N to the
// first copies question.
const std::vector<std::string> kInterviewPieces{
    "AND WHAT IS YOUR SEX (M/F)? M\n\n\n\n\n          EXECUTORS\n",
    "DESCRIPTIVE WORDS AND PHRASES IF YOU LIKE.\n? MY BROTHER, JOHN DOE\n",
    "RESPONSIBILITIES? (TYPE RELATIONSHIP, NAME AND ANY DESCRIPTIVE PHRASES YOU LIKE)\n"
    "\n"
    "? MY SISTER, JANE DOE\n",
    "DESCRIPTIVE PHRASES) ?\nNONE\n",
    "UNNECESSARY EXPENSE.)\n?  NO\n",
    "          GUARDIANS\n",
    "HOW MANY CHILDREN UNDER 18 YEARS OF AGE DO YOU HAVE, IF ANY? 1\n",
    "IF NOT, ENTER 'NONE'.\n? NONE\n\n\n   *** ENTER 'NONE' IF ANSWER IS NONE OR NO OTHERS ***\n"
    "\n\nWHO DO YOU WISH TO APPOINT AS GUARDIAN FOR YOUR MINOR CHILDREN?\n",
    "DESCRIPTIVE PHRASES IF YOU LIKE.\n? MY SISTER, JANE E. DOE\n",
    "SIBILITIES ? MY BROTHER, JOHN DOE\n",
    "SPONSIBILITIES ? NONE\n",
    "THESE INDIVIDUALS, BONDING IS AN UNNECESSARY EXPENSE.)\n? NO\n",
    "       SPECIFIC GIFTS\n\n(YOU MAY SPECIFY UP TO 10 GIFTS)\n",
    "===== GIFT # 1 ======\nDESCRIBE GIFT\n? MY GOLD RING\n",
    "IF YOU LIKE.)\n? MY DAUGHTER, ANN DOE\n",
    "THE NEXT BENEFICIARY?\n? NONE\n",
    "===== GIFT # 2 ======\nDESCRIBE GIFT\n? NONE\n\n\n\n\n"
    "DO ANY OF YOUR GIFTS CONSIST OF STOCKS WHOSE VALUE\n"
    "MIGHT CHANGE DUE TO SPLITS, STOCK DIVIDENDS, ETC.?\n? NO\n",
    "          CASH GIFTS\n\n(YOU MAY SPECIFY UP TO 10 GIFTS)\n",
    "===== GIFT # 1 ======\n\n"
    "IF CASH, SPELL OUT AMOUNT AND ENCLOSE DOLLAR FIGURE IN PARENTHESES, E.G., 'FIVE\n"
    "HUNDRED DOLLARS ($500)'.  IF INSURANCE,\n"
    "SPECIFY POLICY, E.G., 'PROCEEDS OF FEDERAL INSURANCE POLICY'.\n"
    "? FIVE HUNDRED DOLLARS ($500)\n",
    "DESCRIPTIVE PHRASES IF YOU LIKE.)\n? MY NEPHEW, SAM ROE\n\n"
    "AND THE ALTERNATIVE BENEFICIARY SHOULD THAT PERSON DIE BEFORE\nYOU ? NONE\n",
    "===== GIFT # 2 ======\n",
    "'PROCEEDS OF FEDERAL INSURANCE POLICY'.\n? NONE\n\n\n\n\n       RESIDUARY ESTATE\n",
    "TERMS  IF YOU LIKE.\n? MY WIFE, MARY DOE\n",
    "IS ONLY ONE BENEFICIARY, JUST HIT 'ENTER.'\n?\n",
    "SEPARATED BY COMMAS.)\n? MY CHILDREN\n\n",
    "JUST HIT 'ENTER.'\n? \"50%, 50%\"\n",
    "SEPARATED BY COMMAS.)\n? NONE\n\n\n\n\n\n" + kPrinterReadyTail + copyScreen("? N") + "\n",
};

TEST(PipedRun, AWholeInterviewIsAnsweredFromStandardInput) {
    TemporaryDirectory directory;
    const auto run = runBinary(kOpeningAnswers + kInterviewAnswers + "N\n",
                               {{"TESTAMERO_PRINTER", directory.file("will.txt")}});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.screen.starts_with(kOpeningTranscript));
    std::size_t from = 0;
    for (const std::string& piece : kInterviewPieces) {
        // Searching from the end of the previous piece is what proves the order: "===== GIFT # 1
        // ======" occurs under both the specific and the cash gifts, and a search from the start
        // would find the first one twice.
        const std::size_t found = run.screen.find(piece, from);
        // This has to stop the test, because adding the piece's size to npos would wrap round and
        // send the later searches to a meaningless offset.
        ASSERT_NE(found, std::string::npos) << "missing after offset " << from << ":\n" << piece;
        from = found + piece.size();
    }
    // The copies question is the last screen, and the end adds one line end after its answer.
    EXPECT_EQ(from, run.screen.size());
}

// The opening of the will at width 80: the title after 34 spaces, the name after 33, an empty
// line, and the declaration broken at its last space before column 80.
const std::string kWillOpening =
    std::string(34, ' ') + "LAST WILL OF\r\n" + std::string(33, ' ') + "JOHN Q. PUBLIC\r\n\r\n" +
    "   I, JOHN Q. PUBLIC OF 1 MAIN ST, SPRINGFIELD, STATE THAT THIS IS MY LAST \r\n"
    "WILL, REVOKING ALL PREVIOUS WILLS. \r\n";

TEST(PipedRun, InterviewThenTheWillAndOneMoreCopy) {
    TemporaryDirectory directory;
    const std::string printerFile = directory.file("will.txt");
    const auto run = runBinary(kOpeningAnswers + kInterviewAnswers + "Y\nN\n",
                               {{"TESTAMERO_PRINTER", printerFile}});
    EXPECT_EQ(run.exitStatus, 0);
    // Matching the end as one string shows that nothing comes between the two copies questions,
    // and that Y leads back to the same question without a second printer-ready screen.
    EXPECT_TRUE(
        run.screen.ends_with(kPrinterReadyTail + copyScreen("? Y") + copyScreen("? N") + "\n"))
        << run.screen;

    const std::string printed = readFile(printerFile);
    const std::size_t firstEnd = printed.find('\f');
    ASSERT_NE(firstEnd, std::string::npos);
    // The form feed closes a copy, so the extra 1 keeps it in the first copy.
    const std::string copy = printed.substr(0, firstEnd + 1);
    // Equality with the doubled copy checks three things at once: the second copy is added after
    // the first instead of replacing it, the two are identical, and nothing follows the second
    // form feed.
    EXPECT_EQ(printed, copy + copy);
    EXPECT_TRUE(copy.starts_with(kWillOpening));
    EXPECT_TRUE(copy.ends_with("\r\n\f"));
}

TEST(PipedRun, MissingPrinterOffersToPrintAgainAndEndOfInputEndsWithStatus1) {
    TemporaryDirectory directory;
    // The folder "missing" is never created, so the printer file cannot be opened. The input stops
    // after the printer-ready answer, which leaves nothing to answer the print-again question.
    const auto run = runBinary(kOpeningAnswers + kInterviewAnswers,
                               {{"TESTAMERO_PRINTER", directory.file("missing/will.txt")}});
    EXPECT_EQ(run.exitStatus, 1);
    const std::string stop = kPrinterReadyTail + "\nDevice Unavailable at address ";
    const std::size_t at = run.screen.find(stop);
    ASSERT_NE(at, std::string::npos) << run.screen;
    const std::string rest = run.screen.substr(at + stop.size());
    // The address is checked by its form only: four hexadecimal digits, a colon and four more make
    // the 9 characters taken here and skipped in the last comparison.
    EXPECT_THAT(rest.substr(0, 9), ::testing::MatchesRegex("[0-9A-F]{4}:[0-9A-F]{4}"));
    // Below the message, the cause: the printer's folder is not there.
    std::string expected = "\nTHE FOLDER ";
    expected += directory.file("missing");
    expected +=
        " IS NOT THERE.\n\n"
        "THE PRINTER STOPPED BEFORE THE WILL WAS COMPLETE.\n"
        "TO PRINT THE WHOLE WILL AGAIN, MAKE THE PRINTER READY AND ENTER 'Y'.\n"
        "TO WRITE THE WHOLE WILL TO A FILE INSTEAD, ENTER 'F'.\n"
        "TO END THE PROGRAM WITHOUT PRINTING IT, ENTER 'N'.\n"
        "?\n"
        "\n";
    // The comparison runs to the end of the screen, so it also shows that this question ends
    // without the "*End of input*" row that the name question gives.
    EXPECT_EQ(rest.substr(9), expected);
}

TEST(PipedRun, InputEndingAtAQuestionStopsWithStatus1) {
    const auto run = runBinary("\n80\n");
    EXPECT_EQ(run.exitStatus, 1);
    const std::string tail = "YOUR FULL LEGAL NAME ?\n*End of input*\n";
    // The sizes are unsigned: with a screen shorter than the tail, the subtraction below would
    // wrap and substr would throw, so the test stops here first.
    ASSERT_GE(run.screen.size(), tail.size());
    EXPECT_EQ(run.screen.substr(run.screen.size() - tail.size()), tail);
}

TEST(PipedRun, BreakByteStopsWithStatus130) {
    // The break byte follows JOHN with no line end, so it must act in the middle of an answer: the
    // letters typed so far are echoed, but no further question is asked. Status 130 is the shell's
    // convention for an interrupt, 128 plus signal number 2.
    const auto run = runBinary("\n80\nJOHN\x03");
    EXPECT_EQ(run.exitStatus, 130);
    const std::string tail = "YOUR FULL LEGAL NAME ? JOHN\n*Break*\n";
    ASSERT_GE(run.screen.size(), tail.size());
    EXPECT_EQ(run.screen.substr(run.screen.size() - tail.size()), tail);
}

}  // namespace
}  // namespace testamero
