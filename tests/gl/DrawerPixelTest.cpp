/*
 * Makes the same drawing calls through the fixed-function drawer, in both its forms, and through
 * the shader drawer, then reads the window back and checks single pixels. The fixture opens a 1280
 * x 720 window, makes a fresh drawer and begins a frame, so a test body can draw at once and then
 * build a Screen from the drawer. A test that needs a second, separate picture has to begin
 * another frame first. Many probes sit just inside and just outside an edge, so they depend on the
 * exact positions drawn. Other tests search the log, where the wording differs between the
 * drawers.
 */
#include "../unit/drawing/TestFont.h"
#include "GLTestSupport.h"
#include "TestEnvironment.h"
#include "drawing/GLESDrawer.h"
#include "drawing/GLImmediateDrawer.h"
#include "drawing/TextLayout.h"
#include "drawing/TextureAtlas.h"
#include "helper/Utf8.h"

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

// The name is more than a label: tests compare it with "Shader" and "ImmediateReduced", or look
// for the prefix "Immediate", to choose what they expect. Renaming a kind changes which branch its
// tests take.
struct DrawerKind {
    const char* name;
    std::function<std::shared_ptr<Drawer>()> make;
};

// The argument true selects the reduced form of the immediate drawer, which uses other names for
// its built-in pictures and other log texts.
std::vector<DrawerKind> drawerKinds() {
    return {
        {"Immediate", [] { return std::make_shared<GLImmediateDrawer>(); }},
        {"ImmediateReduced", [] { return std::make_shared<GLImmediateDrawer>(true); }},
        {"Shader", [] { return std::make_shared<GLESDrawer>(); }},
    };
}

class DrawerPixels : public testing::TestWithParam<DrawerKind> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a
        // null drawer. The window comes first because initialise needs its OpenGL context.
        ASSERT_TRUE(openTestWindow()) << SDL_GetError();
        drawer = GetParam().make();
        settings.drawingAreaWidth = 1280;
        settings.drawingAreaHeight = 720;
        settings.drawingAreaMode = KeepRatio;
        drawer->initialise(1280, 720, settings);
        drawer->beginFrame();
    }

    // 128 x 128 picture: left half red, right half blue, opaque.
    void loadHalves(const std::wstring& name) {
        // The colour depends on the column only. A turn or a left-right mix-up therefore shows,
        // but a picture flipped top to bottom would look the same.
        drawer->loadSingleImage(makePicture(128, 128,
                                            [](int x, int) {
                                                return x < 64 ? std::vector<int>{255, 0, 0, 255}
                                                              : std::vector<int>{0, 0, 255, 255};
                                            }),
                                128, 128, name);
    }

    // Kept as a member so that tests which build further drawers can copy it and change only the
    // field they are about.
    AppSettings settings;
    std::shared_ptr<Drawer> drawer;
};

// Used as a tint, white leaves a picture's own colours unchanged.
const ThreeFloats white(1.0f, 1.0f, 1.0f);

} // namespace

TEST_P(DrawerPixels, AtlasRegionScaledCoversExactlyItsRectangle) {
    // 512 x 256 atlas whose top-left 128 x 128 region is opaque white, the rest clear.
    static const AtlasRegion regions[] = {{L"Plate", L"TestAtlas", 0.0f, 0.0f, 0.25f, 0.5f},
                                          {L"Other", L"TestAtlas", 0.5f, 0.5f, 0.25f, 0.5f}};
    // The atlas needs no encoded bytes here, since the decoded pixels go straight to
    // loadTextureAtlas. Regions are given as fractions of the texture: 0.25 of 512 and 0.5 of 256
    // both come to 128 pixels.
    const TextureAtlas atlas(nullptr, 0, 2, regions);
    drawer->loadTextureAtlas(makePicture(512, 256,
                                         [](int x, int y) {
                                             return x < 128 && y < 128
                                                        ? std::vector<int>{255, 255, 255, 255}
                                                        : std::vector<int>{0, 0, 0, 0};
                                         }),
                             512, 256, atlas);
    const ImageInfo* plate = drawer->getImage(L"Plate");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->width, 128.0f);
    EXPECT_EQ(plate->texSpan, TwoFloats(0.25f, 0.5f));

    // Scale 2 turns the 128 pixels into 256, so the plate covers columns 10 to 265 and rows 20 to
    // 275. The three groups of probes below take the solid part, the soft last row and column, and
    // the first pixels outside.
    drawer->drawImage(L"Plate", {10, 20}, {2, 2}, {1.0f, 0.0f, 0.0f}, 1.0f);
    const Screen screen(*drawer);
    // Linear filtering softens the far edges (the next texels are clear), so the last row and
    // column are only partly covered; the rest is solid.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{10, 20}, {264, 20}, {10, 274}, {264, 274}, {138, 148}}) {
        EXPECT_GT(screen.at(x, y).r, 250) << x << "," << y;
        EXPECT_EQ(screen.at(x, y).g, 0) << x << "," << y;
    }
    // The centre of column 265 samples the texture at 255.5 / 2 = 127.75. That is a quarter of the
    // way from the last white texel's centre at 127.5 to the clear one at 128.5, so the colour is
    // weakened but not gone. The corner is weakened in both directions, which is why the limit is
    // as low as 50.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{265, 20}, {10, 275}, {265, 275}}) {
        EXPECT_GT(screen.at(x, y).r, 50) << x << "," << y;
    }
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{9, 20}, {266, 20}, {10, 19}, {10, 276}, {266, 276}}) {
        EXPECT_FALSE(screen.lit(x, y)) << x << "," << y;
    }
}

TEST_P(DrawerPixels, RotatedImageTurnsClockwiseAboutItsPivot) {
    loadHalves(L"Halves");
    // The pivot is measured from the picture's top-left corner, so it lies at (100 + 64, 100 + 64)
    // = (164, 164) on screen. The angle is in radians.
    drawer->drawRotatedImage(L"Halves", {100, 100}, 3.14159265f / 2.0f, {64, 64}, {1, 1}, white,
                             1.0f);
    // The unturned copy is the control: it shows that the picture itself has red on the left, so
    // the other result comes from the turn.
    drawer->drawRotatedImage(L"Halves", {400, 100}, 0.0f, {64, 64}, {1, 1}, white, 1.0f);
    const Screen screen(*drawer);
    // Unturned: red left, blue right.
    EXPECT_GT(screen.at(420, 164).r, 200);
    EXPECT_GT(screen.at(510, 164).b, 200);
    // A quarter turn clockwise on screen: the left half goes to the top.
    EXPECT_GT(screen.at(164, 120).r, 200) << screen.at(164, 120);
    EXPECT_GT(screen.at(164, 210).b, 200) << screen.at(164, 210);
    // Still the same square about the pivot (164, 164).
    EXPECT_FALSE(screen.lit(164, 98));
    // The square covers 100 to 227 both ways, turned or not. The probes at 98 and 230 leave a
    // pixel or two for rounding at the turned edges.
    EXPECT_FALSE(screen.lit(230, 164));
}

