/*
 * Draws small scenes through the shader drawer and checks what comes out: window pixels read back,
 * log text, counts of cached texts and the GL program in use. Tests built on the fixture get a new
 * drawer and an open frame, so they can draw at once, while the free-standing tests open the
 * window and initialise their own drawers. All of them share the process's one window and its GL
 * context. Some scenes also go through the fixed-function drawer, whose pixels then serve as the
 * reference. The older-driver tests have to be the first in their process to open the window,
 * since they change what the driver reports.
 */
#include "drawing/GLESDrawer.h"
#include "../unit/drawing/TestFont.h"
#include "GLTestSupport.h"
#include "TestEnvironment.h"
#include "drawing/BuiltInShader.h"
#include "drawing/GLImmediateDrawer.h"
#include "drawing/TextLayout.h"
#include "drawing/TextureAtlas.h"

#include <cmath>
#include <filesystem>

namespace {

const ThreeFloats white(1.0f, 1.0f, 1.0f);

// gtest builds a new fixture for each test, so loaded images, shaders and cached texts do not
// carry over in the drawer. The drawer member is constructed before SetUp opens the window, so in
// a process's first test its constructor runs without a GL context.
class GLESDrawerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(openTestWindow()) << SDL_GetError();
        settings.drawingAreaMode = KeepRatio;
        drawer.initialise(1280, 720, settings);
        // Leaves a frame open for the test body. A test that calls endFrame has to begin another
        // frame before it draws again.
        drawer.beginFrame();
    }
    // Copies the test font to where fonts are looked up by name, then loads it as Font1. False
    // means only that no source font was found, and callers then skip or leave text out.
    bool loadFont() {
        const std::wstring source = testFontPath();
        if (source.empty()) {
            return false;
        }
        // XDG_DATA_HOME must be set by now, because a path cannot be built from a null pointer.
        const auto fonts = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "fonts";
        std::filesystem::create_directories(fonts);
        std::error_code ignored;
        // A copy left by an earlier test is kept. The error_code overload does not throw, so a
        // failed copy goes unreported here and shows up only when the font is used.
        std::filesystem::copy_file(FilePath(source).toUtf8(), fonts / "LeagueGothic.ttf",
                                   std::filesystem::copy_options::skip_existing, ignored);
        drawer.loadFont(L"LeagueGothic", 32.0f, L"Font1");
        return true;
    }

    AppSettings settings;
    GLESDrawer drawer;
};

} // namespace

TEST_F(GLESDrawerTest, AtlasRegionsShareOneBufferFourVerticesApart) {
    // Offsets and sizes are fractions of the 512 x 256 texture: 0.25 by 0.5 is 128 x 128 pixels,
    // and R2 starts at pixel (256, 128). The array is static, so the pointer given to TextureAtlas
    // stays valid after the test returns.
    static const AtlasRegion regions[] = {{L"R0", L"Three", 0.0f, 0.0f, 0.25f, 0.5f},
                                          {L"R1", L"Three", 0.25f, 0.0f, 0.25f, 0.5f},
                                          {L"R2", L"Three", 0.5f, 0.5f, 0.25f, 0.5f}};
    drawer.loadTextureAtlas(makePicture(512, 256,
                                        [](int, int) {
                                            return std::vector<int>{255, 255, 255, 255};
                                        }),
                            512, 256, TextureAtlas(nullptr, 0, 3, regions));
    for (int i = 0; i < 3; ++i) {
        const ImageInfo* region = drawer.getImage(regions[i].name);
        ASSERT_NE(region, nullptr);
        // A quad takes four vertices, so R0, R1 and R2 start at 0, 4 and 8 in the shared buffer.
        EXPECT_EQ(region->firstVertex, 4 * i);
        EXPECT_EQ(region->vertexArray, drawer.getImage(L"R0")->vertexArray);
        // Without this check the comparison above would also pass if no region had a vertex array,
        // all of them holding 0.
        EXPECT_NE(region->vertexArray, 0u);
    }
    // The third region drawn from its own vertices lands where it is asked to.
    drawer.drawImage(L"R2", {300, 300}, {1, 1}, {0, 1, 0}, 1.0f);
    // R2 is 128 units square at scale 1, so from 300 it covers pixels 300 to 427 both ways. The
    // probes at 301 and 426 lie just inside, those at 299 and 429 just outside. The picture is
    // opaque white, so the green seen is the tint.
    const Screen screen(drawer);
    EXPECT_GT(screen.at(301, 301).g, 250);
    EXPECT_GT(screen.at(426, 426).g, 250);
    EXPECT_FALSE(screen.lit(299, 301));
    EXPECT_FALSE(screen.lit(301, 429));
}

