#pragma once

#include "helper/Floats.h"

#include <vector>

class Drawer;

struct BlobParticle {
    float positionX = 0.0f;
    float positionY = 0.0f;
    float directionX = 0.0f;
    float directionY = 0.0f;
    float speed = 0.0f;
    // 1 at birth; the particle is dropped at 0 or less.
    float life = 1.0f;
};

// The puffs of particles where enemies and mines die.
class BlobBurst {
public:
    // Adds eight particles flying out from position.
    void burst(const TwoFloats& position);
    void update();
    void draw(Drawer& drawer);

    std::vector<BlobParticle> particles;
    float minSpeed = 1.0f;
    float maxSpeed = 8.0f;
};
