#include "properties.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "document/paragraph_wrapper.h"
#include "io/field_rules.h"
#include "io/letters.h"
#include "io/numeric_form.h"
#include "platform/terminal/key_decoder.h"

namespace testamero::fuzzing {

namespace {

constexpr std::size_t kLongestParagraph = 4096;
constexpr std::size_t kLongestKeyInput = 4096;
// Splits of the input tried for the decoder's wait. A sequence may be longer, but its bytes
// past these are read by the same loop as the ones before them.
constexpr std::size_t kLongestSplit = 128;

bool sameKey(const DecodedKey& one, const DecodedKey& other) {
    return one.key == other.key && one.length == other.length;
}

std::string checkTextField(std::string_view line) {
    const auto field = readTextField(line);
    if (!field) {
        return {};
    }
    if (line.find(*field) == std::string_view::npos) {
        return "the text field is not part of the typed line";
    }
    const auto first = line.find_first_not_of(" \t");
    const bool quoted = first != std::string_view::npos && line[first] == '"';
    if (!quoted) {
        if (line.find(',') != std::string_view::npos) {
            return "an unquoted field with a comma after it was accepted";
        }
        if (!field->empty() &&
            (field->back() == ' ' || field->front() == ' ' || field->front() == '\t')) {
            return "an unquoted field kept a blank at its start or a space at its end";
        }
    }
    return {};
}

// Shown in its display form and typed again, an accepted number reads back within half a unit
// of its seventh significant digit, give or take half the float spacing. The display form of
// what is read back can differ in that digit: 1.0000000623E+28 shows as 1E+28, which reads back
// as the float nearest to it, 9.9999994E+27, shown as 9.999999E+27.
std::string checkNumberField(std::string_view line) {
    const NumberField field = readNumberField(line);
    if (field.verdict != NumberFieldVerdict::Accepted) {
        return {};
    }
    const float value = field.value;
    if (!std::isfinite(value)) {
        return "an accepted number is not finite";
    }
    if (value == 0 && std::signbit(value)) {
        return "zero was read with a minus sign";
    }
    if (value != 0 && std::fabs(value) < FLT_MIN) {
        return "a number too small to hold was not read as zero";
    }
    if (std::fabs(value) > kLargestNumber) {
        return "a number larger than the largest was accepted";
    }
    const std::string shown = numericDisplayForm(value);
    const NumberField again = readNumberField(shown);
    // Seven digits round the numbers nearest the largest up past it: 1.7014117E+38 shows as
    // 1.701412E+38, which is too large when typed.
    if (again.verdict == NumberFieldVerdict::Overflow &&
        std::fabs(std::strtod(shown.c_str(), nullptr)) > static_cast<double>(kLargestNumber)) {
        return {};
    }
    if (again.verdict != NumberFieldVerdict::Accepted) {
        return "the display form " + shown + " is refused when typed";
    }
    // Half a unit of the seventh digit is at most 5E-07 of the number, half the spacing 2^-24.
    constexpr double kFarthest = 5e-7 + 0x1p-24;
    if (std::fabs(static_cast<double>(again.value) - static_cast<double>(value)) >
        kFarthest * static_cast<double>(std::fabs(value))) {
        return "the display form " + shown + " reads back too far from the number";
    }
    return {};
}

float widthFrom(std::string_view input) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits = bits << 8 | static_cast<unsigned char>(input[static_cast<std::size_t>(i)]);
    }
    constexpr std::uint32_t kEighths = (32767 - 3) * 8 + 1;
    return 3.0f + static_cast<float>(bits % kEighths) / 8.0f;
}

}  // namespace

std::string checkFieldRules(std::string_view input) {
    if (std::string failure = checkTextField(input); !failure.empty()) {
        return failure;
    }
    return checkNumberField(input);
}

std::string checkParagraphLayout(std::string_view input) {
    if (input.size() < 4) {
        return {};
    }
    const float width = widthFrom(input);
    const std::string_view paragraph = input.substr(4, kLongestParagraph);
    LineBuffer lines;
    try {
        lines = ParagraphWrapper(width).layOut(paragraph);
    } catch (const std::exception& failure) {
        return std::string("a width from 3 to 32767 was refused: ") + failure.what();
    }
    const long longest = std::lround(static_cast<double>(width) - 1);
    std::string joined;
    for (const std::string& line : lines) {
        if (line.empty()) {
            return "an empty line was laid out";
        }
        if (static_cast<long>(columnsOf(line)) > longest) {
            return "a line is longer than the width allows";
        }
        joined += line;
    }
    const std::string withSpace = std::string(paragraph) + ' ';
    const bool ownSpaceEnds = !paragraph.empty() && paragraph.back() == ' ' && joined == paragraph;
    if (joined != withSpace && !ownSpaceEnds) {
        return "the lines joined again do not give back the paragraph and the added space";
    }
    return {};
}

std::string checkKeyDecoder(std::string_view input) {
    input = input.substr(0, kLongestKeyInput);
    // Once nothing more can come, the bytes are used up one key at a time, each key taking at
    // least one byte, and a typed character is exactly the bytes it came from, which start with a
    // printable one.
    for (std::size_t at = 0; at < input.size();) {
        const auto key = decodeKey(input.substr(at), false);
        if (!key) {
            return "no key although nothing more can come";
        }
        if (key->length == 0 || key->length > input.size() - at) {
            return "a key took no bytes or more bytes than there were";
        }
        if (key->key.name == KeyName::Character) {
            const auto byte = static_cast<unsigned char>(input[at]);
            if (key->key.character() != input.substr(at, key->length) || byte < 0x20 ||
                byte == 0x7f) {
                return "a typed character is not the printable bytes it came from";
            }
        }
        at += key->length;
    }
    // A key named while more bytes may follow is final: the bytes that come after it do not
    // change it. A carriage return is Enter at once, but takes a line feed that arrives with it.
    const auto later = input.empty() ? std::nullopt : decodeKey(input, false);
    for (std::size_t split = 1; split < input.size() && split <= kLongestSplit; ++split) {
        const auto early = decodeKey(input.substr(0, split), true);
        if (!early || (input[0] == '\r' && split == 1)) {
            continue;
        }
        if (!later || !sameKey(*early, *later)) {
            return "more bytes changed a key that was already named";
        }
    }
    return {};
}

}  // namespace testamero::fuzzing
