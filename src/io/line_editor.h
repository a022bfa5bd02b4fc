#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "io/keyboard.h"
#include "io/screen_writer.h"

namespace testamero {

// Reads one typed line, echoed where the cursor stands, with the editing keys of the dialogue.
// Keeps the text, the cursor within it and the insert flag; the screen shows the text from the
// place where typing began, running on over as many rows as it needs.
class LineEditor {
  public:
    static constexpr std::size_t kMaxLength = 255;
    static constexpr int kTabStop = 8;

    LineEditor(ScreenWriter& writer, Keyboard& keyboard);

    // The typed line once Enter ends it, or nothing when no key can come any more. The break
    // key, pressed now or while the program was busy, throws the break failure.
    std::optional<std::string> read();

  private:
    struct Place {
        int line;
        int column;
    };

    Place placeOf(std::size_t index) const;
    void bringIntoView(std::size_t index);
    // Draws the characters of the text from one index up to another.
    void drawText(std::size_t from, std::size_t to);
    void blankAt(std::size_t index);
    // Redraws the text from index to its end and blanks the cells that a deletion freed.
    void redrawFrom(std::size_t index, std::size_t freedCells);
    void moveCursorTo(std::size_t index);

    // Puts the characters into the text at the cursor and moves the cursor past them, drawing
    // nothing; gives how many of them the text could not take.
    std::size_t enterCharacters(std::string_view characters);
    // Draws what was entered from the index up to the cursor, and the cursor after it.
    void showTypedFrom(std::size_t index);
    // Types the character and those that have arrived behind it, as one edit.
    void typeCharacters(char first);
    void typeTab();
    void deleteAt(std::size_t index);
    void eraseFrom(std::size_t index);

    ScreenWriter& writer_;
    Keyboard& keyboard_;
    int startLine_;
    int startColumn_;
    std::string text_;
    std::size_t cursor_ = 0;
    bool insert_ = false;
};

}  // namespace testamero
