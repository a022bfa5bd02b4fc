#include "io/printer.h"

#include "io/numeric_form.h"

namespace testamero {

namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr char kFormFeed = 12;
constexpr unsigned char kFirstPrintable = 32;

// Where a printer failure is reported from: one location for each channel operation.
constexpr std::uint16_t kChannel = 0x0002;
constexpr FailureLocation kAtPrintLine{kChannel, 0x0010};
constexpr FailureLocation kAtPrintText{kChannel, 0x0020};
constexpr FailureLocation kAtPrintNumber{kChannel, 0x0030};
constexpr FailureLocation kAtFormFeed{kChannel, 0x0040};
constexpr FailureLocation kAtBeginCopy{kChannel, 0x0050};
constexpr FailureLocation kAtEndCopy{kChannel, 0x0060};

FailureKind failureFor(PrinterAnswer answer) {
    switch (answer) {
        case PrinterAnswer::OutOfPaper:
            return FailureKind::OutOfPaper;
        case PrinterAnswer::Timeout:
            return FailureKind::DeviceTimeout;
        case PrinterAnswer::Fault:
        case PrinterAnswer::Accepted:
            break;
    }
    return FailureKind::DeviceFault;
}

void throwUnlessAccepted(PrinterAnswer answer, FailureLocation where) {
    if (answer != PrinterAnswer::Accepted) {
        throw Failure(failureFor(answer), where);
    }
}

}  // namespace

Printer::Printer(PrinterPort& port) : port_(&port) {}

void Printer::printLine(std::string_view text) {
    checkPrinterIsThere(kAtPrintLine);
    std::string run;
    appendItem(run, text);
    appendLineEnd(run);
    send(run, kAtPrintLine);
}

void Printer::printText(std::string_view text) {
    checkPrinterIsThere(kAtPrintText);
    std::string run;
    appendItem(run, text);
    send(run, kAtPrintText);
}

void Printer::printNumber(float number) {
    checkPrinterIsThere(kAtPrintNumber);
    std::string run;
    appendItem(run, numericDisplayForm(number));
    send(run, kAtPrintNumber);
}

// A one-byte control item: it never needs a new line and leaves the column count alone.
void Printer::formFeed() {
    checkPrinterIsThere(kAtFormFeed);
    send(std::string_view(&kFormFeed, 1), kAtFormFeed);
    linesOnPage_ = 0;
}

// A printer that is not there is left for the copy's first operation to report, as it would be
// without the frame.
void Printer::beginCopy(float charactersPerLine) {
    linesPerPage_.reset();
    linesOnPage_ = 0;
    if (!port_->available()) {
        return;
    }
    const CopyStart start = port_->beginCopy(charactersPerLine);
    throwUnlessAccepted(start.answer, kAtBeginCopy);
    if (start.linesPerPage && *start.linesPerPage > 0) {
        linesPerPage_ = start.linesPerPage;
    }
}

void Printer::endCopy() {
    checkPrinterIsThere(kAtEndCopy);
    throwUnlessAccepted(port_->endCopy(), kAtEndCopy);
}

void Printer::restart() {
    port_->reopen();
    column_ = 0;
}

void Printer::switchTo(PrinterPort& port) {
    port_ = &port;
    column_ = 0;
}

void Printer::keepLinesTogether(int lines) {
    if (linesPerPage_ && linesOnPage_ > 0 && linesOnPage_ + lines > *linesPerPage_) {
        formFeed();
    }
}

int Printer::paperLinesFor(std::size_t printableBytes) {
    return static_cast<int>(printableBytes / kLineWidth) + 1;
}

void Printer::checkPrinterIsThere(FailureLocation where) const {
    if (!port_->available()) {
        throw Failure(FailureKind::DeviceUnavailable, where);
    }
}

// An item longer than the room left goes to a new line, unless the line is still empty or the
// item could not fit on any line: that one is sent where it stands and broken every 80 bytes.
void Printer::appendItem(std::string& run, std::string_view item) {
    const auto room = static_cast<std::size_t>(kLineWidth - column_);
    if (column_ != 0 && item.size() > room && item.size() <= static_cast<std::size_t>(kLineWidth)) {
        appendLineEnd(run);
    }
    for (const char byte : item) {
        appendByte(run, static_cast<unsigned char>(byte));
    }
}

void Printer::appendByte(std::string& run, unsigned char byte) {
    run += static_cast<char>(byte);
    if (byte == kCarriageReturn) {
        run += static_cast<char>(kLineFeed);
        column_ = 0;
    } else if (byte >= kFirstPrintable && ++column_ == kLineWidth) {
        appendLineEnd(run);
    }
}

// A printer that makes pages starts the next page by itself once a page is full.
void Printer::appendLineEnd(std::string& run) {
    appendByte(run, kCarriageReturn);
    if (linesPerPage_ && ++linesOnPage_ == *linesPerPage_) {
        linesOnPage_ = 0;
    }
}

// The port stops at the first byte the printer does not take, so after a failure everything
// before it is on paper and nothing after it.
void Printer::send(std::string_view run, FailureLocation where) {
    const PrinterReply reply = port_->send(run);
    if (reply.taken < run.size()) {
        throwUnlessAccepted(
            reply.answer == PrinterAnswer::Accepted ? PrinterAnswer::Fault : reply.answer, where);
    }
}

}  // namespace testamero
