#pragma once

#include <string>
#include <string_view>

namespace testamero {

// The letters a page printer shows for bytes as typed: each valid UTF-8 sequence is its
// character, any other byte above 127 the Latin-1 letter of that byte (a Latin-1 terminal or
// answers file), and bytes below 128 themselves.
std::u32string lettersOf(std::string_view bytes);

}  // namespace testamero
