/*
 * Exercises the title screen through an application that records state requests and a drawer that
 * records calls, so each test reads back what the screen asked for or drew. The plain fixture
 * covers layout, the opening fade and input. The demo fixture builds on it with a temporary folder
 * of demos and a clock moved by hand, which brings on the idle wait, the fade and the hand-over of
 * a replay. Score and replay files on disk are shared by the tests, so the fixtures clear them,
 * and recording a bot's run must come before writing a best run.
 */
#include "screens/TitleScreen.h"

#include "../../drawing/TestFont.h"
#include "../ScreenTestApplication.h"
#include "AppSettings.h"
#include "GlintmereGlobalData.h"
#include "RecordingDrawer.h"
#include "ReplayBots.h"
#include "drawing/DrawerGeometry.h"
#include "drawing/FreetypeFontAtlas.h"
#include "drawing/TextLayout.h"
#include "helper/Utf8.h"
#include "input/KeyManager.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// GoogleTest makes a new fixture object for each test, so global data, requests and recorded calls
// start afresh. Files on disk do not, which is why SetUp removes them.
class TitleScreenTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(GlintmereGlobalData::highScoresPath().toUtf8());
        // Runs played earlier in this process may have kept a best run.
        std::filesystem::remove_all(ReplayFile::folder().toUtf8());
        // Made after the files are gone, so it cannot pick up scores or a best run from an earlier
        // test. The application shares this same object, so what a test sets here is what the
        // screen can read.
        data = std::make_shared<GlintmereGlobalData>();
        app.globalData = data;
        // The fixed positions below hold for this size: the prompt at 760 is 800 - 40, and the
        // logo at 215 is (1280 - 850) / 2.
        drawer->setDrawingAreaSize(TwoFloats(1280.0f, 800.0f));
    }

    std::shared_ptr<GlintmereGlobalData> data;
    ScreenTestApplication app;
    std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();
};

TEST_F(TitleScreenTest, ShowsLogoHeadingScoresAndPromptCentred) {
    const struct {
        int high;
        int last;
        std::wstring scores;
    } cases[] = {
        {0, 0, L"Hi: 0\nLast: 0"},
        {12, 7, L"Hi: 12\nLast: 7"},
        {40210, -3, L"Hi: 40210\nLast: -3"},
    };
    for (const auto& c : cases) {
        data->highScore = c.high;
        data->lastScore = c.last;
        TitleScreen title(&app, nullptr);
        // Calls pile up in the drawer until cleared; without this the second case would find two
        // logos and six texts.
        drawer->clear();
        title.draw(drawer);

        const auto images = drawer->callsTo("drawImage");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].name, L"Title");
        EXPECT_EQ(images[0].points[0], TwoFloats(215.0f, 32.0f));
        EXPECT_EQ(images[0].points[1], TwoFloats(1.0f, 1.0f));
        EXPECT_EQ(images[0].numbers[0], 1.0f);

        const auto texts = drawer->callsTo("drawText");
        ASSERT_EQ(texts.size(), 3u);
        const struct {
            std::wstring text;
            std::wstring font;
            TwoFloats position;
        } expected[] = {
            {L"Scores:", L"Font0", TwoFloats(0.0f, 340.0f)},
            {c.scores, L"Font1", TwoFloats(0.0f, 400.0f)},
            {L"Click to Start/[Escape] to Quit", L"Font0", TwoFloats(0.0f, 760.0f)},
        };
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(texts[i].text, expected[i].text);
            EXPECT_EQ(texts[i].name, expected[i].font);
            EXPECT_EQ(texts[i].points[0], expected[i].position);
            // The first number is the width the text is laid out in, here the whole area, and the
            // second its scale. Centring happens inside that width, which is why each text's x
            // position is 0.
            EXPECT_EQ(texts[i].numbers, (std::vector<float>{1280.0f, 1.0f, 1.0f}));
            // Centred, with a layout kept by the screen.
            EXPECT_EQ(texts[i].integers, (std::vector<int>{1, 1}));
            EXPECT_EQ(texts[i].colours[0], ThreeFloats(1.0f, 1.0f, 1.0f));
        }
    }
}

// Where a drawn picture or text lies, in drawing-area units.
struct Box {
    // y grows downwards, so top is the smaller number.
    float left, top, right, bottom;
    std::string what;
};