TEST_P(DrawerPixels, SubImageShowsOnlyThePartAsked) {
    loadHalves(L"Halves");
    // Offset and size are fractions of the picture: half of 128 across is 64, and scale 2 brings
    // it back to 128, so the result covers columns 100 to 227.
    drawer->drawSubImage(L"Halves", {100, 100}, {0.5f, 0.0f}, {0.5f, 1.0f}, {2, 1}, white, 1.0f);
    const Screen screen(*drawer);
    // 64 x 128 of blue, stretched to 128 x 128.
    EXPECT_GT(screen.at(101, 101).b, 200);
    // Column 101 is the first that can be free of red. Its centre samples at 64 + 1.5 / 2 = 64.75,
    // past the centre of the first blue texel at 64.5, while column 100 samples at 64.25 and still
    // mixes in the red neighbour.
    EXPECT_EQ(screen.at(101, 101).r, 0);
    EXPECT_GT(screen.at(226, 226).b, 200);
    EXPECT_FALSE(screen.lit(229, 150));
}

TEST_P(DrawerPixels, TiledImageRepeats) {
    drawer->loadSingleImage(
        makePicture(
            4, 4,
            [](int x, int) {
                return x < 2 ? std::vector<int>{255, 0, 0, 255} : std::vector<int>{0, 255, 0, 255};
            }),
        4, 4, L"Stripes");
    // Four repeats over 64 pixels make each tile 16 wide and each texel 4 wide: red in the first 8
    // columns, green in the next 8. The texture coordinate runs up to 4 here, so the texture has
    // to wrap rather than stop at its edge.
    drawer->drawTiledImage(L"Stripes", {0, 0}, {64, 32}, {0, 0}, {4, 1}, white, 1.0f);
    const Screen screen(*drawer);
    for (int repeat = 0; repeat < 4; ++repeat) {
        // Offsets 3 and 12 lie between the centres of two texels of the same colour, so filtering
        // mixes nothing in. Nearer to the seams at 0 and 8 the colours would blend.
        EXPECT_GT(screen.at(repeat * 16 + 3, 10).r, 200) << repeat;
        EXPECT_GT(screen.at(repeat * 16 + 12, 10).g, 200) << repeat;
    }
    EXPECT_FALSE(screen.lit(65, 10));
}

TEST_P(DrawerPixels, FilledRectanglesBlendByAlpha) {
    drawer->fillRect({0, 0}, {100, 100}, {0.0f, 0.0f, 1.0f}, 1.0f);
    // Overlaps the blue from column 50 to 99 and lies on black from 100 to 149. At half alpha both
    // colours come to 0.5 * 255 = 127.5 in the overlap, and the red comes to the same over black.
    drawer->fillRect({50, 0}, {100, 100}, {1.0f, 0.0f, 0.0f}, 0.5f);
    // The height is odd so that row 50 is the exact middle: its centre is at 50.5 / 101 = 0.5,
    // where both colours should be half strength.
    drawer->fillGradientRect({300, 0}, {50, 101}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1.0f,
                             1.0f);
    // Both ends have the same colour, so only the alpha changes, from 0 at the top to 1 at the
    // bottom. This shows that alpha is interpolated as well as colour.
    drawer->fillGradientRect({400, 0}, {50, 101}, white, white, 0.0f, 1.0f);
    const Screen screen(*drawer);
    const Rgb blue = screen.at(10, 50), both = screen.at(75, 50), red = screen.at(125, 50);
    EXPECT_EQ(blue.b, 255);
    EXPECT_NEAR(both.r, 128, 2);
    EXPECT_NEAR(both.b, 127, 2);
    EXPECT_NEAR(red.r, 128, 2);
    EXPECT_EQ(red.b, 0);
    EXPECT_FALSE(screen.lit(151, 50));

    EXPECT_GT(screen.at(320, 0).r, 245);
    EXPECT_LT(screen.at(320, 0).b, 10);
    EXPECT_NEAR(screen.at(320, 50).r, 128, 3);
    EXPECT_NEAR(screen.at(320, 50).b, 128, 3);
    EXPECT_GT(screen.at(320, 100).b, 245);
    EXPECT_LT(screen.at(420, 0).g, 10);
    EXPECT_NEAR(screen.at(420, 50).g, 128, 3);
    EXPECT_GT(screen.at(420, 100).g, 245);
}

TEST_P(DrawerPixels, LinesUseTheDefaultLinePicture) {
    // The default line picture goes by another name in the reduced form.
    const ImageInfo* line = drawer->getImage(
        std::string(GetParam().name) == "ImmediateReduced" ? L"lineDefault" : L"-default-line-");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->width, 8.0f);

    // A name that matches no picture must fall back to the default line instead of drawing
    // nothing.
    drawer->drawLine(L"no such picture", {100, 100}, {300, 100}, {0.0f, 1.0f, 0.0f}, 1.0f);
    drawer->drawLine(L"", {500, 100}, {500, 100}, white, 1.0f); // zero length: nothing
    const Screen screen(*drawer);
    // 8 units wide, brightest in the middle, soft at the sides.
    EXPECT_GT(screen.at(200, 100).g, 240);
    // The line runs along y = 100, the border between rows 99 and 100, so these two are the
    // brightest. With a width of 8 it covers rows 96 to 103; row 96 is its faint edge, and rows 94
    // and 105 are outside.
    EXPECT_GT(screen.at(200, 99).g, 240);
    EXPECT_LT(screen.at(200, 96).g, 40);
    EXPECT_FALSE(screen.lit(200, 105));
    EXPECT_FALSE(screen.lit(200, 94));
    EXPECT_FALSE(screen.lit(98, 100));
    EXPECT_FALSE(screen.lit(302, 100));
    EXPECT_FALSE(screen.lit(500, 100));
}

