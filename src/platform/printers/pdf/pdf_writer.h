#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testamero {

// One page of a document: its lines from the top, each the letters in its columns, with a blank
// wherever nothing is printed. A letter twice as wide as the others takes two columns: its own,
// and the next one, which holds kSecondColumn. A mark of no width (a combining accent) follows
// the letter it sits on and takes no column of its own: its glyph has no width, and is drawn over
// the letter's, where the font puts it.
using PdfPage = std::vector<std::u32string>;
inline constexpr char32_t kSecondColumn = U'\uFFFF';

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

// A TrueType font the document carries, subset to the letters it shows: its PostScript name,
// its program, its metrics in its own units, and the glyph of each letter it shows.
struct PdfFont {
    std::string postScriptName;
    std::string program;
    // The program as the document holds it (flateCompressed), made once for every document the
    // font goes into; empty, the writer compresses the program itself.
    std::string compressedProgram;
    int unitsPerEm = 1000;
    int ascent = 0;
    int descent = 0;
    int capHeight = 0;
    std::array<int, 4> box{};
    bool fixedPitch = false;
    std::map<char32_t, unsigned> glyphs;
};

// The monospaced font first, then a font for the letters it lacks; none for a document in the
// standard Courier.
using PdfFonts = std::vector<PdfFont>;

// The whole document, a PDF 1.4 file: a catalogue, the page tree, the document's information,
// the fonts, one page and one compressed content stream a page, and the cross-reference table
// of where each object starts. With fonts, each is embedded as a CID font (Identity-H, each code
// its glyph) with a ToUnicode map, every letter in the grid of columns whatever font shows it,
// and a letter no font shows is the monospaced font's '?'. Without, the standard Courier in
// WinAnsi encoding, and a letter it has no code for is one '?'.
std::string writePdf(const PdfSheet& sheet, const std::vector<PdfPage>& pages, const PdfInfo& info,
                     const PdfFonts& fonts = {});

// The same in two steps, for a document that grows by pages: each page's content stream, made
// once (pdfPageOperators are its operators before they are compressed), then the document around
// the content streams.
std::string pdfPageOperators(const PdfSheet& sheet, const PdfPage& page, const PdfFonts& fonts);
std::string pdfPageContent(const PdfSheet& sheet, const PdfPage& page, const PdfFonts& fonts);
std::string pdfDocument(const PdfSheet& sheet, const std::vector<std::string>& contents,
                        const PdfInfo& info, const PdfFonts& fonts);

// A PDF literal string: the parentheses and the backslash escaped, and any byte outside
// printable ASCII written as a three-digit octal escape, so the file stays plain ASCII.
std::string pdfString(std::string_view bytes);

// The code a letter has in the standard fonts' WinAnsi encoding, '?' for one it has none for.
char winAnsiFor(char32_t letter);

}  // namespace testamero
