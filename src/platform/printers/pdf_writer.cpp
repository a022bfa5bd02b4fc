#include "platform/printers/pdf_writer.h"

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

// Each line is shown with ' (to the next line, then the text), so the first position is one
// line above the first baseline; a line with nothing on it only moves down with T*, and the
// empty lines at the foot of the page are left out.
std::string contentOf(const PdfSheet& sheet, const PdfPage& page) {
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
        std::string bytes;
        bytes.reserve(end + 1);
        for (std::size_t column = 0; column <= end; ++column) {
            bytes += winAnsiFor(line[column]);
        }
        content += pdfString(bytes) + "'\n";
    }
    return content + "ET";
}

// Writes the objects one after another and keeps where each one starts.
class ObjectWriter {
  public:
    explicit ObjectWriter(int objects) : offsets_(static_cast<std::size_t>(objects) + 1, 0) {}

    void header() { out_ += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }

    void object(int number, std::string_view body) {
        offsets_[static_cast<std::size_t>(number)] = out_.size();
        out_ += std::to_string(number) + " 0 obj\n";
        out_ += body;
        out_ += "\nendobj\n";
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
    std::string out_;
    std::vector<std::size_t> offsets_;
};

std::string reference(int number) {
    return std::to_string(number) + " 0 R";
}

}  // namespace

std::string pdfString(std::string_view bytes) {
    std::string escaped = "(";
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (byte == '(' || byte == ')' || byte == '\\') {
            escaped += '\\';
            escaped += byte;
        } else if (value < 0x20 || value >= 0x7F) {
            escaped += '\\';
            escaped += static_cast<char>('0' + (value >> 6));
            escaped += static_cast<char>('0' + ((value >> 3) & 7));
            escaped += static_cast<char>('0' + (value & 7));
        } else {
            escaped += byte;
        }
    }
    return escaped + ")";
}

std::string writePdf(const PdfSheet& sheet, const std::vector<PdfPage>& pages,
                     const PdfInfo& info) {
    const int pageCount = static_cast<int>(pages.size());
    ObjectWriter writer(kFirstPage - 1 + 2 * pageCount);
    writer.header();
    writer.object(kCatalogue, "<< /Type /Catalog /Pages " + reference(kPageTree) + " >>");
    // The paper and the font are the same for every page, so the pages take them from here.
    std::string kids;
    for (int page = 0; page < pageCount; ++page) {
        kids += (page == 0 ? "" : " ") + reference(kFirstPage + 2 * page);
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
        const std::string content = contentOf(sheet, pages[static_cast<std::size_t>(page)]);
        writer.object(pageObject + 1, "<< /Length " + std::to_string(content.size()) +
                                          " >>\nstream\n" + content + "\nendstream");
    }
    return writer.finish();
}

}  // namespace testamero
