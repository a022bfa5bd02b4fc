#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace testamero {

// Opens /dev/null on each of standard input, output and errors that is not open, so that no
// descriptor the program opens later (its wake-up pipes, the printer) takes their place: closed
// input is then the end of input, and closed output is written to nowhere. False when one of
// them cannot be opened.
bool openStandardDescriptors();

// Opens a path, going on after interruptions; a file the call creates is its owner's alone.
// Gives the descriptor, or -1 with errno.
int openRetrying(const char* path, int flags);

// Closes a descriptor whose last answer no one is left to hear: it is gone whatever close says,
// so it is not tried again.
void closeDescriptor(int descriptor);

// Writes every byte, going on after interruptions and short writes. A descriptor that does not
// block (as an earlier program may leave a shared pipe or terminal) is waited for until it takes
// more, as a blocking one would be; its flags are left as they are. False when the descriptor
// refuses (a closed reader, a full disk); errno then tells why. Async-signal-safe, so a handler
// may write with it.
bool writeAll(int descriptor, std::string_view bytes);

// Reads what is there, at most capacity bytes, once a wait has found input. Gives the count, 0 at
// the end of the stream or when it cannot be read, nothing when no byte came after all (a
// descriptor that does not block, or a signal): the caller waits again.
std::optional<std::size_t> readSome(int descriptor, char* buffer, std::size_t capacity);

}  // namespace testamero
