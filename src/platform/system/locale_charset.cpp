#include "platform/system/locale_charset.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string_view>

namespace testamero {

namespace {

// What the C library calls the charset of the C and POSIX locales.
constexpr std::string_view kAsciiCodeset = "ANSI_X3.4-1968";
constexpr std::string_view kUtf8Codeset = "UTF-8";

std::string_view codeset() {
    return ::nl_langinfo(CODESET);
}

}  // namespace

Charset useTheLocalesCharset() {
    // A locale that is not installed leaves the C locale in place, which is taken as UTF-8
    // below.
    std::setlocale(LC_CTYPE, "");
    if (codeset() == kAsciiCodeset && std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        return Charset::AsciiOnly;
    }
    if (codeset() == kUtf8Codeset) {
        return Charset::Utf8;
    }
    if (MB_CUR_MAX == 1) {
        return Charset::SingleByte;
    }
    std::setlocale(LC_CTYPE, "C");
    return Charset::AsciiOnly;
}

}  // namespace testamero
