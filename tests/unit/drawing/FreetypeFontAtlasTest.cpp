/*
 * Checks how a font file becomes one square RGBA picture with a region per character, how
 * characters outside the initial set are added later, and what is left when the font cannot be
 * read. The constructor fills the caller's GlyphMap together with the atlas's own pixels and
 * regions; loadMissingGlyph then extends the same map and hands back a pixel buffer that the
 * caller must free. Tests that need a real font share a fixture that skips them when none is
 * found, while the broken-font and font-lookup tests run without one.
 */
#include "drawing/FreetypeFontAtlas.h"

#include "TestEnvironment.h"
#include "TestFont.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class FreetypeFontAtlasTest : public testing::Test {
protected:
    void SetUp() override {
        fontPath = testFontPath();
        if (fontPath.empty()) {
            // Skipping in SetUp keeps the test body from running, so the tests can use fontPath
            // without checking it again.
            GTEST_SKIP() << "LeagueGothic.ttf not found (build/fonts or GLINTMERE_TEST_FONT)";
        }
    }
    std::wstring fontPath;
};

// Comparisons are strict, so regions that merely share an edge do not count as overlapping: x 0
// with width 0.25 beside x 0.25 fails 0.25 < 0.25 and gives false.
bool overlaps(const AtlasRegion& a, const AtlasRegion& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Adds up the alpha bytes inside a region. The side is recovered from the byte count: 1048576
// bytes are 262144 texels of 4 bytes, whose root is 512. Region fractions times the side give
// texel positions, so x 0.25 starts at column 128.
int alphaSum(const FontAtlas& atlas, const AtlasRegion& region) {
    const int side = static_cast<int>(std::lround(std::sqrt(atlas.pngSize / 4)));
    int sum = 0;
    const int x0 = static_cast<int>(region.x * side), y0 = static_cast<int>(region.y * side);
    const int w = static_cast<int>(region.width * side), h = static_cast<int>(region.height * side);
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            sum += atlas.pngData[(static_cast<size_t>(y) * side + x) * 4 + 3];
        }
    }
    return sum;
}

} // namespace

TEST_F(FreetypeFontAtlasTest, PacksTheInitialCharactersWithoutOverlap) {
    GlyphMap glyphs;
    FreetypeFontAtlas atlas(fontPath, 64.0f, glyphs, L"Font0");
    const int side = atlas.getAtlasSize();
    ASSERT_GT(side, 0);
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 96 & 95 is 64.
    EXPECT_EQ(side & (side - 1), 0) << "power of two";
    EXPECT_EQ(atlas.pngSize, side * side * 4);
    ASSERT_EQ(atlas.regionCount, 97);
    ASSERT_EQ(glyphs.size(), 97u);
    EXPECT_EQ(FreetypeFontAtlas::initialCharacters()[4], L'\u00C2');

    for (int i = 0; i < atlas.regionCount; ++i) {
        // Regions stand in the same order as initialCharacters(), so index i names both the region
        // and its character.
        const AtlasRegion& r = atlas.regions[i];
        SCOPED_TRACE(testing::Message() << "region " << i);
        EXPECT_EQ(r.name, L"Font0" + std::wstring(1, FreetypeFontAtlas::initialCharacters()[i]));
        EXPECT_EQ(r.atlasName, L"LeagueGothic");
        EXPECT_LE(r.x + r.width, 1.0f);
        EXPECT_LE(r.y + r.height, 1.0f);
        for (int j = 0; j < i; ++j) {
            EXPECT_FALSE(overlaps(r, atlas.regions[j])) << "with region " << j;
        }
    }
    const GlyphInfo& a = glyphs.at(L'A');
    EXPECT_EQ(a.imageName, L"Font0A");
    EXPECT_GT(a.advance, 10.0f);
    EXPECT_GT(a.top, 30.0f);
    EXPECT_GE(a.lineHeight, a.top);
    // The letter's coverage is in its region; the space has none.
    EXPECT_GT(alphaSum(atlas, atlas.regions[4 + 2 + ('A' - 36)]), 1000);
    EXPECT_EQ(alphaSum(atlas, atlas.regions[0]), 0);
    // Every texel is white.
    EXPECT_EQ(atlas.pngData[0], 255);
    // Two bytes before the end is the last texel's third colour channel; the byte after it is
    // alpha, which varies with coverage.
    EXPECT_EQ(atlas.pngData[side * side * 4 - 2], 255);

    const std::string log = TestEnvironment::logText();
    EXPECT_NE(
        log.find("FreetypeFontAtlas: Font LeagueGothic.ttf:64 atlasSize = " + std::to_string(side)),
        std::string::npos);
    EXPECT_NE(log.find("FreetypeFontAtlas: Atlas initialised."), std::string::npos);
}

