#include "document/print_run.h"

#include <cmath>
#include <string>

#include "document/paragraph_wrapper.h"
#include "io/failure.h"

namespace testamero {

namespace {

constexpr std::string_view kTitle = "LAST WILL OF";

// The centring counters are single-precision numbers, which cannot step by 1 beyond 2 to the
// power 24: a count that large would never be reached, so it is refused as an overflow.
constexpr float kUnreachableCount = 16777216.0f;
constexpr FailureLocation kAtCentring{0x0004, 0x0040};

// One space for every whole number from 1 up to the count, each space an item of its own.
void printSpaces(Printer& printer, float count) {
    if (!(count < kUnreachableCount)) {
        throw Failure(FailureKind::Overflow, kAtCentring);
    }
    for (float k = 1; k <= count; k += 1) {
        printer.printText(" ");
    }
}

std::string declaration(const AnswerSheet& answers) {
    std::string paragraph = "   I, ";
    paragraph += answers.testatorName;
    paragraph += " OF ";
    paragraph += answers.testatorAddress;
    paragraph += ", STATE THAT THIS IS MY LAST WILL, REVOKING ALL PREVIOUS WILLS.";
    return paragraph;
}

}  // namespace

void printWill(Printer& printer, const AnswerSheet& answers) {
    const float width = answers.printerWidth;
    printSpaces(printer, width * 0.5f - 6.0f);
    printer.printLine(kTitle);
    const auto nameLength = static_cast<float>(answers.testatorName.size());
    printSpaces(printer, std::floor((width - nameLength) * 0.5f));
    printer.printLine(answers.testatorName);
    printer.printLine("");
    printParagraph(printer, answers, declaration(answers));
    // The articles follow the declaration, in this order, each deciding by itself whether it
    // prints: executors, guardians, specific gifts, general gifts, the residuary estate (whose
    // number the taxes and executor powers articles go on from), taxes, executor powers, then
    // the signature block and the witnesses.
    printer.formFeed();
}

}  // namespace testamero
