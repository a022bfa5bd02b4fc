#pragma once

#include <string_view>

namespace testamero {

// The text screen the Console draws on. Lines count from 1 to 25 and columns from 1 to
// columns(); the Console writes only lines 1 to 24 and keeps line 25 blank. Abstract so that
// tests can draw into memory; the real ones are the terminal and the plain stream.
class Screen {
  public:
    static constexpr int kLines = 25;
    static constexpr int kScrollingLines = 24;

    virtual ~Screen() = default;

    // 80, or 40 where the screen the program starts on is narrower.
    virtual int columns() const = 0;
    // Blanks every line, the 25th included.
    virtual void clear() = 0;
    // One ASCII character, from 32 up to 126.
    virtual void put(int line, int column, char character) = 0;
    // Puts letters as they are shown (letters.h's shownText: no control character, no byte that
    // is no character) side by side from the column on, each in as many cells as it is wide;
    // they end in the last column at the latest. A run on one row is one call, which a screen
    // that keeps its rows can take at once. A double-width letter cut in half by a letter put
    // over one of its cells leaves the other cell blank.
    virtual void putCharacters(int line, int column, std::string_view shown) = 0;
    // Lines 1 to 24 move up by one; line 1 is lost, line 24 becomes blank, line 25 stays.
    virtual void scrollUp() = 0;
    // Told whenever the Console's cursor moves; shown at the next flush.
    virtual void placeCursor(int line, int column) = 0;
    virtual void warn() = 0;
    // Makes everything drawn so far visible; called before the program waits.
    virtual void flush() = 0;
    // Called before every key the line editor reads, which may have to wait for it. A screen
    // whose keyboard tells it when it is about to wait can leave the showing until then, so that
    // keys that have already arrived cost it nothing.
    virtual void flushBeforeKey() { flush(); }
};

}  // namespace testamero
