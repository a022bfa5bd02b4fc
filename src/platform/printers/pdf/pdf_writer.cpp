#include "platform/printers/pdf/pdf_writer.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace testamero {

namespace {

// The objects that come before the pages, in this order; each page is then its page object
// followed by its content stream.
constexpr int kCatalogue = 1;
constexpr int kPageTree = 2;
constexpr int kFont = 3;
constexpr int kInfo = 4;
constexpr int kFirstPage = 5;

// The letters of Windows code page 1252 between 0x80 and 0x9F, which is what WinAnsiEncoding
// puts there; 0 where it has none. From 0xA0 on it is Latin-1.
constexpr std::array<char32_t, 32> kWinAnsiHigh{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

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

    void stream(int number, std::string_view content) {
        begin(number);
        out_ += "<< /Length " + std::to_string(content.size()) + " >>\nstream\n";
        out_ += content;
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

// What the objects around the pages' contents take, at most, besides the title: the fixed
// objects, and a page object, a stream's frame, a reference and a table entry for each page.
constexpr std::size_t kFixedBytes = 512;
constexpr std::size_t kBytesPerPage = 160;

}  // namespace

std::string pdfString(std::string_view bytes) {
    std::string escaped;
    appendPdfString(escaped, bytes);
    return escaped;
}

// Each line is shown with ' (to the next line, then the text), so the first position is one
// line above the first baseline; a line with nothing on it only moves down with T*, and the
// empty lines at the foot of the page are left out.
std::string pdfPageContent(const PdfSheet& sheet, const PdfPage& page) {
    std::string content = "BT\n/F1 " + number(sheet.fontSize) + " Tf\n" + number(sheet.lineHeight) +
                          " TL\n" + number(sheet.left) + " " +
                          number(sheet.firstBaseline + sheet.lineHeight) + " Td\n";
    std::size_t lines = page.size();
    while (lines > 0 && page[lines - 1].find_first_not_of(U' ') == std::u32string::npos) {
        --lines;
    }
    for (std::size_t at = 0; at < lines; ++at) {
        const std::u32string& line = page[at];
        const std::size_t end = line.find_last_not_of(U' ');
        if (end == std::u32string::npos) {
            content += "T*\n";
            continue;
        }
        appendLiteral(content, std::u32string_view(line).substr(0, end + 1),
                      [](char32_t letter) { return winAnsiFor(letter); });
        content += "'\n";
    }
    return content + "ET";
}

std::string pdfDocument(const PdfSheet& sheet, const std::vector<std::string>& contents,
                        const PdfInfo& info) {
    const int pageCount = static_cast<int>(contents.size());
    std::size_t bytes = kFixedBytes + 8 * info.title.size() + kBytesPerPage * contents.size();
    for (const std::string& content : contents) {
        bytes += content.size();
    }
    ObjectWriter writer(kFirstPage - 1 + 2 * pageCount, bytes);
    writer.header();
    writer.object(kCatalogue, "<< /Type /Catalog /Pages " + reference(kPageTree) + " >>");
    // The paper and the font are the same for every page, so the pages take them from here.
    std::string kids;
    for (int page = 0; page < pageCount; ++page) {
        kids.append(page == 0 ? "" : " ").append(reference(kFirstPage + 2 * page));
    }
    writer.object(kPageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                 std::to_string(pageCount) + " /MediaBox [0 0 " +
                                 number(sheet.width) + " " + number(sheet.length) +
                                 "] /Resources << /Font << /F1 " + reference(kFont) + " >> >> >>");
    writer.object(
        kFont, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    writer.object(kInfo, "<< /Title " + textString(info.title) + " /Producer " +
                             pdfString(info.producer) + " >>");
    for (int page = 0; page < pageCount; ++page) {
        const int pageObject = kFirstPage + 2 * page;
        writer.object(pageObject, "<< /Type /Page /Parent " + reference(kPageTree) + " /Contents " +
                                      reference(pageObject + 1) + " >>");
        writer.stream(pageObject + 1, contents[static_cast<std::size_t>(page)]);
    }
    return writer.finish();
}

std::string writePdf(const PdfSheet& sheet, const std::vector<PdfPage>& pages,
                     const PdfInfo& info) {
    std::vector<std::string> contents;
    contents.reserve(pages.size());
    for (const PdfPage& page : pages) {
        contents.push_back(pdfPageContent(sheet, page));
    }
    return pdfDocument(sheet, contents, info);
}

}  // namespace testamero
