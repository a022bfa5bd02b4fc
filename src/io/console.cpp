/*
 * Shows text and asks questions through one ScreenWriter, which the line editor also draws on, so
 * output and typing share one position on the line. Shown items are fitted to the line first,
 * while prompts are written as they stand. Text and number questions have a new LineEditor read
 * each line and pass it to the field rules, looping until it is accepted. End of input becomes an
 * exception, an empty answer or an empty optional, depending on the call.
 */
#include "io/console.h"

#include "io/failure.h"
#include "io/field_rules.h"
#include "io/letters.h"
#include "io/line_editor.h"
#include "io/numeric_form.h"

namespace testamero {

namespace {

constexpr std::string_view kQuestionMark = "? ";
constexpr std::string_view kRedo = "?Redo from start";

}  // namespace

Console::Console(Screen& screen, Keyboard& keyboard, Sleeper& sleeper)
    : writer_(screen), keyboard_(keyboard), sleeper_(sleeper) {}

void Console::clearScreen() {
    writer_.clear();
}

// An item that does not fit in the columns left moves to the next line, unless the line is
// still empty or the item could not fit on any line: that one is never moved and simply runs
// on.
void Console::fit(std::size_t length) {
    const auto width = static_cast<std::size_t>(writer_.width());
    const auto room = width - static_cast<std::size_t>(writer_.usedColumns());
    // On an 80-column line with 70 used, 10 are left: a 15-column text starts a new line, while
    // one of 90 runs on from where it stands.
    if (writer_.usedColumns() != 0 && length > room && length <= width) {
        writer_.endLine();
    }
}

void Console::showLine(std::string_view text) {
    showText(text);
    writer_.endLine();
}

void Console::showText(std::string_view text) {
    // Measured in screen columns, not bytes, since one UTF-8 letter may take several bytes.
    fit(columnsOf(text));
    writer_.write(text);
}

void Console::showNumber(float number) {
    showText(numericDisplayForm(number));
}

std::string Console::readLineOrStop(AtEndOfInput atEnd) {
    LineEditor editor(writer_, keyboard_);
    if (auto line = editor.read()) {
        return *std::move(line);
    }
    if (atEnd == AtEndOfInput::Stop) {
        throw Failure(FailureKind::EndOfInput);
    }
    writer_.endLine();
    return {};
}

std::string Console::askLine(std::string_view prompt) {
    writer_.write(prompt);
    return readLineOrStop(AtEndOfInput::Stop);
}

std::optional<std::string> Console::readTextAnswer(std::string_view prompt) {
    for (;;) {
        writer_.write(prompt);
        writer_.write(kQuestionMark);
        LineEditor editor(writer_, keyboard_);
        const std::optional<std::string> line = editor.read();
        if (!line) {
            return std::nullopt;
        }
        // An accepted empty field still counts as a value here, so only a refused one reaches the
        // redo message.
        if (auto field = readTextField(*line)) {
            return field;
        }
        showLine(kRedo);
    }
}

std::string Console::askText(std::string_view prompt, AtEndOfInput atEnd) {
    if (std::optional<std::string> answer = readTextAnswer(prompt)) {
        return *std::move(answer);
    }
    if (atEnd == AtEndOfInput::Stop) {
        throw Failure(FailureKind::EndOfInput);
    }
    writer_.endLine();
    return {};
}

std::optional<std::string> Console::askTextOrEnd(std::string_view prompt) {
    std::optional<std::string> answer = readTextAnswer(prompt);
    if (!answer) {
        // readTextAnswer leaves the prompt's line open at the end of input, so it is ended here.
        writer_.endLine();
    }
    return answer;
}

float Console::askNumber(std::string_view prompt) {
    for (;;) {
        writer_.write(prompt);
        writer_.write(kQuestionMark);
        const NumberField field = readNumberField(readLineOrStop(AtEndOfInput::Stop));
        if (field.verdict == NumberFieldVerdict::Accepted) {
            return field.value;
        }
        // A typed 1E39 is beyond the largest number, so it gets the overflow message and then the
        // redo line; a refused field gets the redo line alone.
        if (field.verdict == NumberFieldVerdict::Overflow) {
            showLine(failureMessage(FailureKind::Overflow));
        }
        showLine(kRedo);
    }
}

void Console::pause(std::chrono::milliseconds length) {
    // Without this, text still held by the writer might not be on view during the sleep.
    writer_.flush();
    sleeper_.sleepFor(length);
}

void Console::flush() {
    writer_.flush();
}

void Console::finish() {
    writer_.endLine();
    writer_.flush();
}

}  // namespace testamero