TEST_P(DrawerPixels, ConnectedLineWithFourPoints) {
    // With four points each drawer draws only one segment, and not the same one. This test pins
    // the difference down, so a change that makes the two agree has to change the expectations
    // too.
    const std::vector<TwoFloats> points = {{0, 100}, {100, 100}, {200, 100}, {300, 100}};
    drawer->drawConnectedLine(L"", points, {10, 10, 10, 10},
                              {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 1, 1}}, {1, 1, 1, 1});
    // Fewer than four points draw nothing.
    drawer->drawConnectedLine(L"", {{0, 300}, {100, 300}, {200, 300}}, {10, 10, 10},
                              {white, white, white}, {1, 1, 1});
    const Screen screen(*drawer);
    EXPECT_FALSE(screen.lit(150, 300));
    // The last segment, from points[2] to points[3], is drawn by neither kind.
    EXPECT_FALSE(screen.lit(250, 100));
    // rfind with start position 0 is a test for a prefix, so this branch covers both forms of the
    // immediate drawer.
    if (std::string(GetParam().name).rfind("Immediate", 0) == 0) {
        // The fixed-function strip covers points[1] to points[2], blue into green.
        EXPECT_GT(screen.at(102, 100).b, 200);
        EXPECT_GT(screen.at(198, 100).g, 200);
        EXPECT_FALSE(screen.lit(50, 100));
        // A strip 10 wide reaches about 5 pixels to each side of y = 100, so row 112 must stay
        // dark.
        EXPECT_FALSE(screen.lit(150, 112));
    } else {
        // The shader strip covers points[0] to points[1], red into blue.
        EXPECT_GT(screen.at(2, 100).r, 200);
        EXPECT_GT(screen.at(98, 100).b, 200);
        EXPECT_FALSE(screen.lit(150, 100));
        EXPECT_FALSE(screen.lit(50, 112));
    }
}

TEST_P(DrawerPixels, TranslateMovesLaterDrawingUntilNextFrame) {
    drawer->translate({100, 50});
    drawer->fillRect({0, 0}, {10, 10}, white, 1.0f);
    // The rotation adds to the translation already in force. The next square would cover (300,
    // 150) to (310, 160); half a turn about its own corner moves it to (290, 140) to (300, 150),
    // hence the lit probe at (295, 145) and the dark one at (305, 155).
    drawer->rotate(3.14159265f, {200, 100}); // about (300, 150) on screen
    drawer->fillRect({200, 100}, {10, 10}, white, 1.0f);
    Screen screen(*drawer);
    EXPECT_TRUE(screen.lit(105, 55));
    EXPECT_FALSE(screen.lit(5, 5));
    EXPECT_TRUE(screen.lit(295, 145));
    EXPECT_FALSE(screen.lit(305, 155));

    drawer->endFrame();
    // Beginning a frame has to drop the translation and the rotation, or everything would wander
    // further with each frame.
    drawer->beginFrame();
    drawer->fillRect({0, 0}, {10, 10}, white, 1.0f);
    screen = Screen(*drawer);
    EXPECT_TRUE(screen.lit(5, 5));
    EXPECT_FALSE(screen.lit(105, 55));
}

TEST_P(DrawerPixels, ViewportMapsTheAreaOntoPartOfTheWindow) {
    // Position and size are in window pixels, so the viewport covers columns 640 to 959 and rows
    // 360 to 539.
    drawer->setViewport({640, 360}, {320, 180});
    // The viewport's own coordinates run over its size.
    drawer->fillRect({0, 0}, {160, 90}, white, 1.0f);
    // Far larger than the viewport on every side, so the dark probes at columns 639 and 961 and at
    // row 541 show that drawing is cut off at its edges.
    drawer->fillRect({-1000, -1000}, {3000, 3000}, {0, 0, 1}, 0.5f);
    drawer->resetViewport();
    // Lands in the window's own corner only if resetViewport restored both the viewport and the
    // coordinates that go with it.
    drawer->fillRect({0, 0}, {10, 10}, {1, 0, 0}, 1.0f);
    const Screen screen(*drawer);
    // White under half-transparent blue inside the viewport's top-left quarter.
    EXPECT_NEAR(screen.at(700, 400).g, 128, 2);
    EXPECT_GT(screen.at(700, 400).b, 250);
    // Inside the viewport but outside the white rectangle, the half-transparent blue lies on
    // black: 0.5 * 255 = 127.5.
    EXPECT_NEAR(screen.at(900, 400).b, 128, 2);
    EXPECT_EQ(screen.at(900, 400).g, 0);
    EXPECT_FALSE(screen.lit(639, 400));
    EXPECT_FALSE(screen.lit(961, 400));
    EXPECT_FALSE(screen.lit(700, 541));
    EXPECT_GT(screen.at(5, 5).r, 200);
}

TEST_P(DrawerPixels, FrameBufferImageComesOutUpright) {
    drawer->startFrameBuffer();
    drawer->beginFrame();
    // A stripe along the top edge only makes the picture's direction visible.
    drawer->fillRect({0, 0}, {1280, 10}, {1, 0, 0}, 1.0f);
    drawer->stopFrameBuffer();
    // The buffer's picture is fetched by name and drawn like a loaded one, after stopFrameBuffer
    // has sent drawing back to the window.
    drawer->drawImage(drawer->getFrameBufferImageName(), {0, 0}, {1, 1}, white, 1.0f);
    const Screen screen(*drawer);
    EXPECT_GT(screen.at(640, 5).r, 200);
    EXPECT_FALSE(screen.lit(640, 20));
    // OpenGL keeps texture rows bottom up, so a picture drawn without allowing for that would show
    // the stripe down here, in rows 710 to 719.
    EXPECT_FALSE(screen.lit(640, 715));
}

