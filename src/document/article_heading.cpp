/*
 * Asks the printer to keep two lines together before printing anything, then prints the number and
 * leaves the line open for the title to end it.
 */
#include "document/article_heading.h"

#include <string>

#include "document/compose.h"

namespace testamero {

void printArticleHeading(Printer& printer, int number, HeadingNumber form, std::string_view title) {
    printer.keepLinesTogether(kHeadingAndItsFirstLine);
    if (form == HeadingNumber::FixedText) {
        printer.printText(join({" ", std::to_string(number), ". "}));
        printer.printLine(title);
        return;
    }
    printer.printNumber(static_cast<float>(number));
    printer.printLine(join({". ", title}));
}

}  // namespace testamero
