#include "drawing/DrawerGeometry.h"
#include "drawing/DefaultLine.h"

#include <gtest/gtest.h>

using namespace drawergeometry;

TEST(PowerOfTwo, SmallestPowerAtLeastN) {
    const std::vector<std::pair<int, int>> cases = {{1, 1},     {2, 2},     {3, 4},      {200, 256},
                                                    {256, 256}, {300, 512}, {1025, 2048}};
    for (const auto& [n, expected] : cases) {
        EXPECT_EQ(nextPowerOfTwo(n), expected) << n;
    }
}

namespace {
// Every texel of a width x height picture gets a distinct colour from its position.
unsigned char* numberedPicture(int width, int height) {
    unsigned char* pixels = new unsigned char[static_cast<size_t>(width) * height * 4];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>(x + y);
            p[3] = static_cast<unsigned char>(255 - y);
        }
    }
    return pixels;
}
const unsigned char* texel(const TexturePicture& t, int x, int y) {
    return t.pixels + (static_cast<size_t>(y) * t.textureWidth + x) * 4;
}
} // namespace

TEST(PowerOfTwo, PictureWithPowerOfTwoSidesIsKept) {
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{256, 256}, {1, 1}, {8, 2}}) {
        unsigned char* pixels = numberedPicture(w, h);
        TexturePicture t = makePowerOfTwo(pixels, w, h);
        EXPECT_EQ(t.pixels, pixels);
        EXPECT_FALSE(t.enlarged);
        EXPECT_EQ(t.textureWidth, w);
        EXPECT_EQ(t.textureHeight, h);
        EXPECT_FLOAT_EQ(t.spanX, 1.0f);
        EXPECT_FLOAT_EQ(t.spanY, 1.0f);
        delete[] t.pixels;
    }
}

TEST(PowerOfTwo, EnlargedPictureRepeatsItsEdges) {
    TexturePicture t = makePowerOfTwo(numberedPicture(300, 200), 300, 200);
    ASSERT_TRUE(t.enlarged);
    EXPECT_EQ(t.textureWidth, 512);
    EXPECT_EQ(t.textureHeight, 256);
    EXPECT_FLOAT_EQ(t.spanX, 0.5859375f);
    EXPECT_FLOAT_EQ(t.spanY, 0.78125f);
    // Inside the picture: unchanged.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {299, 0}, {17, 199}}) {
        const unsigned char* p = texel(t, x, y);
        EXPECT_EQ(p[0], static_cast<unsigned char>(x));
        EXPECT_EQ(p[1], static_cast<unsigned char>(y));
        EXPECT_EQ(p[3], static_cast<unsigned char>(255 - y));
    }
    // Right of the picture every byte is the last byte (alpha) of that row.
    for (int x : {300, 511}) {
        const unsigned char* p = texel(t, x, 10);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(p[c], 255 - 10) << x << "," << c;
        }
    }
    // Below the picture the last row repeats, and so does its last byte further right.
    for (int y : {200, 255}) {
        const unsigned char* p = texel(t, 42, y);
        EXPECT_EQ(p[0], 42);
        EXPECT_EQ(p[1], 199);
        EXPECT_EQ(p[2], static_cast<unsigned char>(42 + 199));
        EXPECT_EQ(texel(t, 400, y)[1], 255 - 199);
    }
    delete[] t.pixels;
}

TEST(AtlasImages, RegionsBecomeFractionsOfTheTexture) {
    const AtlasRegion regions[] = {
        {L"PickupBack", L"MainAtlas", 0.0f, 0.0f, 0.25f, 0.5f},
        {L"Blob", L"MainAtlas", 0.763671875f, 0.0f, 0.0625f, 0.125f},
    };
    const TextureAtlas atlas(nullptr, 0, 2, regions);
    std::vector<ImageInfo> images = atlasImages(atlas, 512, 256, 1.0f, 1.0f);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_FLOAT_EQ(images[0].width, 128.0f);
    EXPECT_FLOAT_EQ(images[0].height, 128.0f);
    EXPECT_EQ(images[0].texOrigin, TwoFloats(0.0f, 0.0f));
    EXPECT_EQ(images[0].texSpan, TwoFloats(0.25f, 0.5f));
    EXPECT_FLOAT_EQ(images[1].width, 32.0f);
    EXPECT_FLOAT_EQ(images[1].height, 32.0f);
    EXPECT_FLOAT_EQ(images[1].texOrigin.x, 0.763671875f);

    // On an enlarged picture, texture coordinates shrink by the picture's span but sizes
    // stay in picture texels.
    images = atlasImages(atlas, 300, 200, 0.5859375f, 0.78125f);
    EXPECT_FLOAT_EQ(images[1].width, 0.0625f * 300.0f);
    EXPECT_FLOAT_EQ(images[1].texOrigin.x, 0.763671875f * 0.5859375f);
    EXPECT_FLOAT_EQ(images[1].texSpan.y, 0.125f * 0.78125f);
}

