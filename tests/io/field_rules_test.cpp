#include "io/field_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace testamero {
namespace {

struct TextCase {
    const char* typed;
    std::optional<std::string> field;  // nothing when refused
};

class TextField : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextField, TakesOneFieldOrRefuses) {
    EXPECT_EQ(readTextField(GetParam().typed), GetParam().field) << "typed: " << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextField,
    ::testing::Values(TextCase{"M", "M"}, TextCase{"M, F", std::nullopt},
                      TextCase{"\"M, F\"", "M, F"}, TextCase{"  NO  ", "NO"},
                      TextCase{"\"  NO  \"", "  NO  "}, TextCase{"50% TO JOHN", "50% TO JOHN"},
                      TextCase{"50%, 50%", std::nullopt}, TextCase{"\"50%, 50%\"", "50%, 50%"},
                      TextCase{"", ""}, TextCase{"   ", ""}, TextCase{"\t NO", "NO"},
                      // Only spaces are dropped from the end; a tab there stays.
                      TextCase{"NO\t", "NO\t"},
                      // A quotation mark with no closing mark runs to the end, kept exactly.
                      TextCase{"\"ABC, D  ", "ABC, D  "},
                      // A quotation mark that is not first is an ordinary character.
                      TextCase{"AB\"C", "AB\"C"}, TextCase{"AB\"C, D\"", std::nullopt},
                      // After the closing mark only blanks may follow.
                      TextCase{"\"YES\"  ", "YES"}, TextCase{"\"YES\" NO", std::nullopt},
                      TextCase{"\"YES\",", std::nullopt}, TextCase{"\"\"", ""},
                      TextCase{",", std::nullopt}, TextCase{"YES,", std::nullopt}));

struct NumberCase {
    const char* typed;
    NumberFieldVerdict verdict;
    float value;
};

class NumberFieldRules : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFieldRules, ReadsOneNumberOrRefuses) {
    const NumberField field = readNumberField(GetParam().typed);
    EXPECT_EQ(field.verdict, GetParam().verdict) << "typed: " << GetParam().typed;
    if (GetParam().verdict == NumberFieldVerdict::Accepted) {
        EXPECT_EQ(field.value, GetParam().value) << "typed: " << GetParam().typed;
    }
}

constexpr auto kAccepted = NumberFieldVerdict::Accepted;
constexpr auto kRefused = NumberFieldVerdict::Refused;
constexpr auto kOverflow = NumberFieldVerdict::Overflow;

INSTANTIATE_TEST_SUITE_P(
    Table, NumberFieldRules,
    ::testing::Values(NumberCase{"", kAccepted, 0}, NumberCase{"   ", kAccepted, 0},
                      NumberCase{"80", kAccepted, 80}, NumberCase{"8 0", kAccepted, 80},
                      NumberCase{" 4 2 . 5 ", kAccepted, 42.5f},
                      NumberCase{"80 CHARACTERS", kRefused, 0}, NumberCase{"-3", kAccepted, -3},
                      NumberCase{"+5", kAccepted, 5}, NumberCase{"- 3", kAccepted, -3},
                      NumberCase{"2.5", kAccepted, 2.5f}, NumberCase{"80.5", kAccepted, 80.5f},
                      NumberCase{".5", kAccepted, 0.5f},
                      // No digits at all read as zero.
                      NumberCase{"-", kAccepted, 0}, NumberCase{".", kAccepted, 0},
                      NumberCase{"-.", kAccepted, 0},
                      // Exponents with E or D in either case; type marks are ignored.
                      NumberCase{"1E2", kAccepted, 100}, NumberCase{"1D2", kAccepted, 100},
                      NumberCase{"1e-2", kAccepted, 0.01f}, NumberCase{"2d+1", kAccepted, 20},
                      NumberCase{"1 E 2", kAccepted, 100}, NumberCase{"1E", kAccepted, 1},
                      NumberCase{"12.5#", kAccepted, 12.5f}, NumberCase{"7%", kAccepted, 7},
                      NumberCase{"3!", kAccepted, 3}, NumberCase{"3!!", kRefused, 0},
                      // Too large is an overflow; too small is zero.
                      NumberCase{"1E39", kOverflow, 0}, NumberCase{"-1E39", kOverflow, 0},
                      NumberCase{"1E38", kAccepted, 1e38f}, NumberCase{"1E-50", kAccepted, 0},
                      NumberCase{"1E999999999", kOverflow, 0},
                      // The largest number is 2^127 x (1 - 2^-24), about 1.7014117E+38; a
                      // magnitude that rounds to more is an overflow.
                      NumberCase{"1.701411E+38", kAccepted, 1.701411e38f},
                      NumberCase{"-1.701411E+38", kAccepted, -1.701411e38f},
                      NumberCase{"1.7014117E+38", kAccepted, 0x1.fffffep126f},
                      NumberCase{"1.7014118E+38", kOverflow, 0},
                      NumberCase{"1.7015E+38", kOverflow, 0}, NumberCase{"2E38", kOverflow, 0},
                      NumberCase{"3.4E38", kOverflow, 0}, NumberCase{"-2E38", kOverflow, 0},
                      NumberCase{"170141183460469231731687303715884105728", kOverflow, 0},
                      // Hexadecimal and octal as signed 16-bit whole numbers.
                      NumberCase{"&HFFFF", kAccepted, -1}, NumberCase{"&H10000", kOverflow, 0},
                      NumberCase{"&H7FFF", kAccepted, 32767},
                      NumberCase{"&H8000", kAccepted, -32768}, NumberCase{"&h1f", kAccepted, 31},
                      NumberCase{"&H", kAccepted, 0}, NumberCase{"&O17", kAccepted, 15},
                      NumberCase{"&o177777", kAccepted, -1}, NumberCase{"&17", kAccepted, 15},
                      NumberCase{"&O200000", kOverflow, 0}, NumberCase{"&", kAccepted, 0},
                      NumberCase{"&O8", kRefused, 0}, NumberCase{"&HFG", kRefused, 0},
                      // Anything but blanks after the field is refused.
                      NumberCase{"Y", kRefused, 0}, NumberCase{"OK", kRefused, 0},
                      NumberCase{"E5", kRefused, 0}, NumberCase{"1.5.2", kRefused, 0},
                      NumberCase{"1,2", kRefused, 0}, NumberCase{"--1", kRefused, 0},
                      NumberCase{"1E5.5", kRefused, 0}, NumberCase{"\"5\"", kRefused, 0}));

}  // namespace
}  // namespace testamero
