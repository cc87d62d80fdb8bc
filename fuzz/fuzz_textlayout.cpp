// TextLayout over the game's font (FreeType, no window or GL) with arbitrary text, widths,
// scales and alignments. Properties: no letter is lost or doubled (only spaces at a wrap and
// line feeds disappear), no line is wider than the box unless it holds a single glyph, and
// the alignment moves glyphs sideways only.
#include "FuzzSupport.h"

#include "drawing/FreetypeFontAtlas.h"
#include "drawing/TextLayout.h"
#include "helper/Utf8.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::wstring kFontName = L"Font1";
// A fresh atlas now and then keeps memory bounded: every new character adds a region.
constexpr int kMaxRegions = 4000;

std::shared_ptr<FontAtlas> atlas;
GlyphMap initialGlyphs;

void makeAtlas() {
    initialGlyphs.clear();
    FreetypeFontAtlas::creator.create(atlas, utf8::decode(GLINTMERE_FUZZ_FONT), 32.0f,
                                      initialGlyphs, kFontName);
    if (initialGlyphs.empty()) {
        std::fprintf(stderr, "fuzz_textlayout: could not load %s\n", GLINTMERE_FUZZ_FONT);
        std::abort();
    }
}

// Asks the atlas for the glyph as the drawers do, dropping the pixels instead of uploading.
class AtlasGlyphs : public TextLayout::MissingGlyphCallback {
public:
    GlyphMap::iterator loadMissingGlyph(wchar_t character, GlyphMap& glyphs,
                                        const std::wstring& /*fontName*/) override {
        AtlasRegion* region = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        bool needNewAtlas = false;
        atlas->loadMissingGlyph(character, glyphs, region, pixels, width, height, needNewAtlas);
        if (pixels != nullptr) {
            // Touch every byte so that AddressSanitizer checks the size the atlas claims.
            volatile unsigned sum = 0;
            for (long i = 0; i < 4L * width * height; ++i) {
                sum = sum + pixels[i];
            }
        }
        delete[] pixels;
        if (region == nullptr) {
            return glyphs.end();
        }
        return glyphs.find(character);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpHome();
    makeAtlas();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Input: two bytes of width, one of scale, one of alignment, one of text kind, the text.
    if (size < 5) {
        return 0;
    }
    const unsigned widthCode = data[0] | (data[1] << 8);
    float maxWidth = static_cast<float>(widthCode) / 16.0f - 50.0f; // -50 to about 4046
    // The top codes give widths no box has: zero, a sliver, infinite, not a number.
    const float odd[] = {0.0f, 1e-30f, INFINITY, NAN, -INFINITY};
    if (widthCode >= 0xFFFB) {
        maxWidth = odd[widthCode - 0xFFFB];
    }
    const float scale = 0.05f + static_cast<float>(data[2]) / 64.0f;
    const int alignment = static_cast<int>(data[3] % 6) - 1; // -1 to 4
    const std::string_view rest(reinterpret_cast<const char*>(data) + 5, size - 5);
    std::wstring text;
    if (data[4] & 1) {
        // Raw wide characters: any 32-bit value, not only Unicode.
        text.resize(rest.size() / sizeof(wchar_t));
        if (!text.empty()) {
            std::memcpy(text.data(), rest.data(), text.size() * sizeof(wchar_t));
        }
    } else {
        text = utf8::decode(rest);
    }

    if (atlas->regionCount > kMaxRegions) {
        makeAtlas();
    }
    GlyphMap glyphs = initialGlyphs;
    AtlasGlyphs callback;
    TextLayout layout;
    layout.layout(text, glyphs, maxWidth, scale, 0, kFontName, &callback);

    // Letters in order: the text without line feeds and characters that have no glyph, and
    // with spaces left out on both sides (a space at a wrap is dropped).
    std::wstring letters;
    for (wchar_t c : text) {
        if (c != L'\n' && c != L' ' && glyphs.count(c) != 0) {
            letters += c;
        }
    }
    std::wstring placed;
    for (const PlacedGlyph& glyph : layout.glyphs) {
        FUZZ_CHECK(glyph.character != L'\n');
        if (glyph.character != L' ') {
            placed += glyph.character;
        }
    }
    FUZZ_CHECK(placed == letters);

    // Line widths, when every glyph moves the pen forward and starts at or right of it: a
    // line (left-aligned, so its first glyph is at x = 0) fits the box unless it is one glyph.
    bool forward = std::isfinite(maxWidth);
    for (const PlacedGlyph& glyph : layout.glyphs) {
        const GlyphInfo& info = glyphs.at(glyph.character);
        forward = forward && glyph.advance > 0.0f && info.bearingX >= 0.0f;
    }
    if (forward) {
        const float tolerance = 1e-3f * std::max(1.0f, std::fabs(maxWidth));
        size_t start = 0;
        while (start < layout.glyphs.size()) {
            FUZZ_CHECK(layout.glyphs[start].x == 0.0f);
            size_t end = start + 1;
            float width = layout.glyphs[start].advance;
            while (end < layout.glyphs.size() && layout.glyphs[end].x != 0.0f) {
                width += layout.glyphs[end].advance;
                ++end;
            }
            FUZZ_CHECK(end - start == 1 || width <= maxWidth + tolerance);
            start = end;
        }
    }

    // Another alignment lays out the same lines, only shifted sideways.
    TextLayout aligned;
    aligned.layout(text, glyphs, maxWidth, scale, alignment, kFontName, &callback);
    FUZZ_CHECK(aligned.glyphs.size() == layout.glyphs.size());
    for (size_t i = 0; i < aligned.glyphs.size(); ++i) {
        FUZZ_CHECK(aligned.glyphs[i].character == layout.glyphs[i].character);
        FUZZ_CHECK(aligned.glyphs[i].y == layout.glyphs[i].y);
    }
    return 0;
}
