#include "platform/printers/pdf/pdf_pages.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "io/letters.h"

namespace testamero {

namespace {

// A blank prints nothing, so a letter printed over it after a backspace shows alone. A letter
// is its character with its marks of no width, all in its cell.
std::u32string drawn(std::string_view bytes) {
    // Most lines are printable ASCII alone, with the carriage return of their line end: their
    // letters are their bytes, each in its own column.
    if (bytes.ends_with('\r')) {
        bytes.remove_suffix(1);
    }
    if (isPrintableAscii(bytes)) {
        return std::u32string(bytes.begin(), bytes.end());
    }
    std::vector<std::u32string> cells;
    std::size_t column = 0;
    for (LetterWalk walk(bytes); !walk.done(); walk.next()) {
        const char first = bytes[walk.at()];
        if (first == '\r') {
            column = 0;
        } else if (first == '\b') {
            column = column > 0 ? column - 1 : 0;
        } else if (isAsciiByte(first) && !isPrintableAscii(std::string_view(&first, 1))) {
            continue;
        } else {
            const auto columns = static_cast<std::size_t>(walk.letter().width);
            if (cells.size() < column + columns) {
                cells.resize(column + columns, U" ");
            }
            if (first != ' ') {
                cells[column] = shownCharacters(bytes, walk.at(), walk.letter());
            }
            if (columns == 2) {
                cells[column + 1] = kSecondColumn;
            }
            column += columns;
        }
    }
    std::u32string line;
    for (const std::u32string& cell : cells) {
        line += cell;
    }
    return line;
}

}  // namespace

PdfPages::PdfPages(int linesPerPage) : linesPerPage_(linesPerPage > 0 ? linesPerPage : 1) {}

void PdfPages::add(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto found = std::find_if(bytes.begin(), bytes.end(),
                                        [](char byte) { return byte == '\n' || byte == '\f'; });
        line_.append(bytes.begin(), found);
        if (found == bytes.end()) {
            return;
        }
        if (*found == '\n') {
            endLine();
        } else {
            // After a line feed line_ is empty, and ending it again would add a blank row. If the
            // line ended here fills the page, endLine() has already stored it, and the endPage()
            // below stores an empty page after it.
            if (!line_.empty()) {
                endLine();
            }
            endPage();
        }
        bytes.remove_prefix(static_cast<std::size_t>(found - bytes.begin()) + 1);
    }
}

std::vector<PdfPage> PdfPages::takePages() {
    if (!line_.empty()) {
        endLine();
    }
    if (!page_.empty()) {
        endPage();
    }
    return std::exchange(pages_, {});
}

void PdfPages::endLine() {
    page_.push_back(drawn(line_));
    line_.clear();
    if (static_cast<int>(page_.size()) == linesPerPage_) {
        endPage();
    }
}

void PdfPages::endPage() {
    pages_.push_back(std::move(page_));
    // A moved-from vector has no guaranteed content, so it is emptied before the next line goes
    // in.
    page_.clear();
}

}  // namespace testamero
