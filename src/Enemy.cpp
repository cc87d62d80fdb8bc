/*
 * Runs an enemy that chases a target and is built from coloured triangle shards placed relative to
 * its position. update blends the chase with the push left by a bump, and returns true when an
 * enemy with more than five shards is due to fire. Death is only a flag here, set by collide or
 * kill; the shards burst later, in the destructor. Code that changes position must place the
 * shards again, as update and moveBy do.
 */
#include "Enemy.h"

#include "Colour.h"
#include "GameRandom.h"
#include "Shard.h"
#include "drawing/Drawer.h"

#include <cmath>

namespace {

struct Piece {
    const wchar_t* image;
    TwoFloats offset;
};

const Piece pieces[] = {
    {L"EnemyTri0", {9.0f, 9.0f}},   {L"EnemyTri1", {28.0f, 10.0f}}, {L"EnemyTri2", {24.0f, 18.0f}},
    {L"EnemyTri3", {13.0f, 23.0f}}, {L"EnemyTri4", {18.0f, 22.0f}},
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

Enemy::Enemy(const TwoFloats& position) : position(position) {
    // Speed is drawn before hue; swapping the two draws would change the enemies that a given
    // random counter produces.
    speed = 0.85f + 0.3f * GameRandom::next();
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

// Clones each shard instead of sharing it, so moving or destroying the copy leaves the original's
// triangles alone. A push or fire countdown in progress is not carried over.
Enemy::Enemy(const Enemy& other) : Collidable(), position(other.position), speed(other.speed) {
    shards.reserve(other.shards.size());
    for (const auto& shard : other.shards) {
        shards.push_back(std::make_shared<Shard>(*shard));
    }
}

Enemy::~Enemy() {
    for (const auto& shard : shards) {
        shard->burstAwayFrom(position);
    }
}

const std::wstring& Enemy::getType() const {
    static const std::wstring type = L"Enemy";
    return type;
}

void Enemy::collide(const std::wstring& otherType, const TwoFloats* otherPosition) {
    if (otherType == L"Player" || otherType == L"Mine" || otherType == L"PlayerBullet") {
        // With 7 shards, two hits remove one each and the third kills.
        if (shards.size() < 6) {
            dead = true;
        } else {
            // Toughened enemies give up an absorbed triangle instead of dying.
            shards.pop_back();
        }
    } else if (otherType == L"Enemy" && knockAmount <= 0.0f && otherPosition != nullptr) {
        // Two enemies on exactly the same spot get a zero direction, so they stall until the push
        // fades.
        knockDirection = unitOrZero(position - *otherPosition);
        knockAmount = 1.0f;
    }
}

bool Enemy::update(const TwoFloats& target) {
    if (appear >= 1.0f) {
        TwoFloats dir = unitOrZero(target - position);
        const float g = knockAmount;
        if (g > 0.0f) {
            // The push starts at 1 and loses 0.05 per update, so it lasts about 20 updates; at
            // 0.25 the move is a quarter push and three quarters chase.
            const TwoFloats k = knockDirection * g;
            knockAmount = g - 0.05f;
            dir = k + dir * (1.0f - g);
        }
        position = position + (dir * 2.0f) * speed;
        for (const auto& shard : shards) {
            shard->place(position - boxHalf);
        }
    } else {
        appear += 0.01f;
        if (appear > 1.0f) {
            appear = 1.0f;
        }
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
    // More shards mean faster fire: 6 give k = 9 and a wait of 120 to 255 updates, while 14 or
    // more give k = 1 and 0 to 15, because k / 2 is an integer division.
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
    const TwoFloats& area = drawer.getDrawingAreaSize();
    if (position.x > -64.0f && position.y > -64.0f && position.x < area.x + 64.0f &&
        position.y < area.y + 64.0f) {
        for (const auto& shard : shards) {
            shard->draw(drawer, appear);
        }
    }
}

void Enemy::moveBy(const TwoFloats& delta) {
    position = position + delta;
    for (const auto& shard : shards) {
        shard->place(position - boxHalf);
    }
}

void Enemy::flash() {
    for (const auto& shard : shards) {
        shard->flash();
    }
}

void Enemy::select() {
    for (const auto& shard : shards) {
        shard->tintSelected();
    }
    selected = true;
}

void Enemy::absorb(const std::shared_ptr<Shard>& shard) {
    // Turns the shard's arena position into an offset from the box corner: a shard at (110, 100)
    // on an enemy at (100, 100) gets (42, 32).
    shard->attach(shard->position - (position - boxHalf));
    shards.push_back(shard);
    speed *= 0.75f;
}

void Enemy::kill() {
    dead = true;
}
