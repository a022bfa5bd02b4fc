/*
 * Checks byte by byte how textForPages turns typed bytes, in Latin-1 or UTF-8, into UTF-8 for the
 * text filter, with one table row as one test.
 */
#include "platform/printers/queue/print_queue_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testamero {
namespace {

struct TextCase {
    // Becomes the test's name, so it must be unique and hold just ASCII letters, digits or
    // underscores.
    const char* name;
    std::string bytes;
    // What the text filter is sent, in UTF-8.
    std::string text;
};

// A byte that starts no whole UTF-8 sequence is read as Latin-1: in the last row C3 meets a line
// end and becomes U+00C3, sent as C3 83, while the stray 89 is a control and becomes a question
// mark. In new rows, a hex escape swallows any hex digit after it, so split the literal before
// letters A to F.
const std::vector<TextCase> kTextCases = {
    {"LinesAsTheyAre", "LAST WILL OF\r\n  \bFOR\r\n\f", "LAST WILL OF\r\n  \bFOR\r\n\f"},
    {"Latin1Byte", "JOS\xC9 DOE SMITH", "JOS\xC3\x89 DOE SMITH"},
    {"Utf8Letter", "JOS\xC3\x89 DOE SMITH", "JOS\xC3\x89 DOE SMITH"},
    {"Latin1ByteBeforeALineEnd", "JOSE\xE9\r\nNEXT", "JOSE\xC3\xA9\r\nNEXT"},
    {"FirstAndLastLatin1Letters", "\xA0\xFF", "\xC2\xA0\xC3\xBF"},
    {"ControlOfLatin1AsAByte", "A\x85Z", "A?Z"},
    {"ControlOfLatin1InUtf8", "A\xC2\x85Z", "A?Z"},
    {"GreekLetter", "\xCE\xB1", "?"},
    {"EuroSign", "\xE2\x82\xAC", "?"},
    {"BeyondTheBasicPlane", "\xF0\x9F\x98\x80 REST", "? REST"},
    {"SequenceCutByALineEnd", "\xC3\r\n\x89", "\xC3\x83\r\n?"},
};

class PageText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PageText, IsOneLetterOrOneQuestionMarkForEachTypedLetter) {
    EXPECT_EQ(textForPages(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Bytes, PageText, ::testing::ValuesIn(kTextCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace testamero
