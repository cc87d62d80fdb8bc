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

// Watching a recorded run: a play state, started from the recorded random counter, gets the
// recorded calls and one update per recorded update, never the player's input. The random
// counter is set before every call to where the recording had it, so what this screen's own
// drawing takes from it changes nothing. Once the recorded updates are used up a run that
// ended in game over plays on (debris, banner) and any other stays still. Escape, an Action
// key or a click returns to the title; losing the focus holds the playback. The run plays in
// the drawing area it was recorded in, letterboxed in a window of another shape.
class ReplayState : public GameState {
public:
    // Plays the replay the title screen left in the game's data; without one, ends at once.
    ReplayState(Application* app, std::shared_ptr<Sounder> sounder);
    ReplayState(Application* app, std::shared_ptr<Sounder> sounder, Replay replay);
    ~ReplayState() override;

    void update() override;
    void draw(std::shared_ptr<Drawer> drawer) override;
    void keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) override;
    void mouseDown(int button, const TwoFloats& position) override;
    void focusChanged(bool focused) override;
    bool wantsLowFrameRate() const override { return held; }
    std::wstring getName() const override { return L"ReplayState"; }

    // A replay opened from a file returns to the title by itself this many frames after its
    // last recorded update.
    static constexpr int returnDelay = 180;

    // Every recorded update has been played.
    bool finished() const { return played >= replay.frameCount(); }
    std::uint32_t framesPlayed() const { return played; }
    // The played run's score so far.
    int score() const;
    const Replay& watched() const { return replay; }

    // The run being played; empty only while it is made.
    std::shared_ptr<GamePlayState> run;

private:
    void start();
    // Delivers the calls before the next recorded update, then runs it.
    void playUpdate();

    Replay replay;
    // The next call to play, and how many of its updates have been played.
    std::size_t next = 0;
    std::uint32_t updatesDone = 0;
    // After the last recorded update only calls that left the run follow: never played.
    std::size_t end = 0;
    std::uint32_t played = 0;
    // Where the recorded calls left the random counter.
    std::uint32_t counter = 0;
    bool held = false;
    // Opened from a file: the title follows its end by itself.
    bool returnsAtEnd = false;
    int framesSinceEnd = 0;
    std::shared_ptr<FrameRecorder> frame = std::make_shared<FrameRecorder>();
    TextLayout tagCache;
    TextLayout scoreCache;
    TextLayout returnCache;
    // Held, the last frame shows under it; the playback goes on by itself, so no line says how.
    PauseVeil veil;
};