struct FitCase {
    int windowWidth, windowHeight, mode;
    TwoFloats area;
    Viewport viewport;
    bool letterboxed;
    float widestAspect = 0.0f;
};

TEST(FitDrawingArea, ModesAndWindowShapes) {
    const std::vector<FitCase> cases = {
        // Wider area than window: bars above and below.
        {1024, 768, KeepRatio, {1280, 720}, {0, 96, 1024, 576}, true},
        // Taller area than window: bars left and right.
        {2000, 720, KeepRatio, {1280, 720}, {360, 0, 1280, 720}, true},
        {1920, 1080, KeepRatio, {1280, 720}, {0, 0, 1920, 1080}, false},
        {1024, 768, KeepWidth, {1280, 960}, {0, 0, 1024, 768}, false},
        {1920, 1080, KeepWidth, {1280, 720}, {0, 0, 1920, 1080}, false},
        {1024, 768, Stretch, {1280, 720}, {0, 0, 1024, 768}, false},
        {1024, 768, 9, {1280, 720}, {0, 0, 1024, 768}, false},
        // KeepWidth up to 12:5: a 21:9 screen is filled; a 32:9 screen, or a 1280 x 360
        // window, shows a 12:5 area between bars instead of a strip 360 units high.
        {2560, 1080, KeepWidth, {1280, 540}, {0, 0, 2560, 1080}, false, 2.4f},
        {3840,
         1080,
         KeepWidth,
         {1280, 1280 / 2.4f},
         {(3840 - 1080 * 2.4f) / 2, 0, 1080 * 2.4f, 1080},
         false,
         2.4f},
        {1280,
         360,
         KeepWidth,
         {1280, 1280 / 2.4f},
         {(1280 - 360 * 2.4f) / 2, 0, 360 * 2.4f, 360},
         false,
         2.4f},
        {1080, 1920, KeepWidth, {1280, 1280 * (1920.0f / 1080)}, {0, 0, 1080, 1920}, false, 2.4f},
        // The limit is KeepWidth's alone.
        {3840, 1080, KeepRatio, {1280, 720}, {960, 0, 1920, 1080}, true, 2.4f},
    };
    for (const FitCase& c : cases) {
        const ViewportSetup s =
            fitDrawingArea(c.windowWidth, c.windowHeight, 1280, 720, c.mode, c.widestAspect);
        SCOPED_TRACE(testing::Message()
                     << c.windowWidth << "x" << c.windowHeight << " mode " << c.mode);
        EXPECT_EQ(s.drawingArea, c.area);
        EXPECT_EQ(s.viewport, c.viewport);
        EXPECT_EQ(s.letterboxed, c.letterboxed);
    }
}

