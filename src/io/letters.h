#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

namespace testamero {

// Texts are kept as the bytes typed and walked as letters, in the character set of the locale
// that the program chose at start (see platform/system/locale_charset.h): these functions are
// the only ones that know how bytes make letters, and every step of the line editor, the
// screen, the wrapper, the centring and the printer's column count goes through them.
//
// A letter is one character of the charset together with the marks of no width that follow it
// (a combining accent stays with its letter). A byte that starts no valid character is a letter
// of its own, kept as it is and shown as a question mark; so are control characters and
// characters the terminal cannot show. A byte below 128 is always one letter, which makes a
// text in ASCII cost one test a byte.
struct Letter {
    // Bytes of the text the letter takes, at least one.
    std::size_t length = 1;
    // Columns the letter takes on the screen and on paper: 1, or 2 for a double-width one.
    int width = 1;
    // False when the letter is shown as a question mark instead.
    bool shownAsItself = true;
};

inline constexpr char kUnshownLetter = '?';

inline bool isAsciiByte(char byte) {
    return static_cast<unsigned char>(byte) < 0x80;
}

// True when every byte is below 128: then every byte is a letter one column wide.
bool isAscii(std::string_view text);

// True when every byte is a printable ASCII character, from 32 up to 126: then the text is
// shown as it is, a byte a column.
bool isPrintableAscii(std::string_view text);

// True for one character of no width (a combining accent): typed, it joins the letter before
// it.
bool isMark(std::string_view character);

// The letter that starts at the offset, which must be inside the text.
Letter letterAt(std::string_view text, std::size_t at);

// How a walk reads the characters of a text, inline where it steps from letter to letter.
namespace reading {

inline constexpr unsigned char kFirstShownAscii = 0x20;
inline constexpr unsigned char kDelete = 0x7f;

struct Character {
    // 0 when the bytes at the offset start no whole, valid character.
    std::size_t length = 0;
    wchar_t value = 0;
};

// Any character, in any charset, as the general decoder reads it.
Character characterAt(std::string_view text, std::size_t at);

// The characters of two and three bytes, all the letters of most texts beyond ASCII, read
// inline where a walk reads every letter, their continuation bytes tested together; the rest,
// and every other charset, go the general way.
inline Character walkedCharacterAt(std::string_view text, std::size_t at, bool utf8) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data() + at);
    const std::size_t left = text.size() - at;
    const unsigned char first = bytes[0];
    if (utf8 && (first & 0xf0U) == 0xe0) {
        if (left >= 3 && ((bytes[1] | unsigned{bytes[2]} << 8) & 0xc0c0U) == 0x8080U) {
            const unsigned value =
                (first & 0x0fU) << 12 | (bytes[1] & 0x3fU) << 6 | (bytes[2] & 0x3fU);
            // Neither an overlong form nor a surrogate.
            if (value >= 0x800 && (value & 0xf800U) != 0xd800U) {
                return {3, static_cast<wchar_t>(value)};
            }
        }
        return {};
    }
    if (utf8 && (first & 0xe0U) == 0xc0 && first >= 0xc2) {
        if (left >= 2 && (bytes[1] & 0xc0U) == 0x80U) {
            return {2, static_cast<wchar_t>((first & 0x1fU) << 6 | (bytes[1] & 0x3fU))};
        }
        return {};
    }
    return characterAt(text, at);
}

}  // namespace reading

// The widths the C library gave for the characters met last, kept by a walker that walks the
// same letters again and again (the screen, the wrapper, the channel, the line editor), so that
// it asks once for each: the C library's lookup costs several times a walk's step. A slot holds
// the last character met of those whose values end in the same byte, so a run of letters from
// one block of 256 (Latin, Greek, the kana) never turns one out.
class LetterWidths {
  public:
    int of(wchar_t character) {
        const auto key = static_cast<std::uint32_t>(character);
        const std::size_t slot = key % kSlots;
        if (keys_[slot] != key) {
            keys_[slot] = key;
            widths_[slot] = static_cast<signed char>(::wcwidth(character));
        }
        return widths_[slot];
    }

