#include "screens/RunRecorder.h"

#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "arena/Player.h"
#include "replay/ReplayFile.h"
#include "screens/GamePlayState.h"

RunRecorder::RunRecorder(Application* app, std::shared_ptr<Sounder> sounder)
    : GameState(app, sounder), run(std::make_shared<GamePlayState>(app, sounder)) {
    kept.randomCounter = run->startingRandomCounter;
    kept.drawingAreaSize = *getDrawingAreaSize();
    if (run->globalData) {
        run->globalData->playedThisSession = true;
    }
}

RunRecorder::~RunRecorder() = default;

int RunRecorder::highScore() const {
    return run->globalData ? run->globalData->highScore : 0;
}

void RunRecorder::save(bool newBest) {
    saved = true;
    kept.finalScore = run->globalData ? run->globalData->counter.total() : 0;
    ReplayFile::write(kept, ReplayFile::lastPath());
    if (newBest) {
        ReplayFile::write(kept, ReplayFile::bestPath());
    }
}

void RunRecorder::update() {
    if (!saved) {
        kept.update();
    }
    const bool aliveBefore = !run->player->dead;
    const int highBefore = highScore();
    run->update();
    // The play state raises the high score as the ship is caught, only when it is beaten.
    if (!saved && aliveBefore && run->player->dead) {
        save(highScore() > highBefore);
    }
}

void RunRecorder::draw(std::shared_ptr<Drawer> drawer) {
    const std::uint32_t counterBefore = GameRandom::getCounter();
    run->draw(std::move(drawer));
    if (!saved) {
        kept.randomAdvance(GameRandom::getCounter() - counterBefore);
    }
}

// Each call is kept before it is passed on: a call that ends the run may take this state with
// it, so nothing here is touched once the play state has it.

void RunRecorder::keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) {
    if (!saved) {
        kept.keyDown(action, keyName, modifier);
        // Escape leaves the run for the title.
        if (action == L"Escape") {
            save(false);
        }
    }
    run->keyDown(action, keyName, modifier);
}

void RunRecorder::keyUp(const std::wstring& action, const std::wstring& keyName, int modifier) {
    if (!saved) {
        kept.keyUp(action, keyName, modifier);
    }
    run->keyUp(action, keyName, modifier);
}

void RunRecorder::mouseDown(int button, const TwoFloats& position) {
    if (!saved) {
        kept.mouseDown(button, position);
    }
    run->mouseDown(button, position);
}

void RunRecorder::mouseUp(int button, const TwoFloats& position) {
    if (!saved) {
        kept.mouseUp(button, position);
    }
    run->mouseUp(button, position);
}

void RunRecorder::mouseMove(const TwoFloats& position) {
    if (!saved) {
        kept.mouseMove(position);
    }
    run->mouseMove(position);
}

void RunRecorder::mouseWheel(bool down) {
    if (!saved) {
        kept.mouseWheel(down);
    }
    run->mouseWheel(down);
}

void RunRecorder::joyAxis(const std::wstring& action, float value, int joystick, int axis) {
    if (!saved) {
        kept.joyAxis(action, value, joystick, axis);
    }
    run->joyAxis(action, value, joystick, axis);
}

void RunRecorder::focusChanged(bool focused) {
    if (!saved) {
        kept.focusChanged(focused);
    }
    run->focusChanged(focused);
}

bool RunRecorder::wantsLowFrameRate() const {
    return run->wantsLowFrameRate();
}
