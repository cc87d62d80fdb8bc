/*
 * Decodes the embedded pictures with SDL_image and checks them against what the drawing code
 * relies on: size, byte order, the line's alpha profile and the layout of the atlases. Region
 * tables give fractions of a picture, so the atlas tests first turn them into pixel rectangles and
 * then look at the decoded pixels inside and outside these. Pixel access assumes four bytes per
 * pixel, so each test asserts that before reading any.
 */
#include "artwork/Artwork.h"

#include <SDL/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The stream reads the embedded bytes in place. The 1 makes IMG_Load_RW close it even when
// decoding fails, so the surface is all that is left to free. A failed decode gives a null
// Surface, which callers must check before use.
Surface decode(artwork::EmbeddedPicture picture) {
    SDL_RWops* rw = SDL_RWFromConstMem(picture.png, static_cast<int>(picture.size));
    return Surface(IMG_Load_RW(rw, 1));
}

// The bytes of one pixel as the engine's loader copies them: R, G, B, A in memory order.
const Uint8* pixelAt(const SDL_Surface* s, int x, int y) {
    // Rows are stepped by pitch, their length in bytes, because SDL may pad them beyond w * 4.
    // With a pitch of 256, pixel (3, 2) starts at byte 2 * 256 + 3 * 4 = 524.
    return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
}

struct PictureCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold just
    // letters, digits or underscores.
    const char* label;
    artwork::EmbeddedPicture (*picture)();
    int width;
    int height;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the struct's
// raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.label;
}

class EmbeddedPictures : public testing::TestWithParam<PictureCase> {};

TEST_P(EmbeddedPictures, DecodeAsRgbaOfTheirSize) {
    const PictureCase& c = GetParam();
    artwork::EmbeddedPicture picture = c.picture();
    ASSERT_NE(picture.png, nullptr);
    Surface s = decode(picture);
    ASSERT_TRUE(s) << IMG_GetError();
    EXPECT_EQ(s->w, c.width);
    EXPECT_EQ(s->h, c.height);
    // The loader copies four-byte pixels as they are, so they must be stored R, G, B, A.
    ASSERT_EQ(s->format->BytesPerPixel, 4);
    // Lays the four bytes out in memory as a pixel would be and unpacks them through the surface's
    // own format, so the check holds on either endianness. On a little-endian machine packed is
    // 0x44332211, and red comes back as 0x11 only if its mask selects the lowest byte. A format
    // without alpha would give 255 for a and fail.
    const Uint8 probe[4] = {0x11, 0x22, 0x33, 0x44};
    Uint32 packed = 0;
    std::memcpy(&packed, probe, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(packed, s->format, &r, &g, &b, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{0x11, 0x22, 0x33, 0x44}));
}

INSTANTIATE_TEST_SUITE_P(
    All, EmbeddedPictures,
    testing::Values(PictureCase{"BackgroundTriangles1", artwork::backgroundTriangles1, 256, 256},
                    PictureCase{"BackgroundTriangles2", artwork::backgroundTriangles2, 256, 256},
                    PictureCase{"EventAtlas", artwork::eventAtlas, 2048, 512},
                    PictureCase{"MainAtlas", artwork::mainAtlas, 512, 256},
                    PictureCase{"DefaultLine", artwork::defaultLine, 8, 8},
                    PictureCase{"WindowIcon", artwork::windowIcon, 64, 64}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.label); });

TEST(DefaultLinePicture, IsWhiteWithTheLineProfileAcrossEveryRow) {
    Surface s = decode(artwork::defaultLine());
    ASSERT_TRUE(s);
    ASSERT_EQ(s->format->BytesPerPixel, 4);
    const int alpha[8] = {2, 33, 192, 255, 255, 192, 33, 2};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const Uint8* p = pixelAt(s.get(), x, y);
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
                      (std::vector<int>{255, 255, 255, alpha[x]}))
                << "pixel " << x << "," << y;
        }
    }
}

struct PixelRect {
    int x, y, w, h;
};

// Region fractions converted back to whole pixels; a fraction that is not a whole number of
// pixels fails the test that uses it.
PixelRect toPixels(const artwork::RegionTable& t, const artwork::Region& r) {
    // The product is taken in double, where it is exact for these sizes, so equality with the
    // rounded value is a fair test. 0.25 of 512 gives 128 and passes; 0.3 of 512 gives about
    // 153.6, which records a failure but still returns 154 so that the caller can go on.
    auto whole = [](float fraction, int size) {
        double v = static_cast<double>(fraction) * size;
        EXPECT_EQ(v, std::round(v)) << "not a whole pixel: " << fraction << " of " << size;
        return static_cast<int>(std::lround(v));
    };
    return {whole(r.x, t.pictureWidth), whole(r.y, t.pictureHeight), whole(r.width, t.pictureWidth),
            whole(r.height, t.pictureHeight)};
}

struct AtlasCase {
    const char* label;
    const artwork::RegionTable& (*table)();
    artwork::EmbeddedPicture (*picture)();
    const wchar_t* atlasName;
    std::size_t regionCount;
};

void PrintTo(const AtlasCase& c, std::ostream* os) {
    *os << c.label;
}

class AtlasLayout : public testing::TestWithParam<AtlasCase> {};