    // The length and width of a UTF-8 character of two or three bytes at the start of the
    // bytes, known by the bytes themselves once met, so that the walk reads no character met
    // before; a length of 0 when the bytes start no whole character of two or three bytes.
    struct Sized {
        std::size_t length;
        int width;
    };
    [[gnu::always_inline]] Sized ofUtf8(const unsigned char* bytes, std::size_t left) {
        const unsigned first = bytes[0];
        if (first < 0xc2 || first > 0xef) {
            return {0, 0};
        }
        const std::size_t length = first >= 0xe0 ? 3 : 2;
        if (left < length) {
            return {0, 0};
        }
        const std::uint32_t key =
            kBytesKey | (length == 3 ? first << 16 | unsigned{bytes[1]} << 8 | bytes[2]
                                     : first << 8 | bytes[1]);
        // The slot of the character's value: the low two bits of the byte before the last and
        // the last byte's six.
        const std::size_t slot = (key >> 2 & 0xc0U) | (key & 0x3fU);
        if (keys_[slot] != key) {
            const reading::Character character = reading::walkedCharacterAt(
                std::string_view(reinterpret_cast<const char*>(bytes), length), 0, true);
            if (character.length != length) {
                return {0, 0};
            }
            keys_[slot] = key;
            widths_[slot] = static_cast<signed char>(::wcwidth(character.value));
        }
        return {length, widths_[slot]};
    }

  private:
    static constexpr std::size_t kSlots = 256;
    // A slot known by a character's bytes has this bit on, which no character's value has.
    static constexpr std::uint32_t kBytesKey = 0x80000000U;
    // An empty slot holds the null character with its width, 0, as POSIX's wcwidth gives it.
    std::array<std::uint32_t, kSlots> keys_{};
    std::array<signed char, kSlots> widths_{};
};

// The letters of a text in order, from an offset at the start of one, each character read once:
// the character after a letter, read to see whether it is a mark that belongs to the letter,
// starts the next letter when it is not.
class LetterWalk {
  public:
    explicit LetterWalk(std::string_view text, std::size_t from = 0);
    // The widths asked through the walker's own record of them.
    LetterWalk(std::string_view text, LetterWidths& widths, std::size_t from = 0);

    bool done() const { return at_ >= text_.size(); }
    // Where the letter starts.
    std::size_t at() const { return at_; }
    const Letter& letter() const { return letter_; }
    [[gnu::always_inline]] void next() {
        at_ += letter_.length;
        if (!done()) {
            read();
        }
    }

  private:
    // Inline, so that the walk's state stays in the walker's registers. Each part of the
    // letters is kept and copied on its own: a copy of the whole that reads back parts stored
    // one by one just before stalls the processor's store forwarding, at every letter.
    [[gnu::always_inline]] void read() {
        using reading::walkedCharacterAt;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
        const std::size_t size = text_.size();
        std::size_t length = 1;
        int width = 1;
        bool shown = false;
        if (aheadLength_ != 0) {
            length = aheadLength_;
            width = aheadWidth_;
            shown = aheadShown_;
            aheadLength_ = 0;
        } else if (const unsigned char first = bytes[at_]; first < 0x80) {
            shown = first >= reading::kFirstShownAscii && first != reading::kDelete;
        } else if (const LetterWidths::Sized known = widths_ != nullptr && utf8_
                                                         ? widths_->ofUtf8(bytes + at_, size - at_)
                                                         : LetterWidths::Sized{0, 0};
                   known.length > 0) {
            length = known.length;
            width = known.width > 0 ? known.width : 1;
            shown = known.width > 0;
        } else if (const reading::Character character = walkedCharacterAt(text_, at_, utf8_);
                   character.length > 0) {
            // A control character of the charset, one the C library cannot show, or a mark with
            // no letter before it to sit on is shown as a question mark in one column.
            length = character.length;
            const int given = widthOf(character.value);
            width = given > 0 ? given : 1;
            shown = given > 0;
        }
        // The marks of no width after a letter belong to it; marks are never ASCII.
        std::size_t end = at_ + length;
        while (end < size && bytes[end] >= 0x80) {
            if (const LetterWidths::Sized known = widths_ != nullptr && utf8_
                                                      ? widths_->ofUtf8(bytes + end, size - end)
                                                      : LetterWidths::Sized{0, 0};
                known.length > 0) {
                if (known.width != 0) {
                    aheadLength_ = known.length;
                    aheadWidth_ = known.width > 0 ? known.width : 1;
                    aheadShown_ = known.width > 0;
                    break;
                }
                end += known.length;
                continue;
            }
            const reading::Character next = walkedCharacterAt(text_, end, utf8_);
            if (next.length == 0) {
                aheadLength_ = 1;
                aheadWidth_ = 1;
                aheadShown_ = false;
                break;
            }
            const int given = widthOf(next.value);
            if (given != 0) {
                aheadLength_ = next.length;
                aheadWidth_ = given > 0 ? given : 1;
                aheadShown_ = given > 0;
                break;
            }
            end += next.length;
        }
        letter_.length = end - at_;
        letter_.width = width;
        letter_.shownAsItself = shown;
    }
    int widthOf(wchar_t character) {
        return widths_ != nullptr ? widths_->of(character) : ::wcwidth(character);
    }

