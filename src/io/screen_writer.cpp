#include "io/screen_writer.h"

#include <string>

#include "io/letters.h"

namespace testamero {

ScreenWriter::ScreenWriter(Screen& screen) : screen_(screen), width_(screen.columns()) {}

void ScreenWriter::clear() {
    screen_.clear();
    moveTo(1, 1);
}

// As the letters one by one: each run up to the end of the line goes to the screen at once,
// and the cursor is placed after it. A double-width letter that would straddle the end of the
// line leaves its last cell blank and starts the next one.
void ScreenWriter::write(std::string_view text) {
    if (!isPrintableAscii(text)) {
        writeLetters(text);
        return;
    }
    while (!text.empty()) {
        const auto room = static_cast<std::size_t>(width_ - column_ + 1);
        const std::string_view run = text.substr(0, room);
        screen_.putCharacters(line_, column_, run);
        text.remove_prefix(run.size());
        if (run.size() == room) {
            endLine();
        } else {
            moveTo(line_, column_ + static_cast<int>(run.size()));
        }
    }
}

void ScreenWriter::writeLetters(std::string_view text) {
    std::string run;
    int column = column_;
    const auto putRun = [&] {
        screen_.putCharacters(line_, column_, run);
        run.clear();
    };
    for (LetterWalk walk(text); !walk.done(); walk.next()) {
        const Letter& letter = walk.letter();
        if (column + letter.width - 1 > width_) {
            putRun();
            screen_.put(line_, column, ' ');
            endLine();
            column = 1;
        }
        run += shownForm(text, walk.at(), letter);
        column += letter.width;
        if (column > width_) {
            putRun();
            endLine();
            column = 1;
        }
    }
    if (!run.empty()) {
        putRun();
        moveTo(line_, column);
    }
}

void ScreenWriter::endLine() {
    if (line_ == Screen::kScrollingLines) {
        screen_.scrollUp();
        moveTo(line_, 1);
    } else {
        moveTo(line_ + 1, 1);
    }
}

}  // namespace testamero
