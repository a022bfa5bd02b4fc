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

// A heading is one line on paper, and on a printer that makes pages it never ends a page: it
// goes to the next page with the first line of its text.
inline constexpr int kHeadingAndItsFirstLine = 2;

// One heading line of the will, kept on the page of the line after it. The specific gifts heading
// has always printed its number as a fixed text while every other heading prints it in its display
// form, so a will reads " 2. SPECIFIC GIFTS: " above " 3 . RESIDUARY ESTATE: "; both forms are kept
// so that every will prints as it always has.
void printArticleHeading(Printer& printer, int number, HeadingNumber form, std::string_view title);

}  // namespace testamero
