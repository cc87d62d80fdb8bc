#pragma once

#include "helper/Floats.h"

#include <memory>
#include <span>
#include <vector>

class Drawer;
class Shard;

// The triangles of one arena object (ship, enemy, mine), all set inside a 64 x 64 box
// centred on the owner's position.
using ShardList = std::vector<std::shared_ptr<Shard>>;

// One triangle of an owner's layout; hueStep is added to the hue after it is built.
struct ShardPiece {
    const wchar_t* image;
    TwoFloats offset;
    float hueStep;
};

// Top-left corner of the box around centre.
TwoFloats shardBoxCorner(const TwoFloats& centre);

// v divided by its length, or (0, 0) for a zero-length v.
TwoFloats unitOrZero(const TwoFloats& v);

// Draws the starting hue, then builds the pieces in order (each Shard makes its own draws).
void buildShards(ShardList& shards, std::span<const ShardPiece> pieces, const TwoFloats& centre);
// Fresh copies in order, through the Shard copy constructor.
ShardList copyShards(const ShardList& shards);
void placeShards(const ShardList& shards, const TwoFloats& centre);
void flashShards(const ShardList& shards);
void tintShardsSelected(const ShardList& shards);
void burstShardsFrom(const ShardList& shards, const TwoFloats& centre);
void drawShards(const ShardList& shards, Drawer& drawer, float alphaFactor);
// Draws only while the centre lies within the drawing area widened by 64 on every side.
void drawShardsNearArea(const ShardList& shards, Drawer& drawer, float alphaFactor,
                        const TwoFloats& centre);
// One step of an owner's fade-in: 0.01, clamped to 1.
void advanceAppear(float& appear);
