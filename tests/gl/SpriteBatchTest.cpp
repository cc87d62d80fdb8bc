// The shader drawer sends runs of sprites of one texture in one draw call. Every scene here is
// drawn by both drawers; the fixed-function drawer draws each call on its own, so its picture
// is what the merged calls must still look like.
#include "../unit/drawing/TestFont.h"
#include "GLTestSupport.h"
#include "drawing/GLESDrawer.h"
#include "drawing/GLImmediateDrawer.h"
#include "drawing/TextLayout.h"
#include "drawing/TextureAtlas.h"
#include "helper/FilePath.h"

#include <filesystem>
#include <functional>

namespace {

const ThreeFloats white(1.0f, 1.0f, 1.0f);

// Two 64 x 64 atlases of two regions each (left and right half), every quadrant its own
// colour, partly transparent at the bottom.
void loadAtlas(Drawer& drawer, const std::wstring& atlasName, int hue) {
    // TextureAtlas gets a plain pointer to the regions, so the arrays are kept until the process
    // ends. When the vector grows it moves the owning pointers and not the arrays, so earlier
    // atlases stay valid.
    static std::vector<std::unique_ptr<AtlasRegion[]>> keep;
    // Atlas A gives regions AL and AR, each 32 x 64 pixels. Both belong to one texture, so sprites
    // of the two can share a draw call.
    keep.emplace_back(new AtlasRegion[2]{{atlasName + L"L", atlasName, 0.0f, 0.0f, 0.5f, 1.0f},
                                         {atlasName + L"R", atlasName, 0.5f, 0.0f, 0.5f, 1.0f}});
    drawer.loadTextureAtlas(makePicture(64, 64,
                                        [hue](int x, int y) {
                                            // Numbers the quadrants 0 and 1 along the top, 2 and 3
                                            // along the bottom. With hue 20, quadrant 3 is (200,
                                            // 74, 44). Hue must not exceed 200, or blue would go
                                            // negative in quadrant 0.
                                            const int q = (x < 32 ? 0 : 1) + (y < 32 ? 0 : 2);
                                            return std::vector<int>{
                                                (hue + 60 * q) % 256, (hue * 3 + 90 * q) % 256,
                                                (200 - hue + 40 * q) % 256, y < 48 ? 255 : 140};
                                        }),
                            64, 64, TextureAtlas(nullptr, 0, 2, keep.back().get()));
}

// Puts the test font where loadFont finds it by name. False means there is no source font, and the
// caller skips the test.
bool installTestFont() {
    const std::wstring source = testFontPath();
    if (source.empty()) {
        return false;
    }
    const auto fonts = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "fonts";
    std::filesystem::create_directories(fonts);
    std::error_code ignored;
    // A copy that is already there is kept, and a failed copy does not throw.
    std::filesystem::copy_file(FilePath(source).toUtf8(), fonts / "LeagueGothic.ttf",
                               std::filesystem::copy_options::skip_existing, ignored);
    return true;
}

// Draws a row of turned sprites from left to right, close enough to overlap at the steps used
// here. The step divides the angle, so it must not be zero.
void sprites(Drawer& drawer, const std::vector<std::wstring>& names, float x0, float y,
             float step) {
    float x = x0;
    for (const std::wstring& name : names) {
        // Each sprite is turned 0.3 radians further than the one before: from x 100 with step 20
        // the angles are 1.5, 1.8 and 2.1. The point (16, 32) is the middle of a 32 x 64 region,
        // so sprites turn about their own centres.
        drawer.drawRotatedImage(name, {x, y}, 0.3f * x / step, {16, 32}, {1.5f, 1.5f},
                                {1.0f, 0.9f, 0.8f}, 0.9f);
        x += step;
    }
}

struct Scene {
    const char* name;
    // Draws after beginFrame; may grab pictures of its own along the way.
    std::function<void(Drawer&, std::vector<std::vector<unsigned char>>&)> draw;
    int areaHeight = 720; // 960 puts the 4:3 area between bars in the 16:9 window
};

// Runs while gtest registers the tests, before a window exists, so it may only build the lambdas
// and not draw. Each lambda is entered with a frame open and must return with one open, because
// drawScene takes the last picture and ends the frame.
std::vector<Scene> scenes() {
    return {
        {"InterleavedAtlases",
         [](Drawer& d, auto&) {
             // Overlapping, so that any reordering between the atlases shows.
             sprites(d, {L"AL", L"BL", L"AR", L"BR", L"AL", L"BR"}, 100, 100, 20);
             // At scale 3 a region is 96 x 192 units, so images placed 30 units apart overlap
             // widely and a change of order is visible.
             d.drawImage(L"AL", {300, 300}, {3, 3}, white, 1.0f);
             d.drawImage(L"BR", {330, 330}, {3, 3}, white, 0.7f);
             d.drawSubImage(L"AR", {360, 360}, {0.25f, 0.25f}, {0.5f, 0.5f}, {4, 4}, white, 0.8f);
             d.drawLine(L"", {250, 400}, {500, 280}, {1, 1, 0}, 1.0f);
         }},
        {"BlendModeSwitchMidRun",
         [](Drawer& d, auto&) {
             sprites(d, {L"AL", L"AR", L"AL"}, 100, 100, 20);
             // The sprites queued so far have to be drawn before the mode changes, or they would
             // be blended additively too. The same holds for the switch back.
             d.setBlendMode(AdditiveBlend);
             sprites(d, {L"AR", L"AL", L"AR"}, 110, 110, 20);
             d.setBlendMode(AlphaBlend);
             sprites(d, {L"AL", L"AR"}, 120, 120, 20);
         }},
        {"TranslateAndRotateBetweenSprites",
         [](Drawer& d, auto&) {
             d.drawImage(L"AL", {100, 100}, {2, 2}, white, 1.0f);
             // The first image must keep its place even if it is still queued, so a merged run
             // needs each sprite's own transform and not the one in force when the run is drawn.
             d.translate({40, 25});
             d.drawImage(L"AL", {100, 100}, {2, 2}, white, 0.8f);
             d.rotate(0.5f, {200, 200});
             d.drawImage(L"AR", {100, 100}, {2, 2}, white, 0.8f);
             d.drawRotatedImage(L"AL", {150, 150}, 1.0f, {16, 32}, {2, 2}, white, 0.7f);
         }},
        {"SpriteAfterFillRect",
         [](Drawer& d, auto&) {
             d.drawImage(L"AL", {100, 100}, {3, 3}, white, 1.0f);
             // The rectangle lies between two sprites of the same texture. Merging those across it
             // would put it above or below both.
             d.fillRect({120, 120}, {80, 80}, {0.2f, 0.8f, 0.3f}, 0.6f);
             d.drawImage(L"AL", {140, 140}, {3, 3}, white, 0.8f);
             d.fillGradientRect({200, 100}, {60, 100}, {1, 0, 0}, {0, 0, 1}, 1.0f, 0.5f);
             d.drawImage(L"AR", {210, 120}, {2, 2}, white, 0.8f);
         }},
        {"TextBetweenSprites",
         [](Drawer& d, auto&) {
             static TextLayout kept;
             // The layout is static, so the second drawer gets the object the first one filled.
             // Clearing the glyphs makes each drawer lay the text out with its own font.
             kept.glyphs.clear();
             sprites(d, {L"AL", L"AR"}, 100, 100, 30);
             d.drawText(L"Score 42", L"Font0", kept, {90, 150}, 600.0f, 0, 1.0f, white, 0.9f);
             sprites(d, {L"AL", L"AR"}, 110, 120, 30);
             d.drawText(L"Best 7", L"Font0", {100, 170}, 600.0f, 0, 0.8f, {1, 0.5f, 0.5f}, 0.9f);
             sprites(d, {L"AR"}, 130, 140, 30);
         }},
        {"FrameGrabMidFrame",
         [](Drawer& d, auto& grabs) {
             sprites(d, {L"AL", L"AR", L"BL"}, 100, 100, 20);
             grabs.emplace_back();
             // The grab must include sprites still waiting in the batch. The runs before and after
             // it meet on atlas B, so a batch left open here would miss its BL in this picture.
             d.grabScreen(grabs.back());
             sprites(d, {L"BL", L"AL"}, 110, 100, 20);
         }},
        {"TextureReleasedAndReloadedBetweenFrames",
         [](Drawer& d, auto& grabs) {
             sprites(d, {L"AL", L"AR", L"AL"}, 100, 100, 20);
             grabs.emplace_back();
             // drawScene keeps only the last frame, so the picture with the old colours has to be
             // taken before this frame ends.
             d.grabScreen(grabs.back());
             d.endFrame();
             d.releaseImage(L"AL");
             // The same region names come back with other colours, so sprites in the second frame
             // must not use anything remembered from the released texture.
             loadAtlas(d, L"A", 170);
             d.beginFrame();
             sprites(d, {L"AL", L"AR", L"AL"}, 100, 100, 20);
         }},
        {"FullViewportFillRectUnderLetterboxedViewport",
         [](Drawer& d, auto&) {
             sprites(d, {L"AL", L"BL"}, 100, 100, 20);
             d.translate({2, 3});
             // Shifted by (2, 3) the rectangle spans -3 to 1287 and -2 to 968, past all edges of
             // the 1280 x 960 area. Being opaque, it hides the sprites above.
             d.fillRect({-5, -5}, {1290, 970}, {0.2f, 0.4f, 0.6f}, 1.0f);
             sprites(d, {L"AR", L"BR", L"AL"}, 110, 120, 20);
             d.setViewport({640, 480}, {320, 240});
             // Covers the whole 320 x 240 viewport but must not spill into the rest of the
             // picture.
             d.fillRect({-5, -5}, {330, 250}, {0.7f, 0.3f, 0.1f}, 1.0f);
             d.drawImage(L"BL", {10, 10}, {2, 2}, white, 0.9f);
             d.resetViewport();
         },
         960},
    };
}

// Sets a drawer up from nothing and plays one scene, returning the scene's own grabs in order with
// the finished frame last. Both drawers must therefore return the same number of pictures.
std::vector<std::vector<unsigned char>> drawScene(Drawer& drawer, const Scene& scene) {
    AppSettings settings;
    settings.drawingAreaMode = KeepRatio;
    settings.drawingAreaHeight = scene.areaHeight;
    drawer.initialise(1280, 720, settings);
    loadAtlas(drawer, L"A", 20);
    loadAtlas(drawer, L"B", 120);
    drawer.loadFont(L"LeagueGothic", 48.0f, L"Font0");
    drawer.beginFrame();
    std::vector<std::vector<unsigned char>> grabs;
    scene.draw(drawer, grabs);
    grabs.emplace_back();
    drawer.grabScreen(grabs.back());
    drawer.endFrame();
    return grabs;
}

class SpriteBatchScene : public testing::TestWithParam<Scene> {};

} // namespace

