#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/printer_port.h"
#include "platform/printers/pdf/paper_size.h"
#include "platform/printers/pdf/pdf_fonts.h"
#include "platform/printers/pdf/pdf_pages.h"
#include "platform/printers/pdf/pdf_writer.h"

namespace testamero {

// Whether the printer setting or a file's name asks for a PDF document: it ends in ".pdf", in
// any case.
bool namesAPdfDocument(std::string_view name);

// The page of a document: where its lines go, and how many a page holds.
struct PdfPageSetup {
    PdfSheet sheet;
    int linesPerPage = 0;
};

// Every letter the pages show, each once and in order, with the blank and the '?' that every
// document may need: what its fonts are asked for.
std::u32string lettersOnPages(const std::vector<PdfPage>& pages);

// What a document of the testator's will says about itself: its title is the testator's will,
// the name read as typed (UTF-8, else Latin-1).
PdfInfo pdfInfoFor(std::string_view testatorName);

// The page on this paper: the channel's 80 columns as a page printer lays them out, in a
// monospaced font whose letters are 0.6 of its size wide, as Courier's and DejaVu Sans Mono's
// are. Paper with no room inside the margins (libpaper knows a few such
// sizes, down to a10) is taken as A4.
PdfPageSetup pdfPageFor(PaperSize paper);

// The will as a print-ready PDF document at a name. Every copy adds its pages to the one
// document kept in memory, and at the copy's end the whole document is written to a new file
// beside the name and renamed over it, so the name never holds half a document, whatever
// happens meanwhile. A PDF cannot be appended to, so a name that holds anything this port did
// not write is never touched: the port is then not available. The document carries the fonts
// that show its letters, from the font source, which is asked only when the letters change.
class PdfDocument final : public PrinterPort {
  public:
    PdfDocument(std::string path, PaperSize paper, PdfFontSource& fonts);

    bool available() const override;
    // A name that holds something else, a folder that is not there or takes no new file.
    std::string absenceCause() const override;
    PrinterReply send(std::string_view bytes) override;
    void reopen() override;
    // Drops whatever an unfinished copy left, and looks again whether the name is still free or
    // still this port's own document.
    CopyStart beginCopy(float charactersPerLine) override;
    // Writes the whole document; out of paper when the disk is full or a size limit is reached.
    CopyEnd endCopy() override;
    // The document's title is the testator's will, the name read as typed (UTF-8, else Latin-1).
    void nameTestator(std::string_view name) override;

  private:
    // How the port knows its own document again: which file on which device, and, since a new
    // file may be given the number of one deleted, its size and when it was written.
    struct FileIdentity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};

        static FileIdentity of(const struct stat& about);
        bool operator==(const FileIdentity& other) const;
    };

    // What is at the document's name: nothing, with a folder that takes a new file; the document
    // this port wrote there last; or anything else, which the port never touches, and then why
    // the name is not to be used, in `cause`.
    enum class NameHolds { Nothing, OwnDocument, Other };
    NameHolds whatTheNameHolds(std::string& cause) const;
    // Looks at the name afresh and notes whether the port may write there.
    void lookAtTheName();
    CopyEnd writeDocument(std::string_view document);
    CopyEnd writeAndPlace(int descriptor, const std::string& temporary, std::string_view document);
    void syncFolder() const;
    CopyEnd putInPlace(const std::string& temporary);
    CopyEnd failedWith(int error) const;

    std::string path_;
    std::string folder_;
    PdfPageSetup page_;
    std::u32string title_;
    PdfFontSource* fontSource_;
    // The pages of the copies written, and each one's content, made once for the fonts of their
    // letters; and the copy being printed.
    std::vector<PdfPage> pages_;
    std::vector<std::string> contents_;
    std::u32string letters_;
    PdfFonts fonts_;
    PdfPages copy_;
    std::optional<FileIdentity> document_;
    bool available_ = false;
    std::string absenceCause_;
};

}  // namespace testamero
