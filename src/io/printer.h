#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/failure.h"
#include "io/letters.h"
#include "io/printer_port.h"

namespace testamero {

// The only way to the paper. Adds the line ends (carriage return and line feed), keeps its own
// count of the columns used on the printer line (a column a letter, two for a double-width one,
// none for a control byte), ends a line by itself after the 80th, never inside a letter, and
// fails with the printer's trouble as soon as a byte is not taken. The bytes are gathered and go
// to the port as one run: each line as it is ended, or, within a copy on a printer that does not
// take a byte at a time, several lines at once, which the copy's end sends. So a line made of
// many items costs a printer file one write, not one an item, and a copy costs it a few. A byte
// the printer refuses is reported from the operation it came from, with the bytes before it on
// paper, as if each operation had sent its own.
class Printer {
  public:
    static constexpr int kLineWidth = kPrinterLineWidth;
    // A run that has grown this long goes to the port at the next line end, whoever makes it, so
    // that a run of several lines stays a few kilobytes and a line of a great many items never
    // waits whole in memory.
    static constexpr std::size_t kLongestRun = 4096;

    explicit Printer(PrinterPort& port);

    void printLine(std::string_view text);
    // As printLine, for a line holding no control byte whose columns the caller has counted, a
    // letter's width each, as the channel would: a paragraph's line beyond ASCII, which the
    // wrapper has read letter by letter already.
    void printCountedLine(std::string_view text, std::size_t columns);
    void printText(std::string_view text);
    void printNumber(float number);
    void formFeed();

    // Frame one copy of the will: a printer that makes pages is told the width of its lines
    // first, and the copy is done only once the printer has all of it, the open line included.
    // Until then, a printer that takes runs gets its lines a few kilobytes at a time.
    void beginCopy(float charactersPerLine);
    void endCopy();
    // Whose will the copies are, for a printer whose document carries a title.
    void nameTestator(std::string_view name);

    // Opens the printer afresh and starts counting columns again, as at program start. What was
    // gathered is dropped: the copy it belonged to is printed again whole.
    void restart();
    // From now on the bytes go to this port, counting columns from 0; what was gathered is
    // dropped, as by restart, and the port left is told so.
    void switchTo(PrinterPort& port);
    // Sends what is gathered at once, failing with the printer's trouble as the operations it
    // came from would: before anything else stops the copy, so that what was printed before it
    // is on paper.
    void sendGathered();

    // On a printer that makes pages, starts a new page when fewer lines are left on this one
    // than the lines given, so that they are not split across two pages; a stream with no
    // pages of its own gets nothing. The count is of lines on paper; an open line goes before
    // the new page.
    void keepLinesTogether(int lines);
    // The lines on paper that printLine makes of a line of this many printable bytes sent from
    // the start of a printer line, each of its items sent where it stands (it fits in what is
    // left of the line, or is longer than a whole line): one, and one more for every 80 the
    // channel ends by itself.
    static int paperLinesFor(std::size_t printableBytes);

  private:
    // The gathered bytes from this offset on, up to the next piece, came from an operation that
    // reports its failures from this location.
    struct GatheredPiece {
        std::size_t start = 0;
        FailureLocation where;
    };

    void checkPrinterIsThere(FailureLocation where) const;
    // The bytes gathered from now on come from the operation given.
    void notePiece(FailureLocation where);
    void gatherItem(std::string_view item, FailureLocation where);
    // Gathers the bytes as they stand, with the line ends the channel adds to them.
    void gatherBytes(std::string_view bytes, FailureLocation where);
    void gatherLetters(std::string_view bytes, FailureLocation where);
    void gatherLineEnd(FailureLocation where);
    void dropGathered();

    PrinterPort* port_;
    int column_ = 0;
    std::string gathered_;
    std::vector<GatheredPiece> pieces_;
    // Where the copy's printer makes pages: how many lines a page holds, how many of them the
    // copy has used on the page it is on, and whether the last line end filled a page with
    // nothing gathered since, so that the printer is already at the top of the next one.
    std::optional<int> linesPerPage_;
    int linesOnPage_ = 0;
    bool pageJustFilled_ = false;
    // Within a copy, on a printer that takes runs: ended lines wait for more, until the run is
    // long, a page is ejected or the copy ends.
    bool holdingLines_ = false;
    LetterWidths widths_;
};

}  // namespace testamero