TEST_P(DrawerPixels, UnknownBlendModeKeepsBlending) {
    // No mode 7 has been added. The call has to leave ordinary alpha blending in place, which
    // gives 0.5 * 255, about 128, for the first square.
    drawer->setBlendMode(7);
    drawer->fillRect({0, 0}, {10, 10}, {1, 0, 0}, 0.5f);
    drawer->setBlendMode(AdditiveBlend);
    drawer->fillRect({20, 0}, {10, 10}, {1, 0, 0}, 0.5f);
    // Two additive halves make full red, 255. Alpha blending would only reach 0.5 + 0.25 = 0.75 of
    // it, about 191, so the limit of 250 tells the modes apart.
    drawer->fillRect({20, 0}, {10, 10}, {1, 0, 0}, 0.5f);

    struct Opaque : CustomBlendMode {
        // Source times one plus destination times zero ignores alpha, so the square drawn at alpha
        // 0.25 must still come out at 255. The counter shows that choosing the mode once applies
        // it once.
        void apply() override {
            ++applied;
            glBlendFunc(GL_ONE, GL_ZERO);
        }
        int applied = 0;
    } opaque;
    // The mode is passed by address, so the count kept in this object can be read after drawing.
    drawer->addCustomBlendMode(5, &opaque);
    drawer->setBlendMode(5);
    drawer->fillRect({40, 0}, {10, 10}, {1, 0, 0}, 0.25f);
    drawer->setBlendMode(AlphaBlend);
    const Screen screen(*drawer);
    EXPECT_NEAR(screen.at(5, 5).r, 128, 2);
    EXPECT_GT(screen.at(25, 5).r, 250);
    EXPECT_EQ(opaque.applied, 1);
    EXPECT_EQ(screen.at(45, 5).r, 255);
    const std::string prefix = std::string(GetParam().name).rfind("Immediate", 0) == 0
                                   ? "GLImmediateDrawer: "
                                   : "GLESDrawer: ";
    EXPECT_NE(TestEnvironment::logText().find(prefix + "Could not find custom blend mode: 7"),
              std::string::npos);
}

TEST_P(DrawerPixels, ReleasingOneRegionReleasesTheWholeAtlas) {
    // Both regions name the same atlas and share one texture, so neither can keep its picture once
    // that texture is released.
    static const AtlasRegion regions[] = {{L"One", L"Pair", 0.0f, 0.0f, 0.5f, 1.0f},
                                          {L"Two", L"Pair", 0.5f, 0.0f, 0.5f, 1.0f}};
    drawer->loadTextureAtlas(makePicture(4, 2,
                                         [](int, int) {
                                             return std::vector<int>{1, 2, 3, 4};
                                         }),
                             4, 2, TextureAtlas(nullptr, 0, 2, regions));
    loadHalves(L"Halves");
    // Makes sure the second region was there before the release; otherwise its absence afterwards
    // would prove nothing.
    ASSERT_NE(drawer->getImage(L"Two"), nullptr);
    drawer->releaseImage(L"One");
    EXPECT_EQ(drawer->getImage(L"One"), nullptr);
    EXPECT_EQ(drawer->getImage(L"Two"), nullptr);
    EXPECT_NE(drawer->getImage(L"Halves"), nullptr);
    drawer->releaseImage(L"One"); // now unknown: logged, nothing else
    EXPECT_NE(drawer->getImage(L"Halves"), nullptr);
    const std::string log = TestEnvironment::logText();
    // The forms word this message differently, with or without angle brackets round the name, and
    // either is accepted.
    EXPECT_TRUE(log.find("Could not find image One to release.") != std::string::npos ||
                log.find("Could not find image <One> to release.") != std::string::npos);
}

TEST_P(DrawerPixels, NullPicturesLoadNothing) {
    // The sizes are valid, so only the null pointer can be the reason for loading nothing. Neither
    // the image nor the atlas region may leave an entry behind that a later lookup would find.
    drawer->loadSingleImage(nullptr, 16, 16, L"Nothing");
    static const AtlasRegion region = {L"NoRegion", L"NoAtlas", 0, 0, 1, 1};
    drawer->loadTextureAtlas(nullptr, 16, 16, TextureAtlas(nullptr, 0, 1, &region));
    EXPECT_EQ(drawer->getImage(L"Nothing"), nullptr);
    EXPECT_EQ(drawer->getImage(L"NoRegion"), nullptr);
    EXPECT_NE(TestEnvironment::logText().find("No data passed in!"), std::string::npos);
}

TEST_P(DrawerPixels, EnlargedPictureKeepsItsSize) {
    drawer->loadSingleImage(makePicture(300, 200,
                                        [](int, int) {
                                            return std::vector<int>{0, 255, 0, 255};
                                        }),
                            300, 200, L"Odd");
    const ImageInfo* odd = drawer->getImage(L"Odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->width, 300.0f);
    EXPECT_EQ(odd->height, 200.0f);
    // The spans are 300 / 512 and 200 / 256: the texture was enlarged to the next powers of two,
    // while width and height still report the picture itself. Drawing has to use the span, or the
    // unused margin would show as well.
    EXPECT_FLOAT_EQ(odd->texSpan.x, 0.5859375f);
    EXPECT_FLOAT_EQ(odd->texSpan.y, 0.78125f);
    drawer->drawImage(L"Odd", {0, 0}, {1, 1}, white, 1.0f);
    const Screen screen(*drawer);
    EXPECT_GT(screen.at(299, 199).g, 250);
    // Column 300 and row 200 are the first outside the picture, so none of the added margin may be
    // visible there.
    EXPECT_FALSE(screen.lit(300, 100));
    EXPECT_FALSE(screen.lit(100, 200));
}

namespace {
// Puts the test font where the font lookup looks first (the user's font folder).
bool installTestFont() {
    const std::wstring source = testFontPath();
    if (source.empty()) {
        return false;
    }
    const std::filesystem::path fonts =
        std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "fonts";
    std::filesystem::create_directories(fonts);
    std::error_code ignored;
    // Several tests call this, so a copy that is already there is kept. Passing an error_code
    // makes the call report a problem through it instead of throwing.
    std::filesystem::copy_file(FilePath(source).toUtf8(), fonts / "LeagueGothic.ttf",
                               std::filesystem::copy_options::skip_existing, ignored);
    return true;
}

// The bounding box of lit pixels in [x0, x1) x [y0, y1); empty (x0 > x1) when none.
struct Box {
    // Starts inside out: the minimum is larger than any window coordinate and the maximum smaller,
    // so the first lit pixel sets all four. Tests read x1 == -1 as nothing lit.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};
Box litBox(const Screen& screen, int x0, int y0, int x1, int y1) {
    Box box;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (screen.lit(x, y)) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                // The far sides are exclusive, hence the + 1: a single lit pixel at (5, 7) gives
                // the box 5, 7, 6, 8, and x1 - x0 is the width in pixels.
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
        }
    }
    return box;
}
} // namespace

