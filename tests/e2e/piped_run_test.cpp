#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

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

const std::string kOpeningAnswers = "\n80\r\nJOHN Q. PUBLIC\n1 MAIN ST, SPRINGFIELD\rM\n";

std::string copyScreen(const std::string& answerRow) {
    return "\n\nDO YOU WISH TO PRINT AN ADDITIONAL COPY OF THIS WILL?\n"
           "IF SO, ENTER 'Y'. IF NOT, ENTER 'N'.\n" +
           answerRow + "\n";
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
    const auto run = runBinary(kOpeningAnswers + "Y\nN\n", {{"TESTAMERO_PRINTER", printerFile}});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.screen, kOpeningTranscript + copyScreen("? Y") + copyScreen("? N") + "\n");

    const std::string printed = readFile(printerFile);
    const std::size_t firstEnd = printed.find('\f');
    ASSERT_NE(firstEnd, std::string::npos);
    const std::string copy = printed.substr(0, firstEnd + 1);
    EXPECT_EQ(printed, copy + copy);
    EXPECT_TRUE(copy.starts_with(kWillOpening));
    EXPECT_TRUE(copy.ends_with("\r\n\f"));
}

TEST(PipedRun, MissingPrinterOffersToPrintAgainAndEndOfInputEndsWithStatus1) {
    TemporaryDirectory directory;
    const auto run =
        runBinary(kOpeningAnswers, {{"TESTAMERO_PRINTER", directory.file("missing/will.txt")}});
    EXPECT_EQ(run.exitStatus, 1);
    const std::string stop = kOpeningTranscript + "\nDevice Unavailable at address ";
    ASSERT_TRUE(run.screen.starts_with(stop)) << run.screen;
    const std::string rest = run.screen.substr(stop.size());
    EXPECT_THAT(rest.substr(0, 9), ::testing::MatchesRegex("[0-9A-F]{4}:[0-9A-F]{4}"));
    EXPECT_EQ(rest.substr(9),
              "\n\n"
              "THE PRINTER STOPPED BEFORE THE WILL WAS COMPLETE.\n"
              "TO PRINT THE WHOLE WILL AGAIN, MAKE THE PRINTER READY AND ENTER 'Y'.\n"
              "TO END THE PROGRAM WITHOUT PRINTING IT, ENTER 'N'.\n"
              "?\n"
              "\n");
}

TEST(PipedRun, InputEndingAtAQuestionStopsWithStatus1) {
    const auto run = runBinary("\n80\n");
    EXPECT_EQ(run.exitStatus, 1);
    const std::string tail = "YOUR FULL LEGAL NAME ?\n*End of input*\n";
    ASSERT_GE(run.screen.size(), tail.size());
    EXPECT_EQ(run.screen.substr(run.screen.size() - tail.size()), tail);
}

TEST(PipedRun, BreakByteStopsWithStatus130) {
    const auto run = runBinary("\n80\nJOHN\x03");
    EXPECT_EQ(run.exitStatus, 130);
    const std::string tail = "YOUR FULL LEGAL NAME ? JOHN\n*Break*\n";
    ASSERT_GE(run.screen.size(), tail.size());
    EXPECT_EQ(run.screen.substr(run.screen.size() - tail.size()), tail);
}

}  // namespace
}  // namespace testamero
