#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/letters.h"
#include "io/printer.h"

namespace testamero {

// The list of a paragraph's lines, all laid out before the first is printed. It grows with the
// paragraph, so no paragraph loses its end for want of room.
using LineBuffer = std::vector<std::string>;

// Breaks running text into lines of at most width - 1 columns. A line breaks at the last space
// in its right half and keeps that space at its end; a word that leaves no space there is cut
// between two letters. Every letter takes the columns it is wide (letters.h), a control
// character one, as every byte of an ASCII text does; only the space is a break point.
class ParagraphWrapper {
  public:
    // Stops with the width's failure when no paragraph can be laid out at this width.
    explicit ParagraphWrapper(float width);

    // Joined again, the lines give back the paragraph and one added space; the added space is
    // left out only when the paragraph's own last space ends the last line.
    LineBuffer layOut(std::string_view paragraph) const;
    // The same lines as parts of the work text, which is the paragraph followed by the added
    // space; they are added to lines, which is emptied first.
    void layOutWorkText(std::string_view workText, std::vector<std::string_view>& lines) const;
    // As above, and for a text beyond ASCII the columns of each line as the printer channel
    // counts them, from the widths the layout read already, so that the channel need not read
    // the letters again; kUncounted for a line holding a control byte, which the channel counts
    // its own way. For a text in ASCII, whose bytes are its columns, columns is left empty.
    void layOutWorkText(std::string_view workText, std::vector<std::string_view>& lines,
                        std::vector<std::size_t>& columns) const;
    static constexpr std::size_t kUncounted = static_cast<std::size_t>(-1);

  private:
    void layOutAscii(std::string_view workText, std::vector<std::string_view>& lines) const;
    void layOutLetters(std::string_view workText, std::vector<std::string_view>& lines,
                       std::vector<std::size_t>* columns) const;

    // The columns of the laid-out letters from first up to end, or kUncounted.
    std::size_t columnsOfLine(std::string_view workText, std::size_t first, std::size_t end) const;

    // What every line's search needs: whether it looks for a space at all, the first and the
    // last position it looks at, and how many characters a line takes when it finds no space
    // there.
    bool searches_ = false;
    long firstPosition_ = 0;
    long lowestPosition_ = 0;
    long cutCount_ = 0;
    // Where each letter of the work text starts and how wide it is, kept to reuse its room.
    struct PlacedLetter {
        std::size_t at;
        int width;
    };
    mutable std::vector<PlacedLetter> letters_;
    mutable LetterWidths widths_;
};

// What each step of the print run writes one copy through: the printer channel, and the wrapper
// made once for the copy's width.
struct CopyPrinter {
    Printer& printer;
    const ParagraphWrapper& wrapper;
};

// Lays the paragraph out at the copy's width and prints each line as one printer line, with
// nothing before, between or after them.
void printParagraph(const CopyPrinter& copy, std::string_view paragraph);

}  // namespace testamero