// The reference comes from the drawer that does not merge calls, so a sprite lost, moved or drawn
// out of order by merging shows as a difference.
TEST_P(SpriteBatchScene, LooksAsEachCallDrawnAlone) {
    ASSERT_TRUE(openTestWindow());
    if (!installTestFont()) {
        GTEST_SKIP() << "LeagueGothic.ttf not found";
    }
    GLImmediateDrawer immediate;
    const auto expected = drawScene(immediate, GetParam());
    GLESDrawer shader;
    const auto actual = drawScene(shader, GetParam());
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const std::vector<unsigned char>& a = expected[k];
        const std::vector<unsigned char>& b = actual[k];
        ASSERT_EQ(a.size(), b.size());
        size_t lit = 0, different = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            lit += a[i] > 0 ? 1 : 0;
            different += std::abs(int(a[i]) - int(b[i])) > 12 ? 1 : 0;
        }
        // Makes sure there is something to compare; two black pictures would agree as well.
        EXPECT_GT(lit, 3000u) << "picture " << k;
        if (GetParam().areaHeight == 960) {
            // The bars either side of the 960 x 720 picture stay black in both.
            for (int y = 0; y < 720; y += 7) {
                // At 720 pixels high the 1280 x 960 area is scaled by 0.75 to 960 wide, leaving
                // 160 pixels either side. Columns 0 and 159 are the edges of the left bar, 1120
                // and 1279 those of the right.
                for (int x : {0, 159, 1120, 1279}) {
                    const size_t i = (static_cast<size_t>(y) * 1280 + x) * 3;
                    EXPECT_EQ(a[i] + a[i + 1] + a[i + 2] + b[i] + b[i + 1] + b[i + 2], 0)
                        << x << "," << y;
                }
            }
        }
        // Rasterisation differs only along a few edges.
        EXPECT_LT(different, lit / 200 + 10) << "picture " << k << " of " << lit << " lit bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SpriteBatchScene, testing::ValuesIn(scenes()),
                         [](const testing::TestParamInfo<Scene>& info) {
                             // gtest accepts only letters, digits and underscores here, so scene
                             // names must have no spaces and must be unique.
                             return std::string(info.param.name);
                         });

