#pragma once

#include "helper/Floats.h"

#include <memory>
#include <vector>

class Enemy;
class Mine;
class Shard;

// A frozen picture of part of the arena: copies only, never live objects, so nothing in it
// moves or updates. The clipboard and the starting formation are kept this way.
struct ArenaSnapshot {
    std::vector<std::shared_ptr<Enemy>> enemies;
    std::vector<std::shared_ptr<Mine>> mines;
    std::vector<std::shared_ptr<Shard>> shards;
    // Where the player was when the snapshot was taken; pastes shift by the distance since.
    TwoFloats playerPosition;

    // Drops the objects; the position stays.
    void clear();
};
