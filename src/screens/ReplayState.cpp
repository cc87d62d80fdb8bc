#include "screens/ReplayState.h"

#include "Application.h"
#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "arena/Player.h"
#include "drawing/Drawer.h"
#include "helper/DebugFile.h"
#include "screens/GamePlayState.h"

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

} // namespace

ReplayState::ReplayState(Application* app, std::shared_ptr<Sounder> sounder)
    : ReplayState(app, sounder, takeReplayToWatch(app->getGlobalData())) {
    if (const auto game = std::dynamic_pointer_cast<GlintmereGlobalData>(app->getGlobalData())) {
        returnsAtEnd = game->replayFromFile;
        game->replayFromFile = false;
    }
}

ReplayState::ReplayState(Application* app, std::shared_ptr<Sounder> sounder, Replay replay_)
    : GameState(app, sounder), replay(std::move(replay_)) {
    // The run plays in the area it was recorded in, whatever this window's shape: the arena's
    // size steers it. An empty record has no area.
    if (replay.drawingAreaSize.x > 0.0f && replay.drawingAreaSize.y > 0.0f) {
        app->setDrawingAreaSize(replay.drawingAreaSize);
    }
    GameRandom::setCounter(replay.randomCounter);
    run = std::make_shared<GamePlayState>(app, std::move(sounder));
    run->watching = true;
    counter = GameRandom::getCounter();
    const auto& calls = replay.calls();
    for (std::size_t k = calls.size(); k > 0; --k) {
        if (calls[k - 1].kind == ReplayCall::Kind::Updates) {
            end = k;
            break;
        }
    }
    logEntry("ReplayState: Watching a run of ", replay.frameCount(), " frames with a score of ",
             replay.finalScore, ".");
}

ReplayState::~ReplayState() = default;

int ReplayState::score() const {
    return run->globalData ? run->globalData->counter.total() : 0;
}

void ReplayState::update() {
    if (held) {
        return;
    }
    if (!finished()) {
        playUpdate();
        if (finished()) {
            logEntry("ReplayState: The replay ended after ", played, " frames with a score of ",
                     score(), ".");
        }
    } else {
        // Long enough to see how the run ended.
        if (returnsAtEnd && ++framesSinceEnd >= returnDelay) {
            changeState(L"TitleScreen");
            return;
        }
        if (run->player->dead) {
            run->update();
        }
    }
}

void ReplayState::playUpdate() {
    const auto& calls = replay.calls();
    while (next < end) {
        const ReplayCall& call = calls[next];
        switch (call.kind) {
        case ReplayCall::Kind::Updates:
            GameRandom::setCounter(counter);
            run->update();
            counter = GameRandom::getCounter();
            ++played;
            if (++updatesDone == call.updates) {
                updatesDone = 0;
                ++next;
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
        ++next;
    }
}

void ReplayState::draw(std::shared_ptr<Drawer> drawer) {
    const TwoFloats area = drawer->getDrawingAreaSize();
    if (held && frame->hasFrame()) {
        frame->replay(*drawer);
        veil.draw(*drawer, area);
    } else {
        frame->start(*drawer);
        run->draw(frame);
        frame->finish();
    }
    drawer->drawText(L"Replay", L"Font0", tagCache, TwoFloats(0.0f, 64.0f), area.x, 1, 1.0f, white,
                     1.0f);
    drawer->drawText(L"Recorded score: " + std::to_wstring(replay.finalScore), L"Font1", scoreCache,
                     TwoFloats(0.0f, 104.0f), area.x, 1, 1.0f, white, 1.0f);
    drawer->drawText(L"Click or [Escape] to Return to Title", L"Font0", returnCache,
                     TwoFloats(0.0f, area.y - 40.0f), area.x, 1, 1.0f, white, 1.0f);
}

void ReplayState::keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) {
    if (action == L"Escape" || isClickKey(action, keyName, modifier)) {
        // The state may be gone once this returns: touch nothing after it.
        changeState(L"TitleScreen");
    }
}

void ReplayState::mouseDown(int /*button*/, const TwoFloats& /*position*/) {
    changeState(L"TitleScreen");
}

void ReplayState::focusChanged(bool focused) {
    if (held == !focused) {
        return;
    }
    held = !focused;
    logEntry(held ? "ReplayState: Held while the window is in the background."
                  : "ReplayState: Going on.");
}
