#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace testamero {

// The field rules of the typed-text and number questions: one field is taken from the start of
// the typed line, and the answer is refused when anything but blanks follows it.

// The text field: a quoted field is kept exactly up to the closing quotation mark; an unquoted
// one runs to the first comma and loses its trailing spaces. Empty when refused.
std::optional<std::string> readTextField(std::string_view line);

// The largest magnitude of the number type, 2^127 x (1 - 2^-24), about 1.7014117E+38. A typed
// number is rounded to the nearest value the type can hold, so every magnitude below the point
// halfway to 2^127 (about 1.70141178E+38) reads as at most this and is taken; from there up it
// is an overflow.
inline constexpr float kLargestNumber = 0x1.fffffep126f;

enum class NumberFieldVerdict { Accepted, Refused, Overflow };

struct NumberField {
    NumberFieldVerdict verdict = NumberFieldVerdict::Refused;
    float value = 0;
};

// The number field: decimal with optional sign, point, E or D exponent and type mark, blanks
// ignored inside; or &H, &O and & for signed 16-bit hexadecimal and octal. No digits read as 0.
NumberField readNumberField(std::string_view line);

}  // namespace testamero
