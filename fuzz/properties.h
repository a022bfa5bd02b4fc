#pragma once

#include <string>
#include <string_view>

namespace testamero::fuzzing {

// Each check runs one input through the code that takes outside input and gives back what
// went wrong, or an empty text when every property held. The fuzzers abort on a non-empty
// answer; the unit tests replay the saved inputs through the same checks.

// The input is one typed line for the text and number questions.
std::string checkFieldRules(std::string_view input);

// The input's first four bytes choose a printer width from 3 to 32767 in steps of an eighth;
// the rest is the paragraph.
std::string checkParagraphLayout(std::string_view input);

// The input is bytes as a terminal sends them for keys.
std::string checkKeyDecoder(std::string_view input);

}  // namespace testamero::fuzzing
