#include "screens/TitleScreen.h"

#include "GlintmereGlobalData.h"
#include "drawing/Drawer.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"

#include "Application.h"
#include "helper/Utf8.h"

#include <cstdio>
#include <string>

TitleScreen::TitleScreen(Application* app, std::shared_ptr<Sounder> sounder)
    : GameState(app, std::move(sounder)),
      globalData(std::dynamic_pointer_cast<GlintmereGlobalData>(getGlobalData())) {
    const FilePath best = ReplayFile::bestPath();
    if (!best.empty() && best.exists()) {
        auto replay = std::make_shared<Replay>();
        if (ReplayFile::read(best, *replay, replayNote)) {
            bestReplay = std::move(replay);
        }
    }
}

TitleScreen::~TitleScreen() = default;

void TitleScreen::update() {
    if (!globalData || globalData->replayFile.empty()) {
        return;
    }
    const FilePath path = std::move(globalData->replayFile);
    globalData->replayFile = FilePath();
    auto replay = std::make_shared<Replay>();
    std::wstring reason;
    if (ReplayFile::read(path, *replay, reason)) {
        globalData->replayToWatch = std::move(replay);
        globalData->replayFromFile = true;
        changeState(L"ReplayState");
        return;
    }
    fileNote = path.getFileName() + L": " + reason;
    // Whoever started the game from a terminal reads it there.
    const std::string line = utf8::encode(appName + L": " + path.getPath() + L": " + reason);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void TitleScreen::draw(std::shared_ptr<Drawer> drawer) {
    const TwoFloats area = drawer->getDrawingAreaSize();
    const ThreeFloats white(1.0f, 1.0f, 1.0f);

    background.draw(drawer);
    drawer->drawImage(L"Title", TwoFloats((area.x - 850.0f) / 2.0f, 32.0f), TwoFloats(1.0f, 1.0f),
                      white, 1.0f);

    // Without the game's data (never the case in the game itself) the scores read 0.
    const int high = globalData ? globalData->highScore : 0;
    const int last = globalData ? globalData->lastScore : 0;
    drawer->drawText(L"Scores:", L"Font0", headingCache, TwoFloats(0.0f, 340.0f), area.x, 1, 1.0f,
                     white, 1.0f);
    drawer->drawText(L"Hi: " + std::to_wstring(high) + L"\nLast: " + std::to_wstring(last),
                     L"Font1", scoreLineCache, TwoFloats(0.0f, 400.0f), area.x, 1, 1.0f, white,
                     1.0f);
    drawer->drawText(L"Click to Start/[Escape] to Quit", L"Font0", promptCache,
                     TwoFloats(0.0f, area.y - 40.0f), area.x, 1, 1.0f, white, 1.0f);
    if (bestReplay || !replayNote.empty()) {
        drawer->drawText(bestReplay ? L"[R] to Watch the Best Run" : replayNote, L"Font1",
                         replayLineCache, TwoFloats(0.0f, area.y - 130.0f), area.x, 1, 1.0f, white,
                         1.0f);
    }
    if (!fileNote.empty()) {
        drawer->drawText(fileNote, L"Font1", fileNoteCache, TwoFloats(0.0f, area.y - 170.0f),
                         area.x, 1, 1.0f, white, 1.0f);
    }

    if (fadeIn > 0.0f) {
        drawer->fillRect(TwoFloats(0.0f, 0.0f), area, ThreeFloats(0.33f, 0.5f, 0.66f), fadeIn);
        fadeIn -= 0.02f;
    }
}

void TitleScreen::keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) {
    if (action == L"Escape") {
        quit();
    } else if (isClickKey(action, keyName, modifier)) {
        changeState(L"GamePlayState");
    } else if (keyName == L"r" && modifier == 0 && bestReplay && globalData) {
        globalData->replayToWatch = bestReplay;
        changeState(L"ReplayState");
    }
}

void TitleScreen::mouseDown(int /*button*/, const TwoFloats& /*position*/) {
    changeState(L"GamePlayState");
}
