/*
 * Checks how bytes from a terminal are cut into keys. Every entry of the key table is decoded
 * alone, with another key behind it and, if it starts with Escape, in pieces; a second table
 * covers bytes and sequences with other outcomes. A decoded result carries the key and the number
 * of bytes it used, so whatever lies beyond that length is left for the next key. An empty result
 * means that the decoder needs more bytes, which the flag passed to it says may still come.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/terminal/key_table.h"

namespace testamero {
namespace {

// Makes bytes readable in failure messages: Escape becomes ESC, other control bytes and those from
// 127 up become their decimal value in angle brackets. For example, the byte 0x7f gives <127>.
std::string visible(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xe9 would be negative, pass the test for control
        // bytes and print as <-23>.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x1b) {
            text += "ESC";
        } else if (byte < 0x20 || byte >= 0x7f) {
            text += '<' + std::to_string(byte) + '>';
        } else {
            text += c;
        }
    }
    return text;
}

TEST(KeyDecoder, EverySequenceOfTheTableIsItsKey) {
    for (const KeySequence& sequence : kKeySequences) {
        SCOPED_TRACE(visible(sequence.bytes) + " from " + std::string(sequence.sentBy));
        // With the flag false nothing more can come, so a complete sequence must decode from its
        // own bytes alone.
        const auto decoded = decodeKey(sequence.bytes, false);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->key, Key::named(sequence.name));
        EXPECT_EQ(decoded->length, sequence.bytes.size());

        // Followed at once by the next key, it takes nothing of it.
        for (const std::string next : {"x", "M", "\x03", "\x1b"}) {
            // Here the flag is true: a complete sequence with a byte behind it must be decoded at
            // once, not held back for more.
            const auto followed = decodeKey(std::string(sequence.bytes) + next, true);
            ASSERT_TRUE(followed);
            EXPECT_EQ(followed->key, Key::named(sequence.name));
            EXPECT_EQ(followed->length, sequence.bytes.size());
        }

        // Arriving in pieces, it is waited for rather than taken as other keys.
        if (sequence.bytes.front() == '\x1b') {
            // Tries each proper prefix, from the lone Escape up to all but the last byte.
            for (std::size_t length = 1; length < sequence.bytes.size(); ++length) {
                EXPECT_FALSE(decodeKey(sequence.bytes.substr(0, length), true))
                    << "after " << length << " bytes";
            }
        }
    }
}

// The same bytes under two names could decode to only one of them, so the table would promise a
// key that never comes.
TEST(KeyDecoder, NoSequenceIsListedTwice) {
    std::set<std::string_view> seen;
    for (const KeySequence& sequence : kKeySequences) {
        EXPECT_TRUE(seen.insert(sequence.bytes).second) << visible(sequence.bytes);
    }
}

// One input to the decoder with the expected key and the count of bytes it uses up.
struct DecodeCase {
    const char* what;
    // A std::string, since it can hold the zero byte of the NUL row, where a plain literal would
    // seem to end.
    std::string bytes;
    bool moreMayFollow;
    // Nothing while the decoder should wait for more.
    std::optional<Key> key;
    // Rows that expect a wait leave this at 0, and it is not compared for them.
    std::size_t length = 0;
};

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int n = 0; n < times; ++n) {
        text += piece;
    }
    return text;
}

const Key kUnknown = Key::named(KeyName::Unknown);
const Key kEscape = Key::named(KeyName::Escape);

// The lengths show where a key stops. A control byte inside a sequence ends it without being
// taken: ESC [ 1 followed by Ctrl-C is an unknown key of 3 bytes, and Ctrl-C remains to be read as
// a key of its own. A long sequence is swallowed whole: ESC [ 1, forty times ";1" and the final D
// make 3 + 80 + 1 = 84 bytes, which leaves the x.
TEST(KeyDecoder, OtherBytesAndSequences) {
    const std::vector<DecodeCase> cases{
        {"a letter", "ab", true, Key::typed('a'), 1},
        {"a byte from 128 up", "\xe9", false, Key::typed('\xe9'), 1},
        {"Ctrl-A", "\x01", false, kUnknown, 1},
        {"Ctrl-Z, which raw mode makes a key", "\x1a", false, kUnknown, 1},
        {"Ctrl-backslash", "\x1c", false, kUnknown, 1},
        {"Ctrl-D", "\x04", false, kUnknown, 1},
        {"NUL", std::string(1, '\0'), false, kUnknown, 1},
        {"carriage return then a letter", "\ra", true, Key::named(KeyName::Enter), 1},
        {"carriage return alone does not wait", "\r", true, Key::named(KeyName::Enter), 1},
        {"lone Escape, more may come", "\x1b", true, std::nullopt},
        {"lone Escape once the wait ended", "\x1b", false, kEscape, 1},
        {"unknown function key", "\x1b[99~", false, kUnknown, 5},
        {"Alt-Up", "\x1b[1;3A", false, kUnknown, 6},
        {"rxvt Shift-Insert, ended by $", "\x1b[2$", false, kUnknown, 4},
        {"an intermediate byte before the final", "\x1b[1;2 q", true, kUnknown, 7},
        {"84 bytes of parameters and their final", "\x1b[1" + repeated(";1", 40) + "Dx", true,
         kUnknown, 84},
        {"endless parameters, more may come", "\x1b[" + std::string(300, '1'), true, std::nullopt},
        {"endless parameters once the wait ended", "\x1b[" + std::string(300, '1'), false, kUnknown,
         302},
        // Only [ and O, which start the table's sequences, keep an Escape waiting.
        {"Escape then a capital, typed ahead", "\x1bMY WIFE", true, kEscape, 1},
        {"Escape then a small letter (Alt-a)",
         "\x1b"
         "a",
         true, kEscape, 1},
        {"Escape then Backspace", "\x1b\x7f", true, kEscape, 1},
        {"Escape then Ctrl-C: the break is kept", "\x1b\x03", true, kEscape, 1},
        {"Escape then Enter", "\x1b\r", true, kEscape, 1},
        {"Escape then a byte from 128 up", "\x1b\xc3\xa9", true, kEscape, 1},
        {"sequence cut by Ctrl-C", "\x1b[1\x03", true, kUnknown, 3},
        {"sequence cut by a second Escape", "\x1b[1;5\x1b[D", true, kUnknown, 5},
        {"two Escapes", "\x1b\x1b", false, kEscape, 1},
        {"two Escapes, more may come", "\x1b\x1b", true, kEscape, 1},
        {"Escape then Left (rxvt's Alt-Left)", "\x1b\x1b[D", true, kEscape, 1},
        {"ESC [ alone once the wait ended", "\x1b[", false, kUnknown, 2},
        {"sequence cut off by the wait", "\x1b[1;5", false, kUnknown, 5},
        {"ESC O alone once the wait ended", "\x1bO", false, kUnknown, 2},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto decoded = decodeKey(c.bytes, c.moreMayFollow);
        // Stops the test on a mismatch, so the expected key is not dereferenced below when it is
        // empty.
        ASSERT_EQ(decoded.has_value(), c.key.has_value());
        if (decoded) {
            EXPECT_EQ(decoded->key, *c.key);
            EXPECT_EQ(decoded->length, c.length);
        }
    }
}

}  // namespace
}  // namespace testamero
