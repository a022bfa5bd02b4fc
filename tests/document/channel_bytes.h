#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/paragraph_wrapper.h"
#include "io/printer.h"
#include "support/memory_printer.h"

namespace testamero::testing {

using Lines = std::vector<std::string>;

inline const std::string kLineEnd = "\r\n";

// A printer width at which every paragraph of the will is laid out as one line: the paragraph
// and the added space.
inline constexpr float kOneLineWidth = 32767;

// What the channel sends for a line printed from column 0: the text with a line end after every
// 80th printable byte (control bytes take no column), then the line's own end.
inline std::string channelLine(std::string_view text) {
    std::string bytes;
    int column = 0;
    for (const char byte : text) {
        bytes += byte;
        if (static_cast<unsigned char>(byte) >= 32 && ++column == 80) {
            bytes += kLineEnd;
            column = 0;
        }
    }
    return bytes + kLineEnd;
}

inline std::string channelLines(const Lines& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += channelLine(line);
    }
    return bytes;
}

// Paragraphs laid out at the one-line width: each is printed as itself and the added space.
inline std::string oneLineParagraphs(const Lines& paragraphs) {
    std::string bytes;
    for (const std::string& paragraph : paragraphs) {
        bytes += channelLine(paragraph + " ");
    }
    return bytes;
}

// The bytes that one print step sends from a fresh channel.
template <typename Step>
std::string bytesOf(Step step) {
    MemoryPrinterPort port;
    Printer printer(port);
    step(printer);
    return port.bytes;
}

// The bytes that one print step sends through a copy laid out at the width given.
template <typename Step>
std::string copyBytesOf(float width, Step step) {
    MemoryPrinterPort port;
    Printer printer(port);
    const ParagraphWrapper wrapper(width);
    step(CopyPrinter{printer, wrapper});
    return port.bytes;
}

}  // namespace testamero::testing