// The game's two fonts as the drawers lay them out, with each glyph's bitmap height, which the
// layout does not keep.
class GameFonts {
public:
    // Each atlas lives for one round of the loop. It works on the glyph map handed to it, and the
    // heights are copied out before it goes. The names must match the font names in the recorded
    // calls, as box looks both maps up by them.
    explicit GameFonts(const std::wstring& path) {
        for (const auto& [name, size] : {std::pair{L"Font0", 64.0f}, std::pair{L"Font1", 32.0f}}) {
            FreetypeFontAtlas atlas(path, size, glyphs[name], name);
            for (int i = 0; i < atlas.regionCount; ++i) {
                const AtlasRegion& region = atlas.regions[i];
                // A region is named so that its last character is the one it draws. Its height is
                // a fraction of the atlas side: 0.125 in an atlas of 512 would be 64 units.
                heights[name][region.name.back()] = region.height * atlas.getAtlasSize();
            }
        }
    }

    // The union of the glyphs' bitmaps of one recorded drawText call.
    Box box(const DrawCall& call) {
        TextLayout layout;
        const float scale = call.numbers[1];
        layout.layout(call.text, glyphs[call.name], call.numbers[0], scale, call.integers[0],
                      call.name, nullptr);
        // Starts inside out, so the first glyph with a bitmap sets all four edges; a text with no
        // such glyph keeps these extremes. The label narrows character by character, which suits
        // plain ASCII texts.
        Box box{1e9f, 1e9f, -1e9f, -1e9f, std::string(call.text.begin(), call.text.end())};
        for (const PlacedGlyph& g : layout.glyphs) {
            const float width = glyphs[call.name][g.character].width * scale;
            const float height = heights[call.name][g.character] * scale;
            // A glyph without a bitmap, such as a space, takes room in the layout but draws
            // nothing, so it must not stretch the box.
            if (width <= 0.0f || height <= 0.0f) {
                continue;
            }
            const TwoFloats at = call.points[0] + TwoFloats(g.x, g.y);
            box.left = std::min(box.left, at.x);
            box.top = std::min(box.top, at.y);
            box.right = std::max(box.right, at.x + width);
            box.bottom = std::max(box.bottom, at.y + height);
        }
        return box;
    }

private:
    std::map<std::wstring, GlyphMap> glyphs;
    std::map<std::wstring, std::map<wchar_t, float>> heights;
};

