#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace testamero {

// What the printer answers: it took the bytes, or why it stopped taking them.
enum class PrinterAnswer { Accepted, OutOfPaper, Fault, Timeout };

// The printer's answer for a run of bytes: how many of them it took, counted from the first, and
// why it stopped when it did not take them all.
struct PrinterReply {
    std::size_t taken = 0;
    PrinterAnswer answer = PrinterAnswer::Accepted;
};

// How the printer takes a copy of the will: a printer that makes pages says how many lines a
// page holds; a stream that takes the bytes as they come has no pages of its own.
struct CopyStart {
    PrinterAnswer answer = PrinterAnswer::Accepted;
    std::optional<int> linesPerPage;
};

// The printer as a byte stream. Abstract so that tests can print into memory; the real ones are
// the printer device and the print queue.
class PrinterPort {
  public:
    virtual ~PrinterPort() = default;

    // Whether the printer was there when the port was opened.
    virtual bool available() const = 0;
    // Sends the bytes in order and stops at the first one the printer does not take, so that
    // nothing after a failure reaches the paper.
    virtual PrinterReply send(std::string_view bytes) = 0;
    // Opens the printer afresh, for another attempt after it failed.
    virtual void reopen() = 0;

    // A copy of the will is about to be sent, laid out for this many characters a line.
    virtual CopyStart beginCopy(float charactersPerLine) {
        static_cast<void>(charactersPerLine);
        return {};
    }
    // The copy's last byte has been sent; returns once the printer has the whole copy.
    virtual PrinterAnswer endCopy() { return PrinterAnswer::Accepted; }
};

}  // namespace testamero
