// The background in one pass: a full-viewport clear and the two faint tiled layers over it,
// drawn as one pass, against the same calls drawn one by one. Blending rounds to bytes after
// each layer where the one pass mixes in its own way, so a pixel may differ by one level.
#include "FakeApplication.h"
#include "GLTestSupport.h"
#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "LoadingScreen.h"
#include "SDL1.2Backend/SDL1.2ImageLoader.h"
#include "drawing/GLESDrawer.h"
#include "drawing/GLImmediateDrawer.h"
#include "look/GamePictures.h"
#include "screens/GamePlayState.h"
#include "screens/TitleScreen.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

struct BackgroundDrawer {
    const char* name;
    std::function<std::shared_ptr<GLDrawerBase>()> make;
};

std::vector<BackgroundDrawer> backgroundDrawers() {
    return {
        {"Immediate", [] { return std::make_shared<GLImmediateDrawer>(); }},
        {"ImmediateReduced", [] { return std::make_shared<GLImmediateDrawer>(true); }},
        {"Shader", [] { return std::make_shared<GLESDrawer>(); }},
    };
}

// How far two grabbed frames are apart.
struct Difference {
    int most = 0;    // the largest difference of one channel
    long pixels = 0; // pixels with any channel different
};

Difference compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    Difference d;
    for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
        int pixel = 0;
        for (int k = 0; k < 3; ++k) {
            pixel = std::max(pixel, std::abs(int(a[i + k]) - int(b[i + k])));
        }
        d.most = std::max(d.most, pixel);
        d.pixels += pixel > 0 ? 1 : 0;
    }
    return d;
}

void loadPicture(Drawer& drawer, SingleImage&& picture) {
    const LoadedImage image = SDL1_2ImageLoader::loadFromMemory(picture.pngData, picture.pngSize);
    ASSERT_NE(image.pixels, nullptr);
    drawer.loadSingleImage(image.pixels, image.width, image.height, picture.getName());
}

// One background as the game draws it: the colour, then both tile layers, each with its
// offset and span factor.
struct Background {
    ThreeFloats colour;
    TwoFloats offsetA, offsetB;
    float spanA, spanB;
};

void drawBackground(Drawer& drawer, const Background& b) {
    const TwoFloats area = drawer.getDrawingAreaSize();
    const TwoFloats unit(area.x / 256.0f, area.y / 256.0f);
    const ThreeFloats white(1.0f, 1.0f, 1.0f);
    drawer.fillRect({0, 0}, area, b.colour, 1.0f);
    drawer.drawTiledImage(L"BackgroundTriangles1", {0, 0}, area, b.offsetA,
                          TwoFloats(b.spanA * unit.x, b.spanA * unit.y), white, 0.025f);
    drawer.drawTiledImage(L"BackgroundTriangles2", {0, 0}, area, b.offsetB,
                          TwoFloats(b.spanB * unit.x, b.spanB * unit.y), white, 0.025f);
}

class BackgroundPass : public testing::TestWithParam<BackgroundDrawer> {
protected:
    void SetUp() override { ASSERT_TRUE(openTestWindow()) << SDL_GetError(); }

    std::shared_ptr<GLDrawerBase> makeDrawer(int areaWidth, int areaHeight) {
        auto drawer = GetParam().make();
        AppSettings settings;
        settings.drawingAreaWidth = areaWidth;
        settings.drawingAreaHeight = areaHeight;
        settings.drawingAreaMode = KeepRatio;
        drawer->initialise(1280, 720, settings);
        loadPicture(*drawer, BackgroundTriangles1());
        loadPicture(*drawer, BackgroundTriangles2());
        return drawer;
    }

    // The frame that draw() makes, drawn one call at a time and in one pass.
    static void bothWays(GLDrawerBase& drawer, const std::function<void()>& draw,
                         std::vector<unsigned char>& separate, std::vector<unsigned char>& fused) {
        for (bool onePass : {false, true}) {
            drawer.setBackgroundInOnePass(onePass);
            drawer.beginFrame();
            draw();
            drawer.grabScreen(onePass ? fused : separate);
            drawer.endFrame();
        }
    }
};