// Checks the number of draw calls, which pixels cannot show: a drawer that never merged would
// still paint the right picture.
TEST(SpriteBatchCalls, OnlyAdjacentQuadsOfOneTextureMerge) {
    ASSERT_TRUE(openTestWindow());
    GLESDrawer drawer;
    AppSettings settings;
    drawer.initialise(1280, 720, settings);
    loadAtlas(drawer, L"A", 20);
    loadAtlas(drawer, L"B", 120);
    struct Case {
        const char* name;
        std::function<void()> draw;
        int calls;
    };
    const std::vector<Case> cases = {
        {"a run of each atlas",
         [&] {
             for (int i = 0; i < 100; ++i) {
                 // AL and AR alternate but share a texture, and each has its own angle, yet all
                 // 100 must go out in one call. The BL run below makes the second.
                 drawer.drawRotatedImage(i % 2 ? L"AL" : L"AR", {i * 5.0f, 100}, 0.1f * i, {16, 32},
                                         {1, 1}, white, 1.0f);
             }
             for (int i = 0; i < 100; ++i) {
                 drawer.drawImage(L"BL", {i * 5.0f, 300}, {1, 1}, white, 0.5f);
             }
         },
         2},
        {"atlases taking turns",
         [&] {
             for (int i = 0; i < 50; ++i) {
                 // The texture changes with each sprite, so no two neighbours can merge and 50
                 // sprites cost 50 calls.
                 drawer.drawImage(i % 2 ? L"AL" : L"BL", {i * 5.0f, 100}, {1, 1}, white, 1.0f);
             }
         },
         50},
        {"a rectangle between two runs",
         [&] {
             drawer.drawImage(L"AL", {0, 0}, {1, 1}, white, 1.0f);
             drawer.drawImage(L"AR", {10, 0}, {1, 1}, white, 1.0f);
             // Far smaller than the drawing area, so it costs a draw of its own: one run, the
             // rectangle and one more sprite make 3.
             drawer.fillRect({0, 0}, {5, 5}, white, 1.0f);
             drawer.drawImage(L"AL", {20, 0}, {1, 1}, white, 1.0f);
         },
         3},
    };
    for (const Case& c : cases) {
        drawer.beginFrame();
        c.draw();
        drawer.endFrame();
        // Read after endFrame, when the last queued run has been sent and counted.
        EXPECT_EQ(drawer.drawCallsLastFrame(), c.calls) << c.name;
    }
}

