#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/console.h"
#include "io/screen.h"
#include "io/screen_grid.h"
#include "run/answer_sheet.h"
#include "support/memory_console.h"

namespace testamero::testing {

using Rows = std::vector<std::string>;
// Each pause: the last row on view while it held the screen, and its count.
using Pauses = std::vector<std::pair<std::string, int>>;

// The NONE reminder, as the screens of every section but the opening show it.
inline const std::string kBanner = "   *** ENTER 'NONE' IF ANSWER IS NONE OR NO OTHERS ***";

// A screen that keeps each row as far as it was written, blanks included: a text that ends in
// a blank, or a prompt with nothing typed after it, shows that blank in the row.
class WrittenScreen final : public Screen {
  public:
    int columns() const override { return grid_.columns(); }
    void clear() override {
        screensCleared.push_back(rows());
        grid_.clear();
        written_.fill(0);
    }
    void put(int line, int column, char character) override {
        grid_.put(line, column, character);
        int& extent = written_[static_cast<std::size_t>(line - 1)];
        extent = std::max(extent, column);
    }
    void scrollUp() override {
        grid_.scrollUp();
        std::shift_left(written_.begin(), written_.begin() + kScrollingLines, 1);
        written_[kScrollingLines - 1] = 0;
    }
    void placeCursor(int, int) override {}
    void warn() override {}
    void flush() override {}

    // The rows down to the last one written to, each as far as it was written.
    Rows rows() const {
        Rows all;
        for (int line = 1; line <= kLines; ++line) {
            const int extent = written_[static_cast<std::size_t>(line - 1)];
            all.emplace_back(grid_.row(line).substr(0, static_cast<std::size_t>(extent)));
        }
        while (!all.empty() && all.back().empty()) {
            all.pop_back();
        }
        return all;
    }
    std::string lastRow() const {
        const Rows all = rows();
        return all.empty() ? std::string() : all.back();
    }

    // What the screen held each time it was cleared, oldest first.
    std::vector<Rows> screensCleared;

  private:
    ScreenGrid grid_{80};
    std::array<int, kLines> written_{};
};

// A section run as a script: the answers queued before it starts, every screen it shows kept,
// and each pause noted with its count and the last row on view while it held the screen.
struct ScriptedConsole {
    ScriptedConsole() {
        sleeper.duringPause = [this] {
            pauses.emplace_back(screen.lastRow(), sleeper.pauses.back());
        };
    }
    ScriptedConsole(const ScriptedConsole&) = delete;
    ScriptedConsole& operator=(const ScriptedConsole&) = delete;

    void answer(std::initializer_list<std::string_view> lines) {
        answer(Rows(lines.begin(), lines.end()));
    }
    void answer(const Rows& lines) {
        for (const std::string& line : lines) {
            keyboard.answer(line);
        }
    }
    bool everyAnswerRead() const { return keyboard.keys.empty(); }

    // The screens shown, oldest first, the one still on view last; the blank screen the run
    // began on is left out.
    std::vector<Rows> screensShown() const {
        std::vector<Rows> shown;
        if (screen.screensCleared.size() > 1) {
            shown.assign(screen.screensCleared.begin() + 1, screen.screensCleared.end());
        }
        shown.push_back(screen.rows());
        return shown;
    }

    WrittenScreen screen;
    MemoryKeyboard keyboard;
    FakeSleeper sleeper;
    Console console{screen, keyboard, sleeper};
    Pauses pauses;
};

// The fields of the sheet that hold something, as "field=value" in the sheet's order, slots and
// tiers numbered from 1: a field missing from the list is empty (or zero).
inline Rows filledFields(const AnswerSheet& sheet) {
    Rows filled;
    const auto text = [&](const std::string& name, const std::string& value) {
        if (!value.empty()) {
            filled.push_back(name + "=" + value);
        }
    };
    const auto number = [&](const std::string& name, float value) {
        if (value != 0) {
            std::ostringstream shown;
            shown << value;
            filled.push_back(name + "=" + shown.str());
        }
    };
    number("printerWidth", sheet.printerWidth);
    text("testatorName", sheet.testatorName);
    text("testatorAddress", sheet.testatorAddress);
    text("sexAnswer", sheet.sexAnswer);
    text("executor", sheet.executor);
    text("alternateExecutor", sheet.alternateExecutor);
    text("thirdExecutor", sheet.thirdExecutor);
    text("executorBondAnswer", sheet.executorBondAnswer);
    number("childCount", sheet.childCount);
    text("spouse", sheet.spouse);
    text("guardian", sheet.guardian);
    text("alternateGuardian", sheet.alternateGuardian);
    text("thirdGuardian", sheet.thirdGuardian);
    text("guardianBondAnswer", sheet.guardianBondAnswer);
    for (std::size_t slot = 0; slot < sheet.specificGifts.size(); ++slot) {
        const std::string name = "specificGift" + std::to_string(slot + 1) + ".";
        text(name + "description", sheet.specificGifts[slot].description);
        text(name + "beneficiary", sheet.specificGifts[slot].beneficiary);
        text(name + "alternate", sheet.specificGifts[slot].alternate);
    }
    text("stocksAnswer", sheet.stocksAnswer);
    for (std::size_t slot = 0; slot < sheet.cashGifts.size(); ++slot) {
        const std::string name = "cashGift" + std::to_string(slot + 1) + ".";
        text(name + "gift", sheet.cashGifts[slot].gift);
        text(name + "beneficiary", sheet.cashGifts[slot].beneficiary);
        text(name + "alternate", sheet.cashGifts[slot].alternate);
    }
    for (std::size_t tier = 0; tier < sheet.residuary.size(); ++tier) {
        const std::string name = "residuary" + std::to_string(tier + 1) + ".";
        text(name + "beneficiaries", sheet.residuary[tier].beneficiaries);
        text(name + "proportions", sheet.residuary[tier].proportions);
    }
    return filled;
}

}  // namespace testamero::testing
