#include "screens/ReplayState.h"

#include "Application.h"
#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "arena/Player.h"
#include "audio/GlintmereSounder.h"
#include "drawing/Drawer.h"
#include "drawing/NullDrawer.h"
#include "helper/DebugFile.h"
#include "screens/GamePlayState.h"

#include <cstdio>

namespace {

const ThreeFloats white{1.0f, 1.0f, 1.0f};

Replay takeReplayToWatch(const std::shared_ptr<GlobalData>& data) {
    const auto game = std::dynamic_pointer_cast<GlintmereGlobalData>(data);
    if (!game || !game->replayToWatch) {
        logEntry("ReplayState: No replay to watch");
        return Replay();
    }
    Replay replay = std::move(*game->replayToWatch);
    game->replayToWatch.reset();
    return replay;
}

bool takeDemoMark(const std::shared_ptr<GlobalData>& data) {
    const auto game = std::dynamic_pointer_cast<GlintmereGlobalData>(data);
    if (!game) {
        return false;
    }
    const bool demo = game->replayIsDemo;
    game->replayIsDemo = false;
    return demo;
}

// Tab, or the shoulder buttons of the usual pads (4 and 5 on Xbox-style pads under Linux).
bool isFastKey(const std::wstring& keyName) {
    return keyName == L"Tab" || (GameState::isJoystickButton(keyName) &&
                                 (keyName.ends_with(L"Button4") || keyName.ends_with(L"Button5")));
}

bool isPauseKey(const std::wstring& action, const std::wstring& keyName) {
    return action == L"Pause" || keyName == L"p" || keyName == L"Pause";
}

// m:ss of frames at 60 a second.
std::wstring clock(std::uint32_t frames) {
    const std::uint32_t seconds = frames / 60;
    wchar_t text[32];
    std::swprintf(text, 32, L"%u:%02u", seconds / 60, seconds % 60);
    return text;
}

} // namespace

// The two arguments read separate fields, so their order does not matter.
ReplayState::ReplayState(Application* app, std::shared_ptr<Sounder> sounder)
    : ReplayState(app, sounder, takeReplayToWatch(app->getGlobalData()),
                  takeDemoMark(app->getGlobalData())) {
    if (const auto game = std::dynamic_pointer_cast<GlintmereGlobalData>(app->getGlobalData())) {
        returnsAtEnd = game->replayFromFile;
        game->replayFromFile = false;
    }
}

ReplayState::ReplayState(Application* app, std::shared_ptr<Sounder> sounder, Replay replay_,
                         bool demo_)
    : GameState(app, sounder), replay(std::move(replay_)), demo(demo_) {
    // The run plays in the area it was recorded in, whatever this window's shape: the arena's
    // size steers it. An empty record has no area.
    if (replay.drawingAreaSize.x > 0.0f && replay.drawingAreaSize.y > 0.0f) {
        app->setDrawingAreaSize(replay.drawingAreaSize);
    }
    GameRandom::setCounter(replay.randomCounter);
    run = std::make_shared<GamePlayState>(app, std::move(sounder));
    run->watching = true;
    counter = GameRandom::getCounter();
    logEntry("ReplayState: Watching a run of ", replay.frameCount(), " frames with a score of ",
             replay.finalScore, ".");
    if (demo) {
        const auto game = std::dynamic_pointer_cast<GlintmereGlobalData>(getGlobalData());
        // Until the player has played, the game has not been heard: a program left on its
        // title must not start making noise by itself.
        const bool silent = !game || !game->playedThisSession;
        if (silent && run->sounder && !run->sounder->isMuted()) {
            run->sounder->setMuted(true);
            mutedSounder = run->sounder;
        }
        logEntry(silent ? "ReplayState: The title's demo, silent."
                        : "ReplayState: The title's demo.");
    }
}

ReplayState::~ReplayState() {
    if (mutedSounder) {
        mutedSounder->setMuted(false);
    }
}

int ReplayState::score() const {
    return run->globalData ? run->globalData->counter.total() : 0;
}

void ReplayState::update() {
    if (held || paused) {
        return;
    }
    const bool endedBefore = finished();
    step();
    // The frames not shown are still drawn: drawing moves the run along (mines arm, the
    // screen's shake and the banners advance). The last recorded frame is always shown.
    for (int k = 1; k < speed() && unseen && (endedBefore || !finished()); ++k) {
        run->draw(unseen);
        step();
    }
    // A demo, or a file opened from the command line, gives way to the title once the end
    // has been seen.
    if (finished() &&
        ((demo && afterEnd >= demoEndFrames) || (returnsAtEnd && afterEnd >= returnDelay))) {
        // The state may be gone once this returns: touch nothing after it.
        changeState(L"TitleScreen");
    }
}

void ReplayState::step() {
    if (!finished()) {
        playUpdate();
        if (finished()) {
            logEntry("ReplayState: The replay ended after ", played, " frames with a score of ",
                     score(), ".");
        }
        return;
    }
    ++afterEnd;
    if (run->player->dead) {
        run->update();
    }
}