TEST(SpriteBatchCalls, FullViewportRectangleLeavesTheBarsAlone) {
    ASSERT_TRUE(openTestWindow());
    for (bool shader : {false, true}) {
        std::shared_ptr<Drawer> drawer;
        if (shader) {
            drawer = std::make_shared<GLESDrawer>();
        } else {
            drawer = std::make_shared<GLImmediateDrawer>();
        }
        AppSettings settings;
        settings.drawingAreaWidth = 1280;
        settings.drawingAreaHeight = 960;
        settings.drawingAreaMode = KeepRatio;
        drawer->initialise(1280, 720, settings);
        loadAtlas(*drawer, L"A", 20);
        drawer->beginFrame();
        drawer->drawImage(L"AL", {0, 0}, {4, 4}, white, 1.0f);
        // Opaque and exactly the size of the area, so a drawer may clear instead of drawing. A
        // clear not limited to the picture would colour the bars as well.
        drawer->fillRect({0, 0}, {1280, 960}, {0.2f, 0.4f, 0.6f}, 1.0f);
        drawer->drawImage(L"AL", {600, 400}, {2, 2}, white, 1.0f);
        const Screen screen(*drawer);
        // Pillarbox bars 160 pixels wide either side stay black; the rectangle covers the
        // picture, the first sprite with it.
        EXPECT_FALSE(screen.lit(159, 360)) << shader;
        EXPECT_FALSE(screen.lit(1120, 10)) << shader;
        // 0.6 of 255 is 153 and 0.4 is 102. Pixel (170, 10) also lies under the first sprite,
        // which spans 96 x 192 pixels from column 160, so the colour shows that the sprite is
        // covered.
        EXPECT_NEAR(screen.at(170, 10).b, 153, 1) << shader;
        EXPECT_NEAR(screen.at(1110, 700).g, 102, 1) << shader;
        // Maps area units to pixels: times 3/4, plus the 160 pixel bar across, plus 5 to step
        // inside the sprite, which gives (615, 305).
        EXPECT_TRUE(screen.lit(160 + 600 * 3 / 4 + 5, 400 * 3 / 4 + 5)) << shader;
        drawer->endFrame();
    }
}

