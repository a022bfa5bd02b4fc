#pragma once

#include <cstddef>
#include <string_view>

namespace testamero {

// Opens /dev/null on each of standard input, output and errors that is not open, so that no
// descriptor the program opens later (its wake-up pipes, the printer) takes their place: closed
// input is then the end of input, and closed output is written to nowhere. False when one of
// them cannot be opened.
bool openStandardDescriptors();

// Writes every byte, going on after interruptions and short writes. False when the descriptor
// refuses (a closed reader, a full disk); errno then tells why.
bool writeAll(int descriptor, std::string_view bytes);

// True when a read would not wait: bytes are there, or the stream has ended or failed.
bool readable(int descriptor);

// Reads what is there, at most capacity bytes, waiting for the first one. Gives the count,
// 0 at the end of the stream, -1 when the break signal came first or the read failed.
long readSome(int descriptor, char* buffer, std::size_t capacity);

}  // namespace testamero