// The frame buffer's image has no vertex array of its own, yet draws upright, whole, scaled
// and turned, batched or not.
TEST_F(GLESDrawerTest, TheFrameBufferImageHasNoVertexArrayOfItsOwnAndStillDraws) {
    const ImageInfo* image = drawer.getImage(drawer.getFrameBufferImageName());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->vertexArray, 0u);
    EXPECT_EQ(image->vertexBuffer, 0u);
    drawer.startFrameBuffer();
    // SetUp's frame was begun on the window; this one is begun with the frame buffer as the
    // target.
    drawer.beginFrame();
    // Red marks the top edge and blue the bottom one, so an image drawn upside down or cut short
    // shows at once.
    drawer.fillRect({0, 0}, {1280, 10}, {1, 0, 0}, 1.0f);
    drawer.fillRect({0, 710}, {1280, 10}, {0, 0, 1}, 1.0f);
    drawer.stopFrameBuffer();
    // The second pass loads the built-in sources again under a name of their own, so both passes
    // must give the same picture although only the empty name takes the batched path. The frame
    // buffer is filled once, before the loop, and has to keep its content through both.
    for (const std::wstring shader : {L"", L"other"}) {
        SCOPED_TRACE(shader.empty() ? "batched" : "alone");
        if (!shader.empty()) {
            ASSERT_TRUE(drawer.loadShader(builtinshader::vertexSource,
                                          builtinshader::fragmentSource, shader));
        }
        drawer.beginFrame();
        drawer.useShader(shader);
        // At half scale the 1280 x 720 image covers 640 x 360 pixels and each 10 unit band becomes
        // 5 pixels: red on rows 0 to 4, blue on rows 355 to 359.
        drawer.drawImage(drawer.getFrameBufferImageName(), {0, 0}, {0.5f, 0.5f}, white, 1.0f);
        // Half a turn about its centre: the red band comes out at the bottom.
        drawer.drawRotatedImage(drawer.getFrameBufferImageName(), {640, 0}, 3.14159265f, {640, 360},
                                {0.5f, 0.5f}, white, 1.0f);
        const Screen screen(drawer);
        // Rows 2 and 357 are the middles of the two bands. The left copy has red on top and the
        // turned copy at the right has blue on top. The centres stay black, and row 400 lies below
        // both copies.
        EXPECT_GT(screen.at(320, 2).r, 200);
        EXPECT_GT(screen.at(320, 357).b, 200);
        EXPECT_FALSE(screen.lit(320, 180));
        EXPECT_GT(screen.at(960, 2).b, 200);
        EXPECT_GT(screen.at(960, 357).r, 200);
        EXPECT_FALSE(screen.lit(640 + 320, 180));
        EXPECT_FALSE(screen.lit(320, 400));
    }
}

TEST_F(GLESDrawerTest, EmptyShaderNameSelectsTheBuiltInShader) {
    drawer.useShader(L"");
    drawer.fillRect({0, 0}, {10, 10}, {1, 0, 0}, 1.0f);
    const Screen screen(drawer);
    EXPECT_EQ(screen.at(5, 5).r, 255);
    EXPECT_TRUE(drawer.canSupport(Shaders));
    // A number the drawer does not know as a feature has to answer false, and the last check below
    // wants no log line for it.
    EXPECT_FALSE(drawer.canSupport(5));
    // Read after both canSupport calls, so that anything they log is in the text searched below.
    const std::string log = TestEnvironment::logText();
    EXPECT_NE(log.find("GLESDrawer: Default shader loaded."), std::string::npos);
    EXPECT_NE(log.find("GLESDrawer: canSupport(Shaders): 1"), std::string::npos);
    EXPECT_EQ(log.find("canSupport(5"), std::string::npos);
}

