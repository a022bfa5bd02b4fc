#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace testamero::testing {

// A will written out by hand: the answers typed and the paper they give.
struct WillFixture {
    std::vector<std::string> answers;
    std::string printerBytes;
};

// "#" lines are comments and "?" lines answers; every other line is a printed line ended by
// CR LF, except "<FF>", the form feed that ends the copy. "<BS>" stands for the backspace.
inline WillFixture readWillFixture(const std::string& name) {
    std::ifstream file(std::string(TESTAMERO_WILL_FIXTURES) + "/" + name);
    EXPECT_TRUE(file) << name;
    WillFixture fixture;
    bool formFed = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("#")) {
            continue;
        }
        if (line.starts_with("?")) {
            fixture.answers.push_back(line.size() > 2 ? line.substr(2) : "");
            continue;
        }
        EXPECT_FALSE(formFed) << name << ": paper after the form feed";
        if (line == "<FF>") {
            fixture.printerBytes += '\f';
            formFed = true;
            continue;
        }
        for (std::size_t at; (at = line.find("<BS>")) != std::string::npos;) {
            line.replace(at, 4, 1, '\b');
        }
        fixture.printerBytes += line + "\r\n";
    }
    EXPECT_TRUE(formFed) << name << ": no form feed";
    return fixture;
}

// The answers as they are typed, each ended by the line end given.
inline std::string typedLines(const std::vector<std::string>& answers,
                              std::string_view lineEnd = "\n") {
    std::string typed;
    for (const std::string& answer : answers) {
        typed += answer;
        typed += lineEnd;
    }
    return typed;
}

}  // namespace testamero::testing
