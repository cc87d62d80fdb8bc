#pragma once

#include "replay/Replay.h"

#include <cstdint>
#include <string>
#include <vector>

// Bots that play a run headless, through the play state with the recording drawer, and hand
// back what it recorded. They keep the replays under tests/data/replays/ coming: recorded
// again (scripts/replay-record) when the game is changed on purpose.
namespace replaybots {

struct Script {
    std::string name;
    std::uint32_t seed;
    // A run still going after this many frames ends there, as leaving it with Escape would.
    int frameLimit;
    // The drawing area the run is played in: a window's shape.
    TwoFloats area{1280.0f, 720.0f};
};

// "mouse": steers with the mouse round the arena. "pickups": also fetches pickups and uses
// them with their keys. "keys": steers with the cursor keys, pauses with P and again by
// losing the focus, and continues with Space and a click. "mouse-1280x800": the mouse bot in
// a 16:10 window.
const std::vector<Script>& scripts();
// The runs shipped for the title's demo, under assets/demos/: a pilot that looks ahead, keeps
// clear of what comes (the ship fires where it moves), and uses the pickups it fetches.
const std::vector<Script>& demoScripts();

Replay record(const Script& script);

} // namespace replaybots
