/*
 * Flies an enemy's shot in a straight line until it leaves the bounds or meets the ship. Flight
 * and angle come from PlayerBullet, so both sides' bullets keep the same speed and limits.
 */
#include "arena/EnemyBullet.h"

#include "arena/PlayerBullet.h"
#include "drawing/Drawer.h"

#include <cmath>

EnemyBullet::EnemyBullet(const TwoFloats& position, const TwoFloats& direction)
    : position(position), direction(direction) {}

const std::wstring& EnemyBullet::getType() const {
    static const std::wstring type = L"EnemyBullet";
    return type;
}

void EnemyBullet::collide(const std::wstring& otherType, const TwoFloats* /*otherPosition*/) {
    if (otherType == L"Player") {
        dead = true;
    }
}

bool EnemyBullet::move() {
    return PlayerBullet::moveAlong(position, direction);
}

float EnemyBullet::angle() const {
    return PlayerBullet::angleOf(direction);
}

void EnemyBullet::draw(Drawer& drawer) {
    // The angle is 0 flying up and pi/2 flying right, unlike angle(), which counts from straight
    // down.
    drawer.drawRotatedImage(L"EnemyBullet", position - TwoFloats(8.0f, 8.0f),
                            -std::atan2(-direction.x, -direction.y), TwoFloats(8.0f, 12.0f),
                            TwoFloats(1.0f, 1.0f), ThreeFloats(1.0f, 1.0f, 1.0f), 1.0f);
}