    std::string_view text_;
    std::size_t at_;
    // Whether the charset is UTF-8, asked once a walk rather than once a character.
    bool utf8_;
    LetterWidths* widths_ = nullptr;
    Letter letter_;
    // The letter begun by the character read after the last one, which was no mark: that
    // character's length, 0 when none was read, and the letter's width and whether it is shown.
    std::size_t aheadLength_ = 0;
    int aheadWidth_ = 0;
    bool aheadShown_ = false;
};

// The characters of typed text in order, as the keys that typed them: each character one, a
// byte that starts no whole character one of its own (characterLength); and whether each is a
// mark (isMark), its width asked through the walker's record of widths.
class CharacterWalk {
  public:
    CharacterWalk(std::string_view text, LetterWidths& widths);

    bool done() const { return at_ >= text_.size(); }
    std::size_t at() const { return at_; }
    std::size_t length() const { return length_; }
    bool mark() const { return mark_; }
    void next() {
        at_ += length_;
        if (!done()) {
            read();
        }
    }

  private:
    void read();

    std::string_view text_;
    std::size_t at_ = 0;
    bool utf8_;
    LetterWidths& widths_;
    std::size_t length_ = 1;
    bool mark_ = false;
};

// How many of the bytes before the limit hold whole characters, counted from the start: a
// character is whole when all of its bytes are there, up to the limit; the bytes after the
// limit only say whether the one at it is whole or still cut.
std::size_t wholeCharactersBefore(std::string_view bytes, std::size_t limit);

// How many bytes the one character at the start of the bytes takes, as a key typed: 1 for a
// byte that starts no valid character; nothing while the bytes are only the start of a valid
// character, whose rest may still come.
std::optional<std::size_t> characterLength(std::string_view bytes);

// Where the letter that ends at the offset starts; the offset must be above 0 and at the end
// of a letter.
std::size_t letterBefore(std::string_view text, std::size_t at);

// How many letters the text holds.
std::size_t letterCount(std::string_view text);

// How many columns the text takes, every letter counted by its width.
std::size_t columnsOf(std::string_view text);

// The bytes that show the letter at the offset: its own, or the question mark.
std::string_view shownForm(std::string_view text, std::size_t at, Letter letter);

// The text as it is shown, letter by letter.
std::string shownText(std::string_view text);

// The characters that show the letter at the offset, by their values (the C library numbers
// every charset's characters as Unicode does): the letter's character and its marks, or the
// question mark.
std::u32string shownCharacters(std::string_view text, std::size_t at, Letter letter);

// The characters of the text as it is shown, letter by letter.
std::u32string shownCharacters(std::string_view text);

// The columns one character takes, by its value: 0 for a mark of no width, 2 for a
// double-width one, 1 for any other.
int characterColumns(char32_t character);

}  // namespace testamero
