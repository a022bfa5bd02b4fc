#include "platform/printers/pdf/pdf_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/printers/pdf/pdf_flate.h"
#include "platform/printers/pdf/pdf_fonts.h"
#include "support/print_service.h"
#include "support/test_locale.h"

namespace testamero {
namespace {

const PdfSheet kSheet{595.28, 841.89, 56.14, 777.89, 10, 12};

// A4 at twelve characters and six lines an inch.
std::string documentOf(const std::vector<PdfPage>& pages,
                       const std::u32string& title = U"Last will of ANN") {
    return writePdf(kSheet, pages, {title, "Testamero 1.0.0"});
}

// Each object's text, from "N 0 obj" to its "endobj", found by the offsets the table gives:
// an object the table misplaces is not found.
std::map<int, std::string> objectsByTable(const std::string& pdf) {
    std::map<int, std::string> objects;
    const std::size_t startxref = pdf.rfind("startxref\n");
    EXPECT_NE(startxref, std::string::npos);
    EXPECT_TRUE(pdf.ends_with("\n%%EOF\n"));
    const std::size_t table = std::stoul(pdf.substr(startxref + 10));
    EXPECT_EQ(pdf.compare(table, 5, "xref\n"), 0) << "startxref points at the table";
    std::size_t at = pdf.find('\n', table) + 1;
    const std::size_t first = std::stoul(pdf.substr(at));
    const std::size_t count = std::stoul(pdf.substr(pdf.find(' ', at) + 1));
    EXPECT_EQ(first, 0u);
    at = pdf.find('\n', at) + 1;
    EXPECT_EQ(pdf.substr(at, 20), "0000000000 65535 f \n");
    for (std::size_t number = 1; number < count; ++number) {
        const std::string entry = pdf.substr(at + 20 * number, 20);
        EXPECT_EQ(entry.find_first_not_of("0123456789"), 10u) << entry;
        EXPECT_EQ(entry.substr(10), " 00000 n \n") << entry;
        const std::size_t offset = std::stoul(entry);
        const std::string opening = std::to_string(number) + " 0 obj\n";
        EXPECT_EQ(pdf.compare(offset, opening.size(), opening), 0) << "object " << number;
        const std::size_t end = pdf.find("\nendobj\n", offset);
        objects[static_cast<int>(number)] = pdf.substr(offset, end - offset);
    }
    const std::string trailer = pdf.substr(at + 20 * count);
    EXPECT_TRUE(trailer.starts_with("trailer\n<< /Size " + std::to_string(count) +
                                    " /Root 1 0 R /Info 3 0 R >>\nstartxref\n"))
        << trailer;
    EXPECT_EQ(objects.size() + 1, count);
    return objects;
}

// The bytes of a stream, checked against the length its dictionary gives.
std::string streamOf(const std::string& object) {
    const std::size_t length = std::stoul(object.substr(object.find("/Length ") + 8));
    const std::size_t start = object.find(">>\nstream\n") + 10;
    EXPECT_EQ(object.substr(start + length), "\nendstream");
    return object.substr(start, length);
}

// A file of the test's own, removed at its end.
class TemporaryFile {
  public:
    TemporaryFile() {
        const int descriptor = ::mkstemp(path_);
        EXPECT_GE(descriptor, 0);
        ::close(descriptor);
    }
    ~TemporaryFile() { ::unlink(path_); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    std::string path() const { return path_; }
    void write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }

  private:
    char path_[40] = "/tmp/testamero-pdf-writer-XXXXXX";
};

// What zlib itself makes of a compressed stream: the decompressed bytes, or nothing with a
// failure.
std::string inflatedByZlib(const std::string& compressed) {
    const TemporaryFile file;
    file.write(compressed);
    const testing::CommandRun run = testing::runCommand(
        {"python3", "-c",
         "import sys, zlib\nsys.stdout.buffer.write(zlib.decompress(open(sys.argv[1], "
         "'rb').read()))",
         file.path()},
        {});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    return run.output;
}

// What qpdf says of the document: no error and no warning.
void expectQpdfFindsNoFault(const std::string& pdf) {
    const TemporaryFile file;
    file.write(pdf);
    const testing::CommandRun check = testing::runCommand({"qpdf", "--check", file.path()}, {});
    EXPECT_EQ(check.exitStatus, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos)
        << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
}

// The operators the page's compressed content stream holds.
std::string operatorsOf(const PdfPage& page, const PdfFonts& fonts = {}) {
    return pdfPageOperators(kSheet, page, fonts);
}

TEST(PdfWriter, EveryObjectStartsWhereTheCrossReferenceTableSays) {
    const std::string pdf = documentOf({{U"LAST WILL OF"}, {U"SIGNED:"}, {U"ADDRESS:"}});
    EXPECT_TRUE(pdf.starts_with("%PDF-1.4\n%"));
    const auto objects = objectsByTable(pdf);
    ASSERT_EQ(objects.size(), 10u) << "four objects, then a page and its stream for each page";
    EXPECT_EQ(objects.at(1), "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>");
    EXPECT_EQ(objects.at(2),
              "2 0 obj\n<< /Type /Pages /Kids [5 0 R 7 0 R 9 0 R] /Count 3 /MediaBox [0 0 "
              "595.28 841.89] /Resources << /Font << /F1 4 0 R >> >> >>");
    EXPECT_EQ(objects.at(3),
              "3 0 obj\n<< /Title (Last will of ANN) /Producer (Testamero 1.0.0) >>");
    EXPECT_EQ(objects.at(4),
              "4 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding "
              "/WinAnsiEncoding >>");
    for (const int page : {5, 7, 9}) {
        EXPECT_EQ(objects.at(page), std::to_string(page) +
                                        " 0 obj\n<< /Type /Page /Parent 2 0 R "
                                        "/Contents " +
                                        std::to_string(page + 1) + " 0 R >>");
    }
    EXPECT_TRUE(objects.at(8).starts_with("8 0 obj\n<< /Length ")) << objects.at(8);
    EXPECT_NE(objects.at(8).find(" /Filter /FlateDecode >>\nstream\n"), std::string::npos);
    EXPECT_EQ(inflatedByZlib(streamOf(objects.at(8))), operatorsOf({U"SIGNED:"}));
    EXPECT_NE(operatorsOf({U"SIGNED:"}).find("(SIGNED:)'"), std::string::npos);
}

// Only the parentheses and the backslash need escaping in a literal string; any byte outside
// printable ASCII is written in octal so the file stays ASCII and no line end is mistaken.
TEST(PdfWriter, StringsEscapeParenthesesBackslashAndEveryByteOutsidePrintableAscii) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"PLAIN TEXT 1.", "(PLAIN TEXT 1.)"},
        {"A (B) C", "(A \\(B\\) C)"},
        {"((", "(\\(\\()"},
        {"C:\\WILL\\", "(C:\\\\WILL\\\\)"},
        {"\xC9", "(\\311)"},
        {std::string("\0\n\r\b\x1F\x7F\xFF", 7), "(\\000\\012\\015\\010\\037\\177\\377)"},
        {"", "()"},
    };
    for (const auto& [bytes, literal] : cases) {
        EXPECT_EQ(pdfString(bytes), literal) << bytes;
    }
}

// Each line goes one line below the one before it, from one line above the first baseline;
// blanks at the end of a line and empty lines at the foot of the page draw nothing.
TEST(PdfWriter, PageDrawsEachLineBelowTheLastWithNothingForBlanksAtTheEnd) {
    EXPECT_EQ(operatorsOf({U"          LAST WILL OF   ", U"", U"   ", U"(A) \\B", U"  ", U""}),
              "BT\n/F1 10 Tf\n12 TL\n56.14 789.89 Td\n(          LAST WILL OF)'\nT*\nT*\n"
              "(\\(A\\) \\\\B)'\nET");
}

