#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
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

// How the will lays out the block where someone signs: the empty lines before its SIGNED: line
// and all its lines on paper. At width 80 the blocks' rules fill the whole line, so the printer
// ends the line itself and the line end after the rule gives an empty line of the block's own.
struct BlockShape {
    std::size_t blankLinesBefore;
    std::size_t lines;
};

inline constexpr BlockShape kStackedTestatorBlock{1, 6};
inline constexpr BlockShape kStackedWitnessBlock{1, 8};
inline constexpr BlockShape kWideTestatorBlock{2, 10};
inline constexpr BlockShape kWideWitnessBlock{1, 8};

// One block of a hand-written will: where it starts among the will's lines and its lines' text.
struct WillBlock {
    std::size_t firstLine;
    std::vector<std::string> lines;
};

// The will's paper cut after each line feed; the form feed that ends the copy is the last piece.
inline std::vector<std::string> paperLines(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t feed = bytes.find('\n', at);
        const std::size_t next = feed == std::string::npos ? bytes.size() : feed + 1;
        lines.push_back(bytes.substr(at, next - at));
        at = next;
    }
    return lines;
}

inline std::string textOf(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return std::string(line);
}

// The testator's block (the first SIGNED: line) and the three witnesses' blocks of the will,
// each checked to hold what a signature or witness block holds.
inline std::vector<WillBlock> blocksOf(const std::vector<std::string>& lines, bool wide) {
    std::vector<WillBlock> blocks;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string text = textOf(lines[at]);
        if (text.find_first_not_of(' ') == std::string::npos ||
            text.substr(text.find_first_not_of(' ')).rfind("SIGNED:", 0) != 0) {
            continue;
        }
        const bool testator = blocks.empty();
        const BlockShape shape = wide ? (testator ? kWideTestatorBlock : kWideWitnessBlock)
                                      : (testator ? kStackedTestatorBlock : kStackedWitnessBlock);
        WillBlock block{at - shape.blankLinesBefore, {}};
        for (std::size_t line = block.firstLine; line < block.firstLine + shape.lines; ++line) {
            block.lines.push_back(textOf(lines.at(line)));
        }
        for (std::size_t blank = 0; blank < shape.blankLinesBefore; ++blank) {
            EXPECT_EQ(block.lines[blank], "") << "line " << block.firstLine + blank + 1;
        }
        std::string joined;
        for (const std::string& line : block.lines) {
            joined += line + "\n";
        }
        EXPECT_NE(joined.find(testator ? "DATE:" : "ADDRESS:"), std::string::npos) << joined;
        EXPECT_NE(joined.find("-----"), std::string::npos) << joined;
        blocks.push_back(std::move(block));
    }
    EXPECT_EQ(blocks.size(), 4u) << "the testator and three witnesses";
    return blocks;
}

// A heading line of a will: a blank, the article's number and its title, in capitals, or the
// witnesses' heading.
inline bool isHeadingLine(const std::string& line) {
    return line == "WITNESSES:" ||
           (line.size() > 3 && line.size() < 30 && line[0] == ' ' && line[1] >= '1' &&
            line[1] <= '9' && line.find(". ") != std::string::npos &&
            line.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos);
}

// What a page printer of this page length is sent for the hand-written will: the will's bytes,
// with a form feed before each block that would not fit in the rest of its page and before each
// heading that would be the last line of its page, and without the
// copy's form feed if it came right after a page's last line. The count of blocks so moved is
// given back.
inline std::string keptWhole(const std::vector<std::string>& lines,
                             const std::vector<WillBlock>& blocks, int linesPerPage, int& moved) {
    std::string bytes;
    int linesOnPage = 0;
    bool pageJustFilled = false;
    moved = 0;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        for (const WillBlock& block : blocks) {
            if (block.firstLine == at && linesOnPage > 0 &&
                linesOnPage + static_cast<int>(block.lines.size()) > linesPerPage) {
                bytes += '\f';
                linesOnPage = 0;
                ++moved;
            }
        }
        // A heading is never a page's last line: it goes with the line after it.
        if (isHeadingLine(textOf(lines[at])) && linesOnPage > 0 && linesOnPage + 2 > linesPerPage) {
            bytes += '\f';
            linesOnPage = 0;
            ++moved;
        }
        if (lines[at] == "\f" && pageJustFilled) {
            continue;
        }
        bytes += lines[at];
        pageJustFilled = false;
        if (lines[at].ends_with('\n')) {
            linesOnPage = (linesOnPage + 1) % linesPerPage;
            pageJustFilled = linesOnPage == 0;
        }
    }
    return bytes;
}

// How often the block's lines stand one after another on a single page.
inline int wholeOnAPage(const std::vector<std::vector<std::string>>& pages,
                        const WillBlock& block) {
    int found = 0;
    for (const auto& page : pages) {
        for (std::size_t at = 0; at + block.lines.size() <= page.size(); ++at) {
            if (std::equal(block.lines.begin(), block.lines.end(),
                           page.begin() + static_cast<std::ptrdiff_t>(at))) {
                ++found;
            }
        }
    }
    return found;
}

// A hand-written will on a page printer with one paper, the lines a page holds there, and how
// many of the will's blocks must go to a new page, counted by hand from the will's lines.
struct PageRunCase {
    const char* fixture;
    const char* paper;
    int linesPerPage;
    int movedBlocks;
};

inline const std::vector<PageRunCase> kPageRuns = {
    // The testator's block is the will's lines 58 to 67. With 57 lines before it a page of 60
    // would hold only its first three: it starts the second page.
    {"every_article_at_80.txt", "A4", 60, 1},
    // The first page is full after line 56, so the same block is lines 2 to 11 of the second.
    {"every_article_at_80.txt", "Letter", 56, 0},
    // The second witness's block is lines 55 to 62: on a page of 60 or of 56 lines, with 54
    // before it, it would straddle the page. The first witness's, 47 to 54, fits either page.
    {"shortest_at_32.txt", "A4", 60, 1},
    {"shortest_at_32.txt", "Letter", 56, 1},
    // The testator's block, lines 54 to 59, fits a first page of 60, and the witnesses' blocks,
    // lines 69 to 92, are all on the second. A page of 56 would hold only the block's first
    // three lines: it starts the second page, and the witnesses' blocks follow it there.
    {"two_tiers_at_40.txt", "A4", 60, 0},
    {"two_tiers_at_40.txt", "Letter", 56, 1},
    // The first witness's block is lines 49 to 56: it fills the rest of a Letter page exactly
    // and stays where it is.
    {"long_address_at_32.txt", "Letter", 56, 0},
};

}  // namespace testamero::testing
