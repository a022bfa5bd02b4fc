#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "io/failure.h"
#include "io/printer_port.h"

namespace testamero {

// The only way to the paper. Adds the line ends (carriage return and line feed), keeps its own
// count of the characters on the printer line, ends a line by itself after the 80th, and
// fails with the printer's trouble as soon as a byte is not taken. Each item goes to the port as
// one run of bytes, its line ends included.
class Printer {
  public:
    static constexpr int kLineWidth = 80;

    explicit Printer(PrinterPort& port);

    void printLine(std::string_view text);
    void printText(std::string_view text);
    void printNumber(float number);
    void formFeed();

    // Frame one copy of the will: a printer that makes pages is told the width of its lines
    // first, and the copy is done only once the printer has all of it.
    void beginCopy(float charactersPerLine);
    void endCopy();

    // Opens the printer afresh and starts counting columns again, as at program start.
    void restart();
    // From now on the bytes go to this port, counting columns from 0.
    void switchTo(PrinterPort& port);

    // On a printer that makes pages, starts a new page when fewer lines are left on this one
    // than the lines given, so that they are not split across two pages; a stream with no
    // pages of its own gets nothing. The count is of lines on paper.
    void keepLinesTogether(int lines);
    // The lines on paper that printLine makes of a line of this many printable bytes sent from
    // the start of a printer line: one, and one more for every 80 the channel ends by itself.
    static int paperLinesFor(std::size_t printableBytes);

  private:
    void checkPrinterIsThere(FailureLocation where) const;
    // Adds an item's bytes to the run, with the line ends the channel makes.
    void appendItem(std::string& run, std::string_view item);
    void appendByte(std::string& run, unsigned char byte);
    void appendLineEnd(std::string& run);
    void send(std::string_view run, FailureLocation where);

    PrinterPort* port_;
    int column_ = 0;
    // Where the copy's printer makes pages: how many lines a page holds and how many of them
    // the copy has used on the page it is on.
    std::optional<int> linesPerPage_;
    int linesOnPage_ = 0;
};

}  // namespace testamero
