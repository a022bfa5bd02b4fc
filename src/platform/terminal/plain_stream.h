#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "io/keyboard.h"
#include "io/screen.h"
#include "io/screen_grid.h"
#include "platform/terminal/key_reader.h"

namespace testamero {

// Who shows the keys typed at a question on the plain screen's stream.
enum class TypedKeysEcho {
    // The screen writes the answer with its row: a file, a pipe, a terminal that is not ours.
    ByScreen,
    // A terminal in its own line mode shows each key as it is typed, and the line end of Enter.
    ByTerminal,
};

// The screen as plain text lines: when standard output is not a terminal, or a terminal that
// takes no cursor movements (TERM=dumb). Each row is written, trailing blanks dropped, once the
// cursor has left it or the screen is cleared or scrolled past it. No escape sequences, so
// `testamero < answers.txt > screen.txt` gives a transcript. When the keyboard is about to wait
// for a key, the row the cursor is on is written as far as the cursor, so that whoever reads
// the stream sees the question; the rest of that row follows once it is complete. A stream
// cannot take back what it has sent: a row written already that changes (an answer edited back
// into an earlier row) is written again on a line of its own, with the rows after it, so that
// the last copy of every row is the row as the screen holds it.
class PlainScreen final : public Screen {
  public:
    explicit PlainScreen(int descriptor, TypedKeysEcho echo = TypedKeysEcho::ByScreen);

    TypedKeysEcho echo() const { return echo_; }

    int columns() const override;
    void clear() override;
    void put(int line, int column, char character) override;
    void putCharacters(int line, int column, std::string_view shown) override;
    void scrollUp() override;
    void placeCursor(int line, int column) override;
    // The terminal's bell when it echoes the keys; a transcript has nowhere to sound it.
    void warn() override;
    void flush() override;
    // Gets the rows ready as flush does, but leaves the writing to showUpToCursor when the
    // keyboard calls that before it waits: answers that have all arrived already (from a file,
    // or typed ahead) then cost one write for the run of them, not one a question.
    void flushBeforeKey() override;

    // Called by the keyboard that will call showUpToCursor before every wait for a key.
    void keyboardShowsWaits() { keyboardShowsWaits_ = true; }
    // Called by the keyboard before it waits for a key that has not been typed yet.
    void showUpToCursor();
    // Called by the keyboard as it hands over the key that ends a typed line: Enter, whose line
    // end the terminal has shown when it echoes, or the end of input or the break, which it
    // has not.
    void typedLineEnded(bool lineEndShown);

  private:
    // The row written as far as the cursor before a wait, with no line end after it yet.
    struct PartialRow {
        int line;
        std::string written;
    };
    // A typed line that the terminal is echoing: the rows from its first one down are the
    // terminal's to show, and are passed over once the line has ended.
    struct EchoedLine {
        int fromLine;
        // Set once the typed line has ended: whether the terminal showed its line end.
        std::optional<bool> endShown;
    };

    void rewriteChangedRows();
    void emitRowsBefore(int line);
    void emitRow(int line);
    void continueLineAs(std::string& written, std::string_view wanted);
    std::string& rowWritten(int line);
    void write();

    int descriptor_;
    TypedKeysEcho echo_;
    ScreenGrid grid_;
    int cursorLine_ = 1;
    int cursorColumn_ = 1;
    // Rows above this one are on the stream, each on a line of its own, as rowsWritten_ has
    // them.
    int nextRowToEmit_ = 1;
    std::array<std::string, kLines> rowsWritten_;
    // The first of those rows drawn on since it was written, which may now differ from it.
    std::optional<int> firstChangedRow_;
    std::optional<PartialRow> partial_;
    std::optional<EchoedLine> echoed_;
    std::string pending_;
    bool keyboardShowsWaits_ = false;
};

// The keyboard when standard input is not a terminal, or is a terminal in its own line mode:
// the keys as the key reader decodes them. A line feed, a carriage return, or both together
// are one Enter; the end of the stream is the end of input. On a terminal that echoes the keys
// itself, a key that came as an escape sequence is one with no role: the terminal shows its
// bytes in the line, and could not show the program moving the cursor or erasing for it. Before
// it waits for bytes that have not come yet, it has the screen, when given, show the question
// as far as the cursor.
class PlainKeyboard final : public Keyboard {
  public:
    explicit PlainKeyboard(int descriptor, PlainScreen* screen = nullptr);

    Key nextKey() override;
    bool breakPending() override;
    std::size_t charactersWaiting() override;
    std::size_t takeCharacters(std::span<char> room) override;

  private:
    PlainScreen* screen_;
    KeyReader reader_;
    // The last key was a carriage return, whose line feed may come after it.
    bool afterReturn_ = false;
};

}  // namespace testamero