TEST_F(TitleScreenTest, EveryTextAndTheLogoStayOnScreenAndApartFromUltraWideToPortrait) {
    const std::wstring fontPath = testFontPath();
    if (fontPath.empty()) {
        GTEST_SKIP() << "LeagueGothic.ttf not found (build/fonts or GLINTMERE_TEST_FONT)";
    }
    GameFonts fonts(fontPath);
    // The game's own drawing-area settings decide the area each screen gets.
    AppSettings settings;
    KeyManager keys;
    CmdLineParams params({});
    settings.initialise(params, &app, keys);
    // A best run that does not read adds the replay hint line, the fifth text.
    std::filesystem::create_directories(ReplayFile::folder().toUtf8());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a title is opened.
    std::ofstream(ReplayFile::bestPath().toUtf8(), std::ios::binary) << "not a replay";
    data->highScore = 40210;
    data->lastScore = 12345;

    // The area is 1280 wide and takes the window's shape: 2560 x 1080 gives 1280 * 1080 / 2560 =
    // 540. At 3840 x 1080 the ratio is about 3.56, past the limit of 2.4, so the height stops at
    // 1280 / 2.4, about 533.
    const struct {
        const char* shape;
        int width, height;
        float areaHeight;
        // The layout the game has always had, unchanged.
        bool asBefore;
    } screens[] = {
        // Beyond 12:5 the arena keeps 1280 x 533 between bars rather than becoming a strip.
        {"32:9", 3840, 1080, 1280 / 2.4f, false},
        {"21:9", 2560, 1080, 540.0f, false},
        {"16:9", 1920, 1080, 720.0f, true},
        {"16:10", 1920, 1200, 800.0f, true},
        {"4:3", 1600, 1200, 960.0f, true},
        {"portrait 9:16", 1080, 1920, 1280 * (1920.0f / 1080), true},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.shape);
        const TwoFloats area =
            drawergeometry::fitDrawingArea(screen.width, screen.height, settings.drawingAreaWidth,
                                           settings.drawingAreaHeight, settings.drawingAreaMode,
                                           settings.drawingAreaWidestAspect)
                .drawingArea;
        EXPECT_EQ(area, TwoFloats(1280.0f, screen.areaHeight));
        drawer->setDrawingAreaSize(area);
        drawer->clear();
        TitleScreen title(&app, nullptr);
        title.draw(drawer);

        std::vector<Box> boxes;
        const auto images = drawer->callsTo("drawImage");
        ASSERT_EQ(images.size(), 1u);
        const DrawCall& logo = images[0];
        // 850 x 231 is taken as the logo's size at scale 1. The second point holds the scale on
        // each axis, so a logo shrunk for a low area gets a smaller box.
        boxes.push_back({logo.points[0].x, logo.points[0].y,
                         logo.points[0].x + 850 * logo.points[1].x,
                         logo.points[0].y + 231 * logo.points[1].y, "logo"});
        const auto texts = drawer->callsTo("drawText");
        ASSERT_EQ(texts.size(), 4u);
        for (const DrawCall& text : texts) {
            boxes.push_back(fonts.box(text));
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& a = boxes[i];
            EXPECT_GE(a.left, 0.0f) << a.what;
            EXPECT_GE(a.top, 0.0f) << a.what;
            EXPECT_LE(a.right, area.x) << a.what;
            EXPECT_LE(a.bottom, area.y) << a.what;
            // Starting at i + 1 compares each pair once. Two boxes are apart when one ends before
            // the other begins on either axis, and edges that just touch count as apart.
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& b = boxes[j];
                const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top ||
                                   b.bottom <= a.top;
                EXPECT_TRUE(apart) << a.what << " (" << a.top << " to " << a.bottom << ") overlaps "
                                   << b.what << " (" << b.top << " to " << b.bottom << ")";
            }
        }
        if (screen.asBefore) {
            EXPECT_EQ(logo.points[0], TwoFloats(215.0f, 32.0f));
            EXPECT_EQ(logo.points[1], TwoFloats(1.0f, 1.0f));
            // The first two texts keep their distance from the top, the last two from the bottom:
            // in the 720 area these are 340, 400, 680 and 590. The order is the order of drawing.
            const float baselines[] = {340.0f, 400.0f, area.y - 40.0f, area.y - 130.0f};
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(texts[i].points[0], TwoFloats(0.0f, baselines[i])) << i;
                EXPECT_EQ(texts[i].numbers[1], 1.0f) << i;
            }
        }
    }
}

TEST_F(TitleScreenTest, BackgroundFirstThenOpensOutOfTheFadeColourOverFiftyFrames) {
    TitleScreen title(&app, nullptr);
    std::vector<float> fadeAlphas;
    // Only draw is called and the clock stands still, so the opening fade moves on with each drawn
    // frame. 55 frames outlast it, and the last ones end on a text with no veil over it.
    for (int frame = 0; frame < 55; ++frame) {
        drawer->clear();
        title.draw(drawer);
        ASSERT_FALSE(drawer->calls.empty());
        // The background's fill comes first and covers the area.
        EXPECT_EQ(drawer->calls[0].operation, "fillRect");
        EXPECT_EQ(drawer->calls[0].points[1], TwoFloats(1280.0f, 800.0f));
        const DrawCall& last = drawer->calls.back();
        if (last.operation == "fillRect") {
            EXPECT_EQ(last.colours[0], ThreeFloats(0.33f, 0.5f, 0.66f));
            EXPECT_EQ(last.points[1], TwoFloats(1280.0f, 800.0f));
            fadeAlphas.push_back(last.numbers[0]);
        } else {
            EXPECT_EQ(last.operation, "drawText");
        }
    }
    // The alpha falls by 0.02 a frame: 1, 0.98 and so on, with 0.02 on the fiftieth. A fifty-first
    // veil is allowed, as rounding may leave a sliver above zero.
    ASSERT_GE(fadeAlphas.size(), 50u);
    EXPECT_LE(fadeAlphas.size(), 51u);
    EXPECT_EQ(fadeAlphas[0], 1.0f);
    EXPECT_FLOAT_EQ(fadeAlphas[1], 0.98f);
    EXPECT_GT(fadeAlphas.back(), 0.0f);
    EXPECT_LT(fadeAlphas.back(), 0.021f);
}

