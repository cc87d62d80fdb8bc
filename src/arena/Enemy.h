#pragma once

#include "arena/Collidable.h"
#include "helper/Floats.h"

#include <memory>
#include <vector>

class Drawer;
class Shard;

// Five triangles (more after absorbing loose ones) that fade in and then home in on the
// ship. With more than five it takes extra hits and fires.
class Enemy : public Collidable {
public:
    explicit Enemy(const TwoFloats& position);
    // A copy fades in again.
    Enemy(const Enemy& other);
    Enemy& operator=(const Enemy&) = delete;
    // Bursts the shards; the play state has usually taken them into its debris by then.
    ~Enemy() override;

    float getRadius() const override { return 24.0f; }
    const TwoFloats* getPosition() const override { return &position; }
    const std::wstring& getType() const override;
    void collide(const std::wstring& otherType, const TwoFloats* otherPosition) override;
    bool isIntangible() const override { return appear < 1.0f; }

    // Moves towards target; true when the enemy fires in this update.
    bool update(const TwoFloats& target);
    void draw(Drawer& drawer);
    void moveBy(const TwoFloats& delta);
    void flash();
    void select();
    void absorb(const std::shared_ptr<Shard>& shard);
    void kill();

    TwoFloats position;
    float speed = 1.0f;
    TwoFloats knockDirection;
    float knockAmount = 0.0f;
    std::vector<std::shared_ptr<Shard>> shards;
    int fireCountdown = 60;
    float appear = 0.0f;
    bool dead = false;
    bool selected = false;
};
