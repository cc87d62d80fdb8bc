#pragma once

#include "GameState.h"
#include "drawing/FrameRecorder.h"
#include "drawing/TextLayout.h"
#include "look/PauseVeil.h"
#include "replay/Replay.h"

#include <cstdint>
#include <memory>
#include <string>

class GamePlayState;
class GlintmereSounder;
class NullDrawer;

// Watching a recorded run: a play state, started from the recorded random counter, gets the
// recorded calls and one update per recorded update, never the player's input. The random
// counter is set before every call to where the recording had it, so what this screen's own
// drawing takes from it changes nothing. Once the recorded updates are used up a run that
// ended in game over plays on (debris, banner) and any other stays still. Escape, an Action
// key or a click returns to the title; losing the focus holds the playback. Tab or a shoulder
// button, held, plays four frames for each one shown; P pauses.
//
// A demo (the title's, when nobody touches it) is the same playback that any key, click or
// button ends, that goes back to the title by itself once the run is over, and that is silent
// until the player has played a run since the program started.
// A replay file opened from the command line returns to the title by itself too.
//
// The run plays in the drawing area it was recorded in, letterboxed in a window of another
// shape.
class ReplayState : public GameState {
public:
    // Plays the replay the title screen left in the game's data; without one, ends at once.
    ReplayState(Application* app, std::shared_ptr<Sounder> sounder);
    ReplayState(Application* app, std::shared_ptr<Sounder> sounder, Replay replay,
                bool demo = false);
    ~ReplayState() override;

    void update() override;
    void draw(std::shared_ptr<Drawer> drawer) override;
    void keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) override;
    void keyUp(const std::wstring& action, const std::wstring& keyName, int modifier) override;
    void mouseDown(int button, const TwoFloats& position) override;
    void mouseWheel(bool down) override;
    void focusChanged(bool focused) override;
    bool wantsLowFrameRate() const override { return held || paused; }
    std::wstring getName() const override { return L"ReplayState"; }

    // A replay opened from a file returns to the title by itself this many frames after its
    // last recorded update.
    static constexpr int returnDelay = 180;

    // Every recorded update has been played (or the calls stopped making sense).
    bool finished() const { return played >= replay.frameCount() || stopped; }
    std::uint32_t framesPlayed() const { return played; }
    // The played run's score so far.
    int score() const;
    const Replay& watched() const { return replay; }
    bool isDemo() const { return demo; }
    // Recorded frames played per frame shown: fastSpeed while Tab or a shoulder button is held.
    int speed() const { return fast ? fastSpeed : 1; }
    // Paused with P.
    bool isPaused() const { return paused; }

    static constexpr int fastSpeed = 4;
    // How long a demo stays on its run once the recording is used up (the game-over banner).
    static constexpr int demoEndFrames = 150;

    // The run being played; empty only while it is made.
    std::shared_ptr<GamePlayState> run;

private:
    void start();
    // One frame of the run: the next recorded update, or after the last what follows it.
    void step();
    // Delivers the calls before the next recorded update, then runs it.
    void playUpdate();
    // The next call to play into call; false once none is left before the last recorded
    // update (what follows it left the run: never played).
    bool nextCall();
    void setFast(bool on);
    void drawLines(Drawer& drawer, const TwoFloats& area);

    Replay replay;
    // The calls are decoded one at a time: call is the one being played, and updatesDone how
    // many of its updates have been.
    ReplayCallReader calls{replay};
    ReplayCall call;
    bool playing = false;
    std::uint32_t updatesDone = 0;
    std::uint32_t played = 0;
    bool stopped = false;
    // Where the recorded calls left the random counter.
    std::uint32_t counter = 0;
    bool held = false;
    bool paused = false;
    bool fast = false;
    bool demo = false;
    // Frames since the recording was used up, counted for a demo's return to the title.
    int afterEnd = 0;
    float demoFadeIn = 1.0f;
    // Muted for a demo, given its voice back when the state goes.
    std::shared_ptr<GlintmereSounder> mutedSounder;
    // Opened from a file: the title follows its end by itself.
    bool returnsAtEnd = false;
    std::shared_ptr<FrameRecorder> frame = std::make_shared<FrameRecorder>();
    // The frames played but not shown go here; made at the first draw, standing in for the
    // drawer of the frames shown.
    std::shared_ptr<NullDrawer> unseen;
    TextLayout tagCache;
    TextLayout scoreCache;
    TextLayout returnCache;
    TextLayout keysCache;
    // Held, the last frame shows under it; the playback goes on by itself, so no line says how.
    PauseVeil veil;
    PauseVeil pausedVeil{L"[P] to Continue"};
};