TEST_P(AtlasLayout, RegionsAreNamedWholePixelRectanglesInsideTheAtlasWithoutOverlap) {
    const artwork::RegionTable& t = GetParam().table();
    EXPECT_EQ(std::wstring(t.atlasName), GetParam().atlasName);
    ASSERT_EQ(t.count, GetParam().regionCount);
    std::set<std::wstring> names;
    std::vector<PixelRect> rects;
    for (std::size_t i = 0; i < t.count; ++i) {
        const artwork::Region& r = t.regions[i];
        ASSERT_NE(r.name, nullptr);
        EXPECT_TRUE(names.insert(r.name).second) << "duplicate region name at " << i;
        PixelRect p = toPixels(t, r);
        EXPECT_GT(p.w, 0) << i;
        EXPECT_GT(p.h, 0) << i;
        EXPECT_GE(p.x, 0) << i;
        EXPECT_GE(p.y, 0) << i;
        EXPECT_LE(p.x + p.w, t.pictureWidth) << i;
        EXPECT_LE(p.y + p.h, t.pictureHeight) << i;
        rects.push_back(p);
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const PixelRect& a = rects[i];
            const PixelRect& b = rects[j];
            // Rectangles are half-open, so touching edges share no pixel: one with x 0 and width
            // 32 is apart from one starting at x 32. Being apart on one axis is enough.
            bool apart =
                a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << "regions " << i << " and " << j << " overlap";
        }
    }
}

// Every region shows something, and nothing is drawn outside the regions, where linear
// filtering at a region's edge would pick it up.
TEST_P(AtlasLayout, PictureIsVisibleInsideEveryRegionAndClearOutsideThem) {
    const artwork::RegionTable& t = GetParam().table();
    Surface s = decode(GetParam().picture());
    ASSERT_TRUE(s);
    ASSERT_EQ(s->format->BytesPerPixel, 4);
    ASSERT_EQ(s->w, t.pictureWidth);
    ASSERT_EQ(s->h, t.pictureHeight);
    // Maps each pixel to the index of the region covering it, row by row; -1 marks pixels outside
    // them all. The region loop must fill it completely before the stray count reads it.
    std::vector<int> owner(static_cast<std::size_t>(s->w) * s->h, -1);
    for (std::size_t i = 0; i < t.count; ++i) {
        PixelRect p = toPixels(t, t.regions[i]);
        int visible = 0;
        for (int y = p.y; y < p.y + p.h; ++y) {
            for (int x = p.x; x < p.x + p.w; ++x) {
                owner[static_cast<std::size_t>(y) * s->w + x] = static_cast<int>(i);
                visible += pixelAt(s.get(), x, y)[3] > 128;
            }
        }
        // The threshold uses integer division: a 32 x 32 region needs more than 1024 / 20 = 51
        // pixels with alpha above 128. A region under 20 pixels still needs one.
        EXPECT_GT(visible, p.w * p.h / 20) << "region " << i << " is nearly empty";
    }
    int strays = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            if (owner[static_cast<std::size_t>(y) * s->w + x] < 0) {
                // Stricter than the test inside regions: an alpha of 1 already counts as a stray,
                // since filtering would blend even that into an edge.
                strays += pixelAt(s.get(), x, y)[3] != 0;
            }
        }
    }
    EXPECT_EQ(strays, 0);
}

INSTANTIATE_TEST_SUITE_P(Both, AtlasLayout,
                         testing::Values(AtlasCase{"EventAtlas", artwork::eventAtlasRegions,
                                                   artwork::eventAtlas, L"EventAtlas", 6},
                                         AtlasCase{"MainAtlas", artwork::mainAtlasRegions,
                                                   artwork::mainAtlas, L"MainAtlas", 23}),
                         [](const testing::TestParamInfo<AtlasCase>& info) {
                             return std::string(info.param.label);
                         });

// The game tints the triangle pieces with its own colours, so they must carry no colour of
// their own: every visible pixel is a shade of grey.
TEST(MainAtlasPieces, AreColourless) {
    const artwork::RegionTable& t = artwork::mainAtlasRegions();
    Surface s = decode(artwork::mainAtlas());
    ASSERT_TRUE(s);
    ASSERT_EQ(s->format->BytesPerPixel, 4);
    int pieces = 0;
    for (std::size_t i = 0; i < t.count; ++i) {
        std::wstring name = t.regions[i].name;
        if (name.find(L"Tri") == std::wstring::npos) {
            continue;
        }
        ++pieces;
        PixelRect p = toPixels(t, t.regions[i]);
        for (int y = p.y; y < p.y + p.h; ++y) {
            for (int x = p.x; x < p.x + p.w; ++x) {
                const Uint8* px = pixelAt(s.get(), x, y);
                // Fully transparent pixels are skipped, as their colour bytes do not show. The
                // assertion below ends the test at the first coloured pixel rather than reporting
                // thousands.
                if (px[3] > 0) {
                    ASSERT_TRUE(px[0] == px[1] && px[1] == px[2])
                        << "coloured pixel in region " << i << " at " << x << "," << y;
                }
            }
        }
    }
    // Guards the name filter: if no name contained "Tri", the loop would check nothing and the
    // test would otherwise pass.
    EXPECT_EQ(pieces, 15); // four ship, five enemy and six mine triangles
}

} // namespace
