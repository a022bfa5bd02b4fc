#include <gtest/gtest.h>

#include <string>

#include "e2e/tmux_run.h"

namespace testamero {
namespace {

using testing::Rows;
using testing::TmuxRun;

constexpr int kNameRow = 3;
const std::string kNamePrompt = "YOUR FULL LEGAL NAME ? ";

bool rowIs(const Rows& rows, int line, const std::string& text) {
    return rows[static_cast<std::size_t>(line - 1)] == text;
}

// Answers the introduction and the width question and waits for the name question.
void goToTheNameQuestion(const TmuxRun& run) {
    ASSERT_TRUE(run.waitForRow(12, "?")) << run.describe();
    run.type("\r");
    ASSERT_TRUE(run.waitFor([](const Rows& rows) {
        return rowIs(rows, 7, "IS CAPABLE.") && rowIs(rows, 8, "?");
    })) << run.describe();
    run.type("80\r");
    ASSERT_TRUE(run.waitForRow(kNameRow, "YOUR FULL LEGAL NAME ?")) << run.describe();
}

TEST(RobustKeys, ALongUnknownSequenceIsOneKey) {
    TmuxRun run;
    goToTheNameQuestion(run);
    std::string sequence = "\x1b[1";
    for (int n = 0; n < 40; ++n) {
        sequence += ";1";
    }
    sequence += "D";
    ASSERT_EQ(sequence.size(), 84U);
    run.type("A" + sequence + "B");
    ASSERT_TRUE(run.waitForRow(kNameRow, kNamePrompt + "AB")) << run.describe();
}

// Escape followed at once by a letter is Escape, then the letter, however fast they come.
TEST(RobustKeys, EscapeTypedAheadErasesAndKeepsTheKeysAfterIt) {
    TmuxRun run;
    ASSERT_TRUE(run.waitForRow(5, "       TESTAMERO")) << run.describe();
    run.type("\r80\rGARBAGE\x1bMY WIFE\r");
    ASSERT_TRUE(run.waitFor([](const Rows& rows) {
        return rowIs(rows, kNameRow, kNamePrompt + "MY WIFE") &&
               rowIs(rows, 6, "AND COMPLETE ADDRESS ?");
    })) << run.describe();
}

}  // namespace
}  // namespace testamero