// A shader that does not compile is still a successful load: loadShader returns true, the failure
// goes to the log, and the name is taken until it is released.
TEST_F(GLESDrawerTest, BrokenShaderIsLoggedAndStillStored) {
    // Only the vertex source is faulty, through an undeclared identifier; the fragment source is
    // valid. That is why the messages looked for name the vertex shader.
    EXPECT_TRUE(drawer.loadShader(L"#version 120\nvoid main() { gl_Position = nonsense; }",
                                  L"#version 120\nvoid main() { gl_FragColor = vec4(1.0); }",
                                  L"Broken"));
    const std::string log = TestEnvironment::logText();
    EXPECT_NE(log.find("GLESDrawer: loadShader(); Could not compile Vertex shader Broken"),
              std::string::npos);
    EXPECT_NE(log.find("Vertex shader infolog for Broken"), std::string::npos);
    drawer.releaseShader(L"Broken");
    // The first release uses up the name, so the second has nothing to find and must say so. The
    // log is fetched again below because the earlier copy predates both calls.
    drawer.releaseShader(L"Broken");
    EXPECT_NE(
        TestEnvironment::logText().find("GLESDrawer: Could not find shader Broken to release."),
        std::string::npos);
}

// Geometry is cached per text and not per draw, and an entry goes once it has been unused for long
// enough. The counts move from 1 to 2, back to 1, and to 2 again as the dropped text returns.
TEST_F(GLESDrawerTest, KeptLayoutsShareCachedGeometryUntilUnusedFor1800Frames) {
    if (!loadFont()) {
        GTEST_SKIP() << "LeagueGothic.ttf not found";
    }
    TextLayout score;
    drawer.drawText(L"Hi 123", L"Font1", score, {10, 50}, 500.0f, 0, 1.0f, white, 1.0f);
    // Only the position differs from the first draw, so it must reuse the same cached geometry.
    drawer.drawText(L"Hi 123", L"Font1", score, {10, 150}, 500.0f, 0, 1.0f, white, 1.0f);
    EXPECT_EQ(drawer.cachedTextCount(), 1u);
    TextLayout other;
    drawer.drawText(L"Last 0", L"Font1", other, {10, 250}, 500.0f, 0, 1.0f, white, 1.0f);
    EXPECT_EQ(drawer.cachedTextCount(), 2u);
    // Both copies of the kept text drew the same pixels, 100 units apart.
    const Screen screen(drawer);
    // Each lit pixel in rows 10 to 59 is looked up 100 rows lower, in the second copy. Only lit or
    // black is compared, not the colour.
    int same = 0, lit = 0;
    for (int y = 10; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (screen.lit(x, y)) {
                ++lit;
                same += screen.lit(x, y + 100) ? 1 : 0;
            }
        }
    }
    // Without a minimum, a blank screen would pass the next check with 0 equal to 0.
    EXPECT_GT(lit, 100);
    EXPECT_EQ(same, lit);

    // The kept score is drawn every frame; the other one stops.
    for (int frame = 0; frame < 1801; ++frame) {
        drawer.endFrame();
        drawer.beginFrame();
        drawer.drawText(L"Hi 123", L"Font1", score, {10, 50}, 500.0f, 0, 1.0f, white, 1.0f);
    }
    drawer.endFrame();
    EXPECT_EQ(drawer.cachedTextCount(), 1u);
    drawer.beginFrame();
    // Dropping the cached geometry leaves the TextLayout object untouched, so drawing it again
    // must rebuild the entry and light pixels as before.
    drawer.drawText(L"Last 0", L"Font1", other, {10, 250}, 500.0f, 0, 1.0f, white, 1.0f);
    EXPECT_EQ(drawer.cachedTextCount(), 2u);
    EXPECT_TRUE(litAnywhere(Screen(drawer), 0, 220, 200, 260));
}

