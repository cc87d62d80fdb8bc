#pragma once

#include "drawing/TextLayout.h"
#include "drawing/TextureAtlas.h"

#include <memory>
#include <string>

// A glyph atlas made from a font at one size: pngData holds raw RGBA pixels of
// getAtlasSize() x getAtlasSize() texels, owned here until the drawer takes them; one region
// per glyph, in the order the glyphs were made.
class FontAtlas : public TextureAtlas {
public:
    ~FontAtlas() override;

    // Makes a glyph that is not in the atlas yet. On success region points at the new region,
    // pixels is a new[] RGBA array of width x height to upload (a whole new atlas picture when
    // needNewAtlas); on failure region and pixels are null.
    virtual void loadMissingGlyph(wchar_t character, GlyphMap& glyphs, AtlasRegion*& region,
                                  unsigned char*& pixels, int& width, int& height,
                                  bool& needNewAtlas) = 0;
    virtual int getAtlasSize() = 0;

    // Hands the atlas picture over (to loadTextureAtlas); pngData is null afterwards.
    unsigned char* takePixels();

    class Creator {
    public:
        virtual ~Creator() = default;
        virtual void create(std::shared_ptr<FontAtlas>& atlas, const std::wstring& path, float size,
                            GlyphMap& glyphs, const std::wstring& fontName) = 0;
    };

protected:
    unsigned char* ownedPixels = nullptr;
};

// The full path of the font file baseName + ".ttf" or ".otf" in the system font folders or the
// "fonts" folder beside the program ( .ttf everywhere first); empty when there is none.
std::wstring findFontFile(const std::wstring& baseName);