// WinAnsi holds Latin-1 from 0xA0 and code page 1252's letters below; anything else is '?', one
// for one, so the columns after it stay where they were. A wide letter's second column is a
// blank.
TEST(PdfWriter, LettersAreWrittenInWinAnsiAndOneQuestionMarkForALetterItLacks) {
    EXPECT_EQ(
        operatorsOf({U"JOS\u00C9 \u00E9\u00FF\u00A0", U"\u20AC\u2014\u0178", U"\u0081\u2192X\u0100",
                     std::u32string(U"\u5C71") + kSecondColumn + U"A"}),
        "BT\n/F1 10 Tf\n12 TL\n56.14 789.89 Td\n(JOS\\311 \\351\\377\\240)'\n"
        "(\\200\\227\\237)'\n(??X?)'\n(? A)'\nET");
}

// Every letter code page 1252 puts between 0x80 and 0x9F, at its own code, as the standard
// fonts' WinAnsiEncoding has it; the five codes it leaves empty hold none.
TEST(PdfWriter, EveryWinAnsiLetterHasItsCode) {
    const std::vector<std::pair<char32_t, unsigned char>> letters = {
        {U'\u20AC', 0x80}, {U'\u201A', 0x82}, {U'\u0192', 0x83}, {U'\u201E', 0x84},
        {U'\u2026', 0x85}, {U'\u2020', 0x86}, {U'\u2021', 0x87}, {U'\u02C6', 0x88},
        {U'\u2030', 0x89}, {U'\u0160', 0x8A}, {U'\u2039', 0x8B}, {U'\u0152', 0x8C},
        {U'\u017D', 0x8E}, {U'\u2018', 0x91}, {U'\u2019', 0x92}, {U'\u201C', 0x93},
        {U'\u201D', 0x94}, {U'\u2022', 0x95}, {U'\u2013', 0x96}, {U'\u2014', 0x97},
        {U'\u02DC', 0x98}, {U'\u2122', 0x99}, {U'\u0161', 0x9A}, {U'\u203A', 0x9B},
        {U'\u0153', 0x9C}, {U'\u017E', 0x9E}, {U'\u0178', 0x9F}, {U'A', 'A'},
        {U'\u00A0', 0xA0}, {U'\u00FF', 0xFF},
    };
    for (const auto& [letter, code] : letters) {
        EXPECT_EQ(static_cast<unsigned char>(winAnsiFor(letter)), code)
            << static_cast<unsigned>(letter);
    }
    // The control codes, the empty places, and what lies beyond the first 256.
    for (const char32_t letter : {U'\u0080', U'\u0081', U'\u008D', U'\u008F', U'\u0090', U'\u009D',
                                  U'\u0009', U'\u007F', U'\u0100', U'\U0010FFFF'}) {
        EXPECT_EQ(winAnsiFor(letter), '?') << static_cast<unsigned>(letter);
    }
}

// A title that is not plain ASCII is UTF-16 with its byte order mark, letters beyond the first
// 65536 as surrogate pairs.
TEST(PdfWriter, TitleOutsideAsciiIsUtf16WithItsByteOrderMark) {
    const std::vector<std::pair<std::u32string, std::string>> cases = {
        {U"Last will of (JO) \\", "/Title (Last will of \\(JO\\) \\\\)"},
        {U"JOS\u00C9", "/Title (\\376\\377\\000J\\000O\\000S\\000\\311)"},
        {U"\u20AC\U0001F600", "/Title (\\376\\377 \\254\\330=\\336\\000)"},
        {U"\U00010000\U0010FFFF", "/Title (\\376\\377\\330\\000\\334\\000\\333\\377\\337\\377)"},
    };
    for (const auto& [title, expected] : cases) {
        EXPECT_NE(objectsByTable(documentOf({{U"X"}}, title)).at(3).find(expected + " /Producer"),
                  std::string::npos)
            << expected;
    }
}