TEST_P(BackgroundPass, MatchesTheLayersDrawnOneByOne) {
    // The window's own shape, a larger area, a pillarboxed 4:3 and a letterboxed 32:10 one.
    struct Area {
        int width, height;
    };
    // Colours on and around the rounding boundaries; offsets and spans across their ranges.
    const std::vector<Background> backgrounds = {
        {{0.33f, 0.5f, 0.66f}, {0, 0}, {0.33f, 0.1f}, 1.0f, 1.0f},
        {{128.5f / 255, 0.33f, 84.5f / 255}, {5.9f, 0.25f}, {2.5f, 3.75f}, 0.5f, 0.77f},
        {{0.66f, 0.66f, 0.33f}, {1.1f, 4.2f}, {6.0f, 0.0f}, 0.91f, 0.5f},
        {{0.0f, 1.0f, 0.5f / 255}, {3.3f, 3.3f}, {0.7f, 5.1f}, 0.63f, 0.98f},
    };
    for (const Area& a : {Area{1280, 720}, Area{1920, 1080}, Area{1280, 960}, Area{1280, 400}}) {
        auto drawer = makeDrawer(a.width, a.height);
        for (const Background& b : backgrounds) {
            std::vector<unsigned char> separate, fused;
            const long before = drawer->onePassBackgrounds();
            bothWays(
                *drawer, [&] { drawBackground(*drawer, b); }, separate, fused);
            EXPECT_EQ(drawer->onePassBackgrounds(), before + 1) << a.width << "x" << a.height;
            const Difference d = compare(separate, fused);
            EXPECT_LE(d.most, 1) << a.width << "x" << a.height << ", " << d.pixels
                                 << " pixels differ";
            // The bars around a letterboxed or pillarboxed picture stay black.
            const Screen screen(*drawer);
            if (a.height == 960) {
                EXPECT_FALSE(litAnywhere(screen, 0, 0, 150, 720));
            }
            if (a.height == 400) {
                EXPECT_FALSE(litAnywhere(screen, 0, 0, 1280, 150));
            }
        }
    }
}

TEST_P(BackgroundPass, OnlyACleanSequenceIsJoined) {
    auto drawer = makeDrawer(1280, 720);
    const Background b{{0.4f, 0.5f, 0.6f}, {1.5f, 0.5f}, {2.0f, 2.5f}, 0.7f, 0.9f};
    const ThreeFloats white(1.0f, 1.0f, 1.0f);
    struct Case {
        const char* name;
        std::function<void()> draw;
        long joined; // backgrounds drawn in one pass
        int most;    // the largest difference allowed
    };
    const std::vector<Case> cases = {
        // A picture between the clear and the layers must stay under them.
        {"a picture first",
         [&] {
             drawer->fillRect({0, 0}, {1280, 720}, b.colour, 1.0f);
             drawer->drawImage(L"BackgroundTriangles1", {100, 100}, {1, 1}, white, 1.0f);
             drawer->drawTiledImage(L"BackgroundTriangles2", {0, 0}, {1280, 720}, b.offsetB, {5, 3},
                                    white, 0.25f);
         },
         0, 0},
        // Shaken after the background, as the game does after a kill: still one pass, and
        // what comes later is moved, the background is not.
        {"shaken afterwards",
         [&] {
             drawBackground(*drawer, b);
             drawer->translate({6.5f, 0});
             drawer->drawImage(L"BackgroundTriangles1", {100, 100}, {1, 1}, white, 1.0f);
         },
         1, 1},
        // The second layer over another rectangle is drawn on its own.
        {"second layer elsewhere",
         [&] {
             drawer->fillRect({0, 0}, {1280, 720}, b.colour, 1.0f);
             drawer->drawTiledImage(L"BackgroundTriangles1", {0, 0}, {1280, 720}, b.offsetA, {5, 3},
                                    white, 0.3f);
             drawer->drawTiledImage(L"BackgroundTriangles2", {0, 0}, {640, 720}, b.offsetB,
                                    {2.5f, 3}, white, 0.3f);
         },
         1, 1},
        // A layer that does not cover the viewport is not a background.
        {"layer short of the edge",
         [&] {
             drawer->fillRect({0, 0}, {1280, 720}, b.colour, 1.0f);
             drawer->drawTiledImage(L"BackgroundTriangles1", {0, 0}, {1280, 700}, b.offsetA, {5, 3},
                                    white, 0.3f);
         },
         0, 0},
        // Additive layers blend otherwise.
        {"additive",
         [&] {
             drawer->fillRect({0, 0}, {1280, 720}, b.colour, 1.0f);
             drawer->setBlendMode(AdditiveBlend);
             drawer->drawTiledImage(L"BackgroundTriangles1", {0, 0}, {1280, 720}, b.offsetA, {5, 3},
                                    white, 0.3f);
             drawer->setBlendMode(AlphaBlend);
         },
         0, 0},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> separate, fused;
        const long before = drawer->onePassBackgrounds();
        bothWays(*drawer, c.draw, separate, fused);
        EXPECT_EQ(drawer->onePassBackgrounds() - before, c.joined) << c.name;
        const Difference d = compare(separate, fused);
        EXPECT_LE(d.most, c.most) << c.name << ", " << d.pixels << " pixels differ";
    }
}

