#include "AppSettings.h"

#include "Application.h"
#include "GameState.h"
#include "GlintmereGlobalData.h"
#include "audio/GlintmereSounder.h"
#include "input/KeyManager.h"
#include "screens/ReplayState.h"
#include "screens/RunRecorder.h"
#include "screens/TitleScreen.h"

namespace {
GameStateCreator<TitleScreen> titleScreenCreator;
// Every run the player plays is recorded.
GameStateCreator<RunRecorder> playStateCreator;
GameStateCreator<ReplayState> replayStateCreator;
} // namespace

namespace {
const std::wstring replayFileParam = L"replayFile";
} // namespace

void AppSettings::initialise(CmdLineParams& params, Application* app, KeyManager& keyManager) {
    drawingAreaWidth = 1280;
    drawingAreaHeight = 720;
    drawingAreaMode = 1;
    // On a screen wider than 12:5 (a 32:9 monitor, a 1280 x 360 window) the arena would be a
    // strip 360 units high, too low to dodge in and too low for the title. Up to 12:5 every
    // common 21:9 monitor is filled; beyond it the arena stays 1280 x 533 with bars at the sides.
    drawingAreaWidestAspect = 2.4f;

    app->addGameStateCreator(L"TitleScreen", &titleScreenCreator, true);
    app->addGameStateCreator(L"GamePlayState", &playStateCreator, false);
    app->addGameStateCreator(L"ReplayState", &replayStateCreator, false);
    // A ".glr" opened from a file manager arrives as the one plain argument.
    params.addPlainParam(replayFileParam, L"[file.glr]",
                         L"Watches the replay in that file, then shows the title.", this);

    keyManager.addBinding(L"P1Up", L"CursorUp", true);
    keyManager.addBinding(L"P1Left", L"CursorLeft", true);
    keyManager.addBinding(L"P1Right", L"CursorRight", true);
    keyManager.addBinding(L"P1Down", L"CursorDown", true);
    keyManager.addBinding(L"Escape", L"Escape", true);
    keyManager.addBinding(L"Action", L"Space", true);
    keyManager.addBinding(L"Action", L"z", true);

    loadingColours = {ThreeFloats(1.0f, 1.0f, 1.0f), ThreeFloats(1.0f, 0.33f, 0.33f),
                      ThreeFloats(0.33f, 0.33f, 1.0f), ThreeFloats(0.33f, 0.5f, 0.66f)};
}

std::shared_ptr<GlobalData> AppSettings::createGlobalData() {
    auto data = std::make_shared<GlintmereGlobalData>();
    const auto file = params.find(replayFileParam);
    if (file != params.end()) {
        data->replayFile = FilePath(file->second);
    }
    return data;
}

// The play state loads a pitch set at the start of every run, so none is chosen here.
std::shared_ptr<Sounder> AppSettings::createSounder() {
    return std::make_shared<GlintmereSounder>();
}