TEST_F(FreetypeFontAtlasTest, MissingGlyphIsAddedAfterTheOthers) {
    GlyphMap glyphs;
    FreetypeFontAtlas atlas(fontPath, 32.0f, glyphs, L"Font1");
    // Index 96 is the last of the 97 initial regions. It is copied before the call so the later
    // comparison uses its state from before the addition.
    const AtlasRegion last = atlas.regions[96];
    AtlasRegion* region = nullptr;
    unsigned char* pixels = nullptr;
    // The outputs start with values that the checks below reject, so a call that left them unset
    // would fail the test.
    int width = -1, height = -1;
    bool needNewAtlas = true;
    atlas.loadMissingGlyph(L'\u00E9', glyphs, region, pixels, width, height, needNewAtlas);
    ASSERT_NE(region, nullptr);
    ASSERT_NE(pixels, nullptr);
    EXPECT_FALSE(needNewAtlas);
    EXPECT_EQ(region->name, L"Font1\u00E9");
    EXPECT_EQ(atlas.regionCount, 98);
    EXPECT_EQ(&atlas.regions[97], region);
    EXPECT_FALSE(overlaps(*region, last));
    const int side = atlas.getAtlasSize();
    // Without a new picture, the returned buffer covers just the glyph's own region.
    EXPECT_EQ(width, static_cast<int>(std::lround(region->width * side)));
    EXPECT_EQ(height, static_cast<int>(std::lround(region->height * side)));
    int coverage = 0;
    for (int i = 0; i < width * height; ++i) {
        coverage += pixels[i * 4 + 3];
        EXPECT_EQ(pixels[i * 4], 255);
    }
    EXPECT_GT(coverage, 0);
    delete[] pixels;
    // The count is checked first because operator[] would insert an entry for a missing character.
    ASSERT_EQ(glyphs.count(L'\u00E9'), 1u);
    EXPECT_EQ(glyphs[L'\u00E9'].imageName, L"Font1\u00E9");
}

// A small font is filled up with one character after another until the atlas reports that it needs
// a new picture. The bound 0x3000 ends the loop after at most 12032 characters if that never
// happens.
TEST_F(FreetypeFontAtlasTest, FullAtlasStartsANewPictureAtTheOrigin) {
    GlyphMap glyphs;
    FreetypeFontAtlas atlas(fontPath, 12.0f, glyphs, L"Small");
    const int side = atlas.getAtlasSize();
    bool needNewAtlas = false;
    wchar_t c = 0x100;
    int added = 0;
    while (!needNewAtlas && c < 0x3000) {
        AtlasRegion* region = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        // c moves on even in the round that ends the loop, so afterwards it holds a character not
        // yet asked for.
        atlas.loadMissingGlyph(c++, glyphs, region, pixels, width, height, needNewAtlas);
        ASSERT_NE(region, nullptr);
        if (needNewAtlas) {
            EXPECT_EQ(region->x, 0.0f);
            EXPECT_EQ(region->y, 0.0f);
            // For a new picture the buffer is the whole square, not just the glyph's rectangle.
            EXPECT_EQ(width, side);
            EXPECT_EQ(height, side);
        } else {
            // Until then every glyph fits inside the first picture.
            EXPECT_LE(region->y * side + region->height * side, side);
            EXPECT_LE(region->x * side + region->width * side, side);
            ++added;
        }
        delete[] pixels;
    }
    EXPECT_TRUE(needNewAtlas);
    EXPECT_GT(added, 0);
    // Glyphs after the new picture's first go on beside it.
    AtlasRegion* next = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // needNewAtlas still holds true from the loop, so the call has to clear it.
    atlas.loadMissingGlyph(c, glyphs, next, pixels, width, height, needNewAtlas);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(needNewAtlas);
    EXPECT_GT(next->x, 0.0f);
    EXPECT_EQ(next->y, 0.0f);
    delete[] pixels;
}

TEST(FreetypeFontAtlas, UnreadableFontLeavesGlyphsUntouched) {
    const std::string textFile = TestEnvironment::root() + "/not-a-font.ttf";
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the atlas opens it.
    std::ofstream(textFile) << "plain text, not a font";
    struct Case {
        std::wstring path;
        const char* message;
    };
    const std::vector<Case> cases = {
        {L"/no/such/font.ttf", "FreetypeFontAtlas: Error loading font face: /no/such/font.ttf; "
                               "error code = "},
        {utf8::decode(textFile), " is of an unknown format."},
    };
    for (const Case& c : cases) {
        GlyphMap glyphs;
        glyphs[L'x'] = GlyphInfo{L"keep", 1, 0, 1, 1, 1};
        FreetypeFontAtlas atlas(c.path, 32.0f, glyphs, L"Broken");
        EXPECT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(atlas.regionCount, 0);
        EXPECT_EQ(atlas.pngData, nullptr);
        EXPECT_NE(TestEnvironment::logText().find(c.message), std::string::npos) << c.message;

        AtlasRegion* region = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        bool needNewAtlas = false;
        // Asking a broken atlas for a glyph must leave both pointers null, so there is nothing to
        // free here.
        atlas.loadMissingGlyph(L'y', glyphs, region, pixels, width, height, needNewAtlas);
        EXPECT_EQ(region, nullptr);
        EXPECT_EQ(pixels, nullptr);
    }
}

TEST(FindFontFile, PrefersTtfAndSystemFolders) {
    // XDG_DATA_HOME has to be set by the test environment, since a std::string cannot be built
    // from a null pointer.
    const std::string fonts = std::string(std::getenv("XDG_DATA_HOME")) + "/fonts";
    std::filesystem::create_directories(fonts);
    EXPECT_EQ(findFontFile(L"ProbeFace"), L"");
    std::ofstream(fonts + "/ProbeFace.otf") << "x";
    EXPECT_EQ(findFontFile(L"ProbeFace"), utf8::decode(fonts + "/ProbeFace.otf"));
    // The .otf file stays in place, so this last lookup has both to choose from and must pick the
    // .ttf.
    std::ofstream(fonts + "/ProbeFace.ttf") << "x";
    EXPECT_EQ(findFontFile(L"ProbeFace"), utf8::decode(fonts + "/ProbeFace.ttf"));
}
