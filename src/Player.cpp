/*
 * Runs the player's ship, four coloured shards that glide towards target. Each update covers a
 * tenth of the remaining distance, records the direction of that move in heading and places the
 * shards again. A fatal collision bursts the shards at once, inside collide, not at destruction as
 * enemies and mines do.
 */
#include "Player.h"

#include "Colour.h"
#include "GameRandom.h"
#include "Shard.h"

#include <cmath>

namespace {

struct Piece {
    const wchar_t* image;
    TwoFloats offset;
};

const Piece pieces[] = {
    {L"PlayerTri0", {18.0f, 19.0f}},
    {L"PlayerTri1", {20.0f, 11.0f}},
    {L"PlayerTri2", {15.0f, 13.0f}},
    {L"PlayerTri3", {29.0f, 17.0f}},
};

const TwoFloats boxHalf{32.0f, 32.0f};

TwoFloats unitOrZero(const TwoFloats& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length == 0.0f) {
        return {};
    }
    return {v.x / length, v.y / length};
}

} // namespace

Player::Player() {
    float hue = GameRandom::next();
    for (const Piece& piece : pieces) {
        auto shard =
            std::make_shared<Shard>(piece.image, hslToRgb(hue, 0.75f, 0.75f), piece.offset);
        shards.push_back(shard);
        shard->place(position - boxHalf);
        hue += 1.0f / 6.0f;
        if (hue > 1.0f) {
            hue -= 1.0f;
        }
    }
}

const std::wstring& Player::getType() const {
    static const std::wstring type = L"Player";
    return type;
}

void Player::collide(const std::wstring& otherType, const TwoFloats* /*otherPosition*/) {
    // Testing dead first makes the burst happen once, even when several things hit the player
    // together.
    if (dead || (otherType != L"Enemy" && otherType != L"Mine" && otherType != L"EnemyBullet")) {
        return;
    }
    dead = true;
    for (const auto& shard : shards) {
        shard->burstAwayFrom(position);
    }
}

void Player::update() {
    if (position == target) {
        return;
    }
    const TwoFloats old = position;
    position = position + (target - position) * 0.1f;
    const TwoFloats left = target - position;
    // Tenths alone would only creep closer: from 100 units away the first step leaves 90, the next
    // 81. Snapping below 1 unit lets the equality test at the top end the movement.
    if (std::sqrt(left.x * left.x + left.y * left.y) < 1.0f) {
        position = target;
    }
    // Taken from the actual move, so it keeps its last value while the player rests on the target.
    heading = unitOrZero(position - old);
    for (const auto& shard : shards) {
        shard->place(position - boxHalf);
    }
}

void Player::draw(Drawer& drawer) {
    for (const auto& shard : shards) {
        shard->draw(drawer, 1.0f);
    }
}
