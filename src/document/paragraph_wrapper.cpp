#include "document/paragraph_wrapper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "io/failure.h"

namespace testamero {

namespace {

constexpr char kSpace = ' ';

// Where a width that no paragraph can be laid out in is reported from.
constexpr std::uint16_t kWrapper = 0x0004;
constexpr FailureLocation kAtLineCount{kWrapper, 0x0010};
constexpr FailureLocation kAtBreakSearch{kWrapper, 0x0020};
constexpr FailureLocation kAtLineTaken{kWrapper, 0x0030};

// Positions and counts are whole numbers in this range.
constexpr double kLowestWhole = -32768;
constexpr double kHighestWhole = 32767;

// A value that picks characters is rounded to the nearest whole number, halves away from zero.
// At a whole-number width every such value is whole already.
long pick(double value) {
    const auto whole = static_cast<long>(value);
    return static_cast<double>(whole) == value ? whole : std::lround(value);
}

bool picksAWholeNumber(double value) {
    return value > kLowestWhole - 0.5 && value < kHighestWhole + 0.5;
}

}  // namespace

// The width question refuses these widths already; the checks stay so that a width from
// anywhere else stops the run before anything of the paragraph is printed.
ParagraphWrapper::ParagraphWrapper(float width) : width_(static_cast<double>(width)) {
    if (width_ == 0) {
        throw Failure(FailureKind::DivisionByZero, kAtLineCount);
    }
    const double firstBreak = width_ - 1;
    const bool searches = firstBreak >= width_ * 0.5;
    if (!picksAWholeNumber(firstBreak)) {
        throw Failure(FailureKind::Overflow, searches ? kAtBreakSearch : kAtLineTaken);
    }
    if (pick(firstBreak) < 0) {
        throw Failure(FailureKind::IllegalFunctionCall, kAtLineTaken);
    }
}

LineBuffer ParagraphWrapper::layOut(std::string_view paragraph) const {
    std::string workText(paragraph);
    workText += kSpace;
    std::vector<std::string_view> lines;
    layOutWorkText(workText, lines);
    return LineBuffer(lines.begin(), lines.end());
}

void ParagraphWrapper::layOutWorkText(std::string_view workText,
                                      std::vector<std::string_view>& lines) const {
    const double half = width_ * 0.5;
    const double firstBreak = width_ - 1;
    // Where the break position ends when the search finds no space: the first value below the
    // half width that stepping down by 1 reaches.
    const double cut =
        firstBreak >= half ? firstBreak - std::floor(firstBreak - half) - 1 : firstBreak;

    lines.clear();
    // A line takes at least the characters up to the cut, so this many are enough.
    lines.reserve(
        static_cast<std::size_t>(static_cast<double>(workText.size()) / std::max(cut - 1, 1.0)) +
        1);
    std::size_t taken = 0;
    for (;;) {
        // What is left of the work text: the rest of the paragraph and the added space, so
        // never empty; positions in it count from 1.
        const std::string_view rest = workText.substr(taken);
        const auto workLength = static_cast<long>(rest.size());
        const auto holdsSpace = [&](long position) {
            return position <= workLength && rest[static_cast<std::size_t>(position - 1)] == kSpace;
        };

        double breakAt = firstBreak;
        if (breakAt >= half) {
            // Positions beyond the end of the work text hold no character, so stepping over them
            // changes nothing; skipping them keeps the work of a short last line small at any
            // width.
            const long beyond = pick(breakAt) - workLength;
            if (beyond > 0) {
                breakAt = std::max(breakAt - static_cast<double>(beyond), cut);
            }
            while (breakAt >= half && !holdsSpace(pick(breakAt))) {
                breakAt -= 1;
            }
        }

        // Only widths below 3 can take no character, and the layout would never end.
        const long count = pick(breakAt);
        if (count < 1) {
            throw Failure(FailureKind::IllegalFunctionCall, kAtLineTaken);
        }
        lines.push_back(rest.substr(0, static_cast<std::size_t>(count)));
        if (count >= workLength - 1) {
            return;
        }
        taken += static_cast<std::size_t>(count);
    }
}

void printParagraph(const CopyPrinter& copy, std::string_view paragraph) {
    std::string workText;
    workText.reserve(paragraph.size() + 1);
    workText += paragraph;
    workText += kSpace;
    std::vector<std::string_view> lines;
    copy.wrapper.layOutWorkText(workText, lines);
    for (const std::string_view line : lines) {
        copy.printer.printLine(line);
    }
}

}  // namespace testamero
