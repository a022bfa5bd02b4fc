#pragma once

#include <cstddef>
#include <string_view>

namespace testamero {

// Writes every byte, going on after interruptions and short writes. False when the descriptor
// refuses (a closed reader, a full disk); errno then tells why.
bool writeAll(int descriptor, std::string_view bytes);

// Reads what is there, at most capacity bytes, waiting for the first one. Gives the count,
// 0 at the end of the stream, -1 when the break signal came first or the read failed.
long readSome(int descriptor, char* buffer, std::size_t capacity);

}  // namespace testamero
