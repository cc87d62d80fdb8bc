/*
 * Throws out puffs of eight particles that fly at constant speed, bend downwards and shrink as
 * their life runs out. burst adds them to one shared list, update moves and removes them, and draw
 * only reads them.
 */
#include "arena/BlobBurst.h"

#include "GameRandom.h"
#include "drawing/Drawer.h"

#include <cmath>

void BlobBurst::burst(const TwoFloats& position) {
    constexpr float twoPi = 6.2831855f;
    for (int i = 0; i < 8; ++i) {
        const float angle = twoPi * GameRandom::next();
        BlobParticle particle;
        particle.positionX = position.x;
        particle.positionY = position.y;
        particle.directionX = std::sin(angle);
        particle.directionY = std::cos(angle);
        particle.speed = minSpeed + GameRandom::next() * (maxSpeed - minSpeed);
        particle.life = 1.0f;
        particles.push_back(particle);
    }
}

void BlobBurst::update() {
    // Runs backwards so that erasing one particle does not make the loop skip another.
    for (int i = static_cast<int>(particles.size()) - 1; i >= 0; --i) {
        BlobParticle& p = particles[static_cast<std::size_t>(i)];
        p.positionX += p.speed * p.directionX;
        p.positionY += p.speed * p.directionY;
        // Pulled downwards, so every puff curves towards the floor.
        p.directionY += 0.25f;
        // Scaling back to length 1 makes the pull change only the direction, never the speed.
        const float length = std::sqrt(p.directionX * p.directionX + p.directionY * p.directionY);
        if (length == 0.0f) {
            p.directionX = 0.0f;
            p.directionY = 0.0f;
        } else {
            p.directionX /= length;
            p.directionY /= length;
        }
        // Faster particles die sooner: with the default maxSpeed of 8, speed 8 lasts 11 updates
        // and speed 1 lasts 86, so both travel roughly 85 units.
        p.life -= p.speed / (maxSpeed * maxSpeed) * 0.75f;
        if (p.life <= 0.0f) {
            particles.erase(particles.begin() + i);
        }
    }
}

void BlobBurst::draw(Drawer& drawer) {
    for (const BlobParticle& p : particles) {
        drawer.drawImage(L"Blob", TwoFloats(p.positionX - 8.0f, p.positionY - 8.0f),
                         TwoFloats(p.life * 0.5f, p.life * 0.5f), ThreeFloats(1.0f, 1.0f, 1.0f),
                         p.life);
    }
}