// A cache keyed on the layout's address alone would return the old geometry here, since the
// address stays the same while the contents change.
TEST_F(GLESDrawerTest, LayoutAtAReusedAddressIsNotDrawnFromStaleGeometry) {
    if (!loadFont()) {
        GTEST_SKIP() << "LeagueGothic.ttf not found";
    }
    TextLayout layout;
    drawer.drawText(L"WWWWWWWW", L"Font1", layout, {10, 50}, 1000.0f, 0, 1.0f, white, 1.0f);
    // The same object now holds a different, shorter layout made elsewhere.
    GlyphMap glyphs;
    glyphs[L'I'] = GlyphInfo{L"Font1I", 5, 0, 8, 20, 40};
    // Refills the layout directly, without going through the drawer, so nothing tells the drawer
    // that its cached geometry is out of date.
    layout.layout(L"I", glyphs, 1000.0f, 1.0f, 0, L"Font1", nullptr);
    drawer.endFrame();
    drawer.beginFrame();
    drawer.drawText(L"ignored", L"Font1", layout, {10, 50}, 1000.0f, 0, 1.0f, white, 1.0f);
    const Screen screen(drawer);
    EXPECT_TRUE(litAnywhere(screen, 0, 0, 40, 60));
    EXPECT_FALSE(litAnywhere(screen, 60, 0, 400, 60));
}

// With default settings and a capable driver, createDrawer has to pick the shader drawer without
// logging a fallback.
TEST(GLESDrawerChoice, ShaderPreferredProgramCreatesTheShaderDrawerHere) {
    ASSERT_TRUE(openTestWindow());
    AppSettings settings;
    std::shared_ptr<Drawer> drawer = settings.createDrawer();
    // Tells a driver that lacks the features apart from a wrong choice on a capable one. The
    // window is opened first because OpenGL answers no queries without a context.
    ASSERT_TRUE(GLESDrawer::isSupported()) << "llvmpipe offers OpenGL 2.0 and vertex arrays";
    EXPECT_NE(dynamic_cast<GLESDrawer*>(drawer.get()), nullptr);
    EXPECT_EQ(TestEnvironment::logText().find("Falling back"), std::string::npos);
}

namespace {

// The same scene through a drawer, as window pixels.
std::vector<unsigned char> drawScene(Drawer& drawer, bool withText) {
    AppSettings settings;
    settings.drawingAreaMode = KeepRatio;
    drawer.initialise(1280, 720, settings);
    drawer.loadSingleImage(
        makePicture(64, 64,
                    [](int x, int y) {
                        // Red and green grow by 4 a pixel up to 252, so a flipped or shifted tile
                        // shows. Alpha alternates in diagonal stripes 8 pixels wide: (0, 0) gives
                        // 255, while (5, 5) sums to 10 and gives 128.
                        return std::vector<int>{4 * x, 4 * y, 128, (x + y) % 16 < 8 ? 255 : 128};
                    }),
        64, 64, L"Tile");
    if (withText) {
        drawer.loadFont(L"LeagueGothic", 64.0f, L"Font0");
    }
    drawer.beginFrame();
    drawer.fillGradientRect({0, 0}, {1280, 720}, {0.1f, 0.2f, 0.4f}, {0.4f, 0.1f, 0.2f}, 1.0f,
                            1.0f);
    // 640 / 64 is 10 and 360 / 64 is 5.625, so the tiles repeat at their own size and the last row
    // is cut partway.
    drawer.drawTiledImage(L"Tile", {0, 0}, {640, 360}, {0, 0}, {10, 5.625f}, white, 0.5f);
    // Stays in force for the rest of the scene, so the shapes and texts below are shifted by (3,
    // 4) too.
    drawer.translate({3, 4});
    drawer.drawImage(L"Tile", {700, 100}, {2, 1.5f}, {1, 0.8f, 0.6f}, 0.9f);
    drawer.drawRotatedImage(L"Tile", {900, 300}, 0.7f, {32, 32}, {1.5f, 1.5f}, white, 1.0f);
    drawer.drawSubImage(L"Tile", {1000, 500}, {0.25f, 0.25f}, {0.5f, 0.5f}, {2, 2}, white, 1.0f);
    drawer.setBlendMode(AdditiveBlend);
    drawer.fillRect({100, 400}, {300, 200}, {0.2f, 0.5f, 0.1f}, 0.6f);
    drawer.setBlendMode(AlphaBlend);
    drawer.drawLine(L"", {50, 650}, {600, 500}, {1, 1, 0}, 1.0f);
    if (withText) {
        TextLayout layout;
        // Both ways to draw text are used: this one with a layout the caller keeps, the next
        // without one.
        drawer.drawText(L"Copy! Paste!", L"Font0", layout, {700, 650}, 500.0f, 1, 1.0f, white,
                        1.0f);
        drawer.drawText(L"Hi 42", L"Font0", {50, 350}, 400.0f, 2, 0.5f, {1, 0.5f, 0.5f}, 0.8f);
    }
    std::vector<unsigned char> pixels;
    drawer.grabScreen(pixels);
    drawer.endFrame();
    return pixels;
}

} // namespace

