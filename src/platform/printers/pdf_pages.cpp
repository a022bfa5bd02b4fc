/*
 * Builds pages of letter cells from printed bytes, one byte at a time. Completed lines pass
 * through drawn() into page_, and full or ejected pages into pages_. Reading the result changes
 * nothing, so add() can carry on afterwards in the middle of a line.
 */
#include "platform/printers/pdf_pages.h"

#include "platform/printers/letters.h"

namespace testamero {

namespace {

// A blank prints nothing, so a letter printed over it after a backspace shows alone.
std::u32string drawn(std::string_view bytes) {
    std::u32string cells;
    std::size_t column = 0;
    for (const char32_t letter : lettersOf(bytes)) {
        if (letter == U'\r') {
            column = 0;
        } else if (letter == U'\b') {
            column = column > 0 ? column - 1 : 0;
        } else if (letter >= U' ') {
            if (cells.size() <= column) {
                cells.resize(column + 1, U' ');
            }
            if (letter != U' ') {
                cells[column] = letter;
            }
            ++column;
        }
    }
    return cells;
}

}  // namespace

PdfPages::PdfPages(int linesPerPage) : linesPerPage_(linesPerPage > 0 ? linesPerPage : 1) {}

void PdfPages::add(std::string_view bytes) {
    for (const char byte : bytes) {
        if (byte == '\n') {
            endLine();
        } else if (byte == '\f') {
            if (!line_.empty()) {
                endLine();
            }
            // A form feed on an empty page adds none: at two lines a page, "a\nb\n\f" gives one
            // page, already ended by its second line.
            if (!page_.empty()) {
                endPage();
            }
        } else {
            line_ += byte;
        }
    }
}

std::vector<PdfPage> PdfPages::pages() const {
    std::vector<PdfPage> all = pages_;
    if (PdfPage last = openPage(); !last.empty()) {
        all.push_back(std::move(last));
    }
    return all;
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

// Shows the unfinished page on a copy, leaving line_ and page_ as they are. Since endLine() moves
// a full page away, page_ holds fewer than linesPerPage_ lines here, and the open line can at most
// fill it.
PdfPage PdfPages::openPage() const {
    PdfPage page = page_;
    if (!line_.empty()) {
        page.push_back(drawn(line_));
    }
    return page;
}

}  // namespace testamero