// Two made-up fonts: a monospaced one with the blank, the '?' and two letters, and one for a
// letter it lacks, a wide one and one beyond the first 65536. Their programs are not fonts:
// only the writer's own objects are looked at.
PdfFonts madeUpFonts() {
    PdfFont mono;
    mono.postScriptName = "Mono";
    mono.program = "MONO PROGRAM";
    mono.unitsPerEm = 2048;
    mono.ascent = 1556;
    mono.descent = -492;
    mono.capHeight = 1493;
    mono.box = {-1147, -767, 1470, 2105};
    mono.fixedPitch = true;
    mono.glyphs = {{U' ', 3}, {U'?', 34}, {U'A', 36}, {U'\u0141', 100}};
    PdfFont other;
    other.postScriptName = "Other";
    other.program = "OTHER PROGRAM";
    other.glyphs = {{U'\u5C71', 5}, {U'\u1EC4', 7}, {U'\U00020000', 9}};
    return {mono, other};
}

// Glyph numbers as a literal string holds them, two bytes each, as they are but for the
// parentheses, the backslash and the carriage return.
std::string codes(std::initializer_list<unsigned> glyphs) {
    std::string bytes = "(";
    for (const unsigned glyph : glyphs) {
        for (const unsigned byte : {glyph >> 8, glyph & 0xFF}) {
            if (byte == '(' || byte == ')' || byte == '\\') {
                bytes += '\\';
            }
            bytes += byte == '\r' ? std::string("\\r") : std::string(1, static_cast<char>(byte));
        }
    }
    return bytes + ")";
}

// Each run of letters of one font is a string of its glyph numbers; the font changes only where
// the letter's font does. A letter no font has is the monospaced '?', and a wide one that none
// has the '?' and a blank, so the columns after it stay where they were.
TEST(PdfWriter, EmbeddedFontsDrawEachLetterWithTheFontThatHasIt) {
    PdfFonts fonts = madeUpFonts();
    fonts.front().glyphs.emplace(U'B', 0x2829);
    fonts.front().glyphs.emplace(U'Z', 0x0D5C);
    const PdfPage page = {U"A\u0141 \u1EC4 A",
                          std::u32string(U"\u5C71") + kSecondColumn + U"A",
                          U"",
                          U"\u0416",
                          std::u32string(U"\u4E00") + kSecondColumn + U"B   ",
                          U"ZB",
                          U"  "};
    EXPECT_EQ(operatorsOf(page, fonts),
              "BT\n/F1 10 Tf\n12 TL\n56.14 789.89 Td\n" + codes({0x24, 0x64, 3}) +
                  "'\n/F2 10 Tf\n" + codes({7}) + "Tj\n/F1 10 Tf\n" + codes({3, 0x24}) +
                  "Tj\nT*\n/F2 10 Tf\n" + codes({5}) + "Tj\n/F1 10 Tf\n" + codes({0x24}) +
                  "Tj\nT*\n" + codes({0x22}) + "'\n" + codes({0x22, 3, 0x2829}) + "'\n" +
                  codes({0x0D5C, 0x2829}) + "'\nET");
    EXPECT_EQ(codes({0x0D5C, 0x2829}), "(\\r\\\\\\(\\))");
}

