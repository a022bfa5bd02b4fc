#include "document/print_run.h"

#include <cmath>
#include <string>

#include "document/closing_articles.h"
#include "document/compose.h"
#include "document/executor_articles.h"
#include "document/gift_articles.h"
#include "document/paragraph_wrapper.h"
#include "io/failure.h"
#include "io/letters.h"

namespace testamero {

namespace {

constexpr std::string_view kTitle = "LAST WILL OF";

// The centring counters are single-precision numbers, which cannot step by 1 beyond 2 to the
// power 24: a count that large would never be reached, so it is refused as an overflow.
constexpr float kUnreachableCount = 16777216.0f;
constexpr FailureLocation kAtCentring{0x0004, 0x0040};

// One space for every whole number from 1 up to the count. They go to the printer as one item:
// a run of spaces that starts a printer line, as the centring does, is never moved to a new
// line and is broken every 80 bytes, like the same spaces sent one item each.
void printSpaces(Printer& printer, float count) {
    if (!(count < kUnreachableCount)) {
        // The channel may hold the title line still: it reaches the paper before the stop.
        printer.sendGathered();
        throw Failure(FailureKind::Overflow, kAtCentring);
    }
    // Below the unreachable count every whole number is exact, so they are the count's whole part.
    if (count >= 1) {
        printer.printText(std::string(static_cast<std::size_t>(count), ' '));
    }
}

std::string declaration(const AnswerSheet& answers) {
    return join({"   I, ", answers.testatorName, " OF ", answers.testatorAddress,
                 ", STATE THAT THIS IS MY LAST WILL, REVOKING ALL PREVIOUS WILLS."});
}

void printCopy(Printer& printer, const AnswerSheet& answers) {
    const float width = answers.printerWidth;
    printSpaces(printer, width * 0.5f - 6.0f);
    printer.printLine(kTitle);
    // The name is centred by the columns its letters take.
    const auto nameLength = static_cast<float>(columnsOf(answers.testatorName));
    printSpaces(printer, std::floor((width - nameLength) * 0.5f));
    printer.printLine(answers.testatorName);
    printer.printLine("");
    // Made here, once for the copy: a width that no paragraph can be laid out in stops the run
    // after the title, the name and the empty line, at the wrapper or at the first paragraph.
    // The channel may hold those lines still, so they go to the printer first, as each would
    // have on its own.
    printer.sendGathered();
    const ParagraphWrapper wrapper(width);
    const CopyPrinter copy{printer, wrapper};
    printParagraph(copy, declaration(answers));
    // The articles are numbered here, in one place: each step decides by itself whether it
    // prints, and gives back the number of the next article.
    int articleNumber = 1;
    articleNumber = printExecutorsArticle(copy, answers, articleNumber);
    articleNumber = printGuardiansArticle(copy, answers, articleNumber);
    articleNumber = printSpecificGiftsArticle(copy, answers, articleNumber);
    articleNumber = printGeneralGiftsArticle(copy, answers, articleNumber);
    articleNumber = printResiduaryArticle(copy, answers, articleNumber);
    articleNumber = printTaxesArticle(copy, articleNumber);
    printExecutorPowersArticle(copy, answers, articleNumber);
    printSignatureBlock(copy, answers);
    printWitnessSection(copy, answers);
    printer.formFeed();
}

}  // namespace

void printWill(Printer& printer, const AnswerSheet& answers) {
    printer.nameTestator(answers.testatorName);
    printer.beginCopy(answers.printerWidth);
    printCopy(printer, answers);
    printer.endCopy();
}

}  // namespace testamero
