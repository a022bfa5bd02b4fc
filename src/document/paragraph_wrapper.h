#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "answers/answer_sheet.h"
#include "io/printer.h"

namespace testamero {

// The lines of one paragraph, all laid out before the first is printed. It grows with the
// paragraph, so no paragraph loses its end for want of room.
using LineBuffer = std::vector<std::string>;

// Breaks running text into lines of at most width - 1 characters. A line breaks at the last
// space in its right half and keeps that space at its end; a word that leaves no space there is
// cut. Every byte is one character and only the space is a break point.
class ParagraphWrapper {
  public:
    // Stops with the width's failure when no paragraph can be laid out at this width.
    explicit ParagraphWrapper(float width);

    // Joined again, the lines give back the paragraph and one added space; the added space is
    // left out only when the paragraph's own last space ends the last line.
    LineBuffer layOut(std::string_view paragraph) const;

  private:
    double width_;
};

// Lays the paragraph out at the answered printer width and prints each line as one printer
// line, with nothing before, between or after them.
void printParagraph(Printer& printer, const AnswerSheet& answers, std::string_view paragraph);

}  // namespace testamero
