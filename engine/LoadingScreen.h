#pragma once

#include "GameState.h"

#include <array>

// The first state of every run: loads the application's LoadList, one item per frame, then
// fades out and asks for the start state.
class LoadingScreen : public GameState {
public:
    LoadingScreen(Application* app, std::shared_ptr<Sounder> sounder);
    ~LoadingScreen() override;

    // Background, lit cell, fading cell, fade-out; red, green, blue each.
    void setColours(float r0, float g0, float b0, float r1, float g1, float b1, float r2, float g2,
                    float b2, float r3, float g3, float b3);

    void draw(std::shared_ptr<Drawer> drawer) override;
    std::wstring getName() const override { return L"LoadingScreen"; }

private:
    std::shared_ptr<Sounder> sounder;
    std::array<ThreeFloats, 4> colours;
    float fade = 0.0f;
};
