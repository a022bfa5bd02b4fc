// The font module: fontconfig finds the fonts, HarfBuzz subsets them. Only the boundary's
// functions are seen from outside.
#include <fontconfig/fontconfig.h>
#include <hb-subset.h>
#include <hb.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/printers/pdf/pdf_fonts_boundary.h"

namespace {

// A table's tag, as HB_TAG makes it, without its casts.
constexpr hb_tag_t tag(const char (&name)[5]) {
    // The first character lands in the highest byte, so "glyf" gives 0x676C7966. Going through
    // unsigned char keeps a byte above 127 from spreading its sign over the higher bytes.
    return (static_cast<hb_tag_t>(static_cast<unsigned char>(name[0])) << 24) |
           (static_cast<hb_tag_t>(static_cast<unsigned char>(name[1])) << 16) |
           (static_cast<hb_tag_t>(static_cast<unsigned char>(name[2])) << 8) |
           static_cast<hb_tag_t>(static_cast<unsigned char>(name[3]));
}

constexpr hb_tag_t kGlyphTable = tag("glyf");
constexpr hb_tag_t kHeadTable = tag("head");
// A PDF reader needs none of the tables for laying out text; they would only add to the size.
constexpr hb_tag_t kDroppedTables[] = {tag("GSUB"), tag("GPOS"), tag("GDEF"),
                                       tag("kern"), tag("BASE"), tag("JSTF"),
                                       tag("MATH"), tag("name"), tag("post")};
// Added to the first font's letters whether or not it was asked for, so that font's subset is
// never without a letter.
constexpr char32_t kUnshown = U'?';

// HarfBuzz objects are reference-counted: each of these deleters gives back one reference, and the
// object lives on while another object still holds it.
struct BlobFree {
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};
struct FaceFree {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct FontFree {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
struct InputFree {
    void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
};
struct PlanFree {
    void operator()(hb_subset_plan_t* plan) const { hb_subset_plan_destroy(plan); }
};
using Blob = std::unique_ptr<hb_blob_t, BlobFree>;
using Face = std::unique_ptr<hb_face_t, FaceFree>;
using Font = std::unique_ptr<hb_font_t, FontFree>;

// A TrueType font that fontconfig ranked: where it is, and which letters it has.
struct Candidate {
    std::string file;
    int index = 0;
    // A counted reference that this struct does not release itself; the look-up's destructor does,
    // once for each candidate in its list. A moved-from candidate can therefore be dropped without
    // harm.
    FcCharSet* letters = nullptr;
    bool fixedPitch = false;
    // Opened with HarfBuzz when first needed.
    Face face;
    Font font;
};

// Owns the bytes that testameroSubsetFontAt hands out pointers to, so an entry must stay in place
// and unchanged for as long as the caller may read it.
struct Subset {
    std::string postScriptName;
    std::string program;
    // One entry for each letter asked for, in the order asked, holding the glyph's number in the
    // subset program and not in the original font.
    std::vector<uint32_t> glyphs;
    int unitsPerEm = 1000;
    int ascent = 0;
    int descent = 0;
    int capHeight = 0;
    int box[4] = {};
    bool fixedPitch = false;
};

// Reads a big-endian two's complement number, as TrueType tables store them: the bytes FF 38 give
// 255 * 256 + 56 = 65336, which is over 32767 and so becomes -200.
int signed16(const char* bytes) {
    const auto high = static_cast<unsigned char>(bytes[0]);
    const auto low = static_cast<unsigned char>(bytes[1]);
    const int value = high * 256 + low;
    return value >= 32768 ? value - 65536 : value;
}

// Opens the candidate's file at most once when it succeeds; a candidate that failed keeps no font
// and is tried again at the next call.
bool open(Candidate& candidate) {
    if (candidate.font) {
        return true;
    }
    Blob blob(hb_blob_create_from_file_or_fail(candidate.file.c_str()));
    if (!blob) {
        return false;
    }
    // The face takes its own reference to the blob, so the file's data outlives the local handle.
    Face face(hb_face_create(blob.get(), static_cast<unsigned>(candidate.index)));
    Blob glyphs(hb_face_reference_table(face.get(), kGlyphTable));
    // A font without a glyf table has no TrueType outlines to put in the document, whatever
    // fontconfig called its format.
    if (hb_blob_get_length(glyphs.get()) == 0) {
        return false;
    }
    candidate.font.reset(hb_font_create(face.get()));
    candidate.face = std::move(face);
    return true;
}

// The font of the letters given, subset to them: none when HarfBuzz cannot make it.
bool subset(Candidate& candidate, const std::vector<char32_t>& letters,
            const std::vector<char32_t>& asked, Subset& out) {
    // The input says what to keep: the letters go into its Unicode set, and HarfBuzz works out
    // which glyphs they need. A letter given twice counts once, since this is a set.
    std::unique_ptr<hb_subset_input_t, InputFree> input(hb_subset_input_create_or_fail());
    if (!input) {
        return false;
    }
    hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
    for (const char32_t letter : letters) {
        hb_set_add(unicodes, letter);
    }
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NO_HINTING);
    hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const hb_tag_t tag : kDroppedTables) {
        hb_set_add(dropped, tag);
    }
    std::unique_ptr<hb_subset_plan_t, PlanFree> plan(
        hb_subset_plan_create_or_fail(candidate.face.get(), input.get()));
    if (!plan) {
        return false;
    }
    // The map belongs to the plan and is read only while the plan lives. It is needed because
    // subsetting renumbers the glyphs.
    const hb_map_t* newGlyphs = hb_subset_plan_old_to_new_glyph_mapping(plan.get());
    out.glyphs.assign(asked.size(), 0);
    for (std::size_t at = 0; at < asked.size(); ++at) {
        // Only letters assigned to this font get a glyph, even if it has others that were asked
        // for. With A, B and an arrow asked for and only A and B assigned here, the arrow's entry
        // stays 0, and the font that was given the arrow fills its own entry.
        bool wanted = false;
        for (const char32_t letter : letters) {
            wanted = wanted || letter == asked[at];
        }
        hb_codepoint_t glyph = 0;
        if (wanted && hb_font_get_nominal_glyph(candidate.font.get(), asked[at], &glyph)) {
            const hb_codepoint_t mapped = hb_map_get(newGlyphs, glyph);
            out.glyphs[at] = mapped == HB_MAP_VALUE_INVALID ? 0 : mapped;
        }
    }
    Face made(hb_subset_plan_execute_or_fail(plan.get()));
    if (!made) {
        return false;
    }
    Blob program(hb_face_reference_blob(made.get()));
    unsigned length = 0;
    const char* bytes = hb_blob_get_data(program.get(), &length);
    if (bytes == nullptr || length == 0) {
        return false;
    }
    // Copied out, since the blob and the subset face are released when this function returns.
    out.program.assign(bytes, length);

