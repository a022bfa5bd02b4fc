#include "platform/printers/pdf/pdf_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/print_service.h"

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
                                    " /Root 1 0 R /Info 4 0 R >>\nstartxref\n"))
        << trailer;
    EXPECT_EQ(objects.size() + 1, count);
    return objects;
}

// The bytes of a page's content stream, checked against the length its dictionary gives.
std::string streamOf(const std::string& object) {
    const std::size_t length = std::stoul(object.substr(object.find("/Length ") + 8));
    const std::size_t start = object.find(">>\nstream\n") + 10;
    EXPECT_EQ(object.substr(start + length), "\nendstream");
    return object.substr(start, length);
}

TEST(PdfWriter, EveryObjectStartsWhereTheCrossReferenceTableSays) {
    const std::string pdf = documentOf({{U"LAST WILL OF"}, {U"SIGNED:"}, {U"ADDRESS:"}});
    EXPECT_TRUE(pdf.starts_with("%PDF-1.4\n%"));
    const auto objects = objectsByTable(pdf);
    ASSERT_EQ(objects.size(), 10u) << "four objects, then a page and its stream for each page";
    EXPECT_EQ(objects.at(1), "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>");
    EXPECT_EQ(objects.at(2),
              "2 0 obj\n<< /Type /Pages /Kids [5 0 R 7 0 R 9 0 R] /Count 3 /MediaBox [0 0 "
              "595.28 841.89] /Resources << /Font << /F1 3 0 R >> >> >>");
    EXPECT_EQ(objects.at(3),
              "3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding "
              "/WinAnsiEncoding >>");
    EXPECT_EQ(objects.at(4),
              "4 0 obj\n<< /Title (Last will of ANN) /Producer (Testamero 1.0.0) >>");
    for (const int page : {5, 7, 9}) {
        EXPECT_EQ(objects.at(page), std::to_string(page) +
                                        " 0 obj\n<< /Type /Page /Parent 2 0 R "
                                        "/Contents " +
                                        std::to_string(page + 1) + " 0 R >>");
    }
    EXPECT_NE(streamOf(objects.at(8)).find("(SIGNED:)'"), std::string::npos);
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
    const std::string pdf =
        documentOf({{U"          LAST WILL OF   ", U"", U"   ", U"(A) \\B", U"  ", U""}});
    EXPECT_EQ(streamOf(objectsByTable(pdf).at(6)),
              "BT\n/F1 10 Tf\n12 TL\n56.14 789.89 Td\n(          LAST WILL OF)'\nT*\nT*\n"
              "(\\(A\\) \\\\B)'\nET");
}

// WinAnsi holds Latin-1 from 0xA0 and code page 1252's letters below; anything else is '?', one
// for one, so the columns after it stay where they were.
TEST(PdfWriter, LettersAreWrittenInWinAnsiAndOneQuestionMarkForALetterItLacks) {
    const std::string pdf = documentOf(
        {{U"JOS\u00C9 \u00E9\u00FF\u00A0", U"\u20AC\u2014\u0178", U"\u0081\u2192X\u0100"}});
    EXPECT_EQ(streamOf(objectsByTable(pdf).at(6)),
              "BT\n/F1 10 Tf\n12 TL\n56.14 789.89 Td\n(JOS\\311 \\351\\377\\240)'\n"
              "(\\200\\227\\237)'\n(??X?)'\nET");
}

// A title that is not plain ASCII is UTF-16 with its byte order mark, letters beyond the first
// 65536 as surrogate pairs.
TEST(PdfWriter, TitleOutsideAsciiIsUtf16WithItsByteOrderMark) {
    const std::vector<std::pair<std::u32string, std::string>> cases = {
        {U"Last will of (JO) \\", "/Title (Last will of \\(JO\\) \\\\)"},
        {U"JOS\u00C9", "/Title (\\376\\377\\000J\\000O\\000S\\000\\311)"},
        {U"\u20AC\U0001F600", "/Title (\\376\\377 \\254\\330=\\336\\000)"},
    };
    for (const auto& [title, expected] : cases) {
        EXPECT_NE(objectsByTable(documentOf({{U"X"}}, title)).at(4).find(expected + " /Producer"),
                  std::string::npos)
            << expected;
    }
}

// The document as qpdf reads it: no error and no warning, for several pages and every kind of
// letter, and for the odd numbers a page of unusual paper gives.
TEST(PdfWriter, QpdfFindsNoFaultInTheDocument) {
    std::vector<PdfPage> pages;
    for (int page = 0; page < 3; ++page) {
        PdfPage lines;
        for (int line = 0; line < 60; ++line) {
            lines.push_back(U"  (\\) JOS\u00C9 \u20AC \u2192 " + std::u32string(60, U'-'));
        }
        pages.push_back(lines);
    }
    char path[] = "/tmp/testamero-pdf-writer-XXXXXX";
    const int descriptor = ::mkstemp(path);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);
    std::ofstream(path, std::ios::binary)
        << writePdf({283.46, 1000.005, 21.1, 900.333, 7.5, 9.01}, pages,
                    {U"Last will of JOS\u00C9 (\u00E9)", "Testamero 1.0.0"});
    const testing::CommandRun check = testing::runCommand({"qpdf", "--check", path}, {});
    ::unlink(path);
    EXPECT_EQ(check.exitStatus, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos)
        << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
}

}  // namespace
}  // namespace testamero
