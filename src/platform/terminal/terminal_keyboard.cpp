/*
 * Hands every call to one key reader, so keys, typed-ahead characters and the break check all draw
 * on the same input.
 */
#include "platform/terminal/terminal_keyboard.h"

#include <utility>

#include "platform/system/break_signal.h"
#include "platform/terminal/key_table.h"

namespace testamero {

TerminalKeyboard::TerminalKeyboard(int descriptor, WakeUpCall redraw)
    : reader_(descriptor, std::move(redraw)) {}

Key TerminalKeyboard::nextKey() {
    return reader_.next();
}

bool TerminalKeyboard::breakPending() {
    // A typed Ctrl-C is looked for first; the signal is asked about only when none is found.
    return reader_.typedAhead(keyBytes(KeyName::Break)) || breakSignalled();
}

std::size_t TerminalKeyboard::charactersWaiting() {
    return reader_.charactersWaiting();
}

std::size_t TerminalKeyboard::takeCharacters(std::span<char> room) {
    return reader_.takeCharacters(room);
}

}  // namespace testamero
