#pragma once

#include "arena/Collidable.h"
#include "helper/Floats.h"

class Drawer;

// Passes through everything but the ship.
class EnemyBullet : public Collidable {
public:
    EnemyBullet(const TwoFloats& position, const TwoFloats& direction);

    float getRadius() const override { return 20.0f; }
    const TwoFloats* getPosition() const override { return &position; }
    const std::wstring& getType() const override;
    void collide(const std::wstring& otherType, const TwoFloats* otherPosition) override;
    bool isIntangible() const override { return false; }

    // True once the bullet has left the square from -64 to 1600 and should be removed.
    bool move();
    float angle() const;
    void draw(Drawer& drawer);

    TwoFloats position;
    TwoFloats direction;
    bool dead = false;
};
