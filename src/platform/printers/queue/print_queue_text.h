#pragma once

#include <string>
#include <string_view>

namespace testamero {

// What a page printer's text filter is sent for the channel's bytes: UTF-8, the only character
// set the print service's text filter reads. Each letter the bytes stand for (lettersOf) is sent
// as itself when it is a Latin-1 letter, which every monospaced font shows in one column, and as
// one ? when it is not: the filter's font may have no glyph for it, puts some scripts right to
// left or twice as wide, and drops the rest of the document at a character beyond U+FFFF. Bytes
// below 128, the channel's line ends, form feeds and backspaces among them, go as they are; so
// every letter takes one column, and the lines stay the ones the channel counted.
std::string textForPages(std::string_view bytes);

}  // namespace testamero