// Each font is a Type 0 font over a CID font whose codes are its glyphs, with its descriptor,
// its program and the map from its glyphs back to their letters; one column a glyph, two for a
// wide letter's.
TEST(PdfWriter, EachFontIsEmbeddedWithItsWidthsAndItsMapBackToTheLetters) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const PdfFonts fonts = madeUpFonts();
    const auto objects =
        objectsByTable(writePdf(kSheet, {{U"A\u5C71"}}, {U"Last will of A", "T"}, fonts));
    ASSERT_EQ(objects.size(), 15u) << "three objects, five for each font, then the page's two";
    EXPECT_NE(objects.at(2).find("/Resources << /Font << /F1 4 0 R /F2 9 0 R >> >>"),
              std::string::npos)
        << objects.at(2);
    const std::string type0 = objects.at(4);
    const std::size_t nameAt = type0.find("/BaseFont /") + 11;
    const std::string tag = type0.substr(nameAt, 7);
    EXPECT_EQ(tag.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 6u) << type0;
    EXPECT_EQ(tag.back(), '+') << type0;
    EXPECT_EQ(type0, "4 0 obj\n<< /Type /Font /Subtype /Type0 /BaseFont /" + tag +
                         "Mono /Encoding /Identity-H /DescendantFonts [5 0 R] /ToUnicode 8 0 R >>");
    EXPECT_EQ(objects.at(5), "5 0 obj\n<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + tag +
                                 "Mono /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                                 "/Supplement 0 >> /FontDescriptor 6 0 R /DW 600 /CIDToGIDMap "
                                 "/Identity >>");
    EXPECT_EQ(objects.at(6), "6 0 obj\n<< /Type /FontDescriptor /FontName /" + tag +
                                 "Mono /Flags 5 /FontBBox [-560 -375 718 1028] /ItalicAngle 0 "
                                 "/Ascent 760 /Descent -240 /CapHeight 729 /StemV 80 /FontFile2 "
                                 "7 0 R >>");
    EXPECT_NE(objects.at(7).find(" /Filter /FlateDecode /Length1 12 >>"), std::string::npos);
    EXPECT_EQ(inflatedByZlib(streamOf(objects.at(7))), "MONO PROGRAM");
    const std::string monoMap = inflatedByZlib(streamOf(objects.at(8)));
    EXPECT_NE(monoMap.find("4 beginbfchar\n<0003> <0020>\n<0022> <003F>\n<0024> <0041>\n"
                           "<0064> <0141>\nendbfchar\n"),
              std::string::npos)
        << monoMap;
    EXPECT_NE(objects.at(10).find("/DW 600 /W [5 [1200] 9 [1200]] /CIDToGIDMap"), std::string::npos)
        << objects.at(10);
    EXPECT_NE(objects.at(11).find("/Flags 4 "), std::string::npos) << objects.at(11);
    const std::string otherMap = inflatedByZlib(streamOf(objects.at(13)));
    EXPECT_NE(otherMap.find("<0007> <1EC4>\n<0005> <5C71>\n<0009> <D840DC00>\n"), std::string::npos)
        << otherMap;
    EXPECT_EQ(inflatedByZlib(streamOf(objects.at(15))), operatorsOf({U"A\u5C71"}, fonts));
}

// Whatever the bytes, zlib gives them back: text, repeats longer than the longest a repeat can
// be and as far back as the window reaches, and bytes with no repeat at all.
TEST(PdfFlate, ZlibGivesBackEveryByte) {
    std::string repeats;
    for (int line = 0; line < 3000; ++line) {
        repeats += "<0024006400030024> ' LINE " + std::to_string(line % 97) + "\n";
    }
    std::string noise;
    std::uint32_t state = 12345;
    for (int byte = 0; byte < 70000; ++byte) {
        state = state * 1103515245u + 12345u;
        noise += static_cast<char>(state >> 24);
    }
    const std::string farApart = noise.substr(0, 32768) + noise.substr(0, 300);
    for (const std::string& bytes :
         {std::string(), std::string("A"), std::string("AAAA"), std::string(1000, 'x'), repeats,
          noise, farApart, std::string(40000, '\0')}) {
        const std::string compressed = flateCompressed(bytes);
        EXPECT_EQ(inflatedByZlib(compressed), bytes) << bytes.size() << " bytes";
        if (bytes == repeats) {
            EXPECT_LT(compressed.size(), bytes.size() / 4);
        }
    }
}

