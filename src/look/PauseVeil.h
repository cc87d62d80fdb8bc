#pragma once

#include "drawing/TextLayout.h"
#include "helper/Floats.h"

#include <string>

class Drawer;

// What a held screen draws over its last frame: a dark veil, "Paused" across the middle and,
// where the player continues it by hand, a line below that says how.
class PauseVeil {
public:
    // Without a continue line only "Paused" is written.
    explicit PauseVeil(std::wstring continueLine = {});

    void draw(Drawer& drawer, const TwoFloats& area);

private:
    std::wstring continueLine;
    TextLayout pausedCache;
    TextLayout continueCache;
};
