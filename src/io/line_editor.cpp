#include "io/line_editor.h"

#include <algorithm>

#include "io/failure.h"

namespace testamero {

LineEditor::LineEditor(ScreenWriter& writer, Keyboard& keyboard)
    : writer_(writer),
      keyboard_(keyboard),
      startLine_(writer.line()),
      startColumn_(writer.column()) {}

std::optional<std::string> LineEditor::read() {
    if (keyboard_.breakPending()) {
        throw Failure(FailureKind::Break);
    }
    for (;;) {
        writer_.flush();
        const Key key = keyboard_.nextKey();
        switch (key.name) {
            case KeyName::Character:
                if (static_cast<unsigned char>(key.character) < ' ') {
                    writer_.warn();
                } else {
                    typeCharacter(key.character);
                }
                break;
            case KeyName::Enter:
                writer_.endLine();
                return text_;
            case KeyName::Left:
                insert_ = false;
                if (cursor_ > 0) {
                    moveCursorTo(cursor_ - 1);
                }
                break;
            case KeyName::Right:
                insert_ = false;
                if (cursor_ < text_.size()) {
                    moveCursorTo(cursor_ + 1);
                }
                break;
            case KeyName::Backspace:
                if (cursor_ > 0) {
                    deleteAt(cursor_ - 1);
                }
                break;
            case KeyName::Delete:
                if (cursor_ < text_.size()) {
                    deleteAt(cursor_);
                }
                break;
            case KeyName::End:
                insert_ = false;
                moveCursorTo(text_.size());
                break;
            case KeyName::CtrlEnd:
                insert_ = false;
                eraseFrom(cursor_);
                break;
            case KeyName::Escape:
                insert_ = false;
                eraseFrom(0);
                break;
            case KeyName::Insert:
                insert_ = !insert_;
                break;
            case KeyName::Tab:
                typeTab();
                break;
            case KeyName::Break:
                throw Failure(FailureKind::Break);
            case KeyName::EndOfInput:
                return std::nullopt;
            default:
                writer_.warn();
                break;
        }
    }
}

LineEditor::Place LineEditor::placeOf(std::size_t index) const {
    const int width = writer_.width();
    const int offset = startColumn_ - 1 + static_cast<int>(index);
    return {startLine_ + offset / width, offset % width + 1};
}

// Text that runs on below line 24 scrolls the screen, and its start moves up with it.
void LineEditor::bringIntoView(std::size_t index) {
    while (placeOf(index).line > Screen::kScrollingLines) {
        writer_.scrollUp();
        --startLine_;
    }
}

void LineEditor::drawChar(std::size_t index) {
    bringIntoView(index);
    const Place place = placeOf(index);
    writer_.put(place.line, place.column, text_[index]);
}

void LineEditor::blankAt(std::size_t index) {
    const Place place = placeOf(index);
    if (place.line <= Screen::kScrollingLines) {
        writer_.put(place.line, place.column, ' ');
    }
}

void LineEditor::redrawFrom(std::size_t index, std::size_t freedCells) {
    for (std::size_t at = index; at < text_.size(); ++at) {
        drawChar(at);
    }
    for (std::size_t freed = 0; freed < freedCells; ++freed) {
        blankAt(text_.size() + freed);
    }
}

void LineEditor::moveCursorTo(std::size_t index) {
    cursor_ = index;
    bringIntoView(index);
    const Place place = placeOf(index);
    writer_.moveTo(place.line, place.column);
}

void LineEditor::typeCharacter(char character) {
    const bool lengthens = insert_ || cursor_ == text_.size();
    if (lengthens && text_.size() == kMaxLength) {
        writer_.warn();
        return;
    }
    if (insert_) {
        text_.insert(cursor_, 1, character);
        redrawFrom(cursor_, 0);
    } else {
        if (cursor_ == text_.size()) {
            text_.push_back(character);
        } else {
            text_[cursor_] = character;
        }
        drawChar(cursor_);
    }
    moveCursorTo(cursor_ + 1);
}

// Blanks up to the next tab stop of the screen, typed one by one like spaces. A Tab is one
// key: when its blanks do not all fit in the longest answer, none is typed.
void LineEditor::typeTab() {
    const auto blanks = static_cast<std::size_t>(kTabStop - (writer_.column() - 1) % kTabStop);
    const std::size_t overwritten = insert_ ? 0 : std::min(blanks, text_.size() - cursor_);
    if (text_.size() + blanks - overwritten > kMaxLength) {
        writer_.warn();
        return;
    }
    for (std::size_t typed = 0; typed < blanks; ++typed) {
        typeCharacter(' ');
    }
}

void LineEditor::deleteAt(std::size_t index) {
    text_.erase(index, 1);
    redrawFrom(index, 1);
    moveCursorTo(index);
}

void LineEditor::eraseFrom(std::size_t index) {
    const std::size_t erased = text_.size() - index;
    text_.resize(index);
    redrawFrom(index, erased);
    moveCursorTo(index);
}

}  // namespace testamero
