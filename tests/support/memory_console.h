#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/console.h"
#include "io/keyboard.h"
#include "io/letters.h"
#include "io/screen.h"
#include "io/screen_grid.h"
#include "io/sleeper.h"

namespace testamero::testing {

// The screen as rows of text, kept in memory, with what the program did to it counted. Each row
// is also known as far as it was written, blanks included: a text that ends in a blank, or a
// prompt with nothing typed after it, shows that blank in its written row.
class MemoryScreen final : public Screen {
  public:
    explicit MemoryScreen(int columns = 80) : grid_(columns) {}

    int columns() const override { return grid_.columns(); }
    void clear() override {
        screensCleared.push_back(rows());
        writtenScreensCleared.push_back(writtenRows());
        grid_.clear();
        written_.fill(0);
        scrolledAway.clear();
    }
    void put(int line, int column, char character) override {
        ++charactersPut;
        grid_.put(line, column, character);
        int& extent = written_[static_cast<std::size_t>(line - 1)];
        extent = std::max(extent, column);
    }
    void putCharacters(int line, int column, std::string_view shown) override {
        const int columns = static_cast<int>(columnsOf(shown));
        charactersPut += columns;
        grid_.put(line, column, shown);
        int& extent = written_[static_cast<std::size_t>(line - 1)];
        extent = std::max(extent, column + columns - 1);
    }
    void scrollUp() override {
        ++scrolls;
        scrolledAway.push_back(row(1));
        grid_.scrollUp();
        std::shift_left(written_.begin(), written_.begin() + kScrollingLines, 1);
        written_[kScrollingLines - 1] = 0;
    }
    void placeCursor(int line, int column) override {
        cursorLine = line;
        cursorColumn = column;
    }
    void warn() override { ++warnings; }
    void flush() override {
        ++flushes;
        shownCursorLine = cursorLine;
        shownCursorColumn = cursorColumn;
    }

    // A row without its trailing blanks.
    std::string row(int line) const { return std::string(grid_.trimmedRow(line)); }
    std::string fullRow(int line) const { return std::string(grid_.row(line)); }
    // All 25 rows, trailing blanks dropped, trailing empty rows included.
    std::vector<std::string> rows() const {
        std::vector<std::string> all;
        for (int line = 1; line <= kLines; ++line) {
            all.push_back(row(line));
        }
        return all;
    }
    // The rows down to the last that holds text.
    std::vector<std::string> shownRows() const { return withoutTrailingBlankRows(rows()); }
    // Since the last clear, the rows scrolled off the top and then those shown.
    std::vector<std::string> rowsSinceClear() const {
        std::vector<std::string> all = scrolledAway;
        const std::vector<std::string> shown = shownRows();
        all.insert(all.end(), shown.begin(), shown.end());
        return all;
    }

    static std::vector<std::string> withoutTrailingBlankRows(std::vector<std::string> all) {
        while (!all.empty() && all.back().empty()) {
            all.pop_back();
        }
        return all;
    }

    // The rows down to the last one written to, each as far as it was written.
    std::vector<std::string> writtenRows() const {
        std::vector<std::string> all;
        for (int line = 1; line <= kLines; ++line) {
            const int extent = written_[static_cast<std::size_t>(line - 1)];
            all.emplace_back(grid_.rowBefore(line, extent + 1));
        }
        return withoutTrailingBlankRows(std::move(all));
    }
    std::string lastWrittenRow() const {
        const std::vector<std::string> all = writtenRows();
        return all.empty() ? std::string() : all.back();
    }

    // The rows that scrolled off the top of the screen since it was last cleared, in order.
    std::vector<std::string> scrolledAway;
    int cursorLine = 1;
    int cursorColumn = 1;
    int warnings = 0;
    int scrolls = 0;
    int flushes = 0;
    // Where the cursor stood at the last flush: what the user sees while the program works.
    int shownCursorLine = 1;
    int shownCursorColumn = 1;
    long charactersPut = 0;
    // What the screen held each time it was cleared, oldest first: as rows(), and as
    // writtenRows().
    std::vector<std::vector<std::string>> screensCleared;
    std::vector<std::vector<std::string>> writtenScreensCleared;

  private:
    ScreenGrid grid_;
    std::array<int, kLines> written_{};
};

// Keys queued by the test; once they run out the keyboard reports the end of input.
class MemoryKeyboard final : public Keyboard {
  public:
    Key nextKey() override {
        ++keysRead;
        if (keys.empty()) {
            return Key::named(KeyName::EndOfInput);
        }
        const Key key = keys.front();
        keys.pop_front();
        return key;
    }
    bool breakPending() override {
        const bool pending = breakPressed;
        breakPressed = false;
        return pending;
    }
    std::size_t charactersWaiting() override {
        if (!typedAhead) {
            return 0;
        }
        std::size_t bytes = 0;
        for (const Key& key : keys) {
            if (key.name != KeyName::Character || static_cast<unsigned char>(key.bytes[0]) < ' ') {
                break;
            }
            bytes += key.length;
        }
        return bytes;
    }

    // Each character of the locale's charset a key, as a terminal sends them; a line feed is
    // Enter.
    void type(std::string_view text) {
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t length = characterLength(text.substr(at)).value_or(1);
            const std::string_view character = text.substr(at, length);
            keys.push_back(character == "\n" ? Key::named(KeyName::Enter) : Key::typed(character));
            at += length;
        }
    }
    void answer(std::string_view line) {
        type(line);
        press(KeyName::Enter);
    }
    void press(KeyName name) { keys.push_back(Key::named(name)); }

    std::deque<Key> keys;
    // Whether the queued keys are all there already, as when typed ahead or pasted; otherwise
    // each comes only once the program waits for it, as when typed one at a time.
    bool typedAhead = false;
    bool breakPressed = false;
    int keysRead = 0;
};

class FakeSleeper final : public Sleeper {
  public:
    void sleepFor(std::chrono::milliseconds length) override {
        pauses.push_back(length);
        if (duringPause) {
            duringPause();
        }
    }

    std::vector<std::chrono::milliseconds> pauses;
    // Runs inside every pause, as if the user typed meanwhile.
    std::function<void()> duringPause;
};

// A Console over the three in-memory ports.
struct MemoryConsole {
    explicit MemoryConsole(int columns = 80)
        : screen(columns), console(screen, keyboard, sleeper) {}

    MemoryScreen screen;
    MemoryKeyboard keyboard;
    FakeSleeper sleeper;
    Console console;
};

}  // namespace testamero::testing
