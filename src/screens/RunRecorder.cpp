/*
 * Forwards each call to the wrapped play state and, while keeping() holds, first appends it to
 * kept and checks the size. Updates, input events and the random numbers used by drawing form one
 * sequence, so playback can repeat them in their original order. Two flags end the recording,
 * saved and tooLong; the run itself plays on after either.
 */
#include "screens/RunRecorder.h"

#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "arena/Player.h"
#include "helper/DebugFile.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayFormat.h"
#include "screens/GamePlayState.h"

#include <ctime>

RunRecorder::RunRecorder(Application* app, std::shared_ptr<Sounder> sounder)
    : GameState(app, sounder), run(std::make_shared<GamePlayState>(app, sounder)) {
    // Constructing the run has already drawn random numbers, so the counter comes from the field
    // the play state filled first, not from GameRandom now. Playback sets this value before
    // building its own play state and so repeats those draws.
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

void RunRecorder::save(bool gameOver, bool newBest) {
    // Set ahead of the tooLong exit too, so an overlong run also gets here just once.
    saved = true;
    // An older run left as best.glr would be offered as the best beside a higher score.
    if (tooLong) {
        if (newBest) {
            ReplayFile::remove(ReplayFile::bestPath(),
                               L"the new best run was too long to be saved in its place");
        }
        return;
    }
    kept.finalScore = run->globalData ? run->globalData->counter.total() : 0;
    ReplayFile::write(kept, ReplayFile::lastPath());
    if (newBest && !ReplayFile::write(kept, ReplayFile::bestPath())) {
        ReplayFile::remove(ReplayFile::bestPath(),
                           L"the new best run could not be saved in its place");
    }
    if (gameOver) {
        ReplayFile::keepAmongBest(kept, std::time(nullptr));
    }
}

// Runs after each append, so the call that crosses the limit is dropped with the rest; a file of
// exactly largestFile bytes still passes.
void RunRecorder::checkLength() {
    if (kept.fileSize() <= ReplayFormat::largestFile) {
        return;
    }
    tooLong = true;
    logEntry(L"Replay: The run passed the ", ReplayFormat::largestFile,
             L" bytes a replay may have after ", kept.frameCount(),
             L" frames; it is recorded no further and will not be saved");
    // Emptied only after the log line has read its frame count. From here kept lacks the run's
    // beginning, so nothing may be appended to it.
    kept = Replay();
}

void RunRecorder::update() {
    if (keeping()) {
        // Kept before the run updates, so the frame in which the ship is caught is already in the
        // recording when save() writes it.
        kept.update();
        checkLength();
    }
    const bool aliveBefore = !run->player->dead;
    // Both values are read before the update, which can change them: a high score going from 500
    // to 520 is a new best, 500 to 500 is not.
    const int highBefore = highScore();
    run->update();
    // The play state raises the high score as the ship is caught, only when it is beaten.
    if (!saved && aliveBefore && run->player->dead) {
        save(true, highScore() > highBefore);
    }
}

void RunRecorder::draw(std::shared_ptr<Drawer> drawer) {
    const std::uint32_t counterBefore = GameRandom::getCounter();
    run->draw(std::move(drawer));
    if (keeping()) {
        // Only the difference is kept: a counter going from 40 to 52 is stored as 12, which
        // playback adds without having to draw the same frames.
        kept.randomAdvance(GameRandom::getCounter() - counterBefore);
        checkLength();
    }
}

// Each call is kept before it is passed on: a call that ends the run may take this state with
// it, so nothing here is touched once the play state has it.

void RunRecorder::keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) {
    // The flags are tested separately here, so Escape still reaches save() in an overlong run.
    if (!saved) {
        if (!tooLong) {
            kept.keyDown(action, keyName, modifier);
            checkLength();
        }
        // Escape leaves the run for the title.
        if (action == L"Escape") {
            // Leaving early writes only the last-run file, whatever the score.
            save(false, false);
        }
    }
    run->keyDown(action, keyName, modifier);
}

void RunRecorder::keyUp(const std::wstring& action, const std::wstring& keyName, int modifier) {
    if (keeping()) {
        kept.keyUp(action, keyName, modifier);
        checkLength();
    }
    run->keyUp(action, keyName, modifier);
}

void RunRecorder::mouseDown(int button, const TwoFloats& position) {
    if (keeping()) {
        kept.mouseDown(button, position);
        checkLength();
    }
    run->mouseDown(button, position);
}

void RunRecorder::mouseUp(int button, const TwoFloats& position) {
    if (keeping()) {
        kept.mouseUp(button, position);
        checkLength();
    }
    run->mouseUp(button, position);
}

void RunRecorder::mouseMove(const TwoFloats& position) {
    if (keeping()) {
        kept.mouseMove(position);
        checkLength();
    }
    run->mouseMove(position);
}

void RunRecorder::mouseWheel(bool down) {
    if (keeping()) {
        kept.mouseWheel(down);
        checkLength();
    }
    run->mouseWheel(down);
}

void RunRecorder::joyAxis(const std::wstring& action, float value, int joystick, int axis) {
    if (keeping()) {
        kept.joyAxis(action, value, joystick, axis);
        checkLength();
    }
    run->joyAxis(action, value, joystick, axis);
}

void RunRecorder::focusChanged(bool focused) {
    if (keeping()) {
        kept.focusChanged(focused);
        checkLength();
    }
    run->focusChanged(focused);
}

// The pause belongs to the play state, so the answer comes from there.
bool RunRecorder::wantsLowFrameRate() const {
    return run->wantsLowFrameRate();
}
