#include <benchmark/benchmark.h>

#include <string>

#include "answers/answer_sheet.h"
#include "document/paragraph_wrapper.h"
#include "document/print_run.h"
#include "io/printer.h"
#include "support/memory_printer.h"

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

void layOutParagraph(benchmark::State& state, float width) {
    const std::string paragraph =
        "   I LEAVE MY " + wordsOfLength(static_cast<std::size_t>(state.range(0)));
    const ParagraphWrapper wrapper(width);
    for (auto _ : state) {
        benchmark::DoNotOptimize(wrapper.layOut(paragraph));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(paragraph.size()));
}
BENCHMARK_CAPTURE(layOutParagraph, width32, 32.0f)
    ->RangeMultiplier(8)
    ->Range(64, 1 << 18)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(layOutParagraph, width80, 80.0f)
    ->RangeMultiplier(8)
    ->Range(64, 1 << 18)
    ->Complexity(benchmark::oN);

// A gift sentence with the longest description an answer can hold, laid out and sent to a
// printer in memory.
void printGiftParagraph(benchmark::State& state, float width) {
    testing::MemoryPrinterPort port;
    Printer printer(port);
    const ParagraphWrapper wrapper(width);
    const CopyPrinter copy{printer, wrapper};
    const std::string paragraph =
        "   I LEAVE MY " + wordsOfLength(255) + " TO " + wordsOfLength(255) + ".";
    for (auto _ : state) {
        port.bytes.clear();
        port.runs.clear();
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
    answers.sexAnswer = "M";
    answers.executorBondAnswer = "NO";
    answers.guardianBondAnswer = "NO";
    answers.stocksAnswer = "YES";
    answers.childCount = 2;
    return answers;
}

void printWholeCopy(benchmark::State& state, float width) {
    testing::MemoryPrinterPort port;
    Printer printer(port);
    const AnswerSheet answers = largestAnswers(width);
    for (auto _ : state) {
        port.bytes.clear();
        port.runs.clear();
        printWill(printer, answers);
    }
    // A label and the byte rate rather than a counter of its own: the CSV report refuses a
    // counter that only some benchmarks have.
    state.SetLabel(std::to_string(port.bytes.size()) + " bytes a copy");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(port.bytes.size()));
}
BENCHMARK_CAPTURE(printWholeCopy, width32, 32.0f);
BENCHMARK_CAPTURE(printWholeCopy, width80, 80.0f);

}  // namespace
}  // namespace testamero
