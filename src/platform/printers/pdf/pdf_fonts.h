#pragma once

#include <string>

#include "platform/printers/pdf/pdf_fonts_boundary.h"
#include "platform/printers/pdf/pdf_writer.h"

namespace testamero {

// The module that holds the font look-up, and so fontconfig and HarfBuzz, which a run that
// prints to a file, a device or a raw queue never loads.
inline constexpr const char* kPdfFontsModuleFile = "testamero-pdf-fonts.so";

// Where a document's fonts come from.
class PdfFontSource {
  public:
    virtual ~PdfFontSource() = default;
    // The fonts that show these letters, each subset to the ones it shows, the monospaced font
    // first; none when no font can be had, and the document then uses the standard Courier.
    virtual PdfFonts fontsFor(const std::u32string& letters) = 0;
};

// The font module's functions, each found by the name it is declared with.
struct PdfFontFunctions {
    decltype(&testameroOpenFontLookup) open = nullptr;
    decltype(&testameroSubsetFonts) subset = nullptr;
    decltype(&testameroSubsetFontAt) fontAt = nullptr;
    decltype(&testameroCloseFontLookup) close = nullptr;
};

// The system's fonts through the font module, which is loaded, and the fonts looked up, the
// first time a document asks and never again in the run; a module that cannot be loaded or a
// system with no usable font gives no fonts.
class SystemFonts final : public PdfFontSource {
  public:
    SystemFonts() = default;
    // The module's functions given directly, as the tests link them.
    explicit SystemFonts(const PdfFontFunctions& functions);
    ~SystemFonts() override;
    SystemFonts(const SystemFonts&) = delete;
    SystemFonts& operator=(const SystemFonts&) = delete;

    PdfFonts fontsFor(const std::u32string& letters) override;

  private:
    bool ready();

    bool tried_ = false;
    void* module_ = nullptr;
    PdfFontFunctions functions_;
    TestameroFontLookup* lookup_ = nullptr;
};

}  // namespace testamero
