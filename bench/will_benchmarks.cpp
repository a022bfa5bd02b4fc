#include <benchmark/benchmark.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "answers/answer_sheet.h"
#include "document/paragraph_wrapper.h"
#include "document/print_run.h"
#include "io/console.h"
#include "io/printer.h"
#include "io/printer_port.h"
#include "support/memory_console.h"

namespace testamero {
namespace {

// Upper-case words of mixed lengths, as the will's answers hold them, cut to the length asked.
std::string wordsOfLength(std::size_t length) {
    static constexpr std::string_view kWords =
        "MY GRANDFATHER'S GOLD POCKET WATCH AND CHAIN, ENGRAVED WITH HIS INITIALS, ";
    std::string text;
    while (text.size() < length) {
        text += kWords;
    }
    text.resize(length);
    return text;
}

// Laid out as printParagraph does it: the lines as parts of the paragraph and its added space.
void layOutParagraph(benchmark::State& state, float width) {
    const std::string workText =
        "   I LEAVE MY " + wordsOfLength(static_cast<std::size_t>(state.range(0))) + " ";
    const ParagraphWrapper wrapper(width);
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        wrapper.layOutWorkText(workText, lines);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(workText.size()));
}
BENCHMARK_CAPTURE(layOutParagraph, width32, 32.0f)
    ->RangeMultiplier(8)
    ->Range(64, 1 << 18)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(layOutParagraph, width80, 80.0f)
    ->RangeMultiplier(8)
    ->Range(64, 1 << 18)
    ->Complexity(benchmark::oN);

// A printer that takes every run and only counts it, so that the figure is the print run's and
// the channel's alone.
class CountingPrinterPort final : public PrinterPort {
  public:
    bool available() const override { return true; }
    PrinterReply send(std::string_view run) override {
        bytes += run.size();
        return {run.size(), PrinterAnswer::Accepted};
    }
    void reopen() override {}

    std::size_t bytes = 0;
};

// A gift sentence with the longest description an answer can hold, laid out and sent to a
// printer in memory.
void printGiftParagraph(benchmark::State& state, float width) {
    CountingPrinterPort port;
    Printer printer(port);
    const ParagraphWrapper wrapper(width);
    const CopyPrinter copy{printer, wrapper};
    const std::string paragraph =
        "   I LEAVE MY " + wordsOfLength(255) + " TO " + wordsOfLength(255) + ".";
    for (auto _ : state) {
        printParagraph(copy, paragraph);
    }
}
BENCHMARK_CAPTURE(printGiftParagraph, width32, 32.0f);
BENCHMARK_CAPTURE(printGiftParagraph, width80, 80.0f);

// The largest will the print run can make: every text answer as long as an answer may be.
AnswerSheet largestAnswers(float width) {
    const std::string longest = wordsOfLength(255);
    AnswerSheet answers;
    answers.printerWidth = width;
    for (std::string* text :
         {&answers.testatorName, &answers.testatorAddress, &answers.executor,
          &answers.alternateExecutor, &answers.thirdExecutor, &answers.spouse, &answers.guardian,
          &answers.alternateGuardian, &answers.thirdGuardian}) {
        *text = longest;
    }
    for (SpecificGift& gift : answers.specificGifts) {
        gift = {longest, longest, longest};
    }
    for (CashGift& gift : answers.cashGifts) {
        gift = {longest, longest, longest};
    }
    for (ResiduaryTier& tier : answers.residuary) {
        tier = {longest, longest};
    }
    answers.sexAnswer = 'M';
    answers.executorBondAnswer = "NO";
    answers.guardianBondAnswer = "NO";
    answers.stocksAnswer = "YES";
    answers.childCount = 2;
    return answers;
}

void printWholeCopy(benchmark::State& state, float width) {
    CountingPrinterPort port;
    Printer printer(port);
    const AnswerSheet answers = largestAnswers(width);
    for (auto _ : state) {
        printWill(printer, answers);
    }
    const std::size_t copyBytes = port.bytes / static_cast<std::size_t>(state.iterations());
    // A label and the byte rate rather than a counter of its own: the CSV report refuses a
    // counter that only some benchmarks have.
    state.SetLabel(std::to_string(copyBytes) + " bytes a copy");
    state.SetBytesProcessed(static_cast<std::int64_t>(port.bytes));
}
BENCHMARK_CAPTURE(printWholeCopy, width32, 32.0f);
BENCHMARK_CAPTURE(printWholeCopy, width40, 40.0f);
BENCHMARK_CAPTURE(printWholeCopy, width80, 80.0f);

// The keys of one 255-character answer and its Enter, over and over, without a queue to fill:
// typed ahead, as from a pipe or a paste, or each coming on its own, as typed by hand.
class AnswerKeyboard final : public Keyboard {
  public:
    AnswerKeyboard(std::string answer, bool typedAhead)
        : answer_(std::move(answer)), typedAhead_(typedAhead) {}

    Key nextKey() override {
        if (next_ == answer_.size()) {
            next_ = 0;
            return Key::named(KeyName::Enter);
        }
        return Key::typed(answer_[next_++]);
    }
    bool breakPending() override { return false; }
    std::size_t charactersWaiting() override { return typedAhead_ ? answer_.size() - next_ : 0; }
    // As the real keyboards do, from a queue of their own.
    std::size_t takeCharacters(std::span<char> room) override {
        const std::size_t count = std::min(charactersWaiting(), room.size());
        std::copy_n(answer_.begin() + static_cast<long>(next_), count, room.begin());
        next_ += count;
        return count;
    }

  private:
    std::string answer_;
    bool typedAhead_;
    std::size_t next_ = 0;
};

// One question answered with the longest answer, on a screen in memory; each answer scrolls
// the screen by its four rows, as the interview's long answers do.
void typeLongestAnswer(benchmark::State& state, bool typedAhead) {
    testing::MemoryScreen screen;
    AnswerKeyboard keyboard(wordsOfLength(255), typedAhead);
    testing::FakeSleeper sleeper;
    Console console(screen, keyboard, sleeper);
    for (int line = 0; line < Screen::kScrollingLines; ++line) {
        console.showLine("");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(console.askLine("? "));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 256);
}
BENCHMARK_CAPTURE(typeLongestAnswer, typedAhead, true);
BENCHMARK_CAPTURE(typeLongestAnswer, oneKeyAtATime, false);

}  // namespace
}  // namespace testamero
