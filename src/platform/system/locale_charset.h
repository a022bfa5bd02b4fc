#pragma once

namespace testamero {

// The character set that the letters of a run are read and shown in.
enum class Charset {
    Utf8,
    // One byte a letter, as the locale's charset (ISO-8859-1, KOI8-R and the like) maps them.
    SingleByte,
    // A charset of several bytes a letter other than UTF-8: its bytes from 128 up are taken as
    // letters of their own, each shown as a question mark.
    AsciiOnly,
};

// Sets the C library's character type to the user's locale, once, before anything is read or
// shown, and says which charset that is. The C and POSIX locales, which name no charset, are
// taken as UTF-8, as nearly every terminal of today sends it.
Charset useTheLocalesCharset();

}  // namespace testamero
