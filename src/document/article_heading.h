#pragma once

#include <string_view>

#include "io/printer.h"

namespace testamero {

// How an article's number stands before its title on the heading line.
enum class HeadingNumber {
    // The number's display form, a blank on each side, then ". " and the title: " 3 . TAXES:".
    DisplayForm,
    // A blank, the digits and ". ", then the title: " 3. SPECIFIC GIFTS: ".
    FixedText,
};

// One heading line of the will. The specific gifts heading has always printed its number as a
// fixed text while every other heading prints it in its display form, so a will reads
// " 2. SPECIFIC GIFTS: " above " 3 . RESIDUARY ESTATE: "; both forms are kept so that every will
// prints as it always has.
void printArticleHeading(Printer& printer, int number, HeadingNumber form, std::string_view title);

}  // namespace testamero
