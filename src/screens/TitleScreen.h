#pragma once

#include "GameState.h"
#include "drawing/TextLayout.h"
#include "helper/FilePath.h"
#include "look/TriangleBackground.h"

#include <cstdint>
#include <memory>
#include <string>

class GlintmereGlobalData;
class Replay;

// The start state: the logo over the drifting background, the best and last scores and the
// prompt. Any mouse button, an "Action" key or a joystick button starts a run; "Escape" quits.
// R watches the best run when its replay reads; a hint line says so, or why it does not.
// Left alone for idleBeforeDemo ms (while the window has the focus), it fades into
// a demo: the best run, or else the next of the runs shipped beside the program.
// A replay file named on the command line is watched before the title is first shown; one
// that is refused says why on the standard error and here.
class TitleScreen : public GameState {
public:
    TitleScreen(Application* app, std::shared_ptr<Sounder> sounder);
    ~TitleScreen() override;

    void update() override;
    void draw(std::shared_ptr<Drawer> drawer) override;
    void keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) override;
    void keyUp(const std::wstring& action, const std::wstring& keyName, int modifier) override;
    void mouseDown(int button, const TwoFloats& position) override;
    void mouseUp(int button, const TwoFloats& position) override;
    void mouseMove(const TwoFloats& position) override;
    void mouseWheel(bool down) override;
    void joyAxis(const std::wstring& action, float value, int joystick, int axis) override;
    void focusChanged(bool focused) override;
    std::wstring getName() const override { return L"TitleScreen"; }

    // Counted in the application's milliseconds, not in frames: on a machine that draws the
    // title slowly the wait is still the 30 s a player sees.
    static constexpr std::uint32_t idleBeforeDemo = 30000;
    static constexpr int demoFadeFrames = 50;
    // The shipped demos: "demos" beside the program.
    static FilePath shippedDemoFolder();

    // Milliseconds since the last input (or since the wait last began).
    std::uint32_t idleTime();
    // Fading out into a demo.
    bool demoComing() const { return demo != nullptr; }

    // Where the shipped demos are looked for; tests point it elsewhere.
    FilePath demoFolder = shippedDemoFolder();

private:
    void noteInput();
    // The run to show, read afresh; empty (with the reason in the log) when there is none.
    std::shared_ptr<Replay> chooseDemo();
    std::shared_ptr<Replay> nextShippedDemo();

    TriangleBackground background{ThreeFloats(0.33f, 0.5f, 0.33f)};
    TextLayout scoreLineCache;
    // Plays the replay file named on the command line, or notes why it was refused.
    void watchReplayFile();

    TextLayout promptCache;
    TextLayout headingCache;
    TextLayout replayLineCache;
    // Whether the best run is offered: its header is read when the screen opens, the whole
    // file only when R asks for it. Otherwise replayNote says why (empty when there is no file
    // at all).
    bool bestOffered = false;
    std::wstring replayNote;
    // Why the replay file named on the command line was refused, with its name.
    std::wstring fileNote;
    TextLayout fileNoteCache;
    float fadeIn = 1.0f;
    std::shared_ptr<GlintmereGlobalData> globalData;
    // The application's time when the wait began.
    std::uint32_t idleSince = 0;
    bool inBackground = false;
    // The demo being faded into, and how far.
    std::shared_ptr<Replay> demo;
    int fadeOutFrames = 0;
};
