/*
 * Flies the ship's shot and supplies the flight and angle helpers that EnemyBullet uses too. A hit
 * on an enemy marks it dead, while mines and other bullets let it pass.
 */
#include "arena/PlayerBullet.h"

#include "drawing/Drawer.h"

#include <cmath>

PlayerBullet::PlayerBullet(const TwoFloats& position, const TwoFloats& direction)
    : position(position), direction(direction) {}

// The dead flag is not copied, so a pasted bullet starts live.
PlayerBullet::PlayerBullet(const PlayerBullet& other)
    : Collidable(), position(other.position), direction(other.direction) {}

const std::wstring& PlayerBullet::getType() const {
    static const std::wstring type = L"PlayerBullet";
    return type;
}

void PlayerBullet::collide(const std::wstring& otherType, const TwoFloats* /*otherPosition*/) {
    if (otherType == L"Enemy") {
        dead = true;
    }
}

bool PlayerBullet::move() {
    return moveAlong(position, direction);
}

float PlayerBullet::angle() const {
    return angleOf(direction);
}

void PlayerBullet::draw(Drawer& drawer) {
    drawer.drawRotatedImage(L"PlayerBullet", position - TwoFloats(8.0f, 8.0f),
                            -std::atan2(-direction.x, -direction.y), TwoFloats(8.0f, 12.0f),
                            TwoFloats(1.0f, 1.0f), ThreeFloats(1.0f, 1.0f, 1.0f), 1.0f);
}

bool PlayerBullet::moveAlong(TwoFloats& position, const TwoFloats& direction) {
    // Moves first, then tests: from x = 640 flying right, the 80th update reaches 1600, which
    // still counts as inside, and the 81st returns true. The speed is 12 for a unit direction and
    // scales with its length.
    position = position + direction * 12.0f;
    return position.x < -64.0f || position.x > 1600.0f || position.y < -64.0f ||
           position.y > 1600.0f;
}

float PlayerBullet::angleOf(const TwoFloats& direction) {
    return static_cast<float>(
        std::atan2(static_cast<double>(direction.x), static_cast<double>(direction.y)));
}
