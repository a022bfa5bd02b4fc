#include "io/line_editor.h"

#include <algorithm>
#include <array>
#include <utility>

#include "io/failure.h"
#include "io/letters.h"

namespace testamero {

namespace {

// Marks of no width can pile up on one letter; past this many bytes the text takes no more.
constexpr std::size_t kLongestText = 8 * LineEditor::kMaxLength;

bool typesCharacter(const Key& key) {
    return key.name == KeyName::Character && key.length > 0 &&
           static_cast<unsigned char>(key.bytes[0]) >= ' ';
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
            typeCharacters(key.character());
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
                    moveCursorTo(previousLetter(cursor_));
                }
                break;
            case KeyName::Right:
                insert_ = false;
                if (cursor_ < text_.size()) {
                    moveCursorTo(nextLetter(cursor_));
                }
                break;
            case KeyName::Backspace:
                if (cursor_ > 0) {
                    deleteAt(previousLetter(cursor_));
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

// Once for every change of the text, so that the walks of one edit read no letter again.
void LineEditor::layOut() const {
    if (!layoutStale_) {
        return;
    }
    layout_.clear();
    int cell = 0;
    for (LetterWalk walk(text_, widths_); !walk.done(); walk.next()) {
        const Letter& letter = walk.letter();
        if (letter.width > 1 && columnOfCell(cell) == writer_.width()) {
            ++cell;
        }
        layout_.push_back({walk.at(), cell, letter});
        cell += letter.width;
    }
    layout_.push_back({text_.size(), cell, Letter{0, 0, true}});
    layoutStale_ = false;
}

std::size_t LineEditor::letterIndexOf(std::size_t index) const {
    layOut();
    return static_cast<std::size_t>(
        std::lower_bound(layout_.begin(), layout_.end(), index,
                         [](const LaidLetter& laid, std::size_t at) { return laid.at < at; }) -
        layout_.begin());
}

std::size_t LineEditor::previousLetter(std::size_t index) const {
    if (!beyondAscii_) {
        return index - 1;
    }
    return layout_[letterIndexOf(index) - 1].at;
}

std::size_t LineEditor::nextLetter(std::size_t index) const {
    if (!beyondAscii_) {
        return index + 1;
    }
    const std::size_t letter = letterIndexOf(index);
    return layout_[layout_[letter].at == index ? letter + 1 : letter].at;
}

int LineEditor::columnOfCell(int cell) const {
    return (startColumn_ - 1 + cell) % writer_.width() + 1;
}

LineEditor::Place LineEditor::placeOfCell(int cell) const {
    const int offset = startColumn_ - 1 + cell;
    return {startLine_ + offset / writer_.width(), offset % writer_.width() + 1};
}

int LineEditor::cellOf(std::size_t index) const {
    if (!beyondAscii_) {
        return static_cast<int>(index);
    }
    return layout_[letterIndexOf(index)].cell;
}

// Text that runs on below line 24 scrolls the screen, and its start moves up with it.
void LineEditor::bringIntoView(int cell) {
    while (placeOfCell(cell).line > Screen::kScrollingLines) {
        writer_.scrollUp();
        --startLine_;
    }
}

// The text goes to the screen a row at a time; text that runs on below line 24 scrolls as it
// goes.
void LineEditor::drawText(std::size_t from, std::size_t to) {
    if (!beyondAscii_) {
        for (std::size_t at = from; at < to;) {
            bringIntoView(static_cast<int>(at));
            const Place place = placeOfCell(static_cast<int>(at));
            const auto room = static_cast<std::size_t>(writer_.width() - place.column + 1);
            const std::string_view run =
                std::string_view(text_).substr(at, std::min(room, to - at));
            writer_.put(place.line, place.column, run);
            at += run.size();
        }
        return;
    }
    std::size_t index = letterIndexOf(from);
    int cell = index > 0 ? layout_[index - 1].cell + layout_[index - 1].letter.width : 0;
    int runCell = cell;
    // A run is a stretch of the text, shown as it is, until a letter shown as a question mark
    // makes it a copy.
    std::size_t runStart = 0;
    std::size_t runEnd = 0;
    bool copying = false;
    std::string copied;
    const auto putRun = [&] {
        if (copying || runEnd > runStart) {
            const Place place = placeOfCell(runCell);
            writer_.put(place.line, place.column,
                        copying ? std::string_view(copied)
                                : std::string_view(text_).substr(runStart, runEnd - runStart));
        }
        copying = false;
        copied.clear();
        runStart = runEnd;
    };
    for (; index + 1 < layout_.size() && layout_[index].at < to; ++index) {
        const LaidLetter& laid = layout_[index];
        // The last cell of a row that a double-width letter left for the next.
        if (laid.cell > cell) {
            putRun();
            blankCells(cell, laid.cell);
            cell = laid.cell;
        }
        if ((!copying && runEnd == runStart) || columnOfCell(cell) == 1) {
            putRun();
            bringIntoView(cell + laid.letter.width - 1);
            runCell = cell;
            runStart = laid.at;
            runEnd = laid.at;
        }
        if (!laid.letter.shownAsItself && !copying) {
            copying = true;
            copied.assign(text_, runStart, runEnd - runStart);
        }
        if (copying) {
            copied += shownForm(text_, laid.at, laid.letter);
        }
        runEnd = laid.at + laid.letter.length;
        cell += laid.letter.width;
    }
    putRun();
}

void LineEditor::blankCells(int from, int to) {
    for (int cell = from; cell < to; ++cell) {
        const Place place = placeOfCell(cell);
        if (place.line <= Screen::kScrollingLines) {
            writer_.put(place.line, place.column, ' ');
        }
    }
}

void LineEditor::redrawFrom(std::size_t index, int endCellBefore) {
    drawText(index, text_.size());
    blankCells(cellOf(text_.size()), endCellBefore);
}

void LineEditor::moveCursorTo(std::size_t index) {
    cursor_ = index;
    const int cell = cellOf(index);
    bringIntoView(cell);
    const Place place = placeOfCell(cell);
    writer_.moveTo(place.line, place.column);
}

// Over the text from the cursor on, or into it with the insert flag on, until the text holds
// the longest answer; it has room for an ASCII one from the start, so no such key makes it grow.
std::size_t LineEditor::enterCharacters(std::string_view characters) {
    if (!beyondAscii_ && isAscii(characters)) {
        if (!insert_) {
            const std::size_t over = std::min(characters.size(), text_.size() - cursor_);
            std::copy_n(characters.begin(), over, text_.begin() + static_cast<long>(cursor_));
            cursor_ += over;
            characters.remove_prefix(over);
        }
        const std::size_t taken = std::min(characters.size(), kMaxLength - text_.size());
        text_.insert(cursor_, characters.substr(0, taken));
        cursor_ += taken;
        letters_ = text_.size();
        layoutStale_ = true;
        return characters.size() - taken;
    }
    beyondAscii_ = true;
    layoutStale_ = true;
    std::size_t refused = 0;
    // The characters taken at the text's end, the way typing goes, are added at once.
    std::size_t appended = 0;
    std::size_t appendedLength = 0;
    const auto append = [&] {
        if (appendedLength > 0) {
            text_.append(characters.substr(appended, appendedLength));
            cursor_ = text_.size();
            appendedLength = 0;
        }
    };
    for (CharacterWalk walk(characters, widths_); !walk.done(); walk.next()) {
        const std::string_view character = characters.substr(walk.at(), walk.length());
        if (cursor_ != text_.size()) {
            refused += enterCharacter(character, walk.mark());
            continue;
        }
        const std::size_t size = text_.size() + appendedLength;
        const bool joins = size > 0 && walk.mark();
        if ((!joins && letters_ >= kMaxLength) || size + character.size() > kLongestText) {
            append();
            ++refused;
            continue;
        }
        if (appendedLength == 0) {
            appended = walk.at();
        }
        appendedLength += character.size();
        letters_ += joins ? 0 : 1;
    }
    append();
    return refused;
}

// A letter typed over replaces the whole letter under the cursor; a mark of no width is never
// typed over anything but joins the letter before the cursor, which it belongs to.
std::size_t LineEditor::enterCharacter(std::string_view character, bool mark) {
    const bool overtypes = !insert_ && cursor_ < text_.size();
    const bool joins = cursor_ > 0 && mark;
    const std::size_t replaced = overtypes && !joins ? letterAt(text_, cursor_).length : 0;
    const bool addsLetter = !joins && !overtypes;
    if ((addsLetter && letters_ >= kMaxLength) ||
        text_.size() - replaced + character.size() > kLongestText) {
        return 1;
    }
    text_.replace(cursor_, replaced, character);
    cursor_ += character.size();
    letters_ += addsLetter ? 1 : 0;
    return 0;
}

void LineEditor::showTypedFrom(std::size_t index, int endCellBefore) {
    if (cursor_ == index) {
        return;
    }
    if (!beyondAscii_) {
        drawText(index, insert_ ? text_.size() : cursor_);
    } else {
        // From the letter before, which a mark may have joined; what follows may have moved.
        layOut();
        letters_ = layout_.size() - 1;
        redrawFrom(index > 0 ? previousLetter(index) : 0, endCellBefore);
    }
    moveCursorTo(cursor_);
}

// The characters that have already arrived behind the first are one edit with it. Once the
// text is full every further one is refused, so the warnings all come after what was typed,
// as they would key by key.
void LineEditor::typeCharacters(std::string_view first) {
    const std::size_t from = cursor_;
    const int endCellBefore = cellOf(text_.size());
    std::size_t refused = enterCharacters(first);
    std::array<char, kMaxLength> arrived;
    for (std::size_t count = 0; (count = keyboard_.takeCharacters(arrived)) > 0;) {
        refused += enterCharacters(std::string_view(arrived.data(), count));
    }
    showTypedFrom(from, endCellBefore);
    for (; refused > 0; --refused) {
        writer_.warn();
    }
}

// Blanks up to the next tab stop of the screen, typed like spaces. A Tab is one key: when its
// blanks do not all fit in the longest answer, none is typed.
void LineEditor::typeTab() {
    const auto blanks = static_cast<std::size_t>(kTabStop - (writer_.column() - 1) % kTabStop);
    const std::size_t lettersAfter =
        beyondAscii_ ? layout_.size() - 1 - letterIndexOf(cursor_) : text_.size() - cursor_;
    const std::size_t overwritten = insert_ ? 0 : std::min(blanks, lettersAfter);
    if (letters_ + blanks - overwritten > kMaxLength) {
        writer_.warn();
        return;
    }
    const std::size_t from = cursor_;
    const int endCellBefore = cellOf(text_.size());
    enterCharacters(std::string(blanks, ' '));
    showTypedFrom(from, endCellBefore);
}

void LineEditor::deleteAt(std::size_t index) {
    const int endCellBefore = cellOf(text_.size());
    text_.erase(index, beyondAscii_ ? nextLetter(index) - index : 1);
    layoutStale_ = true;
    layOut();
    letters_ = beyondAscii_ ? layout_.size() - 1 : text_.size();
    redrawFrom(beyondAscii_ && index > 0 ? previousLetter(index) : index, endCellBefore);
    moveCursorTo(index);
}

void LineEditor::eraseFrom(std::size_t index) {
    const int endCellBefore = cellOf(text_.size());
    text_.resize(index);
    layoutStale_ = true;
    layOut();
    letters_ = beyondAscii_ ? layout_.size() - 1 : text_.size();
    redrawFrom(index, endCellBefore);
    moveCursorTo(index);
}

}  // namespace testamero
