#include "io/line_editor.h"

#include <algorithm>
#include <array>
#include <utility>

#include "io/failure.h"

namespace testamero {

namespace {

bool typesCharacter(Key key) {
    return key.name == KeyName::Character && static_cast<unsigned char>(key.character) >= ' ';
}

}  // namespace

LineEditor::LineEditor(ScreenWriter& writer, Keyboard& keyboard)
    : writer_(writer),
      keyboard_(keyboard),
      startLine_(writer.line()),
      startColumn_(writer.column()) {
    text_.reserve(kMaxLength);
}

std::optional<std::string> LineEditor::read() {
    if (keyboard_.breakPending()) {
        throw Failure(FailureKind::Break);
    }
    for (;;) {
        writer_.flushBeforeKey();
        const Key key = keyboard_.nextKey();
        if (typesCharacter(key)) {
            typeCharacters(key.character);
            continue;
        }
        switch (key.name) {
            case KeyName::Character:
                // A control character; the others are typed above.
                writer_.warn();
                break;
            case KeyName::Enter:
                writer_.endLine();
                return std::move(text_);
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

// The text goes to the screen a row at a time; text that runs on below line 24 scrolls as it
// goes.
void LineEditor::drawText(std::size_t from, std::size_t to) {
    for (std::size_t at = from; at < to;) {
        bringIntoView(at);
        const Place place = placeOf(at);
        const auto room = static_cast<std::size_t>(writer_.width() - place.column + 1);
        const std::string_view run = std::string_view(text_).substr(at, std::min(room, to - at));
        writer_.put(place.line, place.column, run);
        at += run.size();
    }
}

void LineEditor::blankAt(std::size_t index) {
    const Place place = placeOf(index);
    if (place.line <= Screen::kScrollingLines) {
        writer_.put(place.line, place.column, ' ');
    }
}

void LineEditor::redrawFrom(std::size_t index, std::size_t freedCells) {
    drawText(index, text_.size());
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

// Over the text from the cursor on, or into it with the insert flag on, until the text holds
// the longest answer; it has room for that from the start, so no key makes it grow.
std::size_t LineEditor::enterCharacters(std::string_view characters) {
    if (!insert_) {
        const std::size_t over = std::min(characters.size(), text_.size() - cursor_);
        std::copy_n(characters.begin(), over, text_.begin() + static_cast<long>(cursor_));
        cursor_ += over;
        characters.remove_prefix(over);
    }
    const std::size_t taken = std::min(characters.size(), kMaxLength - text_.size());
    text_.insert(cursor_, characters.substr(0, taken));
    cursor_ += taken;
    return characters.size() - taken;
}

void LineEditor::showTypedFrom(std::size_t index) {
    if (cursor_ == index) {
        return;
    }
    drawText(index, insert_ ? text_.size() : cursor_);
    moveCursorTo(cursor_);
}

// The characters that have already arrived behind the first are one edit with it. Once the
// text is full every further one is refused, so the warnings all come after what was typed,
// as they would key by key.
void LineEditor::typeCharacters(char first) {
    const std::size_t from = cursor_;
    std::size_t refused = enterCharacters(std::string_view(&first, 1));
    std::array<char, kMaxLength> arrived;
    for (std::size_t count = 0; (count = keyboard_.takeCharacters(arrived)) > 0;) {
        refused += enterCharacters(std::string_view(arrived.data(), count));
    }
    showTypedFrom(from);
    for (; refused > 0; --refused) {
        writer_.warn();
    }
}

// Blanks up to the next tab stop of the screen, typed like spaces. A Tab is one key: when its
// blanks do not all fit in the longest answer, none is typed.
void LineEditor::typeTab() {
    const auto blanks = static_cast<std::size_t>(kTabStop - (writer_.column() - 1) % kTabStop);
    const std::size_t overwritten = insert_ ? 0 : std::min(blanks, text_.size() - cursor_);
    if (text_.size() + blanks - overwritten > kMaxLength) {
        writer_.warn();
        return;
    }
    const std::size_t from = cursor_;
    enterCharacters(std::string(blanks, ' '));
    showTypedFrom(from);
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
