#include "document/paragraph_wrapper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "io/failure.h"
#include "io/letters.h"

namespace testamero {

namespace {

constexpr char kSpace = ' ';
// The channel counts no column for a control byte.
constexpr unsigned char kFirstPrintable = 32;

// Where a width that no paragraph can be laid out in is reported from.
constexpr std::uint16_t kWrapper = 0x0004;
constexpr FailureLocation kAtLineCount{kWrapper, 0x0010};
constexpr FailureLocation kAtBreakSearch{kWrapper, 0x0020};
constexpr FailureLocation kAtLineTaken{kWrapper, 0x0030};

// Positions and counts are whole numbers in this range.
constexpr double kLowestWhole = -32768;
constexpr double kHighestWhole = 32767;

// A value that picks characters is rounded to the nearest whole number, halves away from zero.
long pick(double value) {
    return std::lround(value);
}

// The text a paragraph is laid out in: the paragraph and one added space.
std::string workTextOf(std::string_view paragraph) {
    std::string workText;
    workText.reserve(paragraph.size() + 1);
    workText += paragraph;
    workText += kSpace;
    return workText;
}

bool picksAWholeNumber(double value) {
    return value > kLowestWhole - 0.5 && value < kHighestWhole + 0.5;
}

}  // namespace

// The width question refuses these widths already; the checks stay so that a width from
// anywhere else stops the run before anything of the paragraph is printed.
ParagraphWrapper::ParagraphWrapper(float width) {
    const auto typedWidth = static_cast<double>(width);
    if (typedWidth == 0) {
        throw Failure(FailureKind::DivisionByZero, kAtLineCount);
    }
    const double firstBreak = typedWidth - 1;
    const double half = typedWidth * 0.5;
    searches_ = firstBreak >= half;
    if (!picksAWholeNumber(firstBreak)) {
        throw Failure(FailureKind::Overflow, searches_ ? kAtBreakSearch : kAtLineTaken);
    }
    firstPosition_ = pick(firstBreak);
    if (firstPosition_ < 0) {
        throw Failure(FailureKind::IllegalFunctionCall, kAtLineTaken);
    }
    // The break position steps down by 1 from w - 1 while it is not below the half width; where
    // it ends when no space is found is the first value below the half width. A searching width
    // is at least 2, so the positions are all above 0, where rounding a position less a whole
    // number is the rounded position less that number.
    cutCount_ = firstPosition_;
    if (searches_) {
        const double steps = std::floor(firstBreak - half);
        lowestPosition_ = firstPosition_ - static_cast<long>(steps);
        cutCount_ = pick(firstBreak - steps - 1);
    }
}

LineBuffer ParagraphWrapper::layOut(std::string_view paragraph) const {
    const std::string workText = workTextOf(paragraph);
    std::vector<std::string_view> lines;
    layOutWorkText(workText, lines);
    return LineBuffer(lines.begin(), lines.end());
}

void ParagraphWrapper::layOutWorkText(std::string_view workText,
                                      std::vector<std::string_view>& lines,
                                      std::vector<std::size_t>& columns) const {
    columns.clear();
    if (!isAscii(workText)) {
        layOutLetters(workText, lines, &columns);
        return;
    }
    layOutAscii(workText, lines);
}

void ParagraphWrapper::layOutWorkText(std::string_view workText,
                                      std::vector<std::string_view>& lines) const {
    if (!isAscii(workText)) {
        layOutLetters(workText, lines, nullptr);
        return;
    }
    layOutAscii(workText, lines);
}

void ParagraphWrapper::layOutAscii(std::string_view workText,
                                   std::vector<std::string_view>& lines) const {
    lines.clear();
    // A line takes at least the characters up to the cut, so this many are enough.
    lines.reserve(workText.size() / static_cast<std::size_t>(std::max(cutCount_ - 1, 1L)) + 1);
    std::size_t taken = 0;
    for (;;) {
        // What is left of the work text: the rest of the paragraph and the added space, so
        // never empty; positions in it count from 1, and beyond its end none holds a space.
        const std::string_view rest = workText.substr(taken);
        const auto workLength = static_cast<long>(rest.size());
        long count = cutCount_;
        if (searches_) {
            const long highest = std::min(firstPosition_, workLength);
            if (highest >= lowestPosition_) {
                const std::string_view looked =
                    rest.substr(static_cast<std::size_t>(lowestPosition_ - 1),
                                static_cast<std::size_t>(highest - lowestPosition_ + 1));
                if (const auto space = looked.rfind(kSpace); space != std::string_view::npos) {
                    count = lowestPosition_ + static_cast<long>(space);
                }
            }
        }

        // Only widths below 3 can take no character, and the layout would never end.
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

// As the ASCII layout, with positions and counts in columns: a letter takes its width, and a
// line takes whole letters only, so a double-width letter that would end past the cut or the
// width goes to the next line.
void ParagraphWrapper::layOutLetters(std::string_view workText,
                                     std::vector<std::string_view>& lines,
                                     std::vector<std::size_t>* columns) const {
    lines.clear();
    // Each letter is read once: a line reads letters beyond the break it takes, which the next
    // line takes again.
    letters_.clear();
    for (LetterWalk walk(workText, widths_); !walk.done(); walk.next()) {
        letters_.push_back({walk.at(), walk.letter().width});
    }
    letters_.push_back({workText.size(), 0});
    const long reach = std::max(firstPosition_, cutCount_);
    std::size_t first = 0;
    for (;;) {
        const std::size_t taken = letters_[first].at;
        long column = 0;
        std::size_t cut = first;
        std::size_t broken = first;
        for (std::size_t next = first; next + 1 < letters_.size(); ++next) {
            const PlacedLetter& letter = letters_[next];
            if (column + letter.width > reach) {
                break;
            }
            const bool space = workText[letter.at] == kSpace;
            column += letter.width;
            if (column <= cutCount_) {
                cut = next + 1;
            }
            if (searches_ && space && column >= lowestPosition_ && column <= firstPosition_) {
                broken = next + 1;
            }
        }
        std::size_t end = broken;
        if (end == first) {
            // Only widths below 3 can take no character, and the layout would never end.
            if (cutCount_ < 1) {
                throw Failure(FailureKind::IllegalFunctionCall, kAtLineTaken);
            }
            // A letter wider than the whole cut is taken alone.
            end = cut > first ? cut : first + 1;
        }
        const std::size_t count = letters_[end].at - taken;
        lines.push_back(workText.substr(taken, count));
        if (columns != nullptr) {
            columns->push_back(columnsOfLine(workText, first, end));
        }
        if (taken + count + 1 >= workText.size()) {
            return;
        }
        first = end;
    }
}

std::size_t ParagraphWrapper::columnsOfLine(std::string_view workText, std::size_t first,
                                            std::size_t end) const {
    std::size_t columns = 0;
    for (std::size_t letter = first; letter < end; ++letter) {
        if (static_cast<unsigned char>(workText[letters_[letter].at]) < kFirstPrintable) {
            return kUncounted;
        }
        columns += static_cast<std::size_t>(letters_[letter].width);
    }
    return columns;
}

void printParagraph(const CopyPrinter& copy, std::string_view paragraph) {
    const std::string workText = workTextOf(paragraph);
    std::vector<std::string_view> lines;
    std::vector<std::size_t> columns;
    copy.wrapper.layOutWorkText(workText, lines, columns);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (columns.empty() || columns[line] == ParagraphWrapper::kUncounted) {
            copy.printer.printLine(lines[line]);
        } else {
            copy.printer.printCountedLine(lines[line], columns[line]);
        }
    }
}

}  // namespace testamero
