#pragma once

#include <map>
#include <string>
#include <vector>

// One character of one font, in pixels of the font's size.
struct GlyphInfo {
    std::wstring imageName; // the font's name followed by the character
    float width = 0.0f;
    float bearingX = 0.0f;
    float advance = 0.0f;
    float top = 0.0f;        // baseline up to the bitmap's top row
    float lineHeight = 0.0f; // distance between lines
};

using GlyphMap = std::map<wchar_t, GlyphInfo>;

// One glyph placed by a layout, relative to the text position (x = 0 is the left edge of the
// maxWidth box, y = 0 the first line's baseline); (x, y) is the glyph's top-left corner.
struct PlacedGlyph {
    std::wstring imageName;
    float x = 0.0f;
    float y = 0.0f;
    float advance = 0.0f;
    wchar_t character = 0;
};

// Text turned into placed glyphs, with word wrap and alignment. Callers keep one per fixed
// text so it is laid out once.
class TextLayout {
public:
    // Asked for a character the font's glyph map lacks; returns the new entry or glyphs.end().
    class MissingGlyphCallback {
    public:
        virtual ~MissingGlyphCallback() = default;
        virtual GlyphMap::iterator loadMissingGlyph(wchar_t character, GlyphMap& glyphs,
                                                    const std::wstring& fontName) = 0;
    };

    // alignment: 0 left, 1 centred, 2 right within maxWidth; any other value shifts every
    // glyph right by maxWidth. callback may be null (missing characters are then skipped).
    void layout(const std::wstring& text, GlyphMap& glyphs, float maxWidth, float scale,
                int alignment, const std::wstring& fontName, MissingGlyphCallback* callback);

    std::vector<PlacedGlyph> glyphs;
};
