/*
 * Checks what the game's settings object sets up at start: the drawing area, the three registered
 * states, the key bindings and the loading colours, as well as the types of global data and
 * sounder it creates. One initialise call fills the settings, the test application and the key
 * manager, and the test then reads all three.
 */
#include "AppSettings.h"

#include "GlintmereGlobalData.h"
#include "ScreenTestApplication.h"
#include "audio/GlintmereSounder.h"
#include "input/KeyManager.h"
#include "screens/RunRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

TEST(GameAppSettingsTest, InitialiseSetsTheAreaStatesBindingsAndLoadingColours) {
    // A saved key configuration could replace the bindings expected below, so it is removed before
    // anything is set up.
    std::filesystem::remove(KeyManager::configPath().toUtf8());
    ScreenTestApplication app;
    AppSettings settings;
    KeyManager keys;
    CmdLineParams params({});
    settings.initialise(params, &app, keys);

    EXPECT_EQ(settings.drawingAreaWidth, 1280);
    EXPECT_EQ(settings.drawingAreaHeight, 720);
    EXPECT_EQ(settings.drawingAreaMode, 1);

    // The size has to be right before the entries are indexed, hence the ASSERT.
    ASSERT_EQ(app.registered.size(), 3u);
    EXPECT_EQ(app.registered[0].name, L"TitleScreen");
    EXPECT_TRUE(app.registered[0].isStart);
    EXPECT_EQ(app.registered[1].name, L"GamePlayState");
    EXPECT_FALSE(app.registered[1].isStart);
    EXPECT_EQ(app.registered[2].name, L"ReplayState");
    EXPECT_FALSE(app.registered[2].isStart);
    const auto title = app.registered[0].creator->create(&app, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getName(), L"TitleScreen");
    // Every run the player starts is recorded on its way to the play state.
    const auto run = app.registered[1].creator->create(&app, nullptr);
    // The created state is a RunRecorder but answers to the play state's name, so code that looks
    // states up by name sees no difference.
    EXPECT_NE(dynamic_cast<RunRecorder*>(run.get()), nullptr);
    EXPECT_EQ(run->getName(), L"GamePlayState");

    // Space and z lead to the same action, and the unbound a must give an empty list.
    const struct {
        const wchar_t* key;
        std::vector<std::wstring> actions;
    } bindings[] = {
        {L"CursorUp", {L"P1Up"}},
        {L"CursorLeft", {L"P1Left"}},
        {L"CursorRight", {L"P1Right"}},
        {L"CursorDown", {L"P1Down"}},
        {L"Escape", {L"Escape"}},
        {L"Space", {L"Action"}},
        {L"z", {L"Action"}},
        {L"a", {}},
    };
    for (const auto& b : bindings) {
        // A fresh list for each key keeps one key's actions from being counted for the next.
        std::vector<std::wstring> actions;
        keys.getActions(b.key, actions);
        EXPECT_EQ(actions, b.actions);
    }

    const ThreeFloats colours[] = {ThreeFloats(1.0f, 1.0f, 1.0f), ThreeFloats(1.0f, 0.33f, 0.33f),
                                   ThreeFloats(0.33f, 0.33f, 1.0f),
                                   ThreeFloats(0.33f, 0.5f, 0.66f)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(settings.loadingColours[i], colours[i]) << i;
    }
}

TEST(GameAppSettingsTest, CreatesTheGamesGlobalDataAndSounder) {
    AppSettings settings;
    // The cast gives null for any other type, so a plain base object would fail here.
    EXPECT_NE(std::dynamic_pointer_cast<GlintmereGlobalData>(settings.createGlobalData()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<GlintmereSounder>(settings.createSounder()), nullptr);
}

} // namespace
