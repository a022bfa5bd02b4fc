#include "io/screen_writer.h"

namespace testamero {

ScreenWriter::ScreenWriter(Screen& screen) : screen_(screen), width_(screen.columns()) {}

void ScreenWriter::clear() {
    screen_.clear();
    moveTo(1, 1);
}

// As the characters one by one: each run up to the end of the line goes to the screen at once,
// and the cursor is placed after it.
void ScreenWriter::write(std::string_view text) {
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

void ScreenWriter::endLine() {
    if (line_ == Screen::kScrollingLines) {
        screen_.scrollUp();
        moveTo(line_, 1);
    } else {
        moveTo(line_ + 1, 1);
    }
}

}  // namespace testamero
