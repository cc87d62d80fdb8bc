/*
 * Runs an enemy from fade-in to death. update() first raises appear to 1, then steers towards the
 * target and reports when to fire, while collide() and kill() set the dead flag for the owner of
 * the enemy to act on. The number of shards is the enemy's strength: above five, each hit costs
 * one shard and the enemy shoots. Shards hold their own positions, so each change of position is
 * followed by placeShards().
 */
#include "arena/Enemy.h"

#include "GameRandom.h"
#include "arena/Shard.h"
#include "arena/ShardGroup.h"

namespace {

const ShardPiece pieces[] = {
    {L"EnemyTri0", {9.0f, 9.0f}, 1.0f / 6.0f},   {L"EnemyTri1", {28.0f, 10.0f}, 1.0f / 6.0f},
    {L"EnemyTri2", {24.0f, 18.0f}, 1.0f / 6.0f}, {L"EnemyTri3", {13.0f, 23.0f}, 1.0f / 6.0f},
    {L"EnemyTri4", {18.0f, 22.0f}, 1.0f / 6.0f},
};

} // namespace

Enemy::Enemy(const TwoFloats& position) : position(position) {
    // Speed lies between 0.85 and 1.15, or 1.7 to 2.3 units per update.
    speed = 0.85f + 0.3f * GameRandom::next();
    buildShards(shards, pieces, position);
}

// Knock-back, fire countdown, fade-in and the dead and selected flags start afresh. The shards are
// copied too, so no two enemies move the same triangle.
Enemy::Enemy(const Enemy& other)
    : Collidable(), position(other.position), speed(other.speed), shards(copyShards(other.shards)) {
}

Enemy::~Enemy() {
    burstShardsFrom(shards, position);
}

const std::wstring& Enemy::getType() const {
    static const std::wstring type = L"Enemy";
    return type;
}

void Enemy::collide(const std::wstring& otherType, const TwoFloats* otherPosition) {
    // With seven shards, two hits bring it down to five and the third kills.
    if (otherType == L"Player" || otherType == L"Mine" || otherType == L"PlayerBullet") {
        if (shards.size() < 6) {
            dead = true;
        } else {
            // Toughened enemies give up an absorbed triangle instead of dying.
            shards.pop_back();
        }
    } else if (otherType == L"Enemy" && knockAmount <= 0.0f && otherPosition != nullptr) {
        // A push must run out before another can start, so enemies in lasting contact don't
        // restart it each frame.
        knockDirection = unitOrZero(position - *otherPosition);
        knockAmount = 1.0f;
    }
}

bool Enemy::update(const TwoFloats& target) {
    if (appear >= 1.0f) {
        TwoFloats dir = unitOrZero(target - position);
        const float g = knockAmount;
        if (g > 0.0f) {
            // The push fades over about twenty updates and blends into homing: at 0.5, each has
            // half the say.
            const TwoFloats k = knockDirection * g;
            knockAmount = g - 0.05f;
            dir = k + dir * (1.0f - g);
        }
        position = position + (dir * 2.0f) * speed;
        placeShards(shards, position);
    } else {
        advanceAppear(appear);
    }

    const int n = static_cast<int>(shards.size());
    if (n <= 5) {
        return false;
    }
    fireCountdown -= 1;
    // A drawn interval of 0 means "again at once", not "never": fire on the next update.
    if (fireCountdown > 0) {
        return false;
    }
    // More shards shorten the wait. Six give k = 9 and a countdown of 120 to 255; fourteen or more
    // give k = 1 and 0 to 15.
    int b = n - 5;
    if (b > 9) {
        b = 9;
    }
    const int k = 10 - b;
    fireCountdown =
        30 * (k / 2) + static_cast<int>(0.5f * GameRandom::next() * 30.0f * static_cast<float>(k));
    return true;
}

void Enemy::draw(Drawer& drawer) {
    drawShardsNearArea(shards, drawer, appear, position);
}

void Enemy::moveBy(const TwoFloats& delta) {
    position = position + delta;
    placeShards(shards, position);
}

void Enemy::flash() {
    flashShards(shards);
}

void Enemy::select() {
    tintShardsSelected(shards);
    selected = true;
}

void Enemy::absorb(const std::shared_ptr<Shard>& shard) {
    // The offset is taken from where the shard is now, so it doesn't jump when the enemy next
    // places its shards.
    shard->attach(shard->position - shardBoxCorner(position));
    shards.push_back(shard);
    speed *= 0.75f;
}

void Enemy::kill() {
    dead = true;
}
