#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/print_service.h"
#include "support/printed_pages.h"
#include "support/will_fixture.h"

// How the program's PDF documents read back through poppler: word by word, in the grid of
// columns and lines the page printer lays out.
namespace testamero::testing {

// Twelve characters and six lines an inch, inside margins of three quarters of an inch.
inline constexpr double kWordPitch = 6;
inline constexpr double kWordLineHeight = 12;
inline constexpr double kWordLeastMargin = 54;

// One word as pdftotext found it: its box in points from the page's top left corner.
struct Word {
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    std::u32string letters;
};

struct ReadDocument {
    double width = 0;
    double length = 0;
    std::vector<std::vector<Word>> pages;
};

inline std::u32string lettersOfUtf8(const std::string& text) {
    std::u32string letters;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t letter = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t next = 1; next < length && at + next < text.size(); ++next) {
            letter = (letter << 6) | (static_cast<unsigned char>(text[at + next]) & 0x3F);
        }
        letters += letter;
        at += length;
    }
    return letters;
}

inline std::string unescaped(std::string text) {
    const std::vector<std::pair<std::string, std::string>> entities = {
        {"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
        {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;) {
            text.replace(at, entity.size(), character);
        }
    }
    return text;
}

// The value of the attribute in an element of pdftotext's output.
inline double attribute(const std::string& element, const std::string& name) {
    const std::size_t at = element.find(" " + name + "=\"");
    EXPECT_NE(at, std::string::npos) << name << " in " << element;
    return at == std::string::npos ? 0 : std::stod(element.substr(at + name.size() + 3));
}

// The words of every page and where poppler finds them, as `pdftotext -bbox` writes them.
inline ReadDocument readWords(const std::string& pdf) {
    const CommandRun read = runCommand({"pdftotext", "-bbox", pdf, "-"}, {});
    EXPECT_EQ(read.exitStatus, 0) << read.output;
    ReadDocument document;
    std::istringstream lines(read.output);
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of(' '));
        if (line.starts_with("<page ")) {
            document.width = attribute(line, "width");
            document.length = attribute(line, "height");
            document.pages.emplace_back();
        } else if (line.starts_with("<word ") && !document.pages.empty()) {
            const std::size_t text = line.find('>') + 1;
            const std::string letters = line.substr(text, line.rfind("</word>") - text);
            document.pages.back().push_back({attribute(line, "xMin"), attribute(line, "yMin"),
                                             attribute(line, "xMax"), attribute(line, "yMax"),
                                             lettersOfUtf8(unescaped(letters))});
        }
    }
    return document;
}

// Every page's lines as the words stand on it, each word in the column and on the line its box
// gives: the first column is where the leftmost word of the document starts, the first line
// where the highest word stands (the title, on the first page). Every word must sit exactly in
// a column and on a line, and inside margins of three quarters of an inch.
inline std::vector<std::vector<std::u32string>> linesOnPages(const ReadDocument& document) {
    double left = 1e9;
    double top = 1e9;
    for (const auto& page : document.pages) {
        for (const Word& word : page) {
            left = std::min(left, word.xMin);
            top = std::min(top, word.yMin);
        }
    }
    std::vector<std::vector<std::u32string>> pages;
    for (const auto& page : document.pages) {
        std::vector<std::u32string> lines;
        for (const Word& word : page) {
            const double line = (word.yMin - top) / kWordLineHeight;
            const double column = (word.xMin - left) / kWordPitch;
            EXPECT_NEAR(line, std::round(line), 0.01) << "page " << pages.size() + 1;
            EXPECT_NEAR(column, std::round(column), 0.01) << "page " << pages.size() + 1;
            EXPECT_NEAR(word.xMax - word.xMin,
                        kWordPitch * static_cast<double>(word.letters.size()), 0.01);
            EXPECT_GE(word.xMin, kWordLeastMargin);
            EXPECT_GE(word.yMin, kWordLeastMargin);
            EXPECT_LE(word.xMax, document.width - kWordLeastMargin);
            EXPECT_LE(word.yMax, document.length - kWordLeastMargin);
            const auto at = static_cast<std::size_t>(std::lround(line));
            const auto from = static_cast<std::size_t>(std::lround(column));
            if (lines.size() <= at) {
                lines.resize(at + 1);
            }
            if (lines[at].size() < from + word.letters.size()) {
                lines[at].resize(from + word.letters.size(), U' ');
            }
            lines[at].replace(from, word.letters.size(), word.letters);
        }
        pages.push_back(lines);
    }
    return pages;
}

// The pages a line printer would make of the bytes, with the blanks at the ends of the lines
// and the empty lines at the foot of each page left out, as a reader of the page sees them.
inline std::vector<std::vector<std::u32string>> seenPages(const std::string& bytes,
                                                          int linesPerPage) {
    std::vector<std::vector<std::u32string>> pages;
    for (const auto& page : expectedPages(bytes, linesPerPage)) {
        std::vector<std::u32string> lines;
        for (std::string line : page) {
            line.erase(line.find_last_not_of(' ') + 1);
            lines.push_back(lettersOfUtf8(line));
        }
        while (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        pages.push_back(lines);
    }
    return pages;
}

// Names in Polish, Czech, Vietnamese, Greek and Cyrillic, and a Japanese one, in the answers of
// one will.
inline const std::vector<std::string> kNamesOfEveryScript = {
    "\xC5\x81UKASZ W\xC3\x93JCIK",          // ŁUKASZ WÓJCIK
    "ANTON\xC3\x8DN DVO\xC5\x98\xC3\x81K",  // ANTONÍN DVOŘÁK
    "NGUY\xE1\xBB\x84N V\xC4\x82N AN",      // NGUYỄN VĂN AN
    "\xCE\x91\xCE\x9B\xCE\x88\xCE\x9E\xCE\x91\xCE\x9D\xCE\x94\xCE\xA1\xCE\x9F\xCE\xA3",  // ΑΛΈΞΑΝΔΡΟΣ
    "\xD0\x94\xD0\x9C\xD0\x98\xD0\xA2\xD0\xA0\xD0\x98\xD0\x99",  // ДМИТРИЙ
    "\xE5\xB1\xB1\xE7\x94\xB0",                                  // 山田
};

// The will with the names of every script as the testator, the address, the executor and the
// residuary beneficiary.
inline std::vector<std::string> answersWithNamesOfEveryScript() {
    std::vector<std::string> answers = readWillFixture("shortest_at_32.txt").answers;
    answers.at(2) = kNamesOfEveryScript.at(0) + " " + kNamesOfEveryScript.at(1);
    answers.at(3) = kNamesOfEveryScript.at(2) + ", " + kNamesOfEveryScript.at(3);
    answers.at(5) = kNamesOfEveryScript.at(4);
    answers.at(11) = kNamesOfEveryScript.at(5);
    return answers;
}

// What a name reads back as: itself, or, for a letter that no installed font has, a '?' (and a
// blank after it for a wide letter). The tests install no font for Japanese, so 山田 reads back
// as it is only where the machine has such a font of its own.
inline std::string nameAsShown(const std::string& name) {
    if (name != kNamesOfEveryScript.back()) {
        return name;
    }
    const CommandRun fonts = runCommand({"fc-list", ":charset=5c71 7530", "family"}, {});
    return fonts.output.empty() ? "? ?" : name;
}

}  // namespace testamero::testing
