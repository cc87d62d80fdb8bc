#pragma once

#include "GameState.h"
#include "drawing/TextLayout.h"
#include "look/TriangleBackground.h"

#include <memory>
#include <string>

class Replay;

class GlintmereGlobalData;

// The start state: the logo over the drifting background, the best and last scores and the
// prompt. Any mouse button, an "Action" key or a joystick button starts a run; "Escape" quits.
// R watches the best run when its replay reads; a hint line says so, or why it does not.
// A replay file named on the command line is watched before the title is first shown; one
// that is refused says why on the standard error and here.
class TitleScreen : public GameState {
public:
    TitleScreen(Application* app, std::shared_ptr<Sounder> sounder);
    ~TitleScreen() override;

    void update() override;
    void draw(std::shared_ptr<Drawer> drawer) override;
    void keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) override;
    void mouseDown(int button, const TwoFloats& position) override;
    std::wstring getName() const override { return L"TitleScreen"; }

private:
    TriangleBackground background{ThreeFloats(0.33f, 0.5f, 0.33f)};
    TextLayout scoreLineCache;
    TextLayout promptCache;
    TextLayout headingCache;
    TextLayout replayLineCache;
    // The best run, read when the screen opens; empty when there is none or it was refused,
    // and then replayNote says why (empty when there is no file at all).
    std::shared_ptr<Replay> bestReplay;
    std::wstring replayNote;
    // Why the replay file named on the command line was refused, with its name.
    std::wstring fileNote;
    TextLayout fileNoteCache;
    float fadeIn = 1.0f;
    std::shared_ptr<GlintmereGlobalData> globalData;
};
