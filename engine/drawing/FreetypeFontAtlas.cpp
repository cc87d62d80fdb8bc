/*
 * Builds a picture of white glyphs with FreeType and adds further glyphs as they are asked for.
 * The constructor measures the starting characters, chooses a picture size, draws each glyph into
 * a cell and publishes pixels, regions and metrics. loadMissingGlyph then carries on from cursorX
 * and cursorY, where the constructor stopped, which is why the face stays open. A null face or a
 * zero atlasSize marks an atlas that could not be set up. Both paths call publishRegions after
 * adding to regionList, because regions points into that vector.
 */
#include "drawing/FreetypeFontAtlas.h"

#include "helper/DebugFile.h"
#include "helper/FilePath.h"
#include "helper/Utf8.h"

#include <algorithm>
#include <cmath>

// A failure leaves handle null, and library() then returns null, which the atlas constructor tests
// before it opens a face.
FreetypeSingleton::FreetypeSingleton() {
    const FT_Error error = FT_Init_FreeType(&handle);
    if (error != 0) {
        handle = nullptr;
        logEntry(L"FreetypeSingleton: Could not initialise library; err code: ", error);
    }
}

FreetypeSingleton::~FreetypeSingleton() {
    if (handle != nullptr) {
        const FT_Error error = FT_Done_FreeType(handle);
        if (error != 0) {
            logEntry(L"FreetypeSingleton: Could not destroy library; err code: ", error);
        }
    }
}

// The local static is constructed on the first call, so FreeType is not started in a program that
// never loads a font this way.
FT_Library FreetypeSingleton::library() {
    static FreetypeSingleton singleton;
    return singleton.handle;
}

FreetypeFontAtlas::Creator FreetypeFontAtlas::creator;

// The constructor does not report failure to its caller, so atlas is set even when the font could
// not be loaded; getAtlasSize() then gives 0.
void FreetypeFontAtlas::Creator::create(std::shared_ptr<FontAtlas>& atlas, const std::wstring& path,
                                        float size, GlyphMap& glyphs,
                                        const std::wstring& fontName) {
    atlas = std::make_shared<FreetypeFontAtlas>(path, size, glyphs, fontName);
}

const std::vector<wchar_t>& FreetypeFontAtlas::initialCharacters() {
    static const std::vector<wchar_t> characters = [] {
        std::vector<wchar_t> set = {32, 33, 34, 35, 0x00C2, 0x00A3};
        // Codes 36 to 126 add 91 characters to the 6 above, which makes the 97 that the atlas size
        // is computed from. A change to this set has to be matched there.
        for (wchar_t c = 36; c <= 126; ++c) {
            set.push_back(c);
        }
        return set;
    }();
    return characters;
}

namespace {

// Copies an 8-bit coverage bitmap into RGBA texels (255, 255, 255, coverage) of a picture
// arrayWidth x arrayHeight at (left, top), dropping whatever falls outside.
void copyCoverage(const FT_Bitmap& bitmap, unsigned char* pixels, int arrayWidth, int arrayHeight,
                  int left, int top) {
    for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
        const int y = top + row;
        if (y < 0 || y >= arrayHeight) {
            continue;
        }
        // Rows lie pitch bytes apart, which can be more than the width, so the row start cannot be
        // computed from the width.
        const unsigned char* in = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
            const int x = left + column;
            if (x < 0 || x >= arrayWidth) {
                continue;
            }
            // Only the alpha byte is written. The white in the other three comes from blankPixels,
            // which must have prepared the picture.
            pixels[(static_cast<size_t>(y) * arrayWidth + x) * 4 + 3] = in[column];
        }
    }
}

// Makes fully transparent white texels. With white under the empty parts too, filtering at a
// glyph's edge mixes alpha alone and gives no dark fringe. The array comes from new[] and passes
// to the caller.
unsigned char* blankPixels(int width, int height) {
    const size_t count = static_cast<size_t>(width) * height;
    unsigned char* pixels = new unsigned char[count * 4];
    for (size_t i = 0; i < count; ++i) {
        pixels[i * 4 + 0] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = 255;
        pixels[i * 4 + 3] = 0;
    }
    return pixels;
}

} // namespace

