#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "answers/answer_sheet.h"
#include "io/console.h"
#include "io/screen.h"
#include "io/screen_grid.h"
#include "support/memory_console.h"

namespace testamero::testing {

using Rows = std::vector<std::string>;
// Each pause: the last row on view while it held the screen, and its length.
using Pauses = std::vector<std::pair<std::string, std::chrono::milliseconds>>;

// The NONE reminder, as the screens of every section but the opening show it.
inline const std::string kBanner = "   *** ENTER 'NONE' IF ANSWER IS NONE OR NO OTHERS ***";

// A section run as a script: the answers queued before it starts, every screen it shows kept,
// and each pause noted with its length and the last row on view while it held the screen.
struct ScriptedConsole {
    ScriptedConsole() {
        sleeper.duringPause = [this] {
            pauses.emplace_back(screen.lastWrittenRow(), sleeper.pauses.back());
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
        const auto& cleared = screen.writtenScreensCleared;
        if (cleared.size() > 1) {
            shown.assign(cleared.begin() + 1, cleared.end());
        }
        shown.push_back(screen.writtenRows());
        return shown;
    }

    MemoryScreen screen;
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
