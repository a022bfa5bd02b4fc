#include "platform/system/locale_charset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <iostream>
#include <string>
#include <vector>

namespace testamero {
namespace {

struct LocaleCase {
    const char* setting;
    Charset charset;
    // What the C library then takes a letter of É in UTF-8 for: one character or two.
    int charactersInEAcute;
};

// Chooses the charset with LC_ALL set as given, then puts the C locale and the setting back.
class ChosenCharset : public ::testing::Test {
  protected:
    void TearDown() override {
        std::setlocale(LC_CTYPE, "C");
        ::unsetenv("LC_ALL");
    }
};

int charactersIn(const std::string& bytes) {
    std::mbstate_t state{};
    int count = 0;
    for (std::size_t at = 0; at < bytes.size(); ++count) {
        const std::size_t length =
            std::mbrtowc(nullptr, bytes.data() + at, bytes.size() - at, &state);
        at += length > bytes.size() ? 1 : length;
        state = std::mbstate_t{};
    }
    return count;
}

TEST_F(ChosenCharset, ComesFromTheLocaleAndTheCLocaleIsUtf8) {
    std::vector<LocaleCase> cases{
        {"C.UTF-8", Charset::Utf8, 1},
        {"C", Charset::Utf8, 1},
        {"POSIX", Charset::Utf8, 1},
        // Not installed: the C locale stays, and is taken as UTF-8.
        {"xx_XX.NOT-A-CHARSET", Charset::Utf8, 1},
    };
    if (std::setlocale(LC_CTYPE, "en_US.ISO-8859-1") != nullptr) {
        cases.push_back({"en_US.ISO-8859-1", Charset::SingleByte, 2});
    } else {
        std::cout << "the locale en_US.ISO-8859-1 is not installed: its case is left out\n";
    }
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.setting);
        ASSERT_EQ(::setenv("LC_ALL", c.setting, 1), 0);
        EXPECT_EQ(useTheLocalesCharset(), c.charset);
        EXPECT_EQ(charactersIn("\xc3\x89"), c.charactersInEAcute);
        std::setlocale(LC_CTYPE, "C");
    }
}

}  // namespace
}  // namespace testamero
