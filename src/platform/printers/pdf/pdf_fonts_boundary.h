#pragma once

#include <stddef.h>
#include <stdint.h>

// The font module's boundary, which the program and the module are built on from this one
// header. fontconfig and HarfBuzz are loaded only with the module, which only a PDF document or a
// print queue that renders pages needs. The module and the program each have a C++ runtime of
// their own, so nothing but C crosses: a handle that only the module makes, reads and frees,
// and what it found, in memory the handle owns. No function lets an exception out; a failure
// comes back as a returned value.
extern "C" {
#pragma GCC visibility push(default)

struct TestameroFontLookup;

// One font of the document, subset to the letters asked for: its PostScript name, its TrueType
// program, its metrics in its own units, and for each letter asked for its glyph in the
// program, 0 where this font does not show it.
struct TestameroSubsetFont {
    const char* postScriptName;
    const unsigned char* program;
    size_t programSize;
    const uint32_t* glyphs;
    int unitsPerEm;
    int ascent;
    int descent;
    int capHeight;
    int box[4];
    int fixedPitch;
};

// Looks the system's monospaced font up, and the fonts that fontconfig ranks after it, once.
// Null only when the module could not make its state; a system with no font at all is a handle
// that finds no font.
TestameroFontLookup* testameroOpenFontLookup(void) noexcept;
// Subsets the fonts for these letters: the monospaced font first, then another font for each
// letter it lacks that one of the others has; a letter that none has is shown by none. Gives
// the number of fonts, 0 when there is no usable font, -1 on a failure. The fonts stay readable
// until the next call or the close.
int testameroSubsetFonts(TestameroFontLookup* lookup, const uint32_t* letters,
                         size_t count) noexcept;
// The font at the index, of the last subset: 1 when there is one, else 0.
int testameroSubsetFontAt(const TestameroFontLookup* lookup, int index,
                          TestameroSubsetFont* font) noexcept;
// Lets go of the fonts and frees the handle; null is allowed.
void testameroCloseFontLookup(TestameroFontLookup* lookup) noexcept;

#pragma GCC visibility pop
}
