/*
 * Fills the whole drawing area with one dark colour and switches to the title on the Escape
 * action, ignoring other keys.
 */
#include "StandInStates.h"

#include "drawing/Drawer.h"

void StandInPlayState::draw(std::shared_ptr<Drawer> drawer) {
    drawer->fillRect(TwoFloats(0.0f, 0.0f), drawer->getDrawingAreaSize(),
                     ThreeFloats(0.1f, 0.1f, 0.15f), 1.0f);
}

void StandInPlayState::keyDown(const std::wstring& action, const std::wstring& /*keyName*/,
                               int /*modifier*/) {
    if (action == L"Escape") {
        changeState(L"TitleScreen");
    }
}
