#pragma once

// The longest run there can be: a ship that nothing destroys, steered round the arena so that
// it sprays its bullets everywhere and keeps the enemies few, while the arena's edits go on
// for as long as the run lasts. Shared by the soak and the play-state benchmark.
#include "FakeApplication.h"
#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "RecordingDrawer.h"
#include "arena/Player.h"
#include "audio/GlintmereSounder.h"
#include "screens/GamePlayState.h"

#include <cmath>
#include <cstdint>
#include <memory>

// Enemies, mines and bullets still touch it (and enemies and mines die of it), but it never
// dies; it collects pickups like any ship.
class ImmortalPlayer : public Player {
public:
    void collide(const std::wstring& /*otherType*/, const TwoFloats* /*otherPosition*/) override {}
};

class ImmortalShipRun {
public:
    explicit ImmortalShipRun(std::uint32_t seed) {
        GameRandom::setCounter(seed);
        state = std::make_unique<GamePlayState>(&app, sounder);
        auto ship = std::make_shared<ImmortalPlayer>();
        // The constructor puts the ship first in the contact list.
        state->player = ship;
        state->contacts.front() = ship;
    }

    // Steers the ship one frame ahead round an ellipse about the centre.
    void steer() {
        const TwoFloats at = state->player->position;
        const float angle = std::atan2((at.y - 360.0f) / 280.0f, (at.x - 640.0f) / 500.0f) + 0.6f;
        state->mouseMove(
            TwoFloats(640.0f + 500.0f * std::cos(angle), 360.0f + 280.0f * std::sin(angle)));
    }

    // Mines and pasted objects arm while they are drawn, so every frame is drawn too.
    void draw() {
        drawer->clear();
        state->draw(drawer);
    }

    std::shared_ptr<GlintmereGlobalData> globalData = std::make_shared<GlintmereGlobalData>();
    FakeApplication app{globalData};
    std::shared_ptr<GlintmereSounder> sounder = std::make_shared<GlintmereSounder>();
    std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();
    std::unique_ptr<GamePlayState> state;
};
