#include "io/printer.h"

#include <algorithm>

#include "io/letters.h"
#include "io/numeric_form.h"

namespace testamero {

namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFormFeed = "\f";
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

bool isControl(char byte) {
    return static_cast<unsigned char>(byte) < kFirstPrintable;
}

bool sameLocation(FailureLocation one, FailureLocation other) {
    return one.component == other.component && one.operation == other.operation;
}

// The failure carries the cause the port gave with its answer.
void throwUnlessAccepted(PrinterAnswer answer, FailureLocation where, const std::string& cause) {
    if (answer != PrinterAnswer::Accepted) {
        throw Failure(failureFor(answer), where, cause);
    }
}

}  // namespace

Printer::Printer(PrinterPort& port) : port_(&port) {}

void Printer::printLine(std::string_view text) {
    checkPrinterIsThere(kAtPrintLine);
    gatherItem(text, kAtPrintLine);
    gatherLineEnd(kAtPrintLine);
    if (!holdingLines_) {
        sendGathered();
    }
}

// A line that ends before the 80th column needs no line end of the channel's own, so its bytes
// are gathered as they stand.
void Printer::printCountedLine(std::string_view text, std::size_t columns) {
    if (columns >= static_cast<std::size_t>(kLineWidth - column_)) {
        printLine(text);
        return;
    }
    checkPrinterIsThere(kAtPrintLine);
    notePiece(kAtPrintLine);
    if (!text.empty()) {
        pageJustFilled_ = false;
    }
    gathered_.append(text);
    gatherLineEnd(kAtPrintLine);
    if (!holdingLines_) {
        sendGathered();
    }
}

void Printer::printText(std::string_view text) {
    checkPrinterIsThere(kAtPrintText);
    gatherItem(text, kAtPrintText);
}

void Printer::printNumber(float number) {
    checkPrinterIsThere(kAtPrintNumber);
    gatherItem(numericDisplayForm(number), kAtPrintNumber);
}

// A one-byte control item: it never needs a new line and leaves the column count alone. The page
// is ejected after the line before it, so that line goes with it. Right after a page's last line
// a printer that makes pages is on the next page already, so the form feed is done.
void Printer::formFeed() {
    checkPrinterIsThere(kAtFormFeed);
    if (!pageJustFilled_) {
        notePiece(kAtFormFeed);
        gatherBytes(kFormFeed, kAtFormFeed);
        linesOnPage_ = 0;
    }
    pageJustFilled_ = false;
    sendGathered();
}

// A printer that is not there is left for the copy's first operation to report, as it would be
// without the frame.
void Printer::beginCopy(float charactersPerLine) {
    linesPerPage_.reset();
    linesOnPage_ = 0;
    pageJustFilled_ = false;
    holdingLines_ = false;
    if (!port_->available()) {
        return;
    }
    sendGathered();
    const CopyStart start = port_->beginCopy(charactersPerLine);
    // A printer found gone as the copy begins is reported as one that was never there.
    if (!port_->available()) {
        return;
    }
    throwUnlessAccepted(start.answer, kAtBeginCopy, start.cause);
    if (start.linesPerPage && *start.linesPerPage > 0) {
        linesPerPage_ = start.linesPerPage;
    }
    holdingLines_ = !port_->takesOneByteAtATime();
}

void Printer::nameTestator(std::string_view name) {
    port_->nameTestator(name);
}

void Printer::endCopy() {
    holdingLines_ = false;
    checkPrinterIsThere(kAtEndCopy);
    sendGathered();
    const CopyEnd end = port_->endCopy();
    checkPrinterIsThere(kAtEndCopy);
    throwUnlessAccepted(end.answer, kAtEndCopy, end.cause);
}

void Printer::restart() {
    dropGathered();
    holdingLines_ = false;
    port_->reopen();
    column_ = 0;
}

void Printer::switchTo(PrinterPort& port) {
    dropGathered();
    holdingLines_ = false;
    port_->leave();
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
        throw Failure(FailureKind::DeviceUnavailable, where, port_->absenceCause());
    }
}

// A piece that holds no byte yet is taken over by the next operation.
void Printer::notePiece(FailureLocation where) {
    if (!pieces_.empty() && pieces_.back().start == gathered_.size()) {
        pieces_.pop_back();
    }
    if (pieces_.empty() || !sameLocation(pieces_.back().where, where)) {
        pieces_.push_back({gathered_.size(), where});
    }
}

