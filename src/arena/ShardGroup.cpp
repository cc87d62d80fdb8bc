/*
 * Handles the triangles of one object as a group: builds them in stepped colours, copies, places,
 * tints, bursts and draws them. Callers give the object's centre, and the box corner from which
 * shard offsets count is derived from it here.
 */
#include "arena/ShardGroup.h"

#include "GameRandom.h"
#include "arena/ArenaMemory.h"
#include "arena/Shard.h"
#include "drawing/Drawer.h"
#include "look/Colour.h"

#include <cmath>

namespace {

const TwoFloats boxHalf{32.0f, 32.0f};

} // namespace

TwoFloats shardBoxCorner(const TwoFloats& centre) {
    return centre - boxHalf;
}

TwoFloats unitOrZero(const TwoFloats& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Two objects at the same spot give a zero vector; dividing by its length would yield NaN and
    // spoil positions from then on.
    if (length == 0.0f) {
        return {};
    }
    return {v.x / length, v.y / length};
}

void buildShards(ShardList& shards, std::span<const ShardPiece> pieces, const TwoFloats& centre) {
    float hue = GameRandom::next();
    for (const ShardPiece& piece : pieces) {
        auto shard = makeArenaObject<Shard>(piece.image, hslToRgb(hue, 0.75f, 0.75f), piece.offset);
        shards.push_back(shard);
        // The constructor stores just the offset, so the shard has no proper position until
        // placed.
        shard->place(centre - boxHalf);
        hue += piece.hueStep;
        // Hue wraps within 0 to 1: from 0.9, a step of 1/6 gives about 0.07.
        if (hue > 1.0f) {
            hue -= 1.0f;
        }
    }
}

// Keeps the order, so the shard an enemy would lose next is the same in the copy.
ShardList copyShards(const ShardList& shards) {
    ShardList copies;
    copies.reserve(shards.size());
    for (const auto& shard : shards) {
        copies.push_back(makeArenaObject<Shard>(*shard));
    }
    return copies;
}

void placeShards(const ShardList& shards, const TwoFloats& centre) {
    const TwoFloats corner = centre - boxHalf;
    for (const auto& shard : shards) {
        shard->place(corner);
    }
}

void flashShards(const ShardList& shards) {
    for (const auto& shard : shards) {
        shard->flash();
    }
}

void tintShardsSelected(const ShardList& shards) {
    for (const auto& shard : shards) {
        shard->tintSelected();
    }
}

void burstShardsFrom(const ShardList& shards, const TwoFloats& centre) {
    for (const auto& shard : shards) {
        shard->burstAwayFrom(centre);
    }
}

void drawShards(const ShardList& shards, Drawer& drawer, float alphaFactor) {
    for (const auto& shard : shards) {
        shard->draw(drawer, alphaFactor);
    }
}

void drawShardsNearArea(const ShardList& shards, Drawer& drawer, float alphaFactor,
                        const TwoFloats& centre) {
    const TwoFloats& area = drawer.getDrawingAreaSize();
    // The margin of 64 is twice the half box, so objects partly over the edge are still drawn. A
    // skipped group also pauses its flash, which advances in Shard::draw().
    if (centre.x > -64.0f && centre.y > -64.0f && centre.x < area.x + 64.0f &&
        centre.y < area.y + 64.0f) {
        drawShards(shards, drawer, alphaFactor);
    }
}

void advanceAppear(float& appear) {
    appear += 0.01f;
    // Ends on exactly 1, after about a hundred calls, so tests for appear below 1 turn false for
    // good.
    if (appear > 1.0f) {
        appear = 1.0f;
    }
}
