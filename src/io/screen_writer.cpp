#include "io/screen_writer.h"

namespace testamero {

ScreenWriter::ScreenWriter(Screen& screen) : screen_(screen), width_(screen.columns()) {}

void ScreenWriter::clear() {
    screen_.clear();
    moveTo(1, 1);
}

void ScreenWriter::write(std::string_view text) {
    for (const char character : text) {
        write(character);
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
