#pragma once

#include <string>
#include <string_view>

namespace testamero {

// The bytes as a zlib stream (RFC 1950) of one deflate block with the fixed Huffman codes
// (RFC 1951), repeats found within the last 32 KiB: what a PDF's FlateDecode filter reads.
// Text and font programs shrink to a third or less; nothing about the result depends on
// anything but the bytes.
std::string flateCompressed(std::string_view bytes);

}  // namespace testamero
