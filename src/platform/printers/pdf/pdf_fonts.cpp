/*
 * Gets a document's fonts from a module loaded at run time and turns the module's C structs into
 * PdfFont values. fontsFor goes through ready, which on its first call loads the module, finds its
 * functions and opens the look-up; later calls only test the handle that was left. One subset call
 * then makes the fonts, and fontAt reads them back by index while the handle still holds them.
 */
#include "platform/printers/pdf/pdf_fonts.h"

#include <cstdint>
#include <vector>

#include "platform/printers/module_loading.h"
#include "platform/printers/pdf/pdf_flate.h"

namespace testamero {

namespace {

#define TESTAMERO_FIND(module, functions, field, function) \
    findFunction(module, #function, (functions).field)

bool findFunctions(void* module, PdfFontFunctions& functions) {
    return TESTAMERO_FIND(module, functions, open, testameroOpenFontLookup) &&
           TESTAMERO_FIND(module, functions, subset, testameroSubsetFonts) &&
           TESTAMERO_FIND(module, functions, fontAt, testameroSubsetFontAt) &&
           TESTAMERO_FIND(module, functions, close, testameroCloseFontLookup);
}

#undef TESTAMERO_FIND

}  // namespace

// With tried_ already true, ready never loads a module, and module_ stays null, so the destructor
// closes the look-up alone.
SystemFonts::SystemFonts(const PdfFontFunctions& functions) : tried_(true), functions_(functions) {
    lookup_ = functions_.open();
}

SystemFonts::~SystemFonts() {
    // The look-up goes first: close is code inside the module, which must still be loaded when it
    // runs.
    if (lookup_ != nullptr) {
        functions_.close(lookup_);
    }
    if (module_ != nullptr) {
        closeModule(module_);
    }
}

// The look-up is made once, by the first document that asks.
bool SystemFonts::ready() {
    if (!tried_) {
        // Set before the attempt, so that a failed load is not tried again for the next document.
        tried_ = true;
        std::string why;
        module_ = loadModule(kPdfFontsModuleFile, why);
        if (module_ != nullptr && !findFunctions(module_, functions_)) {
            why = lastLoadError();
            closeModule(module_);
            module_ = nullptr;
        }
        // Without the module the document is written in the standard Courier, as it would be
        // on a system with no font at all.
        if (module_ != nullptr) {
            lookup_ = functions_.open();
        }
    }
    return lookup_ != nullptr;
}

PdfFonts SystemFonts::fontsFor(const std::u32string& letters) {
    if (!ready()) {
        return {};
    }
    const std::vector<std::uint32_t> asked(letters.begin(), letters.end());
    const int count = functions_.subset(lookup_, asked.data(), asked.size());
    PdfFonts fonts;
    // A count of 0 or -1 skips the loop, and the result is empty.
    for (int index = 0; index < count; ++index) {
        TestameroSubsetFont found{};
        if (functions_.fontAt(lookup_, index, &found) == 0) {
            return {};
        }
        PdfFont font;
        font.postScriptName = found.postScriptName;
        font.program.assign(reinterpret_cast<const char*>(found.program), found.programSize);
        font.compressedProgram = flateCompressed(font.program);
        font.unitsPerEm = found.unitsPerEm > 0 ? found.unitsPerEm : 1000;
        font.ascent = found.ascent;
        font.descent = found.descent;
        font.capHeight = found.capHeight;
        for (std::size_t corner = 0; corner < font.box.size(); ++corner) {
            font.box[corner] = found.box[corner];
        }
        font.fixedPitch = found.fixedPitch != 0;
        for (std::size_t at = 0; at < asked.size(); ++at) {
            // glyphs runs parallel to asked; 0 marks a letter that this font does not show.
            if (found.glyphs[at] != 0) {
                font.glyphs.emplace(letters[at], found.glyphs[at]);
            }
        }
        fonts.push_back(std::move(font));
    }
    return fonts;
}

}  // namespace testamero
