#include "io/screen_writer.h"

namespace testamero {

ScreenWriter::ScreenWriter(Screen& screen) : screen_(screen), width_(screen.columns()) {}

void ScreenWriter::clear() {
    screen_.clear();
    moveTo(1, 1);
}

void ScreenWriter::write(char character) {
    screen_.put(line_, column_, character);
    if (column_ == width_) {
        endLine();
    } else {
        moveTo(line_, column_ + 1);
    }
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

void ScreenWriter::put(int line, int column, char character) {
    screen_.put(line, column, character);
}

void ScreenWriter::moveTo(int line, int column) {
    line_ = line;
    column_ = column;
    screen_.placeCursor(line, column);
}

void ScreenWriter::scrollUp() {
    screen_.scrollUp();
}

void ScreenWriter::warn() {
    screen_.warn();
}

void ScreenWriter::flush() {
    screen_.flush();
}

}  // namespace testamero
