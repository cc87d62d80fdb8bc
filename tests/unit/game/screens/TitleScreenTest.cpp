#include "screens/TitleScreen.h"

#include "../ScreenTestApplication.h"
#include "GlintmereGlobalData.h"
#include "RecordingDrawer.h"
#include "replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class TitleScreenTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(GlintmereGlobalData::highScoresPath().toUtf8());
        // Runs played earlier in this process may have kept a best run.
        std::filesystem::remove_all(ReplayFile::folder().toUtf8());
        data = std::make_shared<GlintmereGlobalData>();
        app.globalData = data;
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
            EXPECT_EQ(texts[i].numbers, (std::vector<float>{1280.0f, 1.0f, 1.0f}));
            // Centred, with a layout kept by the screen.
            EXPECT_EQ(texts[i].integers, (std::vector<int>{1, 1}));
            EXPECT_EQ(texts[i].colours[0], ThreeFloats(1.0f, 1.0f, 1.0f));
        }
    }
}

TEST_F(TitleScreenTest, BackgroundFirstThenOpensOutOfTheFadeColourOverFiftyFrames) {
    TitleScreen title(&app, nullptr);
    std::vector<float> fadeAlphas;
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

    for (int button : {1, 2, 3, 4}) {
        title.mouseDown(button, TwoFloats(5.0f, 5.0f));
    }
    EXPECT_EQ(app.stateRequests, std::vector<std::wstring>(4, L"GamePlayState"));
}

TEST_F(TitleScreenTest, ActionKeysAndJoystickButtonsStartARunLikeAClick) {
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
        EXPECT_EQ(app.stateRequests.size(), c.starts ? 1u : 0u) << testing::PrintToString(c.key);
    }
    EXPECT_EQ(app.quitCalls, 0);
}

} // namespace
