#pragma once

#include "GameState.h"

#include <array>

// The first state of every run: loads the application's LoadList, one item per frame, while
// a grid of squares lights up along a spiral; then fades out and asks for the start state.
class LoadingScreen : public GameState {
public:
    static constexpr int columns = 16;
    static constexpr int rows = 9;

    // The resource kind being loaded; None before stock is taken and after the sound files.
    enum Stage {
        Atlases = 0,
        Images = 1,
        Folders = 2,
        Shaders = 3,
        Fonts = 4,
        SoundFiles = 5,
        None = 6
    };

    LoadingScreen(Application* app, std::shared_ptr<Sounder> sounder);
    ~LoadingScreen() override;

    // Background, lit cell, fading cell, fade-out; red, green, blue each.
    void setColours(float r0, float g0, float b0, float r1, float g1, float b1, float r2, float g2,
                    float b2, float r3, float g3, float b3);

    void draw(std::shared_ptr<Drawer> drawer) override;
    std::wstring getName() const override { return L"LoadingScreen"; }

    int getTotal() const { return total; }
    int getLoaded() const { return loaded; }
    int getStage() const { return stage; }
    float getSpiral() const { return spiral; }
    float getFade() const { return fade; }
    float getCell(int column, int row) const { return cells[row * columns + column]; }

private:
    void takeStock();
    void loadOne(Drawer& drawer);
    // The first kind after `after` that has items, or `fallback` when none has.
    int nextStage(int after, int fallback);
    int itemCount(int kind);
    void traceSpiral();
    void brighten(int column, int row);

    int total = 0;
    int loaded = 0;
    int stage = None;
    int index = 0;
    int fileIndex = 0;
    std::shared_ptr<Sounder> sounder;
    ThreeFloats background{0.0f, 0.0f, 0.0f};
    ThreeFloats litCell{1.0f, 0.5f, 0.5f};
    ThreeFloats fadingCell{0.0f, 0.0f, 1.0f};
    ThreeFloats fadeOut{0.0f, 0.0f, 0.0f};
    std::array<float, columns * rows> cells{};
    float spiral = 0.0f;
    float fade = 0.0f;
};
