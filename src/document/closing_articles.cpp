#include "document/closing_articles.h"

#include <cstddef>
#include <span>
#include <string_view>

#include "answers/decision_words.h"
#include "document/article_heading.h"
#include "document/compose.h"

namespace testamero {

namespace {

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

// One printed row of a signature or witness block: a line from the left margin, or one that
// indentForty moves into the right half of the page.
struct BlockRow {
    bool rightHalf;
    std::string_view text;
};

constexpr BlockRow kWideSignatureBlock[] = {
    {false, ""}, {false, ""}, {true, kSigned}, {true, "       ---------------------------------"},
    {false, ""}, {false, ""}, {true, kDate},   {true, "        --------------------------------"},
};

constexpr BlockRow kStackedSignatureBlock[] = {
    {false, ""}, {false, kSigned}, {false, kStackedSignedRule},
    {false, ""}, {false, kDate},   {false, "     --------------------------"},
};

constexpr BlockRow kWideWitnessBlock[] = {
    {false, ""},
    {false, "SIGNED:                                 ADDRESS:"},
    {false, "       ---------------------------------        --------------------------------"},
    {false, ""},
    {false, ""},
    {false, "                                                --------------------------------"},
};

constexpr BlockRow kStackedWitnessBlock[] = {
    {false, ""},
    {false, kSigned},
    {false, kStackedSignedRule},
    {false, ""},
    {false, "ADDRESS:"},
    {false, kStackedAddressRule},
    {false, ""},
    {false, kStackedAddressRule},
};

constexpr std::size_t kIndent = 40;

// A block is where the testator or a witness signs, so on a printer that makes pages it is
// never split across two of them.
void printBlock(Printer& printer, std::span<const BlockRow> rows) {
    int paperLines = 0;
    for (const BlockRow& row : rows) {
        paperLines += Printer::paperLinesFor((row.rightHalf ? kIndent : 0) + row.text.size());
    }
    printer.keepLinesTogether(paperLines);
    for (const BlockRow& row : rows) {
        if (row.rightHalf) {
            indentForty(printer);
        }
        printer.printLine(row.text);
    }
}

// The testator's own word for the will: M or MALE, F or FEMALE, in any case; any other answer
// still gets the sentence that the testator signed it, in neutral words.
std::string_view possessiveFor(std::string_view sexAnswer) {
    if (saysMale(sexAnswer)) {
        return "HIS";
    }
    if (saysFemale(sexAnswer)) {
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
    if (saysGiftsIncludeStocks(answers.stocksAnswer)) {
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
    printBlock(copy.printer, wideLayout(answers)
                                 ? std::span<const BlockRow>(kWideSignatureBlock)
                                 : std::span<const BlockRow>(kStackedSignatureBlock));
}

void printWitnessSection(const CopyPrinter& copy, const AnswerSheet& answers) {
    copy.printer.printLine("");
    copy.printer.keepLinesTogether(kHeadingAndItsFirstLine);
    copy.printer.printLine("WITNESSES:");
    printParagraph(copy,
                   join({"   ACCORDING TO ", answers.testatorName,
                         "'S WISH, WE ALL ASSEMBLED ON THE DATE SHOWN ABOVE TO WITNESS THE SIGNING "
                         "OF THIS WILL."}));
    printParagraph(copy, join({"   WITH ALL OF US THERE AT THE SAME TIME, ", answers.testatorName,
                               " SIGNED IT AND DESCRIBED IT AS ", possessiveFor(answers.sexAnswer),
                               " LAST WILL."}));
    for (int witness = 0; witness < kWitnesses; ++witness) {
        printBlock(copy.printer, wideLayout(answers)
                                     ? std::span<const BlockRow>(kWideWitnessBlock)
                                     : std::span<const BlockRow>(kStackedWitnessBlock));
    }
}

// One item of forty spaces: at the start of a printer line, where every block row begins, it
// prints as forty items of one space would.
void indentForty(Printer& printer) {
    static constexpr std::string_view kSpaces = "                                        ";
    static_assert(kSpaces.size() == kIndent);
    printer.printText(kSpaces);
}

}  // namespace testamero
