#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "io/keyboard.h"
#include "io/screen.h"
#include "io/screen_writer.h"
#include "io/sleeper.h"

namespace testamero {

// What a typed-text question does when the keyboard has no more keys: stop the program, or
// take it as an empty answer (for questions whose empty answer simply ends the run).
enum class AtEndOfInput { Stop, AnswerEmpty };

// The program's only channel to the user: it shows lines, texts and numbers by the screen's
// writing and fitting rules, reads answers under their field rules, and holds a screen still.
class Console {
  public:
    Console(Screen& screen, Keyboard& keyboard, Sleeper& sleeper);

    void clearScreen();
    void showLine(std::string_view text);
    void showText(std::string_view text);
    void showNumber(float number);

    // The whole typed line, unchanged; the prompt is shown as it stands.
    std::string askLine(std::string_view prompt);
    // One text field; the prompt is followed by "? " and a refused answer is asked again.
    std::string askText(std::string_view prompt, AtEndOfInput atEnd = AtEndOfInput::Stop);
    // The same field, for a question that must tell Enter alone from the end of input: nothing
    // once no key can come any more, with the line ended as for an empty answer.
    std::optional<std::string> askTextOrEnd(std::string_view prompt);
    // One number field, asked again until it is a number that fits.
    float askNumber(std::string_view prompt);

    // Holds the screen for the time given without reading a key; keys typed meanwhile wait for
    // the next question.
    void pause(std::chrono::milliseconds length);

    // Ends the current line once more, as every end of the program does, and shows the result.
    void finish();

    // Shows everything so far before the program goes on to something that may take long (the
    // printing of the will), as before every wait for a key.
    void flush();

  private:
    void fit(std::size_t length);
    std::string readLineOrStop(AtEndOfInput atEnd);
    // A text field, asked again while refused; nothing at the end of input, the line left open.
    std::optional<std::string> readTextAnswer(std::string_view prompt);

    ScreenWriter writer_;
    Keyboard& keyboard_;
    Sleeper& sleeper_;
};

}  // namespace testamero
