/*
 * Lets snprintf round the magnitude to seven digits in scientific form, splits that into digits
 * and exponent, and sets the digits out again. How many digits remain and where the point falls
 * among them decide between plain and E notation.
 */
#include "io/numeric_form.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace testamero {

namespace {

constexpr int kSignificantDigits = 7;

}  // namespace

std::string numericDisplayForm(float number) {
    // Negative zero gets a blank, not a minus sign.
    std::string form(1, std::signbit(number) && number != 0 ? '-' : ' ');
    const double magnitude = std::fabs(static_cast<double>(number));
    if (magnitude == 0) {
        return form + "0 ";
    }

    // "%.6e" rounds to seven significant digits: d.dddddde±xx.
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1, magnitude);
    const std::string_view text(scientific);
    const auto mark = text.find('e');
    std::string digits;
    digits += text[0];
    digits += text.substr(2, mark - 2);
    const int exponent = std::atoi(scientific + mark + 1);
    // Trailing zeros must go before the digits are counted: 100 becomes the single digit 1 with
    // exponent 2.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }

    const int count = static_cast<int>(digits.size());
    const int placesBeforePoint = exponent + 1;
    const int placesAfterPoint = count - placesBeforePoint;
    // 1234567 has seven places before the point and stays plain, while 12345678 has eight and
    // becomes 1.234568E+07.
    if (placesBeforePoint <= kSignificantDigits && placesAfterPoint <= kSignificantDigits) {
        if (placesBeforePoint <= 0) {
            // 0.05 has the digit 5 and -1 places before the point, so one zero follows the point:
            // .05.
            form += '.';
            form.append(static_cast<std::size_t>(-placesBeforePoint), '0');
            form += digits;
        } else if (placesAfterPoint <= 0) {
            // 1200 has the digits 12 and -2 places after the point, so two zeros are added.
            form += digits;
            form.append(static_cast<std::size_t>(-placesAfterPoint), '0');
        } else {
            form += digits.substr(0, static_cast<std::size_t>(placesBeforePoint));
            form += '.';
            form += digits.substr(static_cast<std::size_t>(placesBeforePoint));
        }
    } else {
        form += digits[0];
        if (count > 1) {
            form += '.';
            form += digits.substr(1);
        }
        char exponentText[16];
        std::snprintf(exponentText, sizeof exponentText, "E%c%02d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        form += exponentText;
    }
    return form + ' ';
}

}  // namespace testamero