// The real title and a run, drawn by the game's own screens with the game's pictures and
// font, the same frames both ways. (The reduced immediate form draws as the full one does.)
class GameFrames : public BackgroundPass {};

TEST_P(GameFrames, StayThePlayersPictures) {
    if (!installTestFont()) {
        GTEST_SKIP() << "LeagueGothic.ttf not found";
    }
    std::shared_ptr<GLDrawerBase> drawer = GetParam().make();
    AppSettings settings;
    settings.drawingAreaWidth = 1280;
    settings.drawingAreaHeight = 720;
    settings.drawingAreaMode = KeepWidth;
    drawer->initialise(1280, 720, settings);
    auto globalData = std::make_shared<GlintmereGlobalData>();
    FakeApplication app(globalData);
    {
        LoadingScreen loading(&app, nullptr);
        for (int frame = 0; app.stateChanges.empty() && frame < 600; ++frame) {
            drawer->beginFrame();
            loading.draw(drawer);
            drawer->endFrame();
        }
    }
    ASSERT_NE(drawer->getImage(L"Font0A"), nullptr);
    for (const bool title : {true, false}) {
        std::vector<unsigned char> frames[2];
        for (bool onePass : {false, true}) {
            drawer->setBackgroundInOnePass(onePass);
            GameRandom::setCounter(20261215);
            std::shared_ptr<GamePlayState> run;
            std::shared_ptr<GameState> screen;
            if (title) {
                screen = std::make_shared<TitleScreen>(&app, nullptr);
            } else {
                screen = run = std::make_shared<GamePlayState>(&app, nullptr);
            }
            // The title has faded in, the run's first enemies are coming.
            for (int frame = 0; frame < 60; ++frame) {
                if (run) {
                    const float turn = 6.2831853f * static_cast<float>(frame) / 240.0f;
                    run->mouseMove(TwoFloats(640.0f + 240.0f * std::cos(turn),
                                             360.0f + 160.0f * std::sin(turn)));
                    run->update();
                }
                drawer->beginFrame();
                screen->draw(drawer);
                if (frame == 59) {
                    drawer->grabScreen(frames[onePass ? 1 : 0]);
                }
                drawer->endFrame();
            }
        }
        EXPECT_GT(drawer->onePassBackgrounds(), 0);
        const Difference d = compare(frames[0], frames[1]);
        EXPECT_LE(d.most, 1) << (title ? "title" : "run") << ", " << d.pixels << " pixels differ";
        std::printf("%s %s: at most %d level(s) apart, %ld of %zu pixels differ\n", GetParam().name,
                    title ? "title" : "run", d.most, d.pixels, frames[0].size() / 3);
    }
}

std::string drawerName(const testing::TestParamInfo<BackgroundDrawer>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Drawers, BackgroundPass, testing::ValuesIn(backgroundDrawers()),
                         drawerName);
INSTANTIATE_TEST_SUITE_P(Drawers, GameFrames,
                         testing::Values(backgroundDrawers()[0], backgroundDrawers()[2]),
                         drawerName);

} // namespace
