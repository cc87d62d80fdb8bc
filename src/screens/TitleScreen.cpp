#include "screens/TitleScreen.h"

#include "Application.h"
#include "GlintmereGlobalData.h"
#include "drawing/Drawer.h"
#include "helper/DebugFile.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"

#include "Application.h"
#include "helper/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A stick at rest may still report a little tilt now and then: that is nobody's input.
constexpr float stickAtRest = 0.25f;

} // namespace

TitleScreen::TitleScreen(Application* app, std::shared_ptr<Sounder> sounder)
    : GameState(app, std::move(sounder)),
      globalData(std::dynamic_pointer_cast<GlintmereGlobalData>(getGlobalData())),
      idleSince(app->getTicks()) {
    const FilePath best = ReplayFile::bestPath();
    if (!best.empty() && best.exists()) {
        ReplayFormat::Header header;
        bestOffered = ReplayFile::readHeader(best, header, replayNote);
    }
}

TitleScreen::~TitleScreen() = default;

FilePath TitleScreen::shippedDemoFolder() {
    return FilePath::getExecutableFolder().join(L"demos");
}

std::uint32_t TitleScreen::idleTime() {
    return app->getTicks() - idleSince;
}

void TitleScreen::noteInput() {
    idleSince = app->getTicks();
    if (demo) {
        demo.reset();
        fadeOutFrames = 0;
        logEntry("TitleScreen: The demo gave way to the player.");
    }
}

void TitleScreen::update() {
    if (globalData && !globalData->replayFile.empty()) {
        watchReplayFile();
        return;
    }
    if (inBackground || !globalData) {
        return;
    }
    if (demo) {
        if (++fadeOutFrames >= demoFadeFrames) {
            globalData->replayToWatch = std::move(demo);
            globalData->replayIsDemo = true;
            // The state may be gone once this returns: touch nothing after it.
            changeState(L"ReplayState");
        }
        return;
    }
    if (idleTime() < idleBeforeDemo) {
        return;
    }
    // Tried once per wait: a demo that cannot be read leaves the title as it is.
    idleSince = app->getTicks();
    demo = chooseDemo();
}

std::shared_ptr<Replay> TitleScreen::chooseDemo() {
    // A best run the title refused has its note here already: the shipped runs stand in.
    const FilePath best = ReplayFile::bestPath();
    if (replayNote.empty() && !best.empty() && best.exists()) {
        auto replay = std::make_shared<Replay>();
        std::wstring reason;
        if (ReplayFile::read(best, *replay, reason)) {
            logEntry("TitleScreen: The demo is the best run.");
            return replay;
        }
    }
    return nextShippedDemo();
}

std::shared_ptr<Replay> TitleScreen::nextShippedDemo() {
    std::vector<FilePath> files;
    const int count = demoFolder.countEntries();
    for (int k = 0; k < count; ++k) {
        FilePath file = demoFolder.getEntry(k);
        if (file.getExtension() == L"glr") {
            files.push_back(std::move(file));
        }
    }
    if (files.empty()) {
        logEntry("TitleScreen: No demo: no replay files in ", demoFolder, ".");
        return nullptr;
    }
    const FilePath& file = files[globalData->nextDemo % files.size()];
    // Refused or not, the next wait tries the next one.
    globalData->nextDemo = (globalData->nextDemo + 1) % files.size();
    auto replay = std::make_shared<Replay>();
    std::wstring reason;
    if (!ReplayFile::read(file, *replay, reason)) {
        logEntry("TitleScreen: No demo this time: ", file, " was refused.");
        return nullptr;
    }
    logEntry("TitleScreen: The demo is ", file, ".");
    return replay;
}

