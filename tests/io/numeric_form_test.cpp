#include "io/numeric_form.h"

#include <gtest/gtest.h>

namespace testamero {
namespace {

struct DisplayCase {
    float number;
    const char* shown;
};

class NumericDisplayForm : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(NumericDisplayForm, ShowsSignDigitsAndTrailingBlank) {
    EXPECT_EQ(numericDisplayForm(GetParam().number), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumericDisplayForm,
    ::testing::Values(
        // Whole numbers: a blank for the sign, the digits, one blank.
        DisplayCase{1, " 1 "}, DisplayCase{3, " 3 "}, DisplayCase{10, " 10 "},
        DisplayCase{0, " 0 "}, DisplayCase{-0.0f, " 0 "}, DisplayCase{-3, "-3 "},
        DisplayCase{1234567, " 1234567 "}, DisplayCase{9999999, " 9999999 "},
        // Fractions: no zero before the point, trailing zeros dropped.
        DisplayCase{0.5f, " .5 "}, DisplayCase{12.5f, " 12.5 "}, DisplayCase{-0.25f, "-.25 "},
        DisplayCase{80.5f, " 80.5 "}, DisplayCase{123456.7f, " 123456.7 "},
        DisplayCase{1.0f / 3.0f, " .3333333 "}, DisplayCase{2.0f / 3.0f, " .6666667 "},
        DisplayCase{0.0000001f, " .0000001 "}, DisplayCase{0.1234567f, " .1234567 "},
        // Eight digits before the point, or a last digit more than seven places after it.
        DisplayCase{12345678, " 1.234568E+07 "}, DisplayCase{10000000, " 1E+07 "},
        DisplayCase{9999999.5f, " 1E+07 "}, DisplayCase{-12345678, "-1.234568E+07 "},
        DisplayCase{0.00000001f, " 1E-08 "}, DisplayCase{0.01234567f, " 1.234567E-02 "},
        DisplayCase{0.00000015f, " 1.5E-07 "}, DisplayCase{1e38f, " 1E+38 "},
        DisplayCase{-1.5e-20f, "-1.5E-20 "},
        // The floats either side of 1E+28 round to different seventh digits.
        DisplayCase{9.9999994e27f, " 9.999999E+27 "}, DisplayCase{1.0000000623e28f, " 1E+28 "}));

}  // namespace
}  // namespace testamero