TEST_P(DrawerPixels, TextGlyphsAppearWhereTheLayoutPutsThem) {
    if (!installTestFont()) {
        GTEST_SKIP() << "LeagueGothic.ttf not found";
    }
    drawer->loadFont(L"LeagueGothic", 64.0f, L"Font0");
    TextLayout layout;
    // An empty layout is filled by this call, and its glyph positions are relative to the text
    // position, which is why 100 and 200 are added to them below.
    drawer->drawText(L"H", L"Font0", layout, {100, 200}, 1000.0f, 0, 1.0f, white, 1.0f);
    ASSERT_EQ(layout.glyphs.size(), 1u);
    const PlacedGlyph& h = layout.glyphs[0];
    const ImageInfo* image = drawer->getImage(h.imageName);
    ASSERT_NE(image, nullptr);
    const Screen screen(*drawer);
    const Box box = litBox(screen, 0, 0, 600, 400);
    // Everything lit lies in the glyph's image rectangle; the H's strokes reach its sides.
    const float left = 100 + h.x, top = 200 + h.y;
    // A glyph may start at a fraction of a pixel, so the limits are rounded outwards to the whole
    // pixels it can touch.
    EXPECT_GE(box.x0, std::floor(left));
    EXPECT_GE(box.y0, std::floor(top));
    EXPECT_LE(box.x1, std::ceil(left + image->width));
    EXPECT_LE(box.y1, std::ceil(top + image->height));
    // The far side is exclusive, so 201 allows lit pixels down to row 200, the row just under the
    // baseline.
    EXPECT_LE(box.y1, 201); // sits on the baseline
    // Up to two columns may stay dark, for soft or empty edges: with an image 22 wide, at least 20
    // columns must be lit.
    EXPECT_GT(box.x1 - box.x0, image->width - 3);
    EXPECT_GT(box.y1 - box.y0, image->height - 3);

    // A second call with the same layout draws the stored glyphs, whatever the text says.
    drawer->endFrame();
    // Without a new frame the H drawn before would still be on the screen and the second
    // measurement would say nothing.
    drawer->beginFrame();
    drawer->drawText(L"IIII", L"Font0", layout, {100, 200}, 1000.0f, 0, 1.0f, white, 1.0f);
    EXPECT_EQ(layout.glyphs.size(), 1u);
    const Box again = litBox(Screen(*drawer), 0, 0, 600, 400);
    EXPECT_EQ(again.x0, box.x0);
    EXPECT_EQ(again.x1, box.x1);
}

TEST_P(DrawerPixels, MissingGlyphIsRasterisedOnFirstUse) {
    if (!installTestFont()) {
        GTEST_SKIP() << "LeagueGothic.ttf not found";
    }
    drawer->loadFont(L"LeagueGothic", 64.0f, L"Font0");
    // A glyph's picture is named after the font followed by the character. This one must be
    // missing at first, or the test would not reach the path that adds it later.
    EXPECT_EQ(drawer->getImage(L"Font0\u00E9"), nullptr);
    drawer->drawText(L"A\u00E9A", L"Font0", {100, 200}, 1000.0f, 0, 1.0f, white, 1.0f);
    const ImageInfo* accent = drawer->getImage(L"Font0\u00E9");
    ASSERT_NE(accent, nullptr);
    // The new glyph has to go into free room in the font's existing texture, not into one of its
    // own.
    EXPECT_EQ(accent->texture, drawer->getImage(L"Font0A")->texture);
    const Screen screen(*drawer);
    // Three letters side by side, the accent taller than the capitals around it.
    const Box a = litBox(screen, 90, 100, 400, 260);
    // One capital alone could not spread over more than 60 columns at this size, so a missing
    // letter would show as a narrower box.
    EXPECT_GT(a.x1 - a.x0, 3 * 20);
    EXPECT_LE(a.y1, 201);

    // Drawn alone, the accented letter's pixels match its image's size.
    drawer->endFrame();
    // The accented letter is measured in a frame of its own, because its neighbours would widen
    // the box.
    drawer->beginFrame();
    TextLayout layout;
    drawer->drawText(L"\u00E9", L"Font0", layout, {100, 200}, 1000.0f, 0, 1.0f, white, 1.0f);
    const Box e = litBox(Screen(*drawer), 0, 0, 400, 400);
    EXPECT_GT(e.x1 - e.x0, accent->width - 3);
    // The upper limit allows one extra column, which a glyph placed at a fraction of a pixel can
    // touch.
    EXPECT_LE(e.x1 - e.x0, accent->width + 1);
    EXPECT_GT(e.y1 - e.y0, accent->height - 3);
}

TEST_P(DrawerPixels, GlyphsBeyondAFullAtlasGoToANewTexture) {
    if (!installTestFont()) {
        GTEST_SKIP() << "LeagueGothic.ttf not found";
    }
    drawer->loadFont(L"LeagueGothic", 10.0f, L"Tiny");
    // The texture's number is noted before the atlas overflows, to tell later whether glyphs
    // moved.
    const unsigned int first = drawer->getImage(L"TinyA")->texture;
    // Latin Extended-A and far beyond: more glyphs than the small atlas has room for.
    std::wstring many;
    // Covers 1500 consecutive characters, from 0x100 to 0x6DB, which fit even a 16-bit wchar_t.
    for (wchar_t c = 0x100; c < 0x100 + 1500; ++c) {
        many += c;
    }
    drawer->drawText(many, L"Tiny", {0, 100}, 100000.0f, 0, 1.0f, white, 1.0f);
    // The last character added is the one most surely past the first texture, so its picture is
    // the one compared.
    const ImageInfo* last = drawer->getImage(L"Tiny" + std::wstring(1, many.back()));
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last->texture, first);
    EXPECT_NE(last->texture, 0u);
    // Opening another texture must not move the glyphs already placed.
    EXPECT_EQ(drawer->getImage(L"TinyA")->texture, first);

    // Glyphs from both textures still draw.
    drawer->endFrame();
    drawer->beginFrame();
    drawer->drawText(L"A", L"Tiny", {100, 100}, 1000.0f, 0, 4.0f, white, 1.0f);
    // Takes only the last 100 of the 1500 characters, so that this line draws from the later
    // texture while the A above it comes from the first.
    drawer->drawText(many.substr(1400), L"Tiny", {0, 300}, 100000.0f, 0, 1.0f, white, 1.0f);
    const Screen screen(*drawer);
    EXPECT_TRUE(litAnywhere(screen, 90, 50, 150, 110));
    EXPECT_TRUE(litAnywhere(screen, 0, 280, 1280, 310));
}

