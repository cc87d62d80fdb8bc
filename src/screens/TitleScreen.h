#pragma once

#include "GameState.h"
#include "drawing/TextLayout.h"
#include "look/TriangleBackground.h"

#include <memory>
#include <string>

class GlintmereGlobalData;

// The start state: the logo over the drifting background, the best and last scores and the
// prompt. Any mouse button, an "Action" key or a joystick button starts a run; "Escape" quits.
// R watches the best run when its replay reads; a hint line says so, or why it does not.
class TitleScreen : public GameState {
public:
    TitleScreen(Application* app, std::shared_ptr<Sounder> sounder);
    ~TitleScreen() override;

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
    // Whether the best run is offered: its header is read when the screen opens, the whole
    // file only when R asks for it. Otherwise replayNote says why (empty when there is no file
    // at all).
    bool bestOffered = false;
    std::wstring replayNote;
    float fadeIn = 1.0f;
    std::shared_ptr<GlintmereGlobalData> globalData;
};
