#include "platform/printers/pdf/pdf_pages.h"

#include <algorithm>
#include <utility>

#include "platform/printers/letters.h"

namespace testamero {

namespace {

bool isPrintableAscii(char byte) {
    return byte >= ' ' && byte <= '~';
}

// A blank prints nothing, so a letter printed over it after a backspace shows alone.
std::u32string drawn(std::string_view bytes) {
    // Most lines are printable ASCII alone, with the carriage return of their line end: their
    // letters are their bytes, each in its own column.
    if (bytes.ends_with('\r')) {
        bytes.remove_suffix(1);
    }
    if (std::all_of(bytes.begin(), bytes.end(), isPrintableAscii)) {
        return std::u32string(bytes.begin(), bytes.end());
    }
    std::u32string cells;
    std::size_t column = 0;
    for (const char32_t letter : lettersOf(bytes)) {
        if (letter == U'\r') {
            column = 0;
        } else if (letter == U'\b') {
            column = column > 0 ? column - 1 : 0;
        } else if (letter >= U' ') {
            const auto columns = static_cast<std::size_t>(letterColumns(letter));
            if (cells.size() < column + columns) {
                cells.resize(column + columns, U' ');
            }
            if (letter != U' ') {
                cells[column] = letter;
            }
            if (columns == 2) {
                cells[column + 1] = kSecondColumn;
            }
            column += columns;
        }
    }
    return cells;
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
    page_.clear();
}

}  // namespace testamero