FreetypeFontAtlas::FreetypeFontAtlas(const std::wstring& path, float size, GlyphMap& glyphs,
                                     const std::wstring& name)
    : name(name) {
    FT_Library library = FreetypeSingleton::library();
    logEntry(L"FreetypeFontAtlas: Initialising atlas for ", path);
    if (library == nullptr) {
        return;
    }
    FT_Error error = FT_New_Face(library, utf8::encode(path).c_str(), 0, &face);
    if (error == FT_Err_Unknown_File_Format) {
        logEntry(L"FreetypeFontAtlas: ", path, L" is of an unknown format.");
        face = nullptr;
        return;
    }
    if (error != 0) {
        logEntry(L"FreetypeFontAtlas: Error loading font face: ", path, L"; error code = ", error);
        face = nullptr;
        return;
    }
    logEntry(L"FreetypeFontAtlas: Loaded font face.");
    // FreeType takes sizes in 64ths of a point, so 12.5 becomes 800. With both resolutions zero it
    // assumes 72 dpi, which makes one point one pixel.
    error = FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64.0f), 0, 0);
    if (error != 0) {
        logEntry(L"FreetypeFontAtlas: Error setting char size: ", path, L"; error code = ", error);
        // The face stays open here but atlasSize is still 0, and that is what makes
        // loadMissingGlyph refuse later requests.
        return;
    }
    logEntry(L"FreetypeFontAtlas: Character size set to ", size * 64.0f);

    // A first pass only measures, since the picture cannot be allocated before the largest cell is
    // known.
    const std::vector<wchar_t>& characters = initialCharacters();
    int cellWidth = 0;
    cellHeight = 0;
    for (wchar_t c : characters) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) != 0) {
            logEntry(L"FreetypeFontAtlas: Could not load char: ", c);
        }
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        const int width = static_cast<int>(m.width / 64);
        const int advance = static_cast<int>(m.horiAdvance / 64);
        const int height = static_cast<int>(m.height / 64);
        // Metrics are in 64ths of a pixel. The wider of glyph and advance counts, and the extra 1
        // leaves a gap so that neighbouring cells do not touch.
        cellWidth = std::max(cellWidth, std::max(width, advance) + 1);
        cellHeight = std::max(cellHeight, height + 1);
    }

    // The root of 97 is about 9.8, so this gives 10 cells a side. With cells of 20 x 25 the
    // picture needs 10 * 25 = 250 texels, and the doubling below stops at 256.
    const int cellsPerSide = static_cast<int>(std::floor(std::sqrt(97.0))) + 1;
    atlasSize = 1;
    while (atlasSize < cellsPerSide * std::max(cellHeight, cellWidth)) {
        atlasSize *= 2;
    }
    logEntry(L"FreetypeFontAtlas: Font ", FilePath(path).getFileName(), L":", size,
             L" atlasSize = ", atlasSize);
    if (atlasSize > 1024) {
        logEntry(L"FreetypeFontAtlas: Warning: Font atlas dimensions greater than 1024: (",
                 atlasSize, L")");
    }

    unsigned char* pixels = blankPixels(atlasSize, atlasSize);
    const std::wstring atlasName = FilePath(path).getBaseName();
    GlyphMap made;
    int x = 0;
    int y = 0;
    for (wchar_t c : characters) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) {
            logEntry(L"FreetypeFontAtlas: Could not load char: ", c);
        }
        const FT_GlyphSlot slot = face->glyph;
        copyCoverage(slot->bitmap, pixels, atlasSize, atlasSize, x, y);
        const FT_Glyph_Metrics& m = slot->metrics;
        const float width = static_cast<float>(m.width / 64);
        const float height = static_cast<float>(m.height / 64);
        const float side = static_cast<float>(atlasSize);
        // The font's name plus the character forms the image name, and the region and the
        // GlyphInfo must carry the same one for text to find its picture.
        const std::wstring imageName = name + c;
        regionList.push_back(
            AtlasRegion{imageName, atlasName, x / side, y / side, width / side, height / side});
        GlyphInfo info;
        info.imageName = imageName;
        info.width = width;
        info.bearingX = static_cast<float>(m.horiBearingX) / 64.0f;
        info.advance = static_cast<float>(m.horiAdvance) / 64.0f;
        info.top = static_cast<float>(slot->bitmap_top);
        info.lineHeight = static_cast<float>(cellHeight);
        made.emplace(c, info);
        const int oldX = x;
        x += cellWidth;
        // Starts a new row when the next cell would reach the right edge. With a cell width of 20
        // and a side of 256, x = 200 moves on to 220, but at 220 the sum is 260 and the row ends.
        if (oldX + 2 * cellWidth >= atlasSize) {
            y += cellHeight;
            x = 0;
        }
    }
    cursorX = static_cast<float>(x);
    cursorY = static_cast<float>(y);

    ownedPixels = pixels;
    pngData = pixels;
    // The data is raw RGBA and the size is in bytes: a side of 256 gives 262144.
    pngSize = atlasSize * atlasSize * 4;
    publishRegions();
    for (auto& entry : made) {
        // insert keeps an entry that glyphs already has for a character, whereas loadMissingGlyph
        // overwrites it.
        glyphs.insert(entry);
    }
    logEntry(L"FreetypeFontAtlas: Atlas initialised.");
}

