#pragma once

#include <string_view>

#include "io/keyboard.h"

namespace testamero {

// One sequence of bytes that a terminal sends for a key.
struct KeySequence {
    KeyName name;
    std::string_view bytes;
    // The terminals known to send it.
    std::string_view sentBy;
};

// Enter as a carriage return and a line feed together (telnet-style line ends), which a keyboard
// also takes as one Enter when its two bytes come apart.
inline constexpr std::string_view kReturnAndLineFeed = "\r\n";

// Every key the terminal keyboard knows by name, as the terminals it serves send it. The decoder
// names a sequence by this table, its unit tests check each entry, and the end-to-end tests type
// these bytes into a real terminal, so a key tested in one is the key sent in the other. Each
// byte string appears once. Keys in "application mode" are the ones a terminal sends after an
// earlier program switched its cursor keys over and left them so.
inline constexpr KeySequence kKeySequences[] = {
    {KeyName::Enter, "\r", "every terminal"},
    {KeyName::Enter, "\n", "Ctrl-J, and pasted text"},
    {KeyName::Enter, kReturnAndLineFeed, "telnet-style line ends"},
    {KeyName::Backspace, "\x7f", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::Backspace, "\x08", "terminals set to send Ctrl-H"},
    {KeyName::Tab, "\t", "every terminal"},
    {KeyName::Escape, "\x1b", "every terminal"},
    {KeyName::Break, "\x03", "Ctrl-C"},

    {KeyName::Up, "\x1b[A", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::Down, "\x1b[B", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::Right, "\x1b[C", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::Left, "\x1b[D", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::Up, "\x1bOA", "application mode"},
    {KeyName::Down, "\x1bOB", "application mode"},
    {KeyName::Right, "\x1bOC", "application mode"},
    {KeyName::Left, "\x1bOD", "application mode"},

    {KeyName::Home, "\x1b[H", "xterm"},
    {KeyName::End, "\x1b[F", "xterm"},
    {KeyName::Home, "\x1bOH", "xterm in application mode"},
    {KeyName::End, "\x1bOF", "xterm in application mode"},
    {KeyName::Home, "\x1b[1~", "tmux, screen, Linux console"},
    {KeyName::End, "\x1b[4~", "tmux, screen, Linux console"},
    {KeyName::Home, "\x1b[7~", "rxvt"},
    {KeyName::End, "\x1b[8~", "rxvt"},
    {KeyName::Insert, "\x1b[2~", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::Delete, "\x1b[3~", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::PageUp, "\x1b[5~", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::PageDown, "\x1b[6~", "xterm, tmux, screen, rxvt, Linux console"},

    {KeyName::CtrlEnd, "\x1b[1;5F", "xterm, tmux"},
    {KeyName::CtrlHome, "\x1b[1;5H", "xterm, tmux"},
    {KeyName::CtrlLeft, "\x1b[1;5D", "xterm, tmux"},
    {KeyName::CtrlRight, "\x1b[1;5C", "xterm, tmux"},
    {KeyName::CtrlEnd, "\x1b[8^", "rxvt"},
    {KeyName::CtrlHome, "\x1b[7^", "rxvt"},
    {KeyName::CtrlLeft, "\x1bOd", "rxvt"},
    {KeyName::CtrlRight, "\x1bOc", "rxvt"},
    {KeyName::CtrlLeft, "\x1b[5D", "older xterm"},
    {KeyName::CtrlRight, "\x1b[5C", "older xterm"},

    {KeyName::F1, "\x1bOP", "xterm, tmux, screen"},
    {KeyName::F2, "\x1bOQ", "xterm, tmux, screen"},
    {KeyName::F3, "\x1bOR", "xterm, tmux, screen"},
    {KeyName::F4, "\x1bOS", "xterm, tmux, screen"},
    {KeyName::F1, "\x1b[11~", "rxvt"},
    {KeyName::F2, "\x1b[12~", "rxvt"},
    {KeyName::F3, "\x1b[13~", "rxvt"},
    {KeyName::F4, "\x1b[14~", "rxvt"},
    {KeyName::F1, "\x1b[[A", "Linux console"},
    {KeyName::F2, "\x1b[[B", "Linux console"},
    {KeyName::F3, "\x1b[[C", "Linux console"},
    {KeyName::F4, "\x1b[[D", "Linux console"},
    {KeyName::F5, "\x1b[[E", "Linux console"},
    {KeyName::F5, "\x1b[15~", "xterm, tmux, screen, rxvt"},
    {KeyName::F6, "\x1b[17~", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::F7, "\x1b[18~", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::F8, "\x1b[19~", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::F9, "\x1b[20~", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::F10, "\x1b[21~", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::F11, "\x1b[23~", "xterm, tmux, screen, rxvt, Linux console"},
    {KeyName::F12, "\x1b[24~", "xterm, tmux, screen, rxvt, Linux console"},
};

// The first sequence the table gives for a key: what xterm and tmux send.
constexpr std::string_view keyBytes(KeyName name) {
    for (const KeySequence& sequence : kKeySequences) {
        if (sequence.name == name) {
            return sequence.bytes;
        }
    }
    return {};
}

}  // namespace testamero
