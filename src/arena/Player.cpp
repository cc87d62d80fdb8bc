/*
 * Eases the ship towards a target that is set from outside or by steer(). update() covers a tenth
 * of the remaining way and derives the heading from the step taken. The first deadly contact
 * bursts the shards.
 */
#include "arena/Player.h"

#include "arena/ShardGroup.h"

#include <algorithm>
#include <cmath>

namespace {

const ShardPiece pieces[] = {
    {L"PlayerTri0", {18.0f, 19.0f}, 1.0f / 6.0f},
    {L"PlayerTri1", {20.0f, 11.0f}, 1.0f / 6.0f},
    {L"PlayerTri2", {15.0f, 13.0f}, 1.0f / 6.0f},
    {L"PlayerTri3", {29.0f, 17.0f}, 1.0f / 6.0f},
};

} // namespace

Player::Player() {
    buildShards(shards, pieces, position);
}
const std::wstring& Player::getType() const {
    static const std::wstring type = L"Player";
    return type;
}

void Player::collide(const std::wstring& otherType, const TwoFloats* /*otherPosition*/) {
    // Once dead, further contacts are ignored, so the burst isn't started again.
    if (dead || (otherType != L"Enemy" && otherType != L"Mine" && otherType != L"EnemyBullet")) {
        return;
    }
    dead = true;
    burstShardsFrom(shards, position);
}

void Player::update() {
    // Without this, a resting ship would get a heading of (0, 0) and lose its aim.
    if (position == target) {
        return;
    }
    const TwoFloats old = position;
    position = position + (target - position) * 0.1f;
    const TwoFloats left = target - position;
    // Tenths alone would close in ever more slowly, so the last unit is jumped.
    if (std::sqrt(left.x * left.x + left.y * left.y) < 1.0f) {
        position = target;
    }
    heading = unitOrZero(position - old);
    placeShards(shards, position);
}

void Player::draw(Drawer& drawer) {
    drawShards(shards, drawer, 1.0f);
}

void Player::steer(const TwoFloats& direction, const TwoFloats& area) {
    const TwoFloats ahead = position + direction * steerLead;
    // Near an edge the lead shrinks and the ship slows down. Both sides of area must be at least 0
    // for clamp.
    target = TwoFloats(std::clamp(ahead.x, 0.0f, area.x), std::clamp(ahead.y, 0.0f, area.y));
}
