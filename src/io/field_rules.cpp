/*
 * Reads one field from a typed line, as text or as a number. A number's first character that is
 * not blank picks the radix or the decimal reader, and both walk the line through a FieldCursor.
 * Their loops simply stop at the first character that does not belong, and finish then refuses the
 * field if anything but a type mark and blanks is left.
 */
#include "io/field_rules.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace testamero {

namespace {

constexpr char kQuote = '"';

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::size_t skipBlanks(std::string_view line, std::size_t at) {
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
    return at;
}

bool onlyBlanksFrom(std::string_view line, std::size_t at) {
    return skipBlanks(line, at) == line.size();
}

// Walks a number field, skipping the blanks that may stand between its characters.
class FieldCursor {
  public:
    explicit FieldCursor(std::string_view line) : line_(line) {}

    // Moves past blanks for good, so a take that follows removes the character just seen. The null
    // character given at the end matches nothing the readers accept, which stops their loops.
    char peek() {
        at_ = skipBlanks(line_, at_);
        return at_ < line_.size() ? line_[at_] : '\0';
    }
    void take() { ++at_; }
    bool restIsBlank() const { return onlyBlanksFrom(line_, at_); }

  private:
    std::string_view line_;
    std::size_t at_ = 0;
};

// Gives -1 for a character that is no digit in the base, so 9 ends an octal number while F counts
// as 15 in hexadecimal.
int digitValue(char c, int base) {
    int value = -1;
    if (isDigit(c)) {
        value = c - '0';
    } else if (upper(c) >= 'A' && upper(c) <= 'F') {
        value = upper(c) - 'A' + 10;
    }
    return value < base ? value : -1;
}

// Takes at most one mark and leaves the value alone: 5% reads as 5, and 5%% is refused.
void takeTypeMark(FieldCursor& cursor) {
    const char c = cursor.peek();
    if (c == '%' || c == '#' || c == '!') {
        cursor.take();
    }
}

NumberField finish(FieldCursor& cursor, NumberField field) {
    takeTypeMark(cursor);
    if (!cursor.restIsBlank()) {
        return {NumberFieldVerdict::Refused, 0};
    }
    return field;
}

// &H, &O or & followed by digits, read as a signed 16-bit whole number.
NumberField readRadixField(FieldCursor& cursor) {
    cursor.take();
    // A bare & means octal, just as &O does.
    int base = 8;
    if (upper(cursor.peek()) == 'H') {
        base = 16;
        cursor.take();
    } else if (upper(cursor.peek()) == 'O') {
        cursor.take();
    }
    long value = 0;
    bool overflow = false;
    for (int digit = digitValue(cursor.peek(), base); digit >= 0;
         digit = digitValue(cursor.peek(), base)) {
        cursor.take();
        value = value * base + digit;
        // Starting again from zero keeps the value small however many digits follow; the flag
        // remembers that the number was too large.
        if (value > 0xFFFF) {
            overflow = true;
            value = 0;
        }
    }
    NumberField field = finish(cursor, {NumberFieldVerdict::Accepted, 0});
    // Overflow counts only once the whole field is well formed, so &H12345Z is refused, not
    // reported as too large.
    if (field.verdict == NumberFieldVerdict::Accepted && overflow) {
        return {NumberFieldVerdict::Overflow, 0};
    }
    // Values above 7FFF stand for negative numbers: &HFFFF is 65535 - 65536 = -1, and &H8000 is
    // -32768.
    field.value = static_cast<float>(value > 0x7FFF ? value - 0x10000 : value);
    return field;
}

NumberField readDecimalField(FieldCursor& cursor) {
    // The significant characters, blanks left out, in the form strtof reads.
    std::string number;
    if (cursor.peek() == '+' || cursor.peek() == '-') {
        number += cursor.peek();
        cursor.take();
    }
    bool anyDigit = false;
    bool point = false;
    // A second point ends the loop, so 1.2.3 is refused by finish, while 1 000 reads as 1000
    // because blanks are skipped.
    for (char c = cursor.peek(); isDigit(c) || (c == '.' && !point); c = cursor.peek()) {
        point = point || c == '.';
        anyDigit = anyDigit || isDigit(c);
        number += c;
        cursor.take();
    }
    if (anyDigit && (upper(cursor.peek()) == 'E' || upper(cursor.peek()) == 'D')) {
        cursor.take();
        // strtof does not know the D exponent, so both letters are written as e.
        std::string exponent = "e";
        if (cursor.peek() == '+' || cursor.peek() == '-') {
            exponent += cursor.peek();
            cursor.take();
        }
        bool exponentDigit = false;
        while (isDigit(cursor.peek())) {
            exponent += cursor.peek();
            exponentDigit = true;
            cursor.take();
        }
        // An exponent without digits is dropped: 5E and 5E+ both read as 5.
        if (exponentDigit) {
            number += exponent;
        }
    }
    NumberField field = finish(cursor, {NumberFieldVerdict::Accepted, 0});
    // A field with no digits, such as an empty line or a lone minus sign, is accepted with the
    // value 0 already in it.
    if (field.verdict != NumberFieldVerdict::Accepted || !anyDigit) {
        return field;
    }
    const float value = std::strtof(number.c_str(), nullptr);
    // Catches 1.8E38, which a float can hold but which lies above the limit, and 1E39, which
    // strtof returns as infinity.
    if (!(std::fabs(value) <= kLargestNumber)) {
        return {NumberFieldVerdict::Overflow, 0};
    }
    // Too small to hold at full precision reads as zero; zero never shows a minus sign.
    field.value = std::fabs(value) < FLT_MIN ? 0.0f : value;
    return field;
}

}  // namespace

std::optional<std::string> readTextField(std::string_view line) {
    const std::size_t start = skipBlanks(line, 0);
    if (start < line.size() && line[start] == kQuote) {
        const std::size_t close = line.find(kQuote, start + 1);
        // Without a closing quotation mark the field is the whole rest of the line, trailing
        // spaces included.
        if (close == std::string_view::npos) {
            return std::string(line.substr(start + 1));
        }
        if (!onlyBlanksFrom(line, close + 1)) {
            return std::nullopt;
        }
        return std::string(line.substr(start + 1, close - start - 1));
    }
    // Any comma refuses an unquoted answer, so a name such as Smith, John must be typed in
    // quotation marks.
    const std::size_t comma = line.find(',', start);
    if (comma != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view field = line.substr(start);
    // Only spaces are trimmed here, so a trailing tab stays. A blank line gives an empty field,
    // which is accepted.
    while (!field.empty() && field.back() == ' ') {
        field.remove_suffix(1);
    }
    return std::string(field);
}

NumberField readNumberField(std::string_view line) {
    FieldCursor cursor(line);
    if (cursor.peek() == '&') {
        return readRadixField(cursor);
    }
    return readDecimalField(cursor);
}

}  // namespace testamero