bool ReplayState::nextCall() {
    if (calls.callsRead() >= replay.playedCalls()) {
        return false;
    }
    if (!calls.next(call)) {
        // Only bytes nobody checked can get here: a file's are checked as it is read.
        logEntry("ReplayState: A call of the replay does not parse; it stops after ", played,
                 " frames.");
        stopped = true;
        return false;
    }
    return true;
}

void ReplayState::playUpdate() {
    while (playing || nextCall()) {
        playing = true;
        switch (call.kind) {
        case ReplayCall::Kind::Updates:
            GameRandom::setCounter(counter);
            run->update();
            counter = GameRandom::getCounter();
            ++played;
            if (++updatesDone == call.updates) {
                updatesDone = 0;
                playing = false;
            }
            return;
        case ReplayCall::Kind::RandomAdvance:
            counter += call.advance;
            break;
        default:
            GameRandom::setCounter(counter);
            call.deliverTo(*run);
            counter = GameRandom::getCounter();
            break;
        }
        playing = false;
    }
}

void ReplayState::draw(std::shared_ptr<Drawer> drawer) {
    const TwoFloats area = drawer->getDrawingAreaSize();
    if (!unseen || unseen->standsInFor() != drawer) {
        unseen = std::make_shared<NullDrawer>(drawer);
    }
    if ((held || paused) && frame->hasFrame()) {
        frame->replay(*drawer);
        (paused ? pausedVeil : veil).draw(*drawer, area);
    } else {
        frame->start(*drawer);
        run->draw(frame);
        frame->finish();
    }
    drawLines(*drawer, area);
    if (demo && demoFadeIn > 0.0f) {
        drawer->fillRect(TwoFloats(0.0f, 0.0f), area, ThreeFloats(0.0f, 0.0f, 0.0f), demoFadeIn);
        demoFadeIn -= 0.02f;
    }
}

void ReplayState::drawLines(Drawer& drawer, const TwoFloats& area) {
    drawer.drawText(demo ? L"Demo" : L"Replay", L"Font0", tagCache, TwoFloats(0.0f, 64.0f), area.x,
                    1, 1.0f, white, 1.0f);
    drawer.drawText(L"Recorded score: " + std::to_wstring(replay.finalScore), L"Font1", scoreCache,
                    TwoFloats(0.0f, 104.0f), area.x, 1, 1.0f, white, 1.0f);
    // Changes every second: laid out afresh each frame, as the run's score is.
    std::wstring time = clock(played) + L" / " + clock(replay.frameCount());
    if (fast) {
        time += L"   " + std::to_wstring(fastSpeed) + L"\u00d7";
    }
    drawer.drawText(time, L"Font1", TwoFloats(0.0f, 140.0f), area.x, 1, 1.0f, white, 1.0f);
    if (demo) {
        drawer.drawText(L"Any Key or Click to Return to Title", L"Font0", returnCache,
                        TwoFloats(0.0f, area.y - 40.0f), area.x, 1, 1.0f, white, 1.0f);
        return;
    }
    drawer.drawText(L"Hold [Tab] for " + std::to_wstring(fastSpeed) + L"\u00d7 Speed, [P] to Pause",
                    L"Font1", keysCache, TwoFloats(0.0f, area.y - 100.0f), area.x, 1, 1.0f, white,
                    1.0f);
    drawer.drawText(L"Click or [Escape] to Return to Title", L"Font0", returnCache,
                    TwoFloats(0.0f, area.y - 40.0f), area.x, 1, 1.0f, white, 1.0f);
}

void ReplayState::keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) {
    if (demo || action == L"Escape" ||
        (isClickKey(action, keyName, modifier) && !isFastKey(keyName))) {
        // The state may be gone once this returns: touch nothing after it.
        changeState(L"TitleScreen");
        return;
    }
    if (isFastKey(keyName)) {
        setFast(true);
    } else if (isPauseKey(action, keyName)) {
        paused = !paused;
        logEntry(paused ? "ReplayState: Paused." : "ReplayState: Continued.");
    }
}

void ReplayState::keyUp(const std::wstring& /*action*/, const std::wstring& keyName,
                        int /*modifier*/) {
    if (isFastKey(keyName)) {
        setFast(false);
    }
}

void ReplayState::mouseDown(int /*button*/, const TwoFloats& /*position*/) {
    changeState(L"TitleScreen");
}

void ReplayState::mouseWheel(bool /*down*/) {
    // The wheel is a mouse button too: it ends a demo, and does nothing to a run being watched.
    if (demo) {
        changeState(L"TitleScreen");
    }
}

void ReplayState::setFast(bool on) {
    if (fast == on) {
        return;
    }
    fast = on;
    logEntry(fast ? "ReplayState: Playing four frames for each one shown."
                  : "ReplayState: Playing at the recorded speed.");
}

void ReplayState::focusChanged(bool focused) {
    // The key's release goes to whichever window has the focus then.
    if (!focused) {
        setFast(false);
    }
    if (held == !focused) {
        return;
    }
    held = !focused;
    logEntry(held ? "ReplayState: Held while the window is in the background."
                  : "ReplayState: Going on.");
}