void TitleScreen::watchReplayFile() {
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

    // The layout is made for an area 720 units high or more. A lower one (the arena of a screen
    // wider than 16:9) gets the same layout shrunk to its height, else the prompt would land
    // on the scores.
    const float fit = std::min(1.0f, area.y / 720.0f);

    background.draw(drawer);
    drawer->drawImage(L"Title", TwoFloats((area.x - 850.0f * fit) / 2.0f, 32.0f * fit),
                      TwoFloats(fit, fit), white, 1.0f);

    // Without the game's data (never the case in the game itself) the scores read 0.
    const int high = globalData ? globalData->highScore : 0;
    const int last = globalData ? globalData->lastScore : 0;
    drawer->drawText(L"Scores:", L"Font0", headingCache, TwoFloats(0.0f, 340.0f * fit), area.x, 1,
                     fit, white, 1.0f);
    drawer->drawText(L"Hi: " + std::to_wstring(high) + L"\nLast: " + std::to_wstring(last),
                     L"Font1", scoreLineCache, TwoFloats(0.0f, 400.0f * fit), area.x, 1, fit, white,
                     1.0f);
    drawer->drawText(L"Click to Start/[Escape] to Quit", L"Font0", promptCache,
                     TwoFloats(0.0f, area.y - 40.0f * fit), area.x, 1, fit, white, 1.0f);
    // A game that cannot save says so where the replay line goes: it matters more.
    const std::wstring savingNote = globalData && !globalData->savingProblem.empty()
                                        ? L"Scores will not be kept: " + globalData->savingProblem
                                        : std::wstring();
    if (!savingNote.empty() || bestOffered || !replayNote.empty()) {
        drawer->drawText(!savingNote.empty() ? savingNote
                         : bestOffered       ? L"[R] to Watch the Best Run"
                                             : replayNote,
                         L"Font1", replayLineCache, TwoFloats(0.0f, area.y - 130.0f * fit), area.x,
                         1, fit, white, 1.0f);
    }
    if (!fileNote.empty()) {
        drawer->drawText(fileNote, L"Font1", fileNoteCache, TwoFloats(0.0f, area.y - 170.0f * fit),
                         area.x, 1, fit, white, 1.0f);
    }

    if (fadeIn > 0.0f) {
        drawer->fillRect(TwoFloats(0.0f, 0.0f), area, ThreeFloats(0.33f, 0.5f, 0.66f), fadeIn);
        fadeIn -= 0.02f;
    }
    // Into the dark of the arena the demo opens in.
    if (demo) {
        drawer->fillRect(TwoFloats(0.0f, 0.0f), area, ThreeFloats(0.0f, 0.0f, 0.0f),
                         static_cast<float>(fadeOutFrames) / demoFadeFrames);
    }
}

void TitleScreen::keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) {
    noteInput();
    if (action == L"Escape") {
        quit();
    } else if (isClickKey(action, keyName, modifier)) {
        changeState(L"GamePlayState");
    } else if (keyName == L"r" && modifier == 0 && bestOffered && globalData) {
        // A file refused now says why in place of the offer.
        auto replay = std::make_shared<Replay>();
        bestOffered = ReplayFile::read(ReplayFile::bestPath(), *replay, replayNote);
        if (bestOffered) {
            globalData->replayToWatch = std::move(replay);
            changeState(L"ReplayState");
        } else {
            // The line now reads otherwise: laid out afresh.
            replayLineCache.glyphs.clear();
        }
    }
}

void TitleScreen::mouseDown(int /*button*/, const TwoFloats& /*position*/) {
    noteInput();
    changeState(L"GamePlayState");
}

void TitleScreen::keyUp(const std::wstring& /*action*/, const std::wstring& /*keyName*/,
                        int /*modifier*/) {
    noteInput();
}

void TitleScreen::mouseUp(int /*button*/, const TwoFloats& /*position*/) {
    noteInput();
}

void TitleScreen::mouseMove(const TwoFloats& /*position*/) {
    noteInput();
}

void TitleScreen::mouseWheel(bool /*down*/) {
    noteInput();
}

void TitleScreen::joyAxis(const std::wstring& /*action*/, float value, int /*joystick*/,
                          int /*axis*/) {
    if (std::fabs(value) > stickAtRest) {
        noteInput();
    }
}

void TitleScreen::focusChanged(bool focused) {
    // Nobody watches a demo in a window in the background, and a watched run would be held
    // there anyway: the wait starts again when the window is back.
    inBackground = !focused;
    noteInput();
}
