#include "platform/printers/pdf/pdf_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "io/letters.h"
#include "platform/printers/pdf/pdf_flate.h"

namespace testamero {

namespace {

// The objects that come before the fonts and the pages, in this order; then the fonts, then
// each page, as its page object followed by its content stream.
constexpr int kCatalogue = 1;
constexpr int kPageTree = 2;
constexpr int kInfo = 3;
constexpr int kFirstFont = 4;
// An embedded font is its Type 0 font, its CID font, its descriptor, its program and its
// ToUnicode map.
constexpr int kObjectsPerFont = 5;

// Every letter is one column of 600 thousandths of the font's size, a wide one two.
constexpr int kColumnWidth = 600;

// The letters of Windows code page 1252 between 0x80 and 0x9F, which is what WinAnsiEncoding
// puts there; 0 where it has none. From 0xA0 on it is Latin-1.
constexpr std::array<char32_t, 32> kWinAnsiHigh{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

char winAnsiFor(char32_t letter) {
    if ((letter >= 0x20 && letter < 0x7F) || (letter >= 0xA0 && letter <= 0xFF)) {
        return static_cast<char>(letter);
    }
    for (std::size_t code = 0; code < kWinAnsiHigh.size(); ++code) {
        if (kWinAnsiHigh[code] != 0 && kWinAnsiHigh[code] == letter) {
            return static_cast<char>(0x80 + code);
        }
    }
    return '?';
}

namespace {

// The longest form a byte takes in a literal string: a backslash and three octal digits.
constexpr std::size_t kLongestEscape = 4;

// Writes the byte as a literal string holds it, and gives where the next one goes.
char* escaped(char* out, unsigned char byte) {
    if (byte >= 0x20 && byte < 0x7F && byte != '(' && byte != ')' && byte != '\\') {
        *out++ = static_cast<char>(byte);
    } else if (byte == '(' || byte == ')' || byte == '\\') {
        *out++ = '\\';
        *out++ = static_cast<char>(byte);
    } else {
        *out++ = '\\';
        *out++ = static_cast<char>('0' + (byte >> 6));
        *out++ = static_cast<char>('0' + ((byte >> 3) & 7));
        *out++ = static_cast<char>('0' + (byte & 7));
    }
    return out;
}

// Appends the letters or bytes as one literal string, each through the given mapping to a byte;
// the room for the longest form is made first, and what is not used given back.
template <typename Unit, typename ToByte>
void appendLiteral(std::string& out, std::basic_string_view<Unit> units, ToByte toByte) {
    const std::size_t start = out.size();
    out.resize(start + kLongestEscape * units.size() + 2);
    char* next = out.data() + start;
    *next++ = '(';
    for (const Unit unit : units) {
        next = escaped(next, static_cast<unsigned char>(toByte(unit)));
    }
    *next++ = ')';
    out.resize(static_cast<std::size_t>(next - out.data()));
}

void appendPdfString(std::string& out, std::string_view bytes) {
    appendLiteral(out, bytes, [](char byte) { return byte; });
}

// A text string of the information dictionary: plain when it is printable ASCII, else UTF-16
// with its byte order mark, the form every reader takes for any letter.
std::string textString(const std::u32string& text) {
    bool plain = true;
    for (const char32_t letter : text) {
        plain = plain && letter >= 0x20 && letter < 0x7F;
    }
    std::string bytes;
    if (plain) {
        for (const char32_t letter : text) {
            bytes += static_cast<char>(letter);
        }
        return pdfString(bytes);
    }
    const auto unit = [&bytes](char32_t value) {
        bytes += static_cast<char>(value >> 8);
        bytes += static_cast<char>(value & 0xFF);
    };
    unit(0xFEFF);
    for (const char32_t letter : text) {
        if (letter >= 0x10000) {
            unit(0xD800 + ((letter - 0x10000) >> 10));
            unit(0xDC00 + ((letter - 0x10000) & 0x3FF));
        } else {
            unit(letter);
        }
    }
    return pdfString(bytes);
}

// Points to a hundredth, with no trailing zeros, in the C locale's form whatever the user's.
std::string number(double value) {
    std::array<char, 32> text{};
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2);
    std::string_view written(
        text.data(), error == std::errc{} ? static_cast<std::size_t>(end - text.data()) : 0);
    while (written.ends_with('0')) {
        written.remove_suffix(1);
    }
    if (written.ends_with('.')) {
        written.remove_suffix(1);
    }
    return written == "-0" || written.empty() ? "0" : std::string(written);
}

// Writes the objects one after another and keeps where each one starts.
class ObjectWriter {
  public:
    ObjectWriter(int objects, std::size_t bytes)
        : offsets_(static_cast<std::size_t>(objects) + 1, 0) {
        out_.reserve(bytes);
    }

    void header() { out_ += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }

    void object(int number, std::string_view body) {
        begin(number);
        out_ += body;
        out_ += "\nendobj\n";
    }

    // A stream compressed already, with the entries its dictionary holds besides its length
    // and filter.
    void stream(int number, std::string_view compressed, std::string_view entries = "") {
        begin(number);
        out_ += "<< /Length " + std::to_string(compressed.size()) + " /Filter /FlateDecode" +
                std::string(entries) + " >>\nstream\n";
        out_ += compressed;
        out_ += "\nendstream\nendobj\n";
    }

    // The table's entries are 20 bytes each, the line end included, as readers count on.
    std::string finish() {
        const std::size_t table = out_.size();
        out_ += "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
        for (std::size_t number = 1; number < offsets_.size(); ++number) {
            std::array<char, 21> entry{};
            std::snprintf(entry.data(), entry.size(), "%010zu 00000 n \n", offsets_[number]);
            out_ += entry.data();
        }
        out_ += "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " +
                std::to_string(kCatalogue) + " 0 R /Info " + std::to_string(kInfo) +
                " 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
        return std::move(out_);
    }

  private:
    void begin(int number) {
        offsets_[static_cast<std::size_t>(number)] = out_.size();
        out_ += std::to_string(number) + " 0 obj\n";
    }

    std::string out_;
    std::vector<std::size_t> offsets_;
};

std::string reference(int number) {
    return std::to_string(number) + " 0 R";
}

// What the objects around the pages' contents take, at most, besides the title and the fonts:
// the fixed objects, and a page object, a stream's frame, a reference and a table entry for
// each page.
constexpr std::size_t kFixedBytes = 512;
constexpr std::size_t kBytesPerPage = 180;
constexpr std::size_t kBytesPerFont = 1200;

std::string hexFour(unsigned value) {
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string hex(4, '0');
    for (int at = 3; at >= 0; --at) {
        hex[static_cast<std::size_t>(at)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return hex;
}

// The columns a letter takes on the page: two for one that has a second column after it, past
// its marks.
bool isWide(const std::u32string& line, std::size_t at) {
    std::size_t next = at + 1;
    while (next < line.size() && line[next] != kSecondColumn && characterColumns(line[next]) == 0) {
        ++next;
    }
    return next < line.size() && line[next] == kSecondColumn;
}

// Which font draws a letter, with which glyph: the first font that has it, else the monospaced
// font's '?'.
struct Drawn {
    std::size_t font = 0;
    unsigned glyph = 0;
    bool shown = true;
};

Drawn drawnBy(const PdfFonts& fonts, char32_t letter) {
    for (std::size_t font = 0; font < fonts.size(); ++font) {
        if (const auto found = fonts[font].glyphs.find(letter); found != fonts[font].glyphs.end()) {
            return {font, found->second};
        }
    }
    const auto unshown = fonts.front().glyphs.find(U'?');
    return {0, unshown != fonts.front().glyphs.end() ? unshown->second : 0, false};
}

std::string fontName(std::size_t font) {
    return "/F" + std::to_string(font + 1);
}

// The lines with nothing on them at the foot of the page draw nothing, and neither do the
// blanks at the end of a line.
std::size_t linesDrawn(const PdfPage& page) {
    std::size_t lines = page.size();
    while (lines > 0 && page[lines - 1].find_first_not_of(U' ') == std::u32string::npos) {
        --lines;
    }
    return lines;
}

// Each line is shown with ' (to the next line, then the text), so the first position is one
// line above the first baseline; a line with nothing on it only moves down with T*.
std::string pageStart(const PdfSheet& sheet) {
    return "BT\n/F1 " + number(sheet.fontSize) + " Tf\n" + number(sheet.lineHeight) + " TL\n" +
           number(sheet.left) + " " + number(sheet.firstBaseline + sheet.lineHeight) + " Td\n";
}

std::string courierOperators(const PdfSheet& sheet, const PdfPage& page) {
    std::string content = pageStart(sheet);
    const std::size_t lines = linesDrawn(page);
    for (std::size_t at = 0; at < lines; ++at) {
        const std::u32string& line = page[at];
        const std::size_t end = line.find_last_not_of(U' ');
        if (end == std::u32string::npos) {
            content += "T*\n";
            continue;
        }
        // The second column of a wide letter, which Courier does not have, is left blank; the
        // marks, which WinAnsi has no code for and which would take a column, are left out.
        std::u32string shown;
        for (const char32_t letter : std::u32string_view(line).substr(0, end + 1)) {
            if (letter < 128 || characterColumns(letter) != 0) {
                shown += letter;
            }
        }
        appendLiteral(content, std::u32string_view(shown), [](char32_t letter) {
            return letter == kSecondColumn ? ' ' : winAnsiFor(letter);
        });
        content += "'\n";
    }
    return content + "ET";
}

// The longest form a glyph's number takes in a literal string: both bytes escaped.
constexpr std::size_t kLongestCode = 4;

// Writes the two bytes of a glyph's number as a literal string holds them: as they are, but
// for the three a literal escapes and the carriage return, which a reader would take for a line
// end. Gives where the next one goes.
char* code(char* out, unsigned glyph) {
    for (const unsigned byte : {(glyph >> 8) & 0xFF, glyph & 0xFF}) {
        if (byte == '(' || byte == ')' || byte == '\\' || byte == '\r') {
            *out++ = '\\';
            *out++ = byte == '\r' ? 'r' : static_cast<char>(byte);
        } else {
            *out++ = static_cast<char>(byte);
        }
    }
    return out;
}

// How the letters below 128 are drawn, and each font's blank (0 for a font without one),
// worked out once a page rather than once a letter.
struct AsciiDrawn {
    std::array<Drawn, 128> letters{};
    std::vector<unsigned> blanks;

    explicit AsciiDrawn(const PdfFonts& fonts) {
        for (char32_t letter = 0; letter < 128; ++letter) {
            letters[letter] = drawnBy(fonts, letter);
        }
        for (const PdfFont& font : fonts) {
            const auto blank = font.glyphs.find(U' ');
            blanks.push_back(blank != font.glyphs.end() ? blank->second : 0);
        }
    }
};

// Each run of letters of one font is one string of two-byte glyph numbers; the font is changed
// only where the letters' font changes, and stays changed across lines. A blank is the space of
// the font already in use, when it has one.
std::string embeddedOperators(const PdfSheet& sheet, const PdfPage& page, const PdfFonts& fonts) {
    const AsciiDrawn ascii(fonts);
    std::string content = pageStart(sheet);
    // Appended piece by piece: " " + a string warns of overlapping copies at -O3.
    std::string size = " ";
    size += number(sheet.fontSize);
    size += " Tf\n";
    std::size_t current = 0;
    const std::size_t lines = linesDrawn(page);
    // A line's codes are written into room made for the most they can take: two glyphs a
    // letter, for the blank after a wide one that no font shows.
    std::string run;
    for (std::size_t at = 0; at < lines; ++at) {
        const std::u32string& line = page[at];
        const std::size_t end = line.find_last_not_of(U' ');
        if (end == std::u32string::npos) {
            content += "T*\n";
            continue;
        }
        run.resize(std::max(run.size(), 2 * kLongestCode * (end + 1)));
        char* next = run.data();
        bool lineStarted = false;
        const auto endRun = [&] {
            if (next == run.data()) {
                return;
            }
            content += '(';
            content.append(run.data(), next);
            content += lineStarted ? ")Tj\n" : ")'\n";
            lineStarted = true;
            next = run.data();
        };
        for (std::size_t column = 0; column <= end; ++column) {
            const char32_t letter = line[column];
            if (letter == kSecondColumn) {
                continue;
            }
            Drawn drawn{current, 0};
            if (letter == U' ' && ascii.blanks[current] != 0) {
                drawn.glyph = ascii.blanks[current];
            } else {
                drawn = letter < 128 ? ascii.letters[letter] : drawnBy(fonts, letter);
            }
            if (drawn.font != current) {
                endRun();
                if (!lineStarted) {
                    content += "T*\n";
                    lineStarted = true;
                }
                current = drawn.font;
                content += fontName(current) + size;
            }
            next = code(next, drawn.glyph);
            // A wide letter's glyph has its two columns; one that no font shows is the '?'
            // and a blank.
            if (!drawn.shown && isWide(line, column)) {
                next = code(next, ascii.blanks[current]);
            }
        }
        endRun();
    }
    return content + "ET";
}

// Six capital letters that stand for the subset, as a reader expects before a subset font's
// name, taken from the program itself.
std::string subsetTag(const PdfFont& font) {
    std::uint32_t hash = 2166136261u;
    for (const char byte : font.program) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619u;
    }
    std::string tag;
    for (int letter = 0; letter < 6; ++letter) {
        tag += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

// Thousandths of the font's size, as the font's dictionaries give its metrics.
std::string thousandths(const PdfFont& font, int units) {
    return std::to_string(static_cast<long>(
        std::lround(static_cast<double>(units) * 1000.0 / static_cast<double>(font.unitsPerEm))));
}

// A letter's text as UTF-16, for the map from the glyphs back to the letters.
std::string utf16Hex(char32_t letter) {
    if (letter >= 0x10000) {
        return hexFour(0xD800 + ((letter - 0x10000) >> 10)) +
               hexFour(0xDC00 + ((letter - 0x10000) & 0x3FF));
    }
    return hexFour(letter);
}

constexpr std::size_t kEntriesPerBlock = 100;

std::string toUnicodeMap(const PdfFont& font) {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << "
        "/Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS "
        "def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<unsigned, char32_t>> entries;
    for (const auto& [letter, glyph] : font.glyphs) {
        entries.emplace_back(glyph, letter);
    }
    for (std::size_t first = 0; first < entries.size(); first += kEntriesPerBlock) {
        const std::size_t count = std::min(kEntriesPerBlock, entries.size() - first);
        map += std::to_string(count) + " beginbfchar\n";
        for (std::size_t at = first; at < first + count; ++at) {
            map += '<';
            map += hexFour(entries[at].first);
            map += "> <";
            map += utf16Hex(entries[at].second);
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
}

// The glyphs that take two columns, and the marks, which take none; every other takes one, the
// font's default width.
std::string wideGlyphs(const PdfFont& font) {
    std::string widths;
    for (const auto& [letter, glyph] : font.glyphs) {
        const int columns = letter < 128 ? 1 : characterColumns(letter);
        if (columns != 1) {
            widths += ' ';
            widths += std::to_string(glyph);
            widths += " [";
            widths += std::to_string(columns * kColumnWidth);
            widths += ']';
        }
    }
    return widths.empty() ? "" : " /W [" + widths.substr(1) + "]";
}

void writeEmbeddedFont(ObjectWriter& writer, int first, const PdfFont& font) {
    std::string name = "/";
    name += subsetTag(font);
    name += '+';
    name += font.postScriptName;
    writer.object(first, "<< /Type /Font /Subtype /Type0 /BaseFont " + name +
                             " /Encoding /Identity-H /DescendantFonts [" + reference(first + 1) +
                             "] /ToUnicode " + reference(first + 4) + " >>");
    std::string descendant = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                             " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                             "/Supplement 0 >> /FontDescriptor " +
                             reference(first + 2) + " /DW ";
    descendant += std::to_string(kColumnWidth);
    descendant += wideGlyphs(font);
    descendant += " /CIDToGIDMap /Identity >>";
    writer.object(first + 1, descendant);
    // Symbolic (4), as a font whose glyphs are reached by number is; fixed pitch (1) besides
    // for the monospaced one.
    writer.object(first + 2,
                  "<< /Type /FontDescriptor /FontName " + name + " /Flags " +
                      std::to_string(font.fixedPitch ? 5 : 4) + " /FontBBox [" +
                      thousandths(font, font.box[0]) + " " + thousandths(font, font.box[1]) + " " +
                      thousandths(font, font.box[2]) + " " + thousandths(font, font.box[3]) +
                      "] /ItalicAngle 0 /Ascent " + thousandths(font, font.ascent) + " /Descent " +
                      thousandths(font, font.descent) + " /CapHeight " +
                      thousandths(font, font.capHeight) + " /StemV 80 /FontFile2 " +
                      reference(first + 3) + " >>");
    writer.stream(
        first + 3,
        font.compressedProgram.empty() ? flateCompressed(font.program) : font.compressedProgram,
        " /Length1 " + std::to_string(font.program.size()));
    writer.stream(first + 4, flateCompressed(toUnicodeMap(font)));
}

}  // namespace

std::string pdfString(std::string_view bytes) {
    std::string escaped;
    appendPdfString(escaped, bytes);
    return escaped;
}

std::string pdfPageOperators(const PdfSheet& sheet, const PdfPage& page, const PdfFonts& fonts) {
    return fonts.empty() ? courierOperators(sheet, page) : embeddedOperators(sheet, page, fonts);
}

std::string pdfPageContent(const PdfSheet& sheet, const PdfPage& page, const PdfFonts& fonts) {
    return flateCompressed(pdfPageOperators(sheet, page, fonts));
}

std::string pdfDocument(const PdfSheet& sheet, const std::vector<std::string>& contents,
                        const PdfInfo& info, const PdfFonts& fonts) {
    const int pageCount = static_cast<int>(contents.size());
    const int fontObjects = fonts.empty() ? 1 : kObjectsPerFont * static_cast<int>(fonts.size());
    const int firstPage = kFirstFont + fontObjects;
    std::size_t bytes = kFixedBytes + 8 * info.title.size() + kBytesPerPage * contents.size();
    for (const std::string& content : contents) {
        bytes += content.size();
    }
    for (const PdfFont& font : fonts) {
        bytes += kBytesPerFont + font.program.size() + 32 * font.glyphs.size();
    }
    ObjectWriter writer(firstPage - 1 + 2 * pageCount, bytes);
    writer.header();
    writer.object(kCatalogue, "<< /Type /Catalog /Pages " + reference(kPageTree) + " >>");
    // The paper and the fonts are the same for every page, so the pages take them from here.
    std::string kids;
    for (int page = 0; page < pageCount; ++page) {
        kids.append(page == 0 ? "" : " ").append(reference(firstPage + 2 * page));
    }
    std::string fontResources;
    for (std::size_t font = 0; font < std::max<std::size_t>(fonts.size(), 1); ++font) {
        if (font != 0) {
            fontResources += ' ';
        }
        fontResources += fontName(font);
        fontResources += ' ';
        fontResources += reference(kFirstFont + kObjectsPerFont * static_cast<int>(font));
    }
    writer.object(kPageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                 std::to_string(pageCount) + " /MediaBox [0 0 " +
                                 number(sheet.width) + " " + number(sheet.length) +
                                 "] /Resources << /Font << " + fontResources + " >> >> >>");
    writer.object(kInfo, "<< /Title " + textString(info.title) + " /Producer " +
                             pdfString(info.producer) + " >>");
    if (fonts.empty()) {
        writer.object(kFirstFont,
                      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding "
                      "/WinAnsiEncoding >>");
    }
    for (std::size_t font = 0; font < fonts.size(); ++font) {
        writeEmbeddedFont(writer, kFirstFont + kObjectsPerFont * static_cast<int>(font),
                          fonts[font]);
    }
    for (int page = 0; page < pageCount; ++page) {
        const int pageObject = firstPage + 2 * page;
        writer.object(pageObject, "<< /Type /Page /Parent " + reference(kPageTree) + " /Contents " +
                                      reference(pageObject + 1) + " >>");
        writer.stream(pageObject + 1, contents[static_cast<std::size_t>(page)]);
    }
    return writer.finish();
}

std::string writePdf(const PdfSheet& sheet, const std::vector<PdfPage>& pages, const PdfInfo& info,
                     const PdfFonts& fonts) {
    std::vector<std::string> contents;
    contents.reserve(pages.size());
    for (const PdfPage& page : pages) {
        contents.push_back(pdfPageContent(sheet, page, fonts));
    }
    return pdfDocument(sheet, contents, info, fonts);
}

}  // namespace testamero
