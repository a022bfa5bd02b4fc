#pragma once

#include <locale.h>

#include <clocale>

namespace testamero::testing {

// The C library's character type set to a locale for the life of the guard, on this thread
// only, as the program sets it for the whole process at start. A locale that is not installed
// changes nothing, and the test says so and skips.
class TestLocale {
  public:
    explicit TestLocale(const char* name) : locale_(::newlocale(LC_CTYPE_MASK, name, locale_t{})) {
        if (locale_ != locale_t{}) {
            previous_ = ::uselocale(locale_);
        }
    }
    ~TestLocale() {
        if (locale_ != locale_t{}) {
            ::uselocale(previous_);
            ::freelocale(locale_);
        }
    }
    TestLocale(const TestLocale&) = delete;
    TestLocale& operator=(const TestLocale&) = delete;

    bool installed() const { return locale_ != locale_t{}; }

  private:
    locale_t locale_;
    locale_t previous_{};
};

inline constexpr const char* kUtf8Locale = "C.UTF-8";
// Made by scripts/install-dependencies.sh tests (localedef -i en_US -f ISO-8859-1).
inline constexpr const char* kLatin1Locale = "en_US.ISO-8859-1";

}  // namespace testamero::testing

// Skips the test, with the reason, when the locale is not installed.
#define TESTAMERO_NEED_LOCALE(guard, name)                                                  \
    ::testamero::testing::TestLocale guard(name);                                           \
    if (!guard.installed()) {                                                               \
        GTEST_SKIP() << "the locale " << (name) << " is not installed (localedef -i en_US " \
                     << "-f ISO-8859-1 en_US.ISO-8859-1 makes the Latin-1 one)";            \
    }
