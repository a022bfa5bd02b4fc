#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/print_service.h"

namespace testamero::testing {

// One run of glyphs the page printer drew: where it starts (in points, from the page's bottom
// left corner) and the font's glyph numbers, one per character.
struct GlyphRun {
    double x = 0;
    double y = 0;
    std::vector<unsigned> glyphs;
};

struct PrintedDocument {
    double width = 0;
    double length = 0;
    std::vector<std::vector<GlyphRun>> pages;
};

// The print service's text filter embeds its font with no table back to the characters, so the
// text tools of poppler cannot tell which character a glyph stands for. poppler's pdftops writes
// every run as a position (Td) and a string of two-byte glyph numbers instead, which is enough
// to see where each character was drawn.
inline PrintedDocument readPrintedDocument(const std::string& pdf) {
    const CommandRun converted = runCommand({"pdftops", pdf, "-"}, {});
    EXPECT_EQ(converted.exitStatus, 0) << converted.output;
    PrintedDocument document;
    std::istringstream lines(converted.output);
    double x = 0;
    double y = 0;
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("%%DocumentMedia:")) {
            std::istringstream(line.substr(line.find(' ', 17))) >> document.width >>
                document.length;
        } else if (line.starts_with("%%Page:")) {
            document.pages.emplace_back();
        } else if (line.ends_with(" Tm")) {
            x = 0;
            y = 0;
        } else if (line.ends_with(" Td")) {
            double dx = 0;
            double dy = 0;
            std::istringstream(line) >> dx >> dy;
            x += dx;
            y += dy;
        } else if (line.starts_with("(") && !document.pages.empty()) {
            // A string literal, possibly continued over several lines with a backslash.
            text = line;
            while (text.ends_with("\\") && std::getline(lines, line)) {
                text.pop_back();
                text += line;
            }
            std::string bytes;
            for (std::size_t at = 1; at < text.size() && text[at] != ')'; ++at) {
                if (text[at] != '\\') {
                    bytes += text[at];
                    continue;
                }
                const char next = text[++at];
                if (next >= '0' && next <= '7') {
                    int value = 0;
                    for (int digits = 0; digits < 3 && text[at] >= '0' && text[at] <= '7';
                         ++digits, ++at) {
                        value = value * 8 + (text[at] - '0');
                    }
                    --at;
                    bytes += static_cast<char>(value);
                } else {
                    const std::map<char, char> escapes{
                        {'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'b', '\b'}, {'f', '\f'}};
                    bytes += escapes.contains(next) ? escapes.at(next) : next;
                }
            }
            GlyphRun run{x, y, {}};
            for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
                run.glyphs.push_back(static_cast<unsigned char>(bytes[at]) * 256u +
                                     static_cast<unsigned char>(bytes[at + 1]));
            }
            document.pages.back().push_back(run);
        }
    }
    return document;
}

// The pages that a printer that makes pages of this many lines gives for the bytes, as the print
// service's text filter makes them: a new page after every page's last line and at every form
// feed, so a form feed right after a page's last line ejects an empty sheet. A line left open by
// a form feed is printed on the page it ends, and a page with nothing on it at the very end is
// not printed. A backspace steps back one column, so the next character is printed over the one
// before.
template <typename Text>
std::vector<std::vector<Text>> expectedPages(const Text& bytes, int linesPerPage) {
    std::vector<std::vector<Text>> pages(1);
    Text line;
    std::size_t column = 0;
    bool lineOpen = false;
    const auto endLine = [&] {
        pages.back().push_back(line);
        line.clear();
        column = 0;
        lineOpen = false;
    };
    for (const auto byte : bytes) {
        if (byte == '\r') {
            column = 0;
        } else if (byte == '\n') {
            endLine();
            if (static_cast<int>(pages.back().size()) == linesPerPage) {
                pages.emplace_back();
            }
        } else if (byte == '\f') {
            if (lineOpen) {
                endLine();
            }
            pages.emplace_back();
        } else if (byte == '\b') {
            column = column > 0 ? column - 1 : 0;
        } else {
            if (line.size() <= column) {
                line.resize(column + 1, ' ');
            }
            if (byte != ' ') {
                line[column] = byte;
            }
            ++column;
            lineOpen = true;
        }
    }
    if (pages.back().empty()) {
        pages.pop_back();
    }
    return pages;
}

