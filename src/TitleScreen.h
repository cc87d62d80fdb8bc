#pragma once

#include "GameState.h"
#include "TriangleBackground.h"
#include "drawing/TextLayout.h"

class GlintmereGlobalData;

// The start state: the logo over the drifting background, the best and last scores and the
// prompt. Any mouse button, an "Action" key or a joystick button starts a run; "Escape" quits.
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
    float fadeIn = 1.0f;
    std::shared_ptr<GlintmereGlobalData> globalData;
};
