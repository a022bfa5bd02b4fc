#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/printers/pdf/pdf_writer.h"

namespace testamero {

// The pages a page printer makes of the channel's bytes, as a text filter prints plain text: a
// line feed ends the line, a carriage return goes back to its first column, a backspace steps
// back one column so that the next letter is printed over the one there, and other control
// bytes take no column; a letter twice as wide as others takes two. A page ends after its last line
// and at every form feed, even one that finds the page empty: the channel alone knows where the
// copy stands on its page, and it sends no form feed that would eject an empty sheet. The bytes of
// a line become letters as typed, in the charset the program reads (io/letters.h), once the line
// is complete: a letter's marks of no width stay in its column.
class PdfPages {
  public:
    explicit PdfPages(int linesPerPage);

    void add(std::string_view bytes);
    // Every page so far and the one still open, when anything is on it, as the end of a job
    // ends it; none are left.
    std::vector<PdfPage> takePages();

  private:
    void endLine();
    void endPage();

    int linesPerPage_;
    std::vector<PdfPage> pages_;
    PdfPage page_;
    std::string line_;
};

}  // namespace testamero
