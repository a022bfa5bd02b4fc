/*
 * Feeds each saved fuzz input to the property check for its target and expects an empty string
 * back; the three tests give replay only a folder name and a check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "properties.h"

namespace testamero {
namespace {

// Every input the fuzzers were seeded with or have found goes through the same checks again.
void replay(const std::string& target, const std::function<std::string(std::string_view)>& check) {
    const std::filesystem::path folder = std::filesystem::path(TESTAMERO_FUZZ_CORPUS) / target;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The inner parentheses keep this from being parsed as a function declaration.
        const std::string input((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // EXPECT rather than ASSERT lets the loop go on to the other inputs after a failure.
        EXPECT_EQ(check(input), "") << entry.path();
        ++inputs;
    }
    // Without this an empty folder would pass, having checked nothing.
    EXPECT_GT(inputs, 0) << "no saved inputs in " << folder;
}

TEST(FuzzCorpus, FieldRulesKeepTheirProperties) {
    replay("field_rules", fuzzing::checkFieldRules);
}

TEST(FuzzCorpus, KeyDecoderKeepsItsProperties) {
    replay("key_decoder", fuzzing::checkKeyDecoder);
}

TEST(FuzzCorpus, ParagraphLayoutKeepsItsProperties) {
    replay("paragraph_wrapper", fuzzing::checkParagraphLayout);
}

}  // namespace
}  // namespace testamero