    out.unitsPerEm = static_cast<int>(hb_face_get_upem(candidate.face.get()));
    hb_font_t* font = candidate.font.get();
    // With the scale equal to the units per em, HarfBuzz reports positions in the font's own
    // units: in a font of 2048 units, an ascender of 1900 comes back as 1900.
    hb_font_set_scale(font, out.unitsPerEm, out.unitsPerEm);
    hb_position_t value = 0;
    if (hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &value)) {
        out.ascent = value;
    }
    if (hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &value)) {
        out.descent = value;
    }
    // The ascent stands in for the capital height when the font does not state one.
    out.capHeight = out.ascent;
    if (hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_CAP_HEIGHT, &value)) {
        out.capHeight = value;
    }
    Blob head(hb_face_reference_table(candidate.face.get(), kHeadTable));
    unsigned headLength = 0;
    const char* headBytes = hb_blob_get_data(head.get(), &headLength);
    // The box is four 16-bit numbers from byte 36 on, xMin, yMin, xMax and yMax. The last one
    // takes bytes 42 and 43, so the table must hold at least 44; a shorter one leaves the box at
    // zeros.
    if (headBytes != nullptr && headLength >= 44) {
        for (int corner = 0; corner < 4; ++corner) {
            out.box[corner] = signed16(headBytes + 36 + 2 * corner);
        }
    }
    // Read from the original face, because the subset drops the name table. HarfBuzz cuts the name
    // to fit and ends it with a null, so at most 127 bytes are kept.
    std::array<char, 128> name{};
    unsigned nameLength = name.size();
    hb_ot_name_get_utf8(candidate.face.get(), HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID,
                        &nameLength, name.data());
    // A PDF name takes no blanks or delimiters; what is left of the font's own name is kept.
    for (const char character : std::string(name.data())) {
        // Bytes outside ASCII fail here whether char is signed or not: they are either negative or
        // above 127. A name such as "Mono (Bold)" becomes "MonoBold".
        if (character > ' ' && character < 127 &&
            std::strchr("()<>[]{}/%#", character) == nullptr) {
            out.postScriptName += character;
        }
    }
    if (out.postScriptName.empty()) {
        out.postScriptName = "Font";
    }
    out.fixedPitch = candidate.fixedPitch;
    return true;
}