TEST(SpriteBatchCalls, FullViewportRectangleIsTheSamePixelsAsDrawingIt) {
    ASSERT_TRUE(openTestWindow());
    GLESDrawer drawer;
    AppSettings settings;
    drawer.initialise(1280, 720, settings);
    loadAtlas(drawer, L"A", 20);
    // One opaque rectangle over the whole area, or the same colour in two halves that each
    // have to be drawn.
    auto frame = [&](bool whole, std::vector<unsigned char>& pixels) {
        drawer.beginFrame();
        drawer.drawImage(L"AL", {0, 0}, {4, 4}, white, 1.0f);
        drawer.translate({3, 4});
        // Times 255 these give 76.5, 155.55 and 229.5, so a clear and a draw have to round alike
        // to match.
        const ThreeFloats colour(0.3f, 0.61f, 0.9f);
        if (whole) {
            // After the shift by (3, 4) it spans -7 to 1293 and -6 to 734, still covering all of
            // 1280 x 720. The halves below meet at x 640 without gap or overlap and cover the same
            // ground.
            drawer.fillRect({-10, -10}, {1300, 740}, colour, 1.0f);
        } else {
            drawer.fillRect({-10, -10}, {650, 740}, colour, 1.0f);
            drawer.fillRect({640, -10}, {650, 740}, colour, 1.0f);
        }
        drawer.drawRotatedImage(L"AR", {600, 300}, 0.4f, {16, 32}, {3, 3}, white, 0.8f);
        drawer.grabScreen(pixels);
        drawer.endFrame();
        return drawer.drawCallsLastFrame();
    };
    std::vector<unsigned char> whole, halves;
    const int wholeCalls = frame(true, whole);
    const int halvesCalls = frame(false, halves);
    // Exact equality, with no tolerance for edges.
    EXPECT_TRUE(whole == halves);
    // The whole-area rectangle was a clear, not a draw.
    EXPECT_EQ(wholeCalls, halvesCalls - 2);
}
