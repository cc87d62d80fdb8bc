#pragma once

#include "GameState.h"
#include "replay/Replay.h"

#include <memory>
#include <string>

class GamePlayState;

// A run as the player plays it: the state the game starts for "GamePlayState". Every call on
// its way to the play state passes through here and is kept, with what drawing took from the
// random source, until the run is saved: as the last run when the ship is caught or the player
// leaves with Escape; at game over also as the best on a strictly new high score, and among
// the ten best runs when it is one of them. A run that outgrows what a replay may hold is
// recorded no further and never saved. ReplayState plays such a recording back through the
// same calls.
class RunRecorder : public GameState {
public:
    RunRecorder(Application* app, std::shared_ptr<Sounder> sounder);
    ~RunRecorder() override;
    // The run's own name: the rest of the game knows no other.
    std::wstring getName() const override { return L"GamePlayState"; }
    bool wantsLowFrameRate() const override;

    // Each one counted or kept, then passed on.
    void update() override;
    void keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) override;
    void keyUp(const std::wstring& action, const std::wstring& keyName, int modifier) override;
    void mouseDown(int button, const TwoFloats& position) override;
    void mouseUp(int button, const TwoFloats& position) override;
    void mouseMove(const TwoFloats& position) override;
    void mouseWheel(bool down) override;
    void joyAxis(const std::wstring& action, float value, int joystick, int axis) override;
    void focusChanged(bool focused) override;
    // Passed on; what it took from the random source is kept.
    void draw(std::shared_ptr<Drawer> drawer) override;

    // What has been kept so far; complete once the run is saved.
    const Replay& recording() const { return kept; }

    // The run the calls go to.
    const std::shared_ptr<GamePlayState> run;

private:
    // The high score now, 0 without the game's data.
    int highScore() const;
    void save(bool gameOver, bool newBest);
    bool keeping() const { return !saved && !tooLong; }
    // Stops the recording, with a log line, once the run's file would be too large to save.
    void checkLength();

    Replay kept;
    // A run is saved once; nothing after that is kept.
    bool saved = false;
    bool tooLong = false;
};
