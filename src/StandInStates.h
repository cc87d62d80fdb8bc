#pragma once

#include "GameState.h"

// A plain arena until the real play state lands: Escape returns to the title.
class StandInPlayState : public GameState {
public:
    using GameState::GameState;
    void draw(std::shared_ptr<Drawer> drawer) override;
    void keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) override;
    std::wstring getName() const override { return L"GamePlayState"; }
};