// A font of fontconfig's, as a candidate when it is TrueType; nothing for any other.
bool candidateOf(FcPattern* found, Candidate& candidate) {
    FcChar8* file = nullptr;
    FcChar8* format = nullptr;
    FcCharSet* letters = nullptr;
    int index = 0;
    int spacing = 0;
    // The file, the format and the letters are all required. The strings and the set still belong
    // to the pattern, which the callers destroy afterwards, so the path is copied and the set gets
    // a reference of its own below.
    if (FcPatternGetString(found, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetString(found, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
        std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0 ||
        FcPatternGetCharSet(found, FC_CHARSET, 0, &letters) != FcResultMatch) {
        return false;
    }
    // A pattern without an index leaves it at 0, the first font of the file.
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    candidate.file = reinterpret_cast<const char*>(file);
    candidate.index = index;
    candidate.letters = FcCharSetCopy(letters);
    // A pattern that states no spacing counts as not monospaced.
    candidate.fixedPitch =
        FcPatternGetInteger(found, FC_SPACING, 0, &spacing) == FcResultMatch && spacing == FC_MONO;
    return true;
}

}  // namespace

// The monospaced font is looked up at once; the fonts ranked after it only when a letter it
// lacks asks for them, since ranking them all costs more than the rest of the look-up.
struct TestameroFontLookup {
    // Whether fontconfig was started for this look-up; only this module uses it, so the look-up
    // also ends it, and what fontconfig keeps of the system's configuration goes with it.
    bool started = false;
    // Kept after the first match, since rankTheOthers sorts by the same request later.
    FcPattern* pattern = nullptr;
    bool ranked = false;
    // In order of preference. Ranking only appends, so an index stays good across it, while a
    // reference or pointer to an element may not.
    std::vector<Candidate> candidates;
    std::vector<Subset> subsets;

    // FcFini must come last: the letter sets and the pattern are fontconfig's own objects and have
    // to be released before it shuts down. The HarfBuzz fonts go after this body, with the vector.
    ~TestameroFontLookup() {
        for (Candidate& candidate : candidates) {
            FcCharSetDestroy(candidate.letters);
        }
        if (pattern != nullptr) {
            FcPatternDestroy(pattern);
        }
        if (started) {
            FcFini();
        }
    }

    void rankTheOthers() {
        if (ranked || pattern == nullptr) {
            return;
        }
        // Set before the sort, so that a sort that fails is not repeated for each further letter.
        ranked = true;
        FcResult result = FcResultNoMatch;
        // FcTrue trims fonts that add no letter to those ranked before them. The monospaced font
        // may turn up here a second time; letters still go to its earlier entry, which is searched
        // first.
        FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        if (sorted == nullptr) {
            return;
        }
        for (int at = 0; at < sorted->nfont; ++at) {
            Candidate candidate;
            if (candidateOf(sorted->fonts[at], candidate)) {
                candidates.push_back(std::move(candidate));
            }
        }
        FcFontSetDestroy(sorted);
    }
};

TestameroFontLookup* testameroOpenFontLookup(void) noexcept {
    try {
        auto lookup = std::make_unique<TestameroFontLookup>();
        if (FcInit() == FcFalse) {
            // A handle with no pattern and no candidates: later subset calls find nothing and
            // return 0. Since started is still false, the destructor does not call FcFini.
            return lookup.release();
        }
        lookup->started = true;
        lookup->pattern = FcNameParse(reinterpret_cast<const FcChar8*>("monospace"));
        if (lookup->pattern == nullptr) {
            return lookup.release();
        }
        // fontconfig expects both substitutions before a match, the configuration's rules first
        // and then the defaults for what is still unset.
        FcConfigSubstitute(nullptr, lookup->pattern, FcMatchPattern);
        FcDefaultSubstitute(lookup->pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* found = FcFontMatch(nullptr, lookup->pattern, &result); found != nullptr) {
            Candidate candidate;
            if (candidateOf(found, candidate)) {
                lookup->candidates.push_back(std::move(candidate));
            }
            FcPatternDestroy(found);
        }
        // A monospaced font that is not TrueType is passed over for the first that is.
        if (lookup->candidates.empty()) {
            lookup->rankTheOthers();
        }
        return lookup.release();
    } catch (...) {
        return nullptr;
    }
}

int testameroSubsetFonts(TestameroFontLookup* lookup, const uint32_t* letters,
                         size_t count) noexcept {
    if (lookup == nullptr) {
        return -1;
    }
    try {
        // Ends the life of every pointer that testameroSubsetFontAt gave out for the previous
        // subset.
        lookup->subsets.clear();
        std::vector<char32_t> asked(letters, letters + count);
        // Which candidate shows each letter: the first that has it, the monospaced font first.
        std::vector<int> shownBy(asked.size(), -1);
        int first = -1;
        // The first round tries the candidates already known. If none opens, the others are ranked
        // and the second round runs over the longer list; if that finds none either, there is no
        // usable font.
        for (int round = 0; round < 2 && first < 0; ++round) {
            for (std::size_t at = 0; at < lookup->candidates.size() && first < 0; ++at) {
                if (open(lookup->candidates[at])) {
                    first = static_cast<int>(at);
                }
            }
            if (first < 0) {
                lookup->rankTheOthers();
            }
        }
        if (first < 0) {
            return 0;
        }
        // One missing letter is enough to rank the others, and that happens at most once for a
        // look-up. It has to come before lettersOf is sized, so that every candidate has a list.
        for (const char32_t letter : asked) {
            if (!lookup->ranked &&
                !FcCharSetHasChar(lookup->candidates[static_cast<std::size_t>(first)].letters,
                                  letter)) {
                lookup->rankTheOthers();
            }
        }
        std::vector<std::vector<char32_t>> lettersOf(lookup->candidates.size());
        lettersOf[static_cast<std::size_t>(first)].push_back(kUnshown);
        for (std::size_t at = 0; at < asked.size(); ++at) {
            // The search starts at first because the candidates before it could not be opened. The
            // letter set is asked before open, so a font's file is not read for a letter it lacks,
            // and the break gives each letter to one font only. If candidate 0 has A and only
            // candidate 2 has an arrow, list 0 holds ? and A, list 1 stays empty and list 2 holds
            // the arrow.
            for (std::size_t font = static_cast<std::size_t>(first);
                 font < lookup->candidates.size(); ++font) {
                Candidate& candidate = lookup->candidates[font];
                hb_codepoint_t glyph = 0;
                if (FcCharSetHasChar(candidate.letters, asked[at]) && open(candidate) &&
                    hb_font_get_nominal_glyph(candidate.font.get(), asked[at], &glyph)) {
                    lettersOf[font].push_back(asked[at]);
                    break;
                }
            }
        }
        // Candidates with no letters are skipped, so an index into subsets is not an index into
        // candidates: with letters in lists 0 and 2, the fonts come out as 0 and 1.
        for (std::size_t font = static_cast<std::size_t>(first); font < lettersOf.size(); ++font) {
            if (lettersOf[font].empty()) {
                continue;
            }
            Subset made;
            if (!subset(lookup->candidates[font], lettersOf[font], asked, made)) {
                // Without the first font the whole result is given up, as callers count on it
                // being at index 0. A later font that fails only leaves its letters shown by none.
                if (font == static_cast<std::size_t>(first)) {
                    lookup->subsets.clear();
                    return 0;
                }
                continue;
            }
            lookup->subsets.push_back(std::move(made));
        }
        return static_cast<int>(lookup->subsets.size());
    } catch (...) {
        lookup->subsets.clear();
        return -1;
    }
}

int testameroSubsetFontAt(const TestameroFontLookup* lookup, int index,
                          TestameroSubsetFont* font) noexcept {
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (lookup == nullptr || font == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= lookup->subsets.size()) {
        return 0;
    }
    const Subset& made = lookup->subsets[static_cast<std::size_t>(index)];
    // These pointers lead into the look-up's own Subset and are not for the caller to free.
    font->postScriptName = made.postScriptName.c_str();
    font->program = reinterpret_cast<const unsigned char*>(made.program.data());
    font->programSize = made.program.size();
    font->glyphs = made.glyphs.data();
    font->unitsPerEm = made.unitsPerEm;
    font->ascent = made.ascent;
    font->descent = made.descent;
    font->capHeight = made.capHeight;
    for (int corner = 0; corner < 4; ++corner) {
        font->box[corner] = made.box[corner];
    }
    font->fixedPitch = made.fixedPitch ? 1 : 0;
    return 1;
}

void testameroCloseFontLookup(TestameroFontLookup* lookup) noexcept {
    // The destructor releases what fontconfig and HarfBuzz hold for the look-up; deleting null
    // does nothing.
    delete lookup;
}
