/*
 * Draws the veil first and the captions over it, each caption with its own layout cache.
 */
#include "look/PauseVeil.h"

#include "drawing/Drawer.h"

#include <utility>

namespace {

const ThreeFloats white{1.0f, 1.0f, 1.0f};

} // namespace

PauseVeil::PauseVeil(std::wstring continueLine_) : continueLine(std::move(continueLine_)) {}

void PauseVeil::draw(Drawer& drawer, const TwoFloats& area) {
    drawer.fillRect(TwoFloats(0.0f, 0.0f), area, ThreeFloats(0.0f, 0.0f, 0.0f), 0.6f);
    // Heights are measured from the middle: an area 720 high puts this line at 240 and the
    // continue line at 288.
    drawer.drawText(L"Paused", L"Font0", pausedCache, TwoFloats(0.0f, area.y / 2.0f - 120.0f),
                    area.x, 1, 1.0f, white, 1.0f);
    if (!continueLine.empty()) {
        drawer.drawText(continueLine, L"Font1", continueCache,
                        TwoFloats(0.0f, area.y / 2.0f - 72.0f), area.x, 1, 1.0f, white, 1.0f);
    }
}
