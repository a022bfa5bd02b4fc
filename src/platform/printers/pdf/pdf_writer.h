#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testamero {

// One page of a document: its lines from the top, each the letters in its columns, with a blank
// wherever nothing is printed.
using PdfPage = std::vector<std::u32string>;

// Where the lines go on every page, in points from the paper's bottom left corner: the paper,
// the left edge of the first column, the first line's baseline, and the size of the monospaced
// font and of a line.
struct PdfSheet {
    double width = 0;
    double length = 0;
    double left = 0;
    double firstBaseline = 0;
    double fontSize = 0;
    double lineHeight = 0;
};

// What the document says about itself.
struct PdfInfo {
    std::u32string title;
    std::string producer;
};

// The whole document, a PDF 1.4 file: a catalogue, the page tree, one page and one content
// stream a page, the standard Courier font in WinAnsi encoding (a letter it has no code for is
// drawn as one '?'), the document's information, and the cross-reference table of where each
// object starts.
std::string writePdf(const PdfSheet& sheet, const std::vector<PdfPage>& pages, const PdfInfo& info);

// The same in two steps, for a document that grows by pages: each page's content stream, made
// once, then the document around the content streams.
std::string pdfPageContent(const PdfSheet& sheet, const PdfPage& page);
std::string pdfDocument(const PdfSheet& sheet, const std::vector<std::string>& contents,
                        const PdfInfo& info);

// A PDF literal string: the parentheses and the backslash escaped, and any byte outside
// printable ASCII written as a three-digit octal escape, so the file stays plain ASCII.
std::string pdfString(std::string_view bytes);

}  // namespace testamero