TEST(BothDrawers, DrawTheSameSceneAlike) {
    ASSERT_TRUE(openTestWindow());
    const std::wstring font = testFontPath();
    if (!font.empty()) {
        const auto fonts = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "fonts";
        std::filesystem::create_directories(fonts);
        std::error_code ignored;
        std::filesystem::copy_file(FilePath(font).toUtf8(), fonts / "LeagueGothic.ttf",
                                   std::filesystem::copy_options::skip_existing, ignored);
    }
    GLImmediateDrawer immediate;
    const std::vector<unsigned char> a = drawScene(immediate, !font.empty());
    // Both drawers are alive in the same GL context, so the shader drawer starts with whatever GL
    // state the other left behind.
    GLESDrawer shader;
    const std::vector<unsigned char> b = drawScene(shader, !font.empty());
    // The loop indexes both pictures by the size of the first, so unequal sizes must stop the test
    // here.
    ASSERT_EQ(a.size(), b.size());
    size_t different = 0;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        worst = std::max(worst, d);
        // Channels are compared one by one, and a gap of up to 12 levels out of 255 counts as
        // equal. The largest gap is kept only for the failure message.
        different += d > 12 ? 1 : 0;
    }
    // Rasterisation differs only along a few edges.
    EXPECT_LT(different, a.size() / 1000) << "worst difference " << worst;
}

namespace {

// A kept layout drawn, its font released and loaded again at another size under the same
// name, then the layout drawn again.
std::vector<unsigned char> drawAfterFontReload(Drawer& drawer) {
    AppSettings settings;
    settings.drawingAreaMode = KeepRatio;
    drawer.initialise(1280, 720, settings);
    drawer.loadFont(L"LeagueGothic", 32.0f, L"Font1");
    TextLayout layout;
    drawer.beginFrame();
    drawer.drawText(L"Score 1234", L"Font1", layout, {100, 200}, 1000.0f, 0, 1.0f, white, 1.0f);
    drawer.endFrame();
    // Only the font is released. The layout keeps the glyphs it got at size 32, and they now
    // belong to a font that is gone.
    drawer.releaseFont(L"Font1");
    drawer.loadFont(L"LeagueGothic", 64.0f, L"Font1");
    drawer.beginFrame();
    // The layout is deliberately not cleared: name, text and object match the first draw, and only
    // the font behind the name has changed. This second frame is the one returned.
    drawer.drawText(L"Score 1234", L"Font1", layout, {100, 200}, 1000.0f, 0, 1.0f, white, 1.0f);
    std::vector<unsigned char> pixels;
    drawer.grabScreen(pixels);
    drawer.endFrame();
    return pixels;
}

} // namespace

TEST(BothDrawers, KeptTextDrawsTheReloadedFont) {
    ASSERT_TRUE(openTestWindow());
    if (testFontPath().empty()) {
        GTEST_SKIP() << "LeagueGothic.ttf not found";
    }
    const auto fonts = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "fonts";
    std::filesystem::create_directories(fonts);
    std::error_code ignored;
    std::filesystem::copy_file(FilePath(testFontPath()).toUtf8(), fonts / "LeagueGothic.ttf",
                               std::filesystem::copy_options::skip_existing, ignored);
    GLImmediateDrawer immediate;
    const std::vector<unsigned char> a = drawAfterFontReload(immediate);
    GLESDrawer shader;
    const std::vector<unsigned char> b = drawAfterFontReload(shader);
    ASSERT_EQ(a.size(), b.size());
    size_t lit = 0, different = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // Counts bytes and not pixels: a white pixel adds 3.
        lit += a[i] > 0 ? 1 : 0;
        different += std::abs(int(a[i]) - int(b[i])) > 12 ? 1 : 0;
    }
    EXPECT_GT(lit, 1000u);
    // Measured against the lit bytes, because the frame is mostly black and a share of the whole
    // frame could hide text that is entirely wrong. With 5000 lit bytes, fewer than 100 may
    // differ.
    EXPECT_LT(different, lit / 50) << "of " << lit << " lit bytes";
}

