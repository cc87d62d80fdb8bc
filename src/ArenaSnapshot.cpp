/*
 * Empties the snapshot's lists of enemies, shards and mines.
 */
#include "ArenaSnapshot.h"

#include "Enemy.h"
#include "Mine.h"
#include "Shard.h"

void ArenaSnapshot::clear() {
    enemies.clear();
    shards.clear();
    mines.clear();
}