TEST_P(DrawerPixels, MissingFontDrawsNothing) {
    // Two different failures are tried: a font whose file cannot be found, and below it a font
    // name that was never passed to loadFont. Both must leave the window dark and the layout
    // empty.
    drawer->loadFont(L"NoSuchFace", 32.0f, L"Font1");
    drawer->drawText(L"Hello", L"Font1", {100, 200}, 1000.0f, 0, 1.0f, white, 1.0f);
    TextLayout layout;
    drawer->drawText(L"Hello", L"Never loaded", layout, {100, 200}, 1000.0f, 0, 1.0f, white, 1.0f);
    EXPECT_TRUE(layout.glyphs.empty());
    const Screen screen(*drawer);
    // The whole window is searched, and x1 keeps its starting value only if no pixel was lit.
    EXPECT_EQ(litBox(screen, 0, 0, 1280, 720).x1, -1);
    const std::string log = TestEnvironment::logText();
    EXPECT_NE(log.find("Drawer: Font file NoSuchFace doesn't exist"), std::string::npos);
}

// Also covers the parameterised tests defined further down, because gtest pairs tests with
// parameters when it starts, not at this point in the source.
INSTANTIATE_TEST_SUITE_P(Drawers, DrawerPixels, testing::ValuesIn(drawerKinds()),
                         [](const testing::TestParamInfo<DrawerKind>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(DrawerPixels, AResizedWindowShowsTheSameDrawingAreaScaledAndCentred) {
    // Opened at half size, then shown in the whole 1280 x 720 window: the area stays 1280 x 720
    // and fills the window.
    auto half = GetParam().make();
    // Only the numbers given to the drawer are half size; the real window is 1280 x 720 all along.
    // Had windowResized changed nothing, the picture would stay in a quarter of the window.
    half->initialise(640, 360, settings);
    half->windowResized(1280, 720);
    EXPECT_EQ(half->getDrawingAreaSize(), TwoFloats(1280, 720));
    EXPECT_EQ(half->getWindowSize(), TwoFloats(1280, 720));
    half->beginFrame();
    half->fillRect({0, 0}, {640, 360}, white, 1.0f);
    {
        const Screen screen(*half);
        EXPECT_TRUE(screen.lit(0, 0));
        // A quarter of the area must fill exactly a quarter of the window, so (639, 359) is its
        // last pixel and (640, 360) the first outside.
        EXPECT_TRUE(screen.lit(639, 359));
        EXPECT_FALSE(screen.lit(640, 360));
        EXPECT_FALSE(screen.lit(1279, 719));
    }

    // A 4:3 area moved into the 16:9 window: bars left and right, also after a viewport of
    // its own is given back.
    AppSettings tall = settings;
    tall.drawingAreaMode = KeepWidth;
    auto fourByThree = GetParam().make();
    // KeepWidth keeps the width of 1280 and takes the height from the window's shape, here 960, in
    // place of the 720 in the settings.
    fourByThree->initialise(1280, 960, tall);
    fourByThree->windowResized(1280, 720);
    EXPECT_EQ(fourByThree->getDrawingAreaSize(), TwoFloats(1280, 960));
    fourByThree->beginFrame();
    // Setting and resetting a viewport before drawing shows that the reset returns to the scaled
    // and centred area, not to the whole window.
    fourByThree->setViewport({0, 0}, {640, 480});
    fourByThree->resetViewport();
    fourByThree->fillRect({0, 0}, {1280, 960}, white, 1.0f);
    const Screen screen(*fourByThree);
    // The scale is 720 / 960 = 0.75, which makes the area 960 wide and leaves (1280 - 960) / 2 =
    // 160 on each side. It covers columns 160 to 1119.
    EXPECT_FALSE(screen.lit(159, 360));
    EXPECT_TRUE(screen.lit(160, 0));
    EXPECT_TRUE(screen.lit(1119, 719));
    EXPECT_FALSE(screen.lit(1120, 360));
}

TEST_P(DrawerPixels, AnotherDrawingAreaIsLetterboxedUntilTheWindowsAreaComesBack) {
    // A 1280 x 800 area in the 1280 x 720 window: 1152 x 720 in the middle, bars at the sides
    // black, also after a viewport of its own is given back.
    AppSettings wide = settings;
    wide.drawingAreaMode = KeepWidth;
    // Hides the fixture's drawer on purpose of name only: everything below acts on this one, which
    // was set up with KeepWidth.
    auto drawer = GetParam().make();
    drawer->initialise(1280, 720, wide);
    drawer->setDrawingAreaSize({1280, 800});
    EXPECT_EQ(drawer->getDrawingAreaSize(), TwoFloats(1280, 800));
    drawer->beginFrame();
    drawer->setViewport({0, 0}, {640, 400});
    drawer->resetViewport();
    drawer->fillRect({0, 0}, {1280, 800}, white, 1.0f);
    {
        const Screen screen(*drawer);
        // The scale is 720 / 800 = 0.9 and 1280 * 0.9 = 1152, so each bar is (1280 - 1152) / 2 =
        // 64 wide and the area covers columns 64 to 1215.
        EXPECT_FALSE(screen.lit(63, 360));
        EXPECT_TRUE(screen.lit(64, 0));
        EXPECT_TRUE(screen.lit(1215, 719));
        EXPECT_FALSE(screen.lit(1216, 360));
    }
    // The window's own area fills the window again.
    drawer->setDrawingAreaSize({1280, 720});
    drawer->beginFrame();
    drawer->fillRect({0, 0}, {1280, 720}, white, 1.0f);
    const Screen screen(*drawer);
    // This column was part of the left bar a moment ago, so it is lit only if the bars are really
    // gone.
    EXPECT_TRUE(screen.lit(0, 360));
    EXPECT_TRUE(screen.lit(1279, 719));
}

TEST(GLImmediateDrawer, LetterboxedWindowKeepsBarsBlack) {
    ASSERT_TRUE(openTestWindow());
    GLImmediateDrawer drawer;
    AppSettings settings;
    settings.drawingAreaWidth = 1280;
    settings.drawingAreaHeight = 960;
    settings.drawingAreaMode = KeepRatio;
    drawer.initialise(1280, 720, settings);
    // KeepRatio takes the area from the settings as it is and fits it into the window, so the 4:3
    // shape stays although the window is 16:9.
    EXPECT_EQ(drawer.getDrawingAreaSize(), TwoFloats(1280, 960));
    drawer.beginFrame();
    drawer.fillRect({0, 0}, {1280, 960}, white, 1.0f);
    const Screen screen(drawer);
    // Pillarbox: a 960 x 720 picture in the middle.
    EXPECT_FALSE(screen.lit(159, 360));
    EXPECT_TRUE(screen.lit(160, 360));
    EXPECT_TRUE(screen.lit(1119, 360));
    EXPECT_FALSE(screen.lit(1120, 360));
    // The message gives the viewport's offset and then its size, the same numbers the four probes
    // above check on the screen.
    EXPECT_NE(TestEnvironment::logText().find(
                  "GLImmediateDrawer: KeepRatio; setting viewport to: 160x0 : 960x720"),
              std::string::npos);
}

TEST(GLImmediateDrawer, FormsLogDifferently) {
    ASSERT_TRUE(openTestWindow());
    AppSettings settings;
    struct Case {
        bool reduced;
        std::vector<std::string> present, absent;
    };
    // For each form, lists the texts its log must contain and those it must not. The newline at
    // the start of some of the reduced form's texts makes sure those lines begin without the class
    // name.
    const std::vector<Case> cases = {
        {false,
         {"GLImmediateDrawer: Window dimensions: 1280x720",
          // The offscreen driver has no GLX display, as native Wayland has none.
          "GLImmediateDrawer: GLEW found no GLX display (not an X11 window), but it loaded the "
          "OpenGL entry points; drawing goes on. GLEW version: ",
          "GLImmediateDrawer: Drawing area dimensions: 1280x720", "GLImmediateDrawer: OpenGL ",
          "GLImmediateDrawer: GL_MAX_TEXTURE_SIZE = ",
          "GLImmediateDrawer: Frame buffer initialised.",
          "GLImmediateDrawer: Single image -default-line- loaded.",
          "GLImmediateDrawer: canSupport(FrameBuffer): 1",
          "GLImmediateDrawer: Could not find image Ghost to release."},
         {"Could not initialise GLEW"}},
        {true,
         {"\nGL_MAX_TEXTURE_SIZE = ", "\nGL_TEXTURE_WIDTH = ", "canSupport(FrameBuffer) => 1",
          "GLImmediateDrawer: Could not find image <Ghost> to release."},
         {"Window dimensions", "Frame buffer initialised.", "Single image lineDefault loaded.",
          "Releasing image"}},
    };
    for (const Case& c : cases) {
        // The log keeps growing, so only what is added from here on is examined. Otherwise the
        // first form's lines would count for the second and break its list of absent texts.
        const size_t before = TestEnvironment::logText().size();
        GLImmediateDrawer drawer(c.reduced);
        drawer.initialise(1280, 720, settings);
        EXPECT_TRUE(drawer.canSupport(FrameBuffer));
        // 5 is not a supported feature. The answer must be false, and the last check of the loop
        // makes sure that asking leaves no line in the log.
        EXPECT_FALSE(drawer.canSupport(5));
        drawer.releaseImage(L"Ghost");
        EXPECT_EQ(drawer.getFrameBufferImageName(),
                  c.reduced ? L"frameBufferImage" : L"-frame-buffer-image-");
        // The frame buffer's picture is registered by initialise, before any frame has been drawn
        // into it.
        EXPECT_NE(drawer.getImage(drawer.getFrameBufferImageName()), nullptr);
        const std::string log = TestEnvironment::logText().substr(before);
        for (const std::string& text : c.present) {
            EXPECT_NE(log.find(text), std::string::npos) << c.reduced << ": " << text;
        }
        for (const std::string& text : c.absent) {
            EXPECT_EQ(log.find(text), std::string::npos) << c.reduced << ": " << text;
        }
        EXPECT_EQ(log.find("canSupport(5"), std::string::npos);
    }
}

// Nothing is initialised here, so the sizes are the drawer's starting values. The default line
// picture is missing because it is loaded by initialise.
TEST(GLImmediateDrawer, SizesBeforeInitialise) {
    GLImmediateDrawer drawer;
    EXPECT_EQ(drawer.getDrawingAreaSize(), TwoFloats(1280, 720));
    EXPECT_EQ(drawer.getWindowSize(), TwoFloats(1280, 720));
    EXPECT_EQ(drawer.getImage(L"-default-line-"), nullptr);
}

TEST_P(DrawerPixels, ReleasingAFontFreesEveryTextureItUsed) {
    if (!installTestFont()) {
        GTEST_SKIP() << "LeagueGothic.ttf not found";
    }
    drawer->loadFont(L"LeagueGothic", 10.0f, L"Tiny");
    const unsigned int first = drawer->getImage(L"TinyA")->texture;
    std::wstring many;
    for (wchar_t c = 0x100; c < 0x100 + 1500; ++c) {
        many += c;
    }
    // A control character arrives last, in a later texture, and becomes the font's lowest
    // character.
    drawer->drawText(many + L'\x01', L"Tiny", {0, 100}, 100000.0f, 0, 1.0f, white, 1.0f);
    // The character code ends the literal here; a hexadecimal digit written straight after it
    // would be read as part of the code.
    const ImageInfo* control = drawer->getImage(L"Tiny\x01");
    ASSERT_NE(control, nullptr);
    // Both texture numbers have to be taken before the font is released, since the pictures cannot
    // be looked up afterwards.
    const unsigned int later = control->texture;
    ASSERT_NE(later, first);

    drawer->releaseFont(L"Tiny");
    // One character loaded with the font, the lowest one and the first one added later: together
    // they cover glyphs that came in at different times.
    for (const std::wstring& name :
         std::vector<std::wstring>{L"TinyA", L"Tiny\x01", L"Tiny" + many.substr(0, 1)}) {
        EXPECT_EQ(drawer->getImage(name), nullptr) << utf8::encode(name);
    }
    // A missing picture entry does not prove that the texture is gone, so OpenGL is asked
    // directly: glIsTexture is false for a deleted name.
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_FALSE(glIsTexture(later));
    // Nothing else went with it.
    EXPECT_NE(drawer->getImage(std::string(GetParam().name) == "ImmediateReduced"
                                   ? L"lineDefault"
                                   : L"-default-line-"),
              nullptr);
}

TEST_P(DrawerPixels, LoadingAShaderAsksWhetherShadersAreSupported) {
    const std::string prefix =
        std::string(GetParam().name) == "Shader" ? "GLESDrawer: " : "GLImmediateDrawer: ";
    const size_t before = TestEnvironment::logText().size();
    EXPECT_TRUE(drawer->loadShader(L"#version 120\nvoid main() { gl_Position = ftransform(); }",
                                   L"#version 120\nvoid main() { gl_FragColor = vec4(1.0); }",
                                   L"Probe"));
    const std::string log = TestEnvironment::logText().substr(before);
    if (std::string(GetParam().name) == "ImmediateReduced") {
        // The older form checks quietly.
        EXPECT_EQ(log.find("canSupport("), std::string::npos) << log;
    } else {
        const size_t loading = log.find(prefix + "Loading shader Probe");
        const size_t asked = log.find(prefix + "canSupport(Shaders): 1");
        const size_t loaded = log.find(prefix + "Shader Probe loaded.");
        // Has to hold before positions are compared, since npos is larger than any real position
        // in the log.
        ASSERT_NE(asked, std::string::npos) << log;
        EXPECT_LT(loading, asked);
        EXPECT_LT(asked, loaded);
    }
}

TEST_P(DrawerPixels, FullViewportRectangleIsAClearOfTheSamePixels) {
    // Whole window, pillarboxed (a 4:3 area in the 16:9 window) and a viewport of its own.
    struct Case {
        const char* name;
        int areaHeight;
        bool ownViewport;
    };
    // Colours whose bytes lie on and around the rounding boundaries as well as ordinary ones.
    const std::vector<ThreeFloats> colours = {{0.3f, 0.61f, 0.9f},
                                              {128.5f / 255, 64.5f / 255, 200.5f / 255},
                                              {1.0f / 3, 2.0f / 3, 0.1f},
                                              {0.0f, 1.0f, 0.5f / 255}};
    // The 960-high area is 4:3 and is shown 960 pixels wide in the middle of the window, while the
    // third case covers only a 400 x 300 part of it.
    for (const Case& c : {Case{"window", 720, false}, Case{"pillarboxed", 960, false},
                          Case{"own viewport", 720, true}}) {
        auto d = GetParam().make();
        AppSettings tall = settings;
        tall.drawingAreaHeight = c.areaHeight;
        d->initialise(1280, 720, tall);
        // This is the area the rectangle has to cover completely to count as a clear.
        const TwoFloats area = c.ownViewport ? TwoFloats(400, 300) : d->getDrawingAreaSize();
        for (const ThreeFloats& colour : colours) {
            // The same colour as one rectangle over everything, or as two halves that each have
            // to be drawn; true when the rectangle became a clear.
            auto frame = [&](bool whole, std::vector<unsigned char>& pixels) {
                d->beginFrame();
                // A grey ground makes it visible if a clear reaches beyond the viewport. It is 960
                // high to fill the taller area as well.
                d->fillRect({0, 0}, {1280, 960}, white, 0.5f);
                if (c.ownViewport) {
                    d->setViewport({100, 80}, area);
                }
                // The shift moves the rectangle's corner to (-5, -7), and its extra 10 and 14 make
                // it stick out by 5 and 7 on each side. Coverage must therefore be judged after
                // the translation.
                d->translate({-5, -7});
                // Serves as a marker. A clear sets the scissor box to the viewport, while ordinary
                // drawing leaves it at this one pixel, so comparing the two afterwards tells which
                // path was taken.
                glScissor(0, 0, 1, 1);
                if (whole) {
                    d->fillRect({0, 0}, area + TwoFloats(10, 14), colour, 1.0f);
                } else {
                    // Neither half covers the area alone. For a width of 400 each is 205 wide, and
                    // after the shift they run from -5 to 200 and from 200 to 405, meeting without
                    // a gap or an overlap.
                    d->fillRect({0, 0}, {area.x / 2 + 5, area.y + 14}, colour, 1.0f);
                    d->fillRect({area.x / 2 + 5, 0}, {area.x / 2 + 5, area.y + 14}, colour, 1.0f);
                }
                GLint scissor[4] = {0, 0, 0, 0};
                GLint viewport[4] = {0, 0, 0, 0};
                // Both boxes must be read before resetViewport, which changes the viewport they
                // are compared by.
                glGetIntegerv(GL_SCISSOR_BOX, scissor);
                glGetIntegerv(GL_VIEWPORT, viewport);
                d->resetViewport();
                d->grabScreen(pixels);
                d->endFrame();
                return std::equal(scissor, scissor + 4, viewport);
            };
            std::vector<unsigned char> cleared, drawn;
            EXPECT_TRUE(frame(true, cleared)) << c.name;
            EXPECT_FALSE(frame(false, drawn)) << c.name;
            // Compared byte for byte without tolerance, so the clear has to round each colour
            // exactly as the drawn rectangle does.
            EXPECT_TRUE(cleared == drawn)
                << c.name << " " << colour.x << "," << colour.y << "," << colour.z;
            // Outside the viewport the half-white underneath stays; the pillarbox bars stay black.
            const auto at = [&](int x, int y) { return cleared[(size_t(719 - y) * 1280 + x) * 3]; };
            if (c.areaHeight == 960) {
                // Column 159 is the last of the left bar and column 1120 the first of the right
                // one, so a clear even one pixel too wide would show.
                EXPECT_EQ(at(159, 360), 0) << c.name;
                EXPECT_EQ(at(1120, 10), 0) << c.name;
            }
            if (c.ownViewport) {
                // The viewport starts at (100, 80), so this point keeps the white at half alpha:
                // 0.5 * 255 = 127.5.
                EXPECT_NEAR(at(50, 50), 128, 1) << c.name;
            }
        }
    }
}

TEST_P(DrawerPixels, FullViewportRectangleUnderACallersProgramIsDrawnByIt) {
    // The program paints red whatever the rectangle's colour: no clear may stand in for it.
    const std::wstring vertex =
        std::string(GetParam().name) == "Shader"
            ? L"#version 120\nattribute vec4 qklVertexPosition; uniform mat4x4 qklProjectionMatrix;"
              L" uniform mat4x4 qklModelviewMatrix; void main() { gl_Position = "
              L"qklModelviewMatrix * qklVertexPosition * qklProjectionMatrix; }"
            : L"#version 120\nvoid main() { gl_Position = ftransform(); }";
    ASSERT_TRUE(drawer->loadShader(
        vertex, L"#version 120\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }", L"Red"));
    drawer->useShader(L"Red");
    // Opaque and as large as the whole area, so without the program this rectangle would qualify
    // for a clear.
    drawer->fillRect({0, 0}, {1280, 720}, {0, 0, 1}, 1.0f);
    drawer->useShader(L"");
    const Screen screen(*drawer);
    // A clear would have left blue here. Full red without any blue shows that the rectangle went
    // through the program.
    EXPECT_EQ(screen.at(640, 360).r, 255);
    EXPECT_EQ(screen.at(640, 360).b, 0);
}