namespace {

// Opens this process's window on a driver that claims OpenGL 2.1 and lacks the named
// extensions. False when the window was already open on the full driver (the whole program
// run at once rather than one test per process, as ctest runs it).
bool openOlderDriverWindow(const char* removedExtensions) {
    ::setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
    ::setenv("MESA_EXTENSION_OVERRIDE", removedExtensions, 1);
    // Mesa reads both variables when it creates the context, so they work only if this call really
    // opens the window. If it was open before, the call still returns true, and the version check
    // below tells the two cases apart.
    if (!openTestWindow()) {
        return false;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Matches at the start of the string only: a version that begins with 2.1 passes, one that
    // begins with 4.5 does not.
    return version != nullptr && std::string(version).rfind("2.1", 0) == 0;
}

} // namespace

TEST(GLESDrawerOnOlderDrivers, FrameBufferThroughTheEXTEntryPoints) {
    // The leading minus takes an extension off the driver's list. With the ARB one gone, the EXT
    // entry points are what remains for the frame buffer.
    if (!openOlderDriverWindow("-GL_ARB_framebuffer_object")) {
        GTEST_SKIP() << "needs a process of its own (ctest runs it so)";
    }
    ASSERT_TRUE(GLESDrawer::isSupported());
    GLESDrawer drawer;
    AppSettings settings;
    drawer.initialise(1280, 720, settings);
    EXPECT_TRUE(drawer.canSupport(FrameBuffer));
    drawer.beginFrame();
    drawer.startFrameBuffer();
    drawer.beginFrame();
    drawer.fillRect({0, 0}, {1280, 10}, {1, 0, 0}, 1.0f);
    drawer.stopFrameBuffer();
    drawer.drawImage(drawer.getFrameBufferImageName(), {0, 0}, {1, 1}, white, 1.0f);
    const Screen screen(drawer);
    // The buffer is drawn back at full size, so the band 10 units high is red at row 5 and over
    // before row 20.
    EXPECT_GT(screen.at(640, 5).r, 200);
    EXPECT_FALSE(screen.lit(640, 20));
    const std::string log = TestEnvironment::logText();
    EXPECT_NE(log.find("GLESDrawer: Frame buffer through EXT_framebuffer_object."),
              std::string::npos);
    EXPECT_NE(log.find("GLESDrawer: Frame buffer initialised."), std::string::npos);
}

TEST(GLESDrawerOnOlderDrivers, NoFrameBufferWithoutEntryPoints) {
    if (!openOlderDriverWindow("-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object")) {
        GTEST_SKIP() << "needs a process of its own (ctest runs it so)";
    }
    GLESDrawer drawer;
    // Asked before initialise, so the answer cannot depend on a frame buffer having been set up.
    EXPECT_FALSE(drawer.canSupport(FrameBuffer));
    EXPECT_NE(TestEnvironment::logText().find("GLESDrawer: canSupport(FrameBuffer): 0"),
              std::string::npos);
    // Drawing stays on the window.
    AppSettings settings;
    drawer.initialise(1280, 720, settings);
    // Neither call may fail or create a buffer when the driver has no entry points; the missing
    // log line confirms that none was set up.
    drawer.startFrameBuffer();
    drawer.stopFrameBuffer();
    EXPECT_EQ(TestEnvironment::logText().find("GLESDrawer: Frame buffer initialised."),
              std::string::npos);
}

namespace {

// One frame of every kind of draw the default shader's cheaper forms take over, with the
// program in use after each kind: textured with a tint, sprites, a plain rectangle.
std::vector<unsigned char> drawEveryProgram(GLESDrawer& drawer, bool withText,
                                            std::vector<GLint>& programs) {
    // Reads the program GL has current at that moment. Sprites still waiting in the batch have not
    // been drawn, so their program shows only after something forces them out.
    auto inUse = [&programs] {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        programs.push_back(program);
    };
    drawer.beginFrame();
    // A background that is not flat, so blending meets every kind of destination.
    drawer.drawTiledImage(L"Bytes", {0, 0}, {1280, 720}, {0, 0}, {5, 2.8125f}, white, 1.0f);
    inUse();
    drawer.translate({1.5f, 0.25f});
    for (int i = 0; i < 12; ++i) {
        // Runs from 0 to 1 over the twelve steps to vary tint and opacity: the first tiled image
        // has tint (0, 1, 0.5) at 0.1, the last (1, 0.3, 0.94) at 0.98.
        const float f = static_cast<float>(i) / 11.0f;
        const ThreeFloats tint(f, 1.0f - f * 0.7f, 0.5f + 0.04f * i);
        drawer.drawTiledImage(L"Bytes", {i * 100.0f, 40.0f}, {256, 256}, {0.1f * i, 0.3f},
                              {1.3f, 0.7f}, tint, 0.1f + 0.08f * i);
        drawer.drawRotatedImage(L"Bytes", {i * 100.0f, 330.0f}, 0.3f * i, {128, 128}, {0.6f, 0.6f},
                                ThreeFloats(1.0f - f, f, 0.77f), 1.0f - 0.07f * i);
        drawer.fillRect({i * 100.0f + 20, 600}, {70, 100}, ThreeFloats(f, 0.33f, 1.0f - f),
                        0.05f + 0.09f * i);
    }
    drawer.drawImage(L"Bytes", {900, 380}, {1, 1}, {0.3f, 0.6f, 0.9f}, 0.4f);
    drawer.setBlendMode(AdditiveBlend); // draws the sprites queued so far
    inUse();
    drawer.drawImage(L"Bytes", {700, 380}, {1, 1}, {0.3f, 0.6f, 0.9f}, 0.4f);
    drawer.fillRect({0, 500}, {1280, 60}, {0.25f, 0.5f, 0.75f}, 0.3f);
    // The rectangle was the last thing drawn, so its program is current; the sprite queued before
    // it had to go out first to keep the order.
    inUse();
    drawer.setBlendMode(AlphaBlend);
    // Text adds no entry to programs, so a call appends exactly three with or without a font.
    if (withText) {
        TextLayout layout;
        drawer.drawText(L"Copy! 0123456789", L"Font1", layout, {100, 520}, 1000.0f, 0, 1.0f,
                        {0.9f, 0.8f, 0.3f}, 0.7f);
    }
    std::vector<unsigned char> pixels;
    drawer.grabScreen(pixels);
    drawer.endFrame();
    return pixels;
}

} // namespace

TEST_F(GLESDrawerTest, CheaperProgramsDrawTheBytesOfTheDefaultShader) {
    const bool withText = loadFont();
    // Every byte value in every channel, so that any rounding a program does differently shows.
    drawer.loadSingleImage(
        makePicture(256, 256,
                    [](int x, int y) {
                        // Neighbouring pixels differ in all four channels. At (100, 50) blue is
                        // 850 & 255 = 82 and alpha is 200.
                        return std::vector<int>{x, y, (x * 7 + y * 3) & 255, (x + 2 * y) & 255};
                    }),
        256, 256, L"Bytes");
    std::vector<GLint> general, cheap;
    // The same drawer, texture and font serve both frames, so the choice of programs is the only
    // difference between the two pictures.
    drawer.setCheapPrograms(false);
    const std::vector<unsigned char> reference = drawEveryProgram(drawer, withText, general);
    drawer.setCheapPrograms(true);
    const std::vector<unsigned char> pixels = drawEveryProgram(drawer, withText, cheap);
    size_t different = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // No tolerance here, unlike the comparisons between two drawers: one level of difference
        // in one byte fails the test.
        different += pixels[i] != reference[i] ? 1 : 0;
    }
    EXPECT_EQ(different, 0u) << "of " << pixels.size() << " bytes";
    // The general program drew everything in the one frame and not in the other.
    ASSERT_EQ(general.size(), 3u);
    ASSERT_EQ(cheap.size(), 3u);
    for (size_t k = 0; k < general.size(); ++k) {
        EXPECT_EQ(general[k], general[0]) << k;
        // Proves that the cheaper programs really ran. If the switch did nothing, the pictures
        // would match for the wrong reason.
        EXPECT_NE(cheap[k], general[0]) << k;
    }
    EXPECT_NE(cheap[0], cheap[1]);
    EXPECT_NE(cheap[1], cheap[2]);
    EXPECT_NE(cheap[0], cheap[2]);
}
