// A ship that never dies plays one run of 50,000 frames (about 14 minutes of play). The
// arena's own edits must keep every list bounded however long a run lasts: a player who keeps
// the enemies few must not let copy and paste multiply the mines without end.
#include "ImmortalShip.h"
#include "arena/Enemy.h"
#include "arena/EnemyBullet.h"
#include "arena/Mine.h"
#include "arena/PlayerBullet.h"
#include "arena/Shard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

struct Counts {
    std::size_t enemies = 0;
    std::size_t mines = 0;
    std::size_t debris = 0;
    std::size_t playerBullets = 0;
    std::size_t enemyBullets = 0;
    std::size_t contacts = 0;
    std::size_t enemyTriangles = 0;
    std::size_t clipboard = 0;
};

Counts countsOf(const GamePlayState& run) {
    Counts c;
    c.enemies = run.enemies.size();
    c.mines = run.mines.size();
    c.debris = run.debris.size();
    c.playerBullets = run.playerBullets.size();
    c.enemyBullets = run.enemyBullets.size();
    c.contacts = run.contacts.size();
    for (const auto& enemy : run.enemies) {
        c.enemyTriangles += enemy->shards.size();
    }
    c.clipboard =
        run.clipboard.enemies.size() + run.clipboard.mines.size() + run.clipboard.shards.size();
    return c;
}

void raise(Counts& peak, const Counts& now) {
    peak.enemies = std::max(peak.enemies, now.enemies);
    peak.mines = std::max(peak.mines, now.mines);
    peak.debris = std::max(peak.debris, now.debris);
    peak.playerBullets = std::max(peak.playerBullets, now.playerBullets);
    peak.enemyBullets = std::max(peak.enemyBullets, now.enemyBullets);
    peak.contacts = std::max(peak.contacts, now.contacts);
    peak.enemyTriangles = std::max(peak.enemyTriangles, now.enemyTriangles);
    peak.clipboard = std::max(peak.clipboard, now.clipboard);
}

// What the game's rules allow: an edit that finds more than 96 enemies or more than
// mineLimit mines resets the arena, and between edits a paste adds at most one clipboard,
// taken when both were under their limits (an undo adds the eight starting mines). The other
// lists have no rule of their own; their limits are ten times the most these runs reach.
void checkBounds(const GamePlayState& run, const Counts& now) {
    ASSERT_LE(now.enemies, 192u);
    ASSERT_LE(now.mines, 2 * GamePlayState::mineLimit + 8);
    ASSERT_LE(now.contacts, 1 + now.enemies + now.mines + now.playerBullets + now.enemyBullets +
                                run.pickups.size());
    ASSERT_LE(now.debris, 2500u);
    ASSERT_LE(now.playerBullets, 100u);
    ASSERT_LE(now.enemyBullets, 200u);
    ASSERT_LE(now.enemyTriangles, 6000u);
    ASSERT_LE(now.clipboard, 3000u);
}

TEST(ImmortalShip, FiftyThousandFramesKeepTheArenaBounded) {
    for (const std::uint32_t seed : {2024u, 77777u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ImmortalShipRun run(seed);
        Counts peak;
        for (long frame = 0; frame < 50000; ++frame) {
            run.steer();
            run.state->update();
            run.draw();
            ASSERT_FALSE(run.state->player->dead);
            const Counts now = countsOf(*run.state);
            raise(peak, now);
            checkBounds(*run.state, now);
            if (testing::Test::HasFatalFailure()) {
                FAIL() << "frame " << frame;
            }
        }
        std::cout << "seed " << seed << " peaks: enemies " << peak.enemies << ", mines "
                  << peak.mines << ", debris " << peak.debris << ", player bullets "
                  << peak.playerBullets << ", enemy bullets " << peak.enemyBullets << ", contacts "
                  << peak.contacts << ", enemy triangles " << peak.enemyTriangles << ", clipboard "
                  << peak.clipboard << ", score " << run.globalData->counter.total() << std::endl;
        // The run did play: the ship's bullets kept killing all the way.
        EXPECT_GT(run.globalData->counter.total(), 10000);
    }
}

} // namespace