// The document as qpdf reads it: no error and no warning, for several pages and every kind of
// letter, in Courier and in the system's own fonts, and for the odd numbers a page of unusual
// paper gives; poppler gives every letter back from the fonts' maps.
TEST(PdfWriter, QpdfFindsNoFaultInTheDocument) {
    const std::u32string line =
        U"  (\\) JOS\u00C9 \u20AC \u2192 \u0141\u00D3D\u0179 \u1EC4 "
        U"\u0391\u039B \u0414\u041C " +
        std::u32string(40, U'-');
    std::vector<PdfPage> pages;
    for (int page = 0; page < 3; ++page) {
        pages.emplace_back(60, line);
    }
    SystemFonts system(PdfFontFunctions{&testameroOpenFontLookup, &testameroSubsetFonts,
                                        &testameroSubsetFontAt, &testameroCloseFontLookup});
    std::u32string letters = line;
    std::sort(letters.begin(), letters.end());
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    const PdfFonts fonts = system.fontsFor(letters);
    ASSERT_FALSE(fonts.empty()) << "the tests need DejaVu Sans Mono (fonts-dejavu-core)";
    EXPECT_EQ(fonts.front().postScriptName, "DejaVuSansMono");
    for (const PdfFonts& used : {PdfFonts{}, fonts}) {
        const std::string pdf =
            writePdf({283.46, 1000.005, 21.1, 900.333, 7.5, 9.01}, pages,
                     {U"Last will of JOS\u00C9 (\u00E9)", "Testamero 1.0.0"}, used);
        expectQpdfFindsNoFault(pdf);
        if (!used.empty()) {
            const TemporaryFile file;
            file.write(pdf);
            const testing::CommandRun text =
                testing::runCommand({"pdftotext", "-l", "1", file.path(), "-"}, {});
            EXPECT_NE(text.output.find("(\\) JOS\u00C9 \u20AC \u2192 \u0141\u00D3D\u0179 \u1EC4 "
                                       "\u0391\u039B \u0414\u041C ---"),
                      std::string::npos)
                << text.output;
        }
    }
}

// A combining accent takes no width: X stays in the column after E, and poppler gives back the
// letters as typed, the accent after its E.
TEST(PdfWriter, MarkIsDrawnOnItsLetterWithNoWidthOfItsOwn) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const PdfPage page = {U"E\u0301X"};
    SystemFonts system(PdfFontFunctions{&testameroOpenFontLookup, &testameroSubsetFonts,
                                        &testameroSubsetFontAt, &testameroCloseFontLookup});
    const PdfFonts fonts = system.fontsFor(U" ?EX\u0301");
    ASSERT_FALSE(fonts.empty()) << "the tests need DejaVu Sans Mono (fonts-dejavu-core)";
    ASSERT_TRUE(fonts.front().glyphs.contains(U'\u0301'));
    const std::string pdf = writePdf(kSheet, {page}, {U"Last will of A", "T"}, fonts);
    const auto objects = objectsByTable(pdf);
    const std::string mark = std::to_string(fonts.front().glyphs.at(U'\u0301'));
    EXPECT_NE(objects.at(5).find("/DW 600 /W [" + mark + " [0]] /CIDToGIDMap"), std::string::npos)
        << objects.at(5);
    EXPECT_EQ(inflatedByZlib(streamOf(objects.at(10))),
              "BT\n/F1 10 Tf\n12 TL\n56.14 789.89 Td\n" +
                  codes({fonts.front().glyphs.at(U'E'), fonts.front().glyphs.at(U'\u0301'),
                         fonts.front().glyphs.at(U'X')}) +
                  "'\nET");
    expectQpdfFindsNoFault(pdf);
    const TemporaryFile file;
    file.write(pdf);
    const testing::CommandRun text = testing::runCommand({"pdftotext", file.path(), "-"}, {});
    EXPECT_NE(text.output.find("E\u0301X"), std::string::npos) << text.output;
}

// Courier has no code for a mark, which would take a column of its own: it is left out.
TEST(PdfWriter, CourierLeavesTheMarkOut) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    EXPECT_EQ(operatorsOf({U"E\u0301X"}, {}), "BT\n/F1 10 Tf\n12 TL\n56.14 789.89 Td\n(EX)'\nET");
}

}  // namespace
}  // namespace testamero
