#pragma once

#include <string>
#include <string_view>

namespace testamero {

// The letters a page printer shows for bytes as typed: each valid UTF-8 sequence is its
// character, any other byte above 127 the Latin-1 letter of that byte (a Latin-1 terminal or
// answers file), and bytes below 128 themselves.
std::u32string lettersOf(std::string_view bytes);

// The columns a letter takes on a page printer's grid: two for a letter the terminal shows twice
// as wide (a CJK ideograph, say), one for any other, even one it shows as nothing.
int letterColumns(char32_t letter);

}  // namespace testamero
