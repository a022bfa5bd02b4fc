#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace testamero {

// The characters a printer line holds. The channel ends a line by itself after this many, and a
// printer that lays out pages of its own makes each of its lines this wide.
inline constexpr int kPrinterLineWidth = 80;

// What the printer answers: it took the bytes, or why it stopped taking them. The numbers are
// fixed, since the print-queue module hands its answers to the program as numbers.
//
// Each source of trouble becomes one of these in one function, which is where to look first:
// a refused write in answerForWriteError, with its words in causeForFileError, and a parallel
// port's status lines in answerForParallelStatus (printer_device.cpp), a print queue's states
// in answerForQueueState (print_queue_state.cpp), and whatever goes wrong inside the
// print-queue module, its memory included, in answerOrFault at the module's C boundary
// (print_queue_boundary.cpp). The channel then turns an answer into the failure the user is
// shown, in failureFor (printer.cpp).
enum class PrinterAnswer : int { Accepted = 0, OutOfPaper = 1, Fault = 2, Timeout = 3 };

// Every answer that is not Accepted may carry its cause: what the port learned of it where it met
// it (the errno of a write, the print service's own message), in the words the user is shown
// below the failure. Fixed words are in capitals, a file's or a queue's name stands as it was
// given and the service's words as it said them; lines are split at line feeds, and a port that
// does not know the cause leaves it empty. The channel hands it on in the Failure.

// The printer's answer for a run of bytes: how many of them it took, counted from the first, and
// why it stopped when it did not take them all.
struct PrinterReply {
    PrinterReply() = default;
    PrinterReply(std::size_t bytesTaken, PrinterAnswer given, std::string why = {})
        : taken(bytesTaken), answer(given), cause(std::move(why)) {}

    std::size_t taken = 0;
    PrinterAnswer answer = PrinterAnswer::Accepted;
    std::string cause;
};

// How the printer takes a copy of the will. A printer that makes pages says how many lines a
// page holds: it goes on to a new page by itself after that many line feeds, and at every form
// feed. The channel counts the lines against it, and so never sends a form feed right after a
// page's last line, which would eject an empty sheet. A stream that takes the bytes as they come
// has no pages of its own and gets every form feed.
struct CopyStart {
    CopyStart() = default;
    CopyStart(PrinterAnswer given, std::optional<int> pageLines, std::string why = {})
        : answer(given), linesPerPage(pageLines), cause(std::move(why)) {}

    PrinterAnswer answer = PrinterAnswer::Accepted;
    std::optional<int> linesPerPage;
    std::string cause;
};

// The printer's answer once a copy's last byte has been sent.
struct CopyEnd {
    // An answer alone is an answer whose cause the port does not know.
    CopyEnd(PrinterAnswer given = PrinterAnswer::Accepted, std::string why = {})
        : answer(given), cause(std::move(why)) {}

    PrinterAnswer answer = PrinterAnswer::Accepted;
    std::string cause;
};

// The printer as a byte stream. Abstract so that tests can print into memory; the real ones are
// the printer device and the print queue.
class PrinterPort {
  public:
    virtual ~PrinterPort() = default;

    // Whether the printer was there when the port was opened.
    virtual bool available() const = 0;
    // Why it was not, in the words of an answer's cause; empty when the port does not know.
    virtual std::string absenceCause() const { return {}; }
    // Sends the bytes in order and stops at the first one the printer does not take, so that
    // nothing after a failure reaches the paper.
    virtual PrinterReply send(std::string_view bytes) = 0;
    // Opens the printer afresh, for another attempt after it failed.
    virtual void reopen() = 0;
    // Whether each byte is written on its own, with the printer's status read after it, as on a
    // parallel port. Such a printer gains nothing from a long run and prints each line as it
    // comes, so the channel hands it every line as soon as the line is ended; any other port
    // gets a copy's lines several at a time, and a file or a queue is written a few times a
    // copy rather than once a line.
    virtual bool takesOneByteAtATime() const { return false; }
    // The channel goes on with another printer: whatever this one still holds of a copy that
    // failed (a print queue's job the service did not let it cancel) is cleared up now.
    virtual void leave() {}

    // A copy of the will is about to be sent, laid out for this many characters a line.
    virtual CopyStart beginCopy(float charactersPerLine) {
        static_cast<void>(charactersPerLine);
        return {};
    }
    // The copy's last byte has been sent; returns once the printer has the whole copy.
    virtual CopyEnd endCopy() { return {}; }

    // The will about to be printed is this testator's, for a printer whose document carries a
    // title.
    virtual void nameTestator(std::string_view name) { static_cast<void>(name); }
};

}  // namespace testamero
