#pragma once

#include "drawing/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

// The program's FreeType library, made on first use and released at exit.
class FreetypeSingleton {
public:
    static FT_Library library();

private:
    FreetypeSingleton();
    ~FreetypeSingleton();
    FT_Library handle = nullptr;
};

// A glyph atlas rasterised with FreeType. The initial 97 characters are packed into square
// cells in rows; characters met later are added after them, and when the picture is full the
// next one starts a fresh picture of the same size.
class FreetypeFontAtlas : public FontAtlas {
public:
    // On any FreeType failure the atlas stays empty and glyphs is left untouched.
    FreetypeFontAtlas(const std::wstring& path, float size, GlyphMap& glyphs,
                      const std::wstring& name);

    void loadMissingGlyph(wchar_t character, GlyphMap& glyphs, AtlasRegion*& region,
                          unsigned char*& pixels, int& width, int& height,
                          bool& needNewAtlas) override;
    int getAtlasSize() override { return atlasSize; }

    class Creator : public FontAtlas::Creator {
    public:
        void create(std::shared_ptr<FontAtlas>& atlas, const std::wstring& path, float size,
                    GlyphMap& glyphs, const std::wstring& fontName) override;
    };
    // The one creator the drawers use.
    static Creator creator;

    // The characters every atlas starts with, in cell order.
    static const std::vector<wchar_t>& initialCharacters();

private:
    void publishRegions();

    std::wstring name;
    FT_Face face = nullptr;
    int atlasSize = 0;
    int cellHeight = 0;
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    std::vector<AtlasRegion> regionList;
};
