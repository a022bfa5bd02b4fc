#include "document/closing_articles.h"

#include <string_view>

#include "document/article_heading.h"
#include "document/compose.h"

namespace testamero {

namespace {

constexpr std::string_view kStocksAnswer = "YES";
constexpr std::string_view kMale = "M";
constexpr std::string_view kFemale = "F";

constexpr std::string_view kSigned = "SIGNED:";
constexpr std::string_view kDate = "DATE:";
constexpr std::string_view kStackedSignedRule = "       ------------------------";
constexpr std::string_view kStackedAddressRule = "        -----------------------";

constexpr int kWitnesses = 3;

// Only a width of exactly 80 puts the testator's lines in the right half and each witness's
// signature and address side by side; every other width stacks them within 31 columns.
bool wideLayout(const AnswerSheet& answers) {
    return answers.printerWidth == 80;
}

void printWideSignatureBlock(Printer& printer) {
    printer.printLine("");
    printer.printLine("");
    indentForty(printer);
    printer.printLine(kSigned);
    indentForty(printer);
    printer.printLine("       ---------------------------------");
    printer.printLine("");
    printer.printLine("");
    indentForty(printer);
    printer.printLine(kDate);
    indentForty(printer);
    printer.printLine("        --------------------------------");
}

void printStackedSignatureBlock(Printer& printer) {
    printer.printLine("");
    printer.printLine(kSigned);
    printer.printLine(kStackedSignedRule);
    printer.printLine("");
    printer.printLine(kDate);
    printer.printLine("     --------------------------");
}

void printWideWitnessBlock(Printer& printer) {
    printer.printLine("");
    printer.printLine("SIGNED:                                 ADDRESS:");
    printer.printLine(
        "       ---------------------------------        --------------------------------");
    printer.printLine("");
    printer.printLine("");
    printer.printLine(
        "                                                --------------------------------");
}

void printStackedWitnessBlock(Printer& printer) {
    printer.printLine("");
    printer.printLine(kSigned);
    printer.printLine(kStackedSignedRule);
    printer.printLine("");
    printer.printLine("ADDRESS:");
    printer.printLine(kStackedAddressRule);
    printer.printLine("");
    printer.printLine(kStackedAddressRule);
}

// The testator's own word for the will; an answer other than M or F still gets the sentence
// that the testator signed it, in neutral words.
std::string_view possessiveFor(std::string_view sexAnswer) {
    if (sexAnswer == kMale) {
        return "HIS";
    }
    if (sexAnswer == kFemale) {
        return "HER";
    }
    return "THEIR";
}

}  // namespace

int printTaxesArticle(const CopyPrinter& copy, int articleNumber) {
    printArticleHeading(copy.printer, articleNumber, HeadingNumber::DisplayForm, "TAXES:");
    printParagraph(copy,
                   "   ALL TAXES AND GOVERNMENT FEES RELATED TO THE SETTLEMENT OF MY ESTATE ARE TO "
                   "BE PAID OUT OF THE RESIDUARY ESTATE.");
    return articleNumber + 1;
}

int printExecutorPowersArticle(const CopyPrinter& copy, const AnswerSheet& answers,
                               int articleNumber) {
    printArticleHeading(copy.printer, articleNumber, HeadingNumber::DisplayForm, "EXECUTOR");
    printParagraph(copy,
                   "   IN ORDER TO CARRY OUT THE SETTLEMENT OF MY ESTATE, I CONFER UPON MY "
                   "EXECUTOR FULL POWER TO SELL, LEASE, MORTGAGE, OR OTHERWISE LIQUIDATE THE "
                   "ASSETS IN MY ESTATE.");
    if (answers.stocksAnswer == kStocksAnswer) {
        // The backspace steps a printer back over the second space, so one blank shows
        // between ACCOUNT and FOR.
        printParagraph(copy,
                       join({"   MY EXECUTOR SHOULD ADJUST THE NUMBER OF SHARES OF SECURITIES I "
                             "LEAVE AS SPECIFIC GIFTS TO ACCOUNT",
                             "  \b",
                             "FOR ALL STOCK DIVIDENDS, SPLITS, OR OTHER CHANGES IN THE FORM OF "
                             "THE STOCK OCCURRING AFTER THE DATE OF THIS WILL."}));
    }
    return articleNumber + 1;
}

void printSignatureBlock(const CopyPrinter& copy, const AnswerSheet& answers) {
    if (wideLayout(answers)) {
        printWideSignatureBlock(copy.printer);
    } else {
        printStackedSignatureBlock(copy.printer);
    }
}

void printWitnessSection(const CopyPrinter& copy, const AnswerSheet& answers) {
    copy.printer.printLine("");
    copy.printer.printLine("WITNESSES:");
    printParagraph(copy,
                   join({"   ACCORDING TO ", answers.testatorName,
                         "'S WISH, WE ALL ASSEMBLED ON THE DATE SHOWN ABOVE TO WITNESS THE SIGNING "
                         "OF THIS WILL."}));
    printParagraph(copy, join({"   WITH ALL OF US THERE AT THE SAME TIME, ", answers.testatorName,
                               " SIGNED IT AND DESCRIBED IT AS ", possessiveFor(answers.sexAnswer),
                               " LAST WILL."}));
    for (int witness = 0; witness < kWitnesses; ++witness) {
        if (wideLayout(answers)) {
            printWideWitnessBlock(copy.printer);
        } else {
            printStackedWitnessBlock(copy.printer);
        }
    }
}

void indentForty(Printer& printer) {
    for (int space = 0; space < 40; ++space) {
        printer.printText(" ");
    }
}

}  // namespace testamero