TEST(Letterbox, LargestRectangleOfTheAreasProportionsCentred) {
    struct Case {
        int windowWidth, windowHeight;
        TwoFloats area;
        Viewport viewport;
    };
    const std::vector<Case> cases = {
        // The same proportions, larger: the whole screen.
        {1920, 1080, {1280, 720}, {0, 0, 1920, 1080}},
        // A 16:10 screen: bars above and below.
        {1920, 1200, {1280, 720}, {0, 60, 1920, 1080}},
        // A 4:3 area on a 16:9 screen: bars left and right.
        {1920, 1080, {1280, 960}, {240, 0, 1440, 1080}},
        // An area whose height was rounded by KeepWidth (1366 x 768 -> 1280 x 719.6) still
        // fills its own window: under a pixel is no bar.
        {1366, 768, {1280, 1280.0f * 768 / 1366}, {0, 0, 1366, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight);
        EXPECT_EQ(letterbox(c.windowWidth, c.windowHeight, c.area), c.viewport);
    }
}

TEST(SubViewport, MapsAreaRectangleToWindowPixelsFromTheBottom) {
    // Whole window, 1280 x 720 area on 1280 x 720 pixels: the top-left quarter.
    EXPECT_EQ(subViewport({0, 0, 1280, 720}, {1280, 720}, {0, 0}, {640, 360}),
              (IntViewport{0, 360, 640, 360}));
    // Letterboxed window: offsets by the bar and scales by 0.8.
    EXPECT_EQ(subViewport({0, 96, 1024, 576}, {1280, 720}, {100, 50}, {200, 100}),
              (IntViewport{80, 96 + 576 - 40 - 80, 160, 80}));
    // Each term is truncated on its own: 333.3 -> 333, 0.5 * 101 -> 50.
    EXPECT_EQ(subViewport({0.0f, 0.0f, 1000.0f, 101.0f}, {3.0f, 2.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}),
              (IntViewport{333, 0 + 101 - 50 - 50, 333, 50}));
}

TEST(LineQuad, EightUnitsWideAlongTheSegment) {
    const std::vector<TwoFloats> quad = lineQuad({10, 20}, {10, 120});
    ASSERT_EQ(quad.size(), 4u);
    EXPECT_EQ(quad[0], TwoFloats(6, 20));
    EXPECT_EQ(quad[1], TwoFloats(6, 120));
    EXPECT_EQ(quad[2], TwoFloats(14, 120));
    EXPECT_EQ(quad[3], TwoFloats(14, 20));
    EXPECT_TRUE(lineQuad({5, 5}, {5, 5}).empty());
}

TEST(SegmentNormal, UnitLengthOrZero) {
    EXPECT_EQ(segmentNormal({0, 0}, {3, 4}), TwoFloats(0.8f, -0.6f));
    EXPECT_EQ(segmentNormal({1, 1}, {1, 1}), TwoFloats(0, 0));
}

TEST(ShaderMatrices, ProjectionMapsTheAreaCornersToClipCorners) {
    const Matrix4 projection = orthographicRows(0.0f, 1280.0f, 720.0f, 0.0f);
    struct Case {
        float x, y, clipX, clipY;
    };
    for (const Case& c :
         std::vector<Case>{{0, 0, -1, 1}, {1280, 720, 1, -1}, {640, 360, 0, 0}, {1280, 0, 1, 1}}) {
        const auto clip = shaderTransform(identityMatrix(), projection, c.x, c.y);
        EXPECT_NEAR(clip[0], c.clipX, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(clip[1], c.clipY, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(clip[3], 1.0f, 1e-6);
    }
}

TEST(ShaderMatrices, ModelviewComposesLikeFixedFunctionCalls) {
    // translate then scale: the scale applies to the vertex first.
    const Matrix4 m = multiply(translationMatrix(10, 20), scaleMatrix(2, 3));
    const Matrix4 flat = orthographicRows(-1, 1, -1, 1); // identity in x and y
    auto at = [&](const Matrix4& modelview, float x, float y) {
        const auto p = shaderTransform(modelview, flat, x, y);
        return TwoFloats(p[0], p[1]);
    };
    EXPECT_EQ(at(m, 1, 1), TwoFloats(12, 23));
    // The negated angle turns a quarter clockwise on a y-down screen: down becomes left.
    const TwoFloats turned = at(rotationMatrix(-3.14159265f / 2), 0, 1);
    EXPECT_NEAR(turned.x, -1.0f, 1e-6);
    EXPECT_NEAR(turned.y, 0.0f, 1e-6);
}

TEST(CoversClipSpace, OnlyAxisKeepingRectanglesOverTheWholeArea) {
    const Matrix4 projection = orthographicRows(0.0f, 1280.0f, 720.0f, 0.0f);
    struct Case {
        const char* name;
        Matrix4 modelview;
        TwoFloats position, size;
        bool covers;
    };
    const std::vector<Case> cases = {
        {"the area exactly", identityMatrix(), {0, 0}, {1280, 720}, true},
        {"beyond every edge", identityMatrix(), {-10, -10}, {1300, 740}, true},
        {"a pixel short on the right", identityMatrix(), {0, 0}, {1279, 720}, false},
        {"a pixel short at the top", identityMatrix(), {0, 1}, {1280, 720}, false},
        {"shaken off the edge", translationMatrix(3, 4), {0, 0}, {1280, 720}, false},
        {"shaken, drawn larger", translationMatrix(3, 4), {-10, -10}, {1300, 740}, true},
        {"mirrored by a half turn", rotationMatrix(3.14159265f), {-1280, -720}, {1280, 720}, false},
        {"negative size", identityMatrix(), {1280, 720}, {-1280, -720}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(coversClipSpace(c.modelview, projection, c.position, c.size), c.covers) << c.name;
    }
}

TEST(DefaultLinePicture, WhiteWithSoftAlphaAcrossX) {
    const LoadedImage line = loadDefaultLinePicture();
    ASSERT_NE(line.pixels, nullptr);
    ASSERT_EQ(line.width, 8);
    ASSERT_EQ(line.height, 8);
    const int alphas[8] = {2, 33, 192, 255, 255, 192, 33, 2};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const unsigned char* p = line.pixels + (y * 8 + x) * 4;
            EXPECT_EQ(p[0] & p[1] & p[2], 255) << x << "," << y;
            EXPECT_EQ(p[3], alphas[x]) << x << "," << y;
        }
    }
    delete[] line.pixels;
}
