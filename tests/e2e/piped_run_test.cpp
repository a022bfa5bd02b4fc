#include <gtest/gtest.h>

#include <string>

#include "e2e/run_binary.h"

namespace testamero {
namespace {

using testing::runBinary;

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

TEST(PipedRun, OpeningIsAnsweredFromStandardInput) {
    const auto run = runBinary("\n80\r\nJOHN Q. PUBLIC\n1 MAIN ST, SPRINGFIELD\rM\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.screen, kOpeningTranscript + "\n");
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
