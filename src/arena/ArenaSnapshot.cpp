/*
 * Drops the snapshot's shared pointers, destroying objects that nothing else holds.
 */
#include "arena/ArenaSnapshot.h"

#include "arena/Enemy.h"
#include "arena/Mine.h"
#include "arena/Shard.h"

void ArenaSnapshot::clear() {
    enemies.clear();
    shards.clear();
    mines.clear();
}