// An item longer than the room left goes to a new line, unless the line is still empty or the
// item could not fit on any line: that one is sent where it stands and broken every 80 bytes.
// An item's length is the columns its letters take, each byte one in ASCII.
void Printer::gatherItem(std::string_view item, FailureLocation where) {
    notePiece(where);
    const auto room = static_cast<std::size_t>(kLineWidth - column_);
    const bool ascii = isAscii(item);
    // An item at the start of a line, as every line of a paragraph is, is never moved, so its
    // letters need no counting first.
    if (column_ != 0) {
        const std::size_t length = ascii ? item.size() : columnsOf(item);
        if (length > room && length <= static_cast<std::size_t>(kLineWidth)) {
            gatherLineEnd(where);
        }
    }
    if (ascii) {
        gatherBytes(item, where);
    } else {
        gatherLetters(item, where);
    }
}

// Each stretch of printable bytes up to the next control byte or the end of the line is
// gathered at once. Every carriage return is a line end, with its line feed; other control
// bytes do not count toward the line.
void Printer::gatherBytes(std::string_view bytes, FailureLocation where) {
    if (!bytes.empty()) {
        pageJustFilled_ = false;
    }
    while (!bytes.empty()) {
        const std::string_view room =
            bytes.substr(0, static_cast<std::size_t>(kLineWidth - column_));
        const auto printable = static_cast<std::size_t>(
            std::find_if(room.begin(), room.end(), isControl) - room.begin());
        gathered_.append(room.substr(0, printable));
        bytes.remove_prefix(printable);
        column_ += static_cast<int>(printable);
        if (column_ == kLineWidth) {
            gatherLineEnd(where);
        } else if (!bytes.empty()) {
            if (static_cast<unsigned char>(bytes.front()) == kCarriageReturn) {
                gatherLineEnd(where);
            } else {
                gathered_ += bytes.front();
            }
            bytes.remove_prefix(1);
        }
    }
}

// As gatherBytes, a letter at a time: a letter counts the columns it takes, and one that would
// not fit in what is left of the line goes whole to the next. The letters are gathered a stretch
// at a time, up to a line end or a control byte, rather than one by one.
void Printer::gatherLetters(std::string_view bytes, FailureLocation where) {
    if (!bytes.empty()) {
        pageJustFilled_ = false;
    }
    std::size_t stretch = 0;
    for (LetterWalk walk(bytes, widths_); !walk.done(); walk.next()) {
        const std::size_t at = walk.at();
        const Letter& letter = walk.letter();
        if (isControl(bytes[at])) {
            gathered_.append(bytes.substr(stretch, at - stretch));
            if (static_cast<unsigned char>(bytes[at]) == kCarriageReturn) {
                gatherLineEnd(where);
            } else {
                gathered_ += bytes[at];
            }
            // Marks after a control byte take no column.
            gathered_.append(bytes.substr(at + 1, letter.length - 1));
            stretch = at + letter.length;
            continue;
        }
        if (column_ + letter.width > kLineWidth) {
            gathered_.append(bytes.substr(stretch, at - stretch));
            stretch = at;
            gatherLineEnd(where);
        }
        column_ += letter.width;
        if (column_ == kLineWidth) {
            gathered_.append(bytes.substr(stretch, at + letter.length - stretch));
            stretch = at + letter.length;
            gatherLineEnd(where);
        }
    }
    gathered_.append(bytes.substr(stretch));
}

// A printer that makes pages starts the next page by itself once a page is full.
void Printer::gatherLineEnd(FailureLocation where) {
    gathered_ += kLineEnd;
    column_ = 0;
    // Only the line end that fills a page leaves the printer at the top of the next one; any
    // other line end, an empty line after a full page included, puts a line on the page.
    if (linesPerPage_) {
        pageJustFilled_ = ++linesOnPage_ == *linesPerPage_;
        if (pageJustFilled_) {
            linesOnPage_ = 0;
        }
    }
    if (gathered_.size() >= kLongestRun) {
        sendGathered();
        notePiece(where);
    }
}

// The port stops at the first byte the printer does not take, so after a failure everything
// before it is on paper and nothing after it; the failure is the refused byte's operation's.
void Printer::sendGathered() {
    if (gathered_.empty()) {
        dropGathered();
        return;
    }
    const PrinterReply reply = port_->send(gathered_);
    if (reply.taken >= gathered_.size()) {
        dropGathered();
        return;
    }
    // The first piece starts at the first gathered byte, so the refused byte is in one of them.
    FailureLocation where = pieces_.front().where;
    for (const GatheredPiece& piece : pieces_) {
        if (piece.start > reply.taken) {
            break;
        }
        where = piece.where;
    }
    dropGathered();
    throwUnlessAccepted(
        reply.answer == PrinterAnswer::Accepted ? PrinterAnswer::Fault : reply.answer, where,
        reply.cause);
}

void Printer::dropGathered() {
    gathered_.clear();
    pieces_.clear();
}

}  // namespace testamero
