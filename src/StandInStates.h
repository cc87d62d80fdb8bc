#pragma once

#include "GameState.h"

// Plain screens that let the program run from start to quit until the real title and play
// states exist: Escape on the title quits, a click plays, Escape in play returns.
class StandInTitleScreen : public GameState {
public:
    using GameState::GameState;
    void draw(std::shared_ptr<Drawer> drawer) override;
    void keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) override;
    void mouseDown(int button, const TwoFloats& position) override;
    std::wstring getName() const override { return L"TitleScreen"; }
};

class StandInPlayState : public GameState {
public:
    using GameState::GameState;
    void draw(std::shared_ptr<Drawer> drawer) override;
    void keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) override;
    std::wstring getName() const override { return L"GamePlayState"; }
};
