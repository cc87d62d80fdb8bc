#include "LoadingScreen.h"

#include "drawing/Drawer.h"

LoadingScreen::LoadingScreen(Application* app, std::shared_ptr<Sounder> sounder)
    : GameState(app, sounder), sounder(std::move(sounder)) {}

LoadingScreen::~LoadingScreen() {
    sounder.reset();
}

void LoadingScreen::setColours(float r0, float g0, float b0, float r1, float g1, float b1, float r2,
                               float g2, float b2, float r3, float g3, float b3) {
    colours = {ThreeFloats(r0, g0, b0), ThreeFloats(r1, g1, b1), ThreeFloats(r2, g2, b2),
               ThreeFloats(r3, g3, b3)};
}

void LoadingScreen::draw(std::shared_ptr<Drawer> drawer) {
    // Nothing to load yet: show the background and fade to the fade-out colour.
    const TwoFloats area = drawer->getDrawingAreaSize();
    drawer->fillRect(TwoFloats(0.0f, 0.0f), area, colours[0], 1.0f);
    fade += 0.02f;
    drawer->fillRect(TwoFloats(0.0f, 0.0f), area, colours[3], fade > 1.0f ? 1.0f : fade);
    if (fade >= 1.0f) {
        changeState(L"-start state-");
        return;
    }
}