TEST_F(TitleScreenTest, EscapeQuitsAndAnyMouseButtonStartsARun) {
    TitleScreen title(&app, nullptr);
    title.keyDown(L"", L"Escape", 0); // the key alone is not enough: the action decides
    EXPECT_EQ(app.quitCalls, 0);
    title.keyDown(L"Escape", L"Escape", 0);
    EXPECT_EQ(app.quitCalls, 1);
    EXPECT_TRUE(app.stateRequests.empty());

    // The application only notes the requests and the title stays, so four clicks on one screen
    // give four entries.
    for (int button : {1, 2, 3, 4}) {
        title.mouseDown(button, TwoFloats(5.0f, 5.0f));
    }
    EXPECT_EQ(app.stateRequests, std::vector<std::wstring>(4, L"GamePlayState"));
}

TEST_F(TitleScreenTest, ActionKeysAndJoystickButtonsStartARunLikeAClick) {
    // A run starts when the action is Action with no modifier, or when the whole key name reads
    // Joy, a number, Button, a number. The near misses pin that down: Joy0Button lacks the second
    // number, JoyButton1 the first, and Joy0Button1x has a tail.
    const struct {
        const wchar_t* action;
        const wchar_t* key;
        bool starts;
        int modifier = 0;
    } cases[] = {
        {L"Action", L"Space", true},
        {L"Action", L"z", true},
        // Bindings stay the player's: whatever key carries the action starts.
        {L"Action", L"Return", true},
        {L"", L"Joy0Button0", true},
        {L"", L"Joy12Button15", true},
        {L"", L"Space", false},
        {L"", L"z", false},
        {L"P1Up", L"CursorUp", false},
        {L"", L"Joy0Hat0Up", false},
        {L"", L"Joy0Button", false},
        {L"", L"JoyButton1", false},
        {L"", L"Joy0Button1x", false},
        {L"", L"Joy0Left", false},
        {L"", L"", false},
        {L"Action", L"z", false, 1},
        {L"Action", L"Space", false, 3},
    };
    for (const auto& c : cases) {
        TitleScreen title(&app, nullptr);
        app.stateRequests.clear();
        title.keyDown(c.action, c.key, c.modifier);
        // PrintToString is needed because a narrow stream does not print a wide string as text.
        EXPECT_EQ(app.stateRequests.size(), c.starts ? 1u : 0u) << testing::PrintToString(c.key);
    }
    EXPECT_EQ(app.quitCalls, 0);
}

} // namespace

namespace {

// The title left alone: the wait, the fade and the hand-over to the demo, and what puts it off.
class TitleDemoTest : public TitleScreenTest {
protected:
    void SetUp() override {
        TitleScreenTest::SetUp();
        // Cleared before use as well as afterwards, since a process that ended early may have left
        // files and process ids come round again.
        std::filesystem::remove_all(demos);
        std::filesystem::create_directories(demos);
    }
    void TearDown() override {
        std::filesystem::remove_all(demos);
        std::filesystem::remove_all(ReplayFile::folder().toUtf8());
    }

    // Records each script once per process and then serves the kept copy. The first call for a
    // script also empties the replay folder, because the bot's game over saves a best run there; a
    // best run written by a test before that call would be lost. References stay valid as further
    // runs are added, since a std::map does not move its entries.
    static const Replay& botRun(std::size_t script) {
        static std::map<std::size_t, Replay> kept;
        if (!kept.count(script)) {
            kept[script] = replaybots::record(replaybots::scripts()[script]);
            std::filesystem::remove_all(ReplayFile::folder().toUtf8());
        }
        return kept[script];
    }

    void shipDemo(const std::string& name, const Replay& replay) {
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_TRUE(ReplayFile::write(replay, FilePath(utf8::decode(demos + "/" + name))));
    }

    std::unique_ptr<TitleScreen> openTitle() {
        // leaveAlone stops at the first request, so one left over from an earlier title would keep
        // the new one from getting a single frame.
        app.stateRequests.clear();
        auto title = std::make_unique<TitleScreen>(&app, nullptr);
        title->demoFolder = FilePath(utf8::decode(demos));
        return title;
    }

    // Updates (and draws) until the title asks for another state or frames run out, the
    // application's clock moving frameTime a frame.
    int leaveAlone(TitleScreen& title, int frames) {
        int k = 0;
        while (k < frames && app.stateRequests.empty()) {
            // The clock moves before update, so the first update already sees one frame's time
            // gone by.
            app.ticks += frameTime;
            title.update();
            ++k;
            // A state that asked for another is gone before the next draw.
            if (app.stateRequests.empty()) {
                drawer->clear();
                title.draw(drawer);
            }
        }
        // Equal to frames when nothing was asked for; otherwise the number of the update that made
        // the request, which was not drawn.
        return k;
    }

