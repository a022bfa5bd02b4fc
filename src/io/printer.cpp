#include "io/printer.h"

#include "io/numeric_form.h"

namespace testamero {

namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kFormFeed = 12;
constexpr unsigned char kFirstPrintable = 32;

// Where a printer failure is reported from: one location for each channel operation.
constexpr std::uint16_t kChannel = 0x0002;
constexpr FailureLocation kAtPrintLine{kChannel, 0x0010};
constexpr FailureLocation kAtPrintText{kChannel, 0x0020};
constexpr FailureLocation kAtPrintNumber{kChannel, 0x0030};
constexpr FailureLocation kAtFormFeed{kChannel, 0x0040};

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

}  // namespace

Printer::Printer(PrinterPort& port) : port_(port) {}

void Printer::printLine(std::string_view text) {
    begin(kAtPrintLine);
    sendItem(text, kAtPrintLine);
    endLine(kAtPrintLine);
}

void Printer::printText(std::string_view text) {
    begin(kAtPrintText);
    sendItem(text, kAtPrintText);
}

void Printer::printNumber(float number) {
    begin(kAtPrintNumber);
    sendItem(numericDisplayForm(number), kAtPrintNumber);
}

// A one-byte control item: it never needs a new line and leaves the column count alone.
void Printer::formFeed() {
    begin(kAtFormFeed);
    send(kFormFeed, kAtFormFeed);
}

void Printer::restart() {
    port_.reopen();
    column_ = 0;
}

void Printer::begin(FailureLocation where) {
    if (!port_.available()) {
        throw Failure(FailureKind::DeviceUnavailable, where);
    }
}

// An item longer than the room left goes to a new line, unless the line is still empty or the
// item could not fit on any line: that one is sent where it stands and broken every 80 bytes.
void Printer::fit(std::size_t length, FailureLocation where) {
    const auto room = static_cast<std::size_t>(kLineWidth - column_);
    if (column_ != 0 && length > room && length <= static_cast<std::size_t>(kLineWidth)) {
        endLine(where);
    }
}

void Printer::sendItem(std::string_view bytes, FailureLocation where) {
    fit(bytes.size(), where);
    for (const char byte : bytes) {
        send(static_cast<unsigned char>(byte), where);
    }
}

// Each byte is checked before the next is sent, so after a failure everything before it is on
// paper and nothing after it.
void Printer::send(unsigned char byte, FailureLocation where) {
    const PrinterAnswer answer = port_.send(byte);
    if (answer != PrinterAnswer::Accepted) {
        throw Failure(failureFor(answer), where);
    }
    if (byte == kCarriageReturn) {
        send(kLineFeed, where);
        column_ = 0;
    } else if (byte >= kFirstPrintable && ++column_ == kLineWidth) {
        endLine(where);
    }
}

void Printer::endLine(FailureLocation where) {
    send(kCarriageReturn, where);
}

}  // namespace testamero
