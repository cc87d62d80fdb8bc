#pragma once

#include "arena/Collidable.h"
#include "helper/Floats.h"

#include <memory>
#include <vector>

class Drawer;
class Shard;

// The player's ship: four triangles that ease towards the mouse pointer.
class Player : public Collidable {
public:
    Player();

    float getRadius() const override { return 24.0f; }
    const TwoFloats* getPosition() const override { return &position; }
    const std::wstring& getType() const override;
    void collide(const std::wstring& otherType, const TwoFloats* otherPosition) override;
    bool isIntangible() const override { return false; }

    void update();
    void draw(Drawer& drawer);
    // Keys and joystick: puts the target a fixed lead from where the ship is, along direction
    // (length at most 1), inside the area, so the ship moves that way at a steady speed.
    void steer(const TwoFloats& direction, const TwoFloats& area);

    // The ship covers a tenth of the way to its target per update: 6.4 units per frame.
    static constexpr float steerLead = 64.0f;

    TwoFloats position{640.0f, 360.0f};
    // Written by the play state from mouse movement.
    TwoFloats target{640.0f, 360.0f};
    // Unit direction of the last move; bullets fly along it.
    TwoFloats heading{0.0f, -1.0f};
    std::vector<std::shared_ptr<Shard>> shards;
    bool dead = false;
};
