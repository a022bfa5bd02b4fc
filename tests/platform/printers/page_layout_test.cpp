#include "platform/printers/page_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testamero {
namespace {

// Paper in points and the layout worked out by hand: pica when 80 columns and a half fit between
// margins of 54 points, else elite when they fit, else the pitch that just fits (with lines as
// close as half the pitch); six lines an inch; the text area centred, its margins rounded down
// to a hundredth of a point; as many whole lines as fit with half a line to spare.
struct LayoutCase {
    const char* name;
    double width;
    double length;
    PageLayout layout;
};

const std::vector<LayoutCase> kLayouts = {
    // 80.5 columns of elite take 483 points; 60 lines and a half of 12 points take 726.
    {"A4", 595.28, 841.89, {12, 6, 56.14, 56.14, 57.94, 57.94, 60}},
    {"Letter", 612, 792, {12, 6, 64.5, 64.5, 57, 57, 56}},
    {"Legal", 612, 1008, {12, 6, 64.5, 64.5, 57, 57, 74}},
    // Wide enough for pica: 80.5 columns take 579.6 points.
    {"LedgerSideways", 1224, 792, {10, 6, 322.2, 322.2, 57, 57, 56}},
    // 311.53 points inside the margins: 18.61 characters an inch, lines of 72 / 9.305 points.
    {"A5", 419.53, 595.28, {18.61, 9.305, 54.04, 54.04, 55.83, 55.83, 62}},
    // Room for less than one line and a half still gets one line.
    {"Strip", 612, 120, {12, 6, 64.5, 64.5, 51, 51, 1}},
};

class PaperLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PaperLayout, FitsTheLinesInsideTheMargins) {
    const LayoutCase& paper = GetParam();
    const std::optional<PageLayout> page = pageLayoutFor({paper.width, paper.length});
    ASSERT_TRUE(page.has_value());
    // A margin is rounded down to the hundredth, which floating point may take a hundredth
    // lower than the decimal figure.
    constexpr double hundredth = 0.0101;
    EXPECT_NEAR(page->charactersPerInch, paper.layout.charactersPerInch, 1e-9);
    EXPECT_NEAR(page->linesPerInch, paper.layout.linesPerInch, 1e-9);
    EXPECT_NEAR(page->leftMargin, paper.layout.leftMargin, hundredth);
    EXPECT_NEAR(page->rightMargin, paper.layout.rightMargin, hundredth);
    EXPECT_NEAR(page->topMargin, paper.layout.topMargin, hundredth);
    EXPECT_NEAR(page->bottomMargin, paper.layout.bottomMargin, hundredth);
    EXPECT_EQ(page->linesPerPage, paper.layout.linesPerPage);
}

INSTANTIATE_TEST_SUITE_P(Papers, PaperLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& test) { return std::string(test.param.name); });

// A label narrower or shorter than the two margins has no room for the will's lines.
TEST(PaperLayout, PaperNoLargerThanTheMarginsHasNoLayout) {
    EXPECT_FALSE(pageLayoutFor({108, 792}).has_value());
    EXPECT_FALSE(pageLayoutFor({612, 108}).has_value());
    EXPECT_FALSE(pageLayoutFor({79, 252}).has_value());
}

}  // namespace
}  // namespace testamero