    // 50 frames a second: the wait is this many frames.
    static constexpr std::uint32_t frameTime = 20;
    // The division drops any remainder, so the frame counts in the tests are exact only while the
    // wait is a multiple of frameTime.
    static constexpr int idleFrames = TitleScreen::idleBeforeDemo / frameTime;

    // The process id keeps test processes running side by side out of each other's folder.
    const std::string demos = std::filesystem::temp_directory_path().string() + "/title-demos-" +
                              std::to_string(::getpid());
};

TEST_F(TitleDemoTest, LeftAloneForThirtySecondsTheTitleFadesIntoTheBestRun) {
    // The wait starts when the title opens, whatever the clock read then.
    app.ticks = 123456;
    // Recorded first: a bot's game over keeps its own best run.
    shipDemo("a.glr", botRun(2));
    // botRun(0) is evaluated before write begins, so its emptying of the folder cannot take away
    // the file written here.
    ASSERT_TRUE(ReplayFile::write(botRun(0), ReplayFile::bestPath()));
    auto title = openTitle();
    // One frame short of the wait, to show that the fade does not begin early.
    EXPECT_EQ(leaveAlone(*title, idleFrames - 1), idleFrames - 1);
    EXPECT_FALSE(title->demoComing());
    const int frames = leaveAlone(*title, 100);
    // Fades to the arena's black over 50 frames, then hands the best run over as a demo.
    EXPECT_EQ(frames, 51);
    EXPECT_EQ(app.stateRequests, std::vector<std::wstring>{L"ReplayState"});
    ASSERT_TRUE(data->replayToWatch);
    EXPECT_TRUE(*data->replayToWatch == botRun(0));
    EXPECT_TRUE(data->replayIsDemo);
    // The fifty-first update asked for the next state and was not drawn, so this is the fiftieth
    // picture: 49 steps of 0.02, or 0.98.
    const DrawCall& veil = drawer->calls.back();
    EXPECT_EQ(veil.operation, "fillRect");
    EXPECT_EQ(veil.colours[0], ThreeFloats(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(veil.numbers[0], 0.98f, 0.001f);
}

TEST_F(TitleDemoTest, AnyInputStartsTheWaitAgainAndCallsOffAComingDemo) {
    shipDemo("a.glr", botRun(0));
    // None of these inputs starts a run by itself, as an Action key or a mouse press would; such a
    // request would end leaveAlone at once. The two stick rows show that a small deflection of 0.1
    // is not taken as input, while 0.8 is.
    const struct {
        const char* what;
        std::function<void(TitleScreen&)> input;
        bool counts;
    } cases[] = {
        {"key up", [](TitleScreen& t) { t.keyUp(L"", L"a", 0); }, true},
        {"key down", [](TitleScreen& t) { t.keyDown(L"", L"a", 0); }, true},
        {"mouse move", [](TitleScreen& t) { t.mouseMove(TwoFloats(3.0f, 4.0f)); }, true},
        {"mouse up", [](TitleScreen& t) { t.mouseUp(1, TwoFloats(3.0f, 4.0f)); }, true},
        {"wheel", [](TitleScreen& t) { t.mouseWheel(true); }, true},
        {"stick", [](TitleScreen& t) { t.joyAxis(L"", -0.8f, 0, 1); }, true},
        {"stick at rest", [](TitleScreen& t) { t.joyAxis(L"", 0.1f, 0, 1); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto title = openTitle();
        leaveAlone(*title, 1000);
        c.input(*title);
        // 1000 frames of 20 make 20000 on the clock when the input did not count.
        EXPECT_EQ(title->idleTime(), c.counts ? 0u : 1000 * frameTime);
        // Just as the fade has begun.
        leaveAlone(*title, idleFrames - static_cast<int>(title->idleTime() / frameTime) + 10);
        ASSERT_TRUE(title->demoComing());
        c.input(*title);
        EXPECT_EQ(title->demoComing(), !c.counts);
        if (c.counts) {
            // 200 frames are longer than the fade, so a demo that was merely hidden would show up
            // here, yet shorter than a new wait.
            EXPECT_EQ(leaveAlone(*title, 200), 200);
            EXPECT_TRUE(app.stateRequests.empty());
            EXPECT_FALSE(data->replayToWatch);
        }
    }
}

TEST_F(TitleDemoTest, WithoutABestRunTheShippedDemosTakeTurns) {
    shipDemo("one.glr", botRun(0));
    shipDemo("two.glr", botRun(2));
    // Not a replay's name: never chosen.
    std::ofstream(demos + "/notes.txt") << "not a demo\n";
    // The third entry shows the turn coming round to the first demo again. Each round opens a new
    // title, so whose turn it is has to outlive the screen.
    const Replay* expected[] = {&botRun(0), &botRun(2), &botRun(0)};
    for (const Replay* replay : expected) {
        auto title = openTitle();
        leaveAlone(*title, idleFrames + 100);
        ASSERT_EQ(app.stateRequests, std::vector<std::wstring>{L"ReplayState"});
        ASSERT_TRUE(data->replayToWatch);
        EXPECT_TRUE(*data->replayToWatch == *replay);
        // Emptied so that the next round's check can pass only on a replay handed over in that
        // round.
        data->replayToWatch.reset();
    }
}

TEST_F(TitleDemoTest, AMissingOrRefusedDemoLeavesTheTitleAndTheNextWaitTriesTheNext) {
    auto title = openTitle();
    // No demos at all.
    leaveAlone(*title, 2 * idleFrames + 100);
    EXPECT_TRUE(app.stateRequests.empty());
    EXPECT_FALSE(title->demoComing());

    std::ofstream(demos + "/a-broken.glr") << "not a replay";
    shipDemo("b.glr", botRun(0));
    title = openTitle();
    leaveAlone(*title, idleFrames + 100);
    EXPECT_TRUE(app.stateRequests.empty());
    // The wait began again the moment the file was refused, at the end of the first wait, leaving
    // the 100 extra frames on the count. Had the title faded first, about 50 fewer would be left.
    EXPECT_EQ(title->idleTime(), 100 * frameTime);
    // 100 frames are already on the count, so this covers the rest of the wait and the whole fade,
    // now with the second file.
    leaveAlone(*title, idleFrames + 100);
    EXPECT_EQ(app.stateRequests, std::vector<std::wstring>{L"ReplayState"});
}

TEST_F(TitleDemoTest, ABestRunThatWasRefusedGivesWayToTheShippedDemosAndKeepsItsNote) {
    shipDemo("a.glr", botRun(2));
    ASSERT_TRUE(ReplayFile::write(botRun(0), ReplayFile::bestPath()));
    // Cuts a good replay to its first 30 bytes, so the file is there but cannot be read whole.
    std::filesystem::resize_file(ReplayFile::bestPath().toUtf8(), 30);
    auto title = openTitle();
    leaveAlone(*title, idleFrames + 100);
    ASSERT_EQ(app.stateRequests, std::vector<std::wstring>{L"ReplayState"});
    EXPECT_TRUE(*data->replayToWatch == botRun(2));
    bool noted = false;
    // The drawer is cleared before each draw, so these texts come from the last picture before the
    // hand-over: the note is still up during the fade.
    for (const auto& text : drawer->callsTo("drawText")) {
        noted = noted || text.text == L"The replay file is cut short.";
    }
    EXPECT_TRUE(noted);
}

TEST_F(TitleDemoTest, NoDemoStartsWhileTheWindowIsInTheBackground) {
    shipDemo("a.glr", botRun(0));
    auto title = openTitle();
    leaveAlone(*title, 1000);
    title->focusChanged(false);
    // Three full waits pass, so neither the 1000 frames before nor time spent in the background
    // can bring on a demo.
    EXPECT_EQ(leaveAlone(*title, 3 * idleFrames), 3 * idleFrames);
    EXPECT_FALSE(title->demoComing());
    // The wait starts from nothing when the window is back.
    title->focusChanged(true);
    // Had the earlier 1000 frames still counted, the two stretches together would have passed the
    // wait and the demo would be coming.
    EXPECT_EQ(leaveAlone(*title, 1000), 1000);
    EXPECT_FALSE(title->demoComing());
    // With the 1000 frames since the return, this is enough for the wait and the fade after it.
    leaveAlone(*title, idleFrames);
    EXPECT_EQ(app.stateRequests, std::vector<std::wstring>{L"ReplayState"});
}

} // namespace