// Checks that the page printer printed exactly the will's lines, each whole and in its own
// columns, on the pages that expectedPages gives for this page length, inside margins of three
// quarters of an inch. Which glyph stands for which letter is learned as the pages are read: it
// must stay one to one over the whole document, and agree with the glyphs already known, which
// the learned ones are added to.
inline void expectPrintedAsLines(const std::u32string& letters, const std::string& pdf,
                                 int linesPerPage, double pitch, double lineHeight,
                                 std::map<char32_t, unsigned>& glyphOf) {
    const PrintedDocument document = readPrintedDocument(pdf);
    const auto expected = expectedPages(letters, linesPerPage);
    ASSERT_EQ(document.pages.size(), expected.size()) << "pages printed";

    double left = 1e9;
    double top = -1e9;
    for (const auto& page : document.pages) {
        for (const GlyphRun& run : page) {
            left = std::min(left, run.x);
            top = std::max(top, run.y);
        }
    }
    constexpr double margin = 54;
    std::map<unsigned, char32_t> letterOf;
    for (const auto& [letter, glyph] : glyphOf) {
        letterOf.emplace(glyph, letter);
    }
    for (std::size_t pageIndex = 0; pageIndex < expected.size(); ++pageIndex) {
        std::vector<std::map<std::size_t, unsigned>> drawn(static_cast<std::size_t>(linesPerPage));
        for (const GlyphRun& run : document.pages[pageIndex]) {
            const double lineAt = (top - run.y) / lineHeight;
            const double columnAt = (run.x - left) / pitch;
            ASSERT_NEAR(lineAt, std::round(lineAt), 0.01) << "page " << pageIndex + 1;
            ASSERT_NEAR(columnAt, std::round(columnAt), 0.01) << "page " << pageIndex + 1;
            ASSERT_GE(lineAt, -0.5);
            ASSERT_LT(lineAt, linesPerPage - 0.5) << "page " << pageIndex + 1;
            EXPECT_GE(run.x, margin);
            EXPECT_LE(run.x + pitch * static_cast<double>(run.glyphs.size()),
                      document.width - margin);
            EXPECT_GE(run.y - lineHeight / 4, margin);
            EXPECT_LE(run.y + lineHeight * 3 / 4, document.length - margin);
            auto& cells = drawn[static_cast<std::size_t>(std::lround(lineAt))];
            auto column = static_cast<std::size_t>(std::lround(columnAt));
            for (const unsigned glyph : run.glyphs) {
                cells[column++] = glyph;
            }
        }
        const auto& lines = expected[pageIndex];
        for (std::size_t lineIndex = 0; lineIndex < drawn.size(); ++lineIndex) {
            const std::u32string want = lineIndex < lines.size() ? lines[lineIndex] : U"";
            std::size_t width = want.size();
            if (!drawn[lineIndex].empty()) {
                width = std::max(width, drawn[lineIndex].rbegin()->first + 1);
            }
            std::u32string seen(width, U' ');
            for (std::size_t column = 0; column < width; ++column) {
                const char32_t letter = column < want.size() ? want[column] : U' ';
                const auto cell = drawn[lineIndex].find(column);
                if (cell == drawn[lineIndex].end()) {
                    seen[column] = letter == U' ' ? U' ' : U'\uFFFD';
                    continue;
                }
                const auto known = letterOf.try_emplace(cell->second, letter).first;
                const auto knownGlyph = glyphOf.try_emplace(letter, cell->second).first;
                seen[column] = known->second == letter && knownGlyph->second == cell->second
                                   ? letter
                                   : U'\uFFFD';
            }
            const auto trimmed = [](std::u32string text) {
                text.erase(text.find_last_not_of(U' ') + 1);
                return text;
            };
            EXPECT_EQ(trimmed(seen), trimmed(want))
                << "page " << pageIndex + 1 << ", line " << lineIndex + 1;
        }
    }
}

// The same for bytes that are all letters below 128, learning the glyphs afresh.
inline void expectPrintedAsLines(const std::string& bytes, const std::string& pdf, int linesPerPage,
                                 double pitch, double lineHeight) {
    std::u32string letters;
    for (const char byte : bytes) {
        letters += static_cast<char32_t>(static_cast<unsigned char>(byte));
    }
    std::map<char32_t, unsigned> glyphOf;
    expectPrintedAsLines(letters, pdf, linesPerPage, pitch, lineHeight, glyphOf);
}

}  // namespace testamero::testing