// Must follow every push_back on regionList, which may move the elements and leave regions
// pointing at freed memory.
void FreetypeFontAtlas::publishRegions() {
    regionCount = static_cast<int>(regionList.size());
    regions = regionList.data();
}

// Renders one more character and tells the caller where it goes. On failure region and pixels are
// null and the sizes 0, so these have to be tested first. Otherwise pixels is a new[] array to
// which the atlas keeps no pointer, and region stays valid until the next glyph is added.
void FreetypeFontAtlas::loadMissingGlyph(wchar_t character, GlyphMap& glyphs, AtlasRegion*& region,
                                         unsigned char*& pixels, int& width, int& height,
                                         bool& needNewAtlas) {
    logEntry(L"FreetypeFontAtlas: Loading missing glyph: ", character);
    needNewAtlas = false;
    region = nullptr;
    pixels = nullptr;
    width = 0;
    height = 0;
    if (face == nullptr || atlasSize == 0 ||
        FT_Load_Char(face, static_cast<FT_ULong>(character), FT_LOAD_DEFAULT) != 0) {
        logEntry(L"FreetypeFontAtlas: Could not load char: ", character);
        return;
    }
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    const int glyphWidth = static_cast<int>(m.width / 64);
    const int glyphHeight = static_cast<int>(m.height / 64);
    const int advance = static_cast<int>(m.horiAdvance / 64);
    const float w = static_cast<float>(std::max(glyphWidth, advance) + 1);
    cellHeight = std::max(cellHeight, glyphHeight + 1);
    // cursorX ends up at the right edge of the new glyph's cell. With a side of 256, cursorX 240
    // and w 20 the sum is 260, so the glyph opens the next row and cursorX becomes 20. If that row
    // does not fit either, cursorY returns to 0 for a fresh picture.
    if (cursorX + w > atlasSize) {
        cursorX = w;
        cursorY += cellHeight;
        if (cursorY + cellHeight > atlasSize) {
            cursorY = 0.0f;
            needNewAtlas = true;
        }
    } else {
        cursorX += w;
    }

    // A fresh picture is delivered whole with the glyph in its top left corner. Otherwise only the
    // glyph's own rectangle is delivered, to be placed at the region's position.
    const int arrayWidth = needNewAtlas ? atlasSize : glyphWidth;
    const int arrayHeight = needNewAtlas ? atlasSize : glyphHeight;
    pixels = blankPixels(arrayWidth, arrayHeight);
    if (FT_Load_Char(face, static_cast<FT_ULong>(character), FT_LOAD_RENDER) == 0) {
        copyCoverage(face->glyph->bitmap, pixels, arrayWidth, arrayHeight, 0, 0);
    }
    width = arrayWidth;
    height = arrayHeight;

    const FT_GlyphSlot slot = face->glyph;
    const float side = static_cast<float>(atlasSize);
    const std::wstring imageName = name + character;
    // Subtracting w gives the left edge of the cell, because the cursor has already moved past it.
    regionList.push_back(AtlasRegion{imageName, name, (cursorX - w) / side, cursorY / side,
                                     glyphWidth / side, glyphHeight / side});
    publishRegions();
    region = &regionList.back();
    GlyphInfo info;
    info.imageName = imageName;
    info.width = static_cast<float>(glyphWidth);
    info.bearingX = static_cast<float>(slot->metrics.horiBearingX) / 64.0f;
    info.advance = static_cast<float>(slot->metrics.horiAdvance) / 64.0f;
    info.top = static_cast<float>(slot->bitmap_top);
    info.lineHeight = static_cast<float>(cellHeight);
    glyphs[character] = info;
    logEntry(L"FreetypeFontAtlas: Missing glyph loaded.");
}
