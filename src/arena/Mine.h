#pragma once

#include "arena/Collidable.h"
#include "helper/Floats.h"

#include <memory>
#include <vector>

class Drawer;
class Shard;

// Six still triangles that destroy the ship or an enemy touching them, and themselves too.
// The fade-in advances with drawing: a mine has no update.
class Mine : public Collidable {
public:
    explicit Mine(const TwoFloats& position);
    // A copy fades in again.
    Mine(const Mine& other);
    Mine& operator=(const Mine&) = delete;
    ~Mine() override;

    float getRadius() const override { return 20.0f; }
    const TwoFloats* getPosition() const override { return &position; }
    const std::wstring& getType() const override;
    void collide(const std::wstring& otherType, const TwoFloats* otherPosition) override;
    bool isIntangible() const override { return appear < 1.0f; }

    void draw(Drawer& drawer);
    void moveBy(const TwoFloats& delta);
    void flash();
    void select();
    void kill();

    TwoFloats position;
    std::vector<std::shared_ptr<Shard>> shards;
    float appear = 0.0f;
    bool dead = false;
    bool selected = false;
};
