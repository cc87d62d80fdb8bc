#pragma once

#include "arena/Collidable.h"
#include "helper/Floats.h"

class Drawer;

class PlayerBullet : public Collidable {
public:
    PlayerBullet(const TwoFloats& position, const TwoFloats& direction);
    PlayerBullet(const PlayerBullet& other);
    PlayerBullet& operator=(const PlayerBullet&) = delete;

    float getRadius() const override { return 20.0f; }
    const TwoFloats* getPosition() const override { return &position; }
    const std::wstring& getType() const override;
    void collide(const std::wstring& otherType, const TwoFloats* otherPosition) override;
    bool isIntangible() const override { return false; }

    // True once the bullet has left the square from -64 to 1600 and should be removed.
    bool move();
    float angle() const;
    void draw(Drawer& drawer);

    // The flight shared by the bullets of both sides: 12 units per update, and the bounds
    // do not depend on the drawing-area size.
    static bool moveAlong(TwoFloats& position, const TwoFloats& direction);
    // atan2(x, y): 0 flying straight down, pi/2 flying right.
    static float angleOf(const TwoFloats& direction);

    TwoFloats position;
    TwoFloats direction;
    bool dead = false;
};
