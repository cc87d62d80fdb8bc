/*
 * Takes an Enemy through its life: built from random draws, fading in, homing in on a target,
 * being bumped, hit, strengthened, copied and killed. Its number of triangles, called shards in
 * the code, links many of these tests: a hit that would kill an enemy with five costs a bigger one
 * its last shard, and only with more than five does it fire. update() moves it and returns true
 * when it fires. The fixture resets the shared GameRandom counter before each test, so that speeds
 * and colours can be predicted.
 */
#include "arena/Enemy.h"
#include "GameRandom.h"
#include "RecordingDrawer.h"
#include "arena/Shard.h"
#include "look/Colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const ThreeFloats grey{0.5f, 0.5f, 0.5f};

// Builds enemies in a known condition: hunting() skips the fade-in, and toughen() adds shards.
class EnemyTest : public testing::Test {
protected:
    void SetUp() override { GameRandom::setCounter(0); }

    // An enemy that has finished fading in.
    static std::unique_ptr<Enemy> hunting(const TwoFloats& position) {
        auto enemy = std::make_unique<Enemy>(position);
        // Until appear reaches 1 an enemy neither moves nor can be touched, so tests of movement
        // would otherwise need about a hundred updates first.
        enemy->appear = 1.0f;
        return enemy;
    }

    // A loose triangle lying at position, as debris would.
    static std::shared_ptr<Shard> looseShard(const TwoFloats& position) {
        // The shard is created with a zero offset and then placed, so absorb() has to work out the
        // offset from where it lies.
        auto shard = std::make_shared<Shard>(L"EnemyTri2", grey, TwoFloats(0.0f, 0.0f));
        shard->place(position);
        return shard;
    }

    // Each absorbed shard also cuts the speed by a quarter, so read the speed after this call, not
    // before, when a test depends on it.
    static void toughen(Enemy& enemy, int extra) {
        for (int i = 0; i < extra; ++i) {
            enemy.absorb(looseShard(enemy.position));
        }
    }
};

TEST_F(EnemyTest, BuildsFiveTrianglesFromItsDraws) {
    // Counter 0: speed from 0.3868, hue from 0.6468, then five draws per triangle.
    Enemy enemy({200.0f, 300.0f});
    // Two draws for the enemy itself and five for each of five triangles: 2 + 25 = 27.
    EXPECT_EQ(GameRandom::getCounter(), 27u);
    EXPECT_FLOAT_EQ(enemy.speed, 0.85f + 0.3f * 0.38681346f);
    // The hue moves on by a sixth for each triangle and wraps round at 1: the fourth is 0.6468 +
    // 0.5 - 1 = 0.1468.
    const struct {
        const wchar_t* image;
        TwoFloats position;
        float hue;
    } expected[] = {
        {L"EnemyTri0", {177.0f, 277.0f}, 0.64681643f},
        {L"EnemyTri1", {196.0f, 278.0f}, 0.64681643f + 1.0f / 6.0f},
        {L"EnemyTri2", {192.0f, 286.0f}, 0.64681643f + 2.0f / 6.0f},
        {L"EnemyTri3", {181.0f, 291.0f}, 0.64681643f + 3.0f / 6.0f - 1.0f},
        {L"EnemyTri4", {186.0f, 290.0f}, 0.64681643f + 4.0f / 6.0f - 1.0f},
    };
    ASSERT_EQ(enemy.shards.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(enemy.shards[i]->image, expected[i].image);
        EXPECT_EQ(enemy.shards[i]->position, expected[i].position);
        const ThreeFloats colour = hslToRgb(expected[i].hue, 0.75f, 0.75f);
        EXPECT_NEAR(enemy.shards[i]->colour.x, colour.x, 1e-5f);
        EXPECT_NEAR(enemy.shards[i]->colour.y, colour.y, 1e-5f);
        EXPECT_NEAR(enemy.shards[i]->colour.z, colour.z, 1e-5f);
    }
    EXPECT_EQ(enemy.fireCountdown, 60);
    EXPECT_FALSE(enemy.dead);
    EXPECT_FALSE(enemy.selected);
    EXPECT_EQ(enemy.getRadius(), 24.0f);
    EXPECT_EQ(enemy.getType(), L"Enemy");
}

TEST_F(EnemyTest, SpeedStaysWithinItsRange) {
    for (std::uint32_t counter : {0u, 2u, 4u, 100u, 5750293u}) {
        GameRandom::setCounter(counter);
        Enemy enemy({0.0f, 0.0f});
        // A draw of 0 gives 0.85 and a draw of 1 gives 1.15, and both ends are allowed.
        EXPECT_GE(enemy.speed, 0.85f);
        EXPECT_LE(enemy.speed, 1.15f);
    }
}

TEST_F(EnemyTest, FadesInForAHundredUpdatesStandingStillAndIntangible) {
    Enemy enemy({200.0f, 300.0f});
    const TwoFloats target{600.0f, 300.0f};
    // Checked before each update, so that the enemy is known to be intangible during all hundred
    // of them.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(enemy.isIntangible()) << i;
        EXPECT_FALSE(enemy.update(target));
    }
    // Single-precision steps of 0.01 come to 0.99999934 after a hundred.
    EXPECT_TRUE(enemy.isIntangible());
    EXPECT_EQ(enemy.position, TwoFloats(200.0f, 300.0f));
    // Update 101 would pass 1 and is held at exactly 1. Movement begins with update 102.
    enemy.update(target);
    EXPECT_EQ(enemy.appear, 1.0f);
    EXPECT_FALSE(enemy.isIntangible());
    EXPECT_EQ(enemy.position, TwoFloats(200.0f, 300.0f)) << "starts moving on the next update";
    enemy.update(target);
    EXPECT_GT(enemy.position.x, 200.0f);
}

TEST_F(EnemyTest, HomesInAtTwiceItsSpeedAndCarriesItsTriangles) {
    auto enemy = hunting({200.0f, 300.0f});
    const float speed = enemy->speed;
    // Taken before the move, to show that the triangles keep their place relative to the enemy.
    const TwoFloats offset = enemy->shards[3]->position - enemy->position;
    enemy->update({500.0f, 700.0f}); // 3-4-5 triangle
    // The target is 300 across and 400 down, 500 away, so the direction is (0.6, 0.8). With a
    // speed of 0.966 the enemy moves about 1.16 across.
    EXPECT_NEAR(enemy->position.x, 200.0f + 2.0f * speed * 0.6f, 1e-4f);
    EXPECT_NEAR(enemy->position.y, 300.0f + 2.0f * speed * 0.8f, 1e-4f);
    EXPECT_EQ(enemy->shards[3]->position, enemy->position + offset);

    const TwoFloats before = enemy->position;
    enemy->update(enemy->position); // sitting on the target: no direction, no move
    EXPECT_EQ(enemy->position, before);
}

TEST_F(EnemyTest, BumpKnocksItAwayForTwentyUpdatesWithoutRenewal) {
    auto a = hunting({100.0f, 100.0f});
    auto b = hunting({110.0f, 100.0f});
    a->collide(L"Enemy", b->getPosition());
    b->collide(L"Enemy", a->getPosition());
    // The knock points from the other enemy to this one: 100 - 110 is negative, so it goes left.
    EXPECT_EQ(a->knockDirection, TwoFloats(-1.0f, 0.0f));
    EXPECT_EQ(b->knockDirection, TwoFloats(1.0f, 0.0f));
    EXPECT_EQ(a->knockAmount, 1.0f);

    // Directly above the enemy, so sideways movement can come from the knock alone and upward
    // movement from the homing alone.
    const TwoFloats target{100.0f, -1000.0f}; // straight up
    const float speed = a->speed;
    a->update(target);
    // Full weight on the knock: straight away from b, nothing towards the target.
    EXPECT_NEAR(a->position.x, 100.0f - 2.0f * speed, 1e-4f);
    EXPECT_EQ(a->position.y, 100.0f);
    // Each update takes 0.05 off the knock, which gives the twenty updates.
    EXPECT_FLOAT_EQ(a->knockAmount, 0.95f);

    // Had this bump counted, the knock would now point straight up.
    const TwoFloats below{a->position.x, 200.0f};
    a->collide(L"Enemy", &below); // while the knock lasts a bump is not renewed
    EXPECT_EQ(a->knockDirection, TwoFloats(-1.0f, 0.0f));
    EXPECT_FLOAT_EQ(a->knockAmount, 0.95f);

    // Starts at 1 because one update has already been made.
    for (int i = 1; i < 20; ++i) {
        a->update(target);
    }
    // Twenty rounded steps need not end on exactly 0, so anything not above it counts as run out.
    EXPECT_LE(a->knockAmount, 0.0f);
    const TwoFloats before = a->position;
    a->update({before.x, -1000.0f});
    EXPECT_EQ(a->position.x, before.x) << "the knock has run out";
    EXPECT_FLOAT_EQ(a->position.y, before.y - 2.0f * speed);

    // With the knock used up, a bump takes effect again, at full strength.
    const TwoFloats under{a->position.x, a->position.y + 50.0f};
    a->collide(L"Enemy", &under);
    EXPECT_EQ(a->knockDirection, TwoFloats(0.0f, -1.0f));
    EXPECT_EQ(a->knockAmount, 1.0f);
}

TEST_F(EnemyTest, BumpOnTheSameSpotHasNoDirection) {
    auto a = hunting({100.0f, 100.0f});
    const TwoFloats same{100.0f, 100.0f};
    a->collide(L"Enemy", &same);
    // Two equal positions give no direction; it must come out as zero and not as a division by
    // zero. The knock itself still starts.
    EXPECT_EQ(a->knockDirection, TwoFloats(0.0f, 0.0f));
    EXPECT_EQ(a->knockAmount, 1.0f);
}

// What the enemy touches, how many shards it has beyond its five, and what is left of it.
struct HitCase {
    const wchar_t* other;
    int extraShards;
    bool dies;
    std::size_t shardsAfter;
};

class EnemyHit : public EnemyTest, public testing::WithParamInterface<HitCase> {};

TEST_P(EnemyHit, DiesOrLosesAnAbsorbedTriangle) {
    const HitCase& c = GetParam();
    auto enemy = hunting({300.0f, 300.0f});
    toughen(*enemy, c.extraShards);
    // Remembered before the hit, to tell afterwards which shard went.
    const Shard* fifth = enemy->shards[4].get();
    const TwoFloats where{310.0f, 300.0f};
    enemy->collide(c.other, &where);
    EXPECT_EQ(enemy->dead, c.dies);
    // A dying enemy keeps all five triangles, since they become its debris. One with three extra
    // goes from 8 to 7 and lives.
    ASSERT_EQ(enemy->shards.size(), c.shardsAfter);
    // None of these types knocks the enemy back, unlike a bump with another enemy.
    EXPECT_EQ(enemy->knockAmount, 0.0f);
    if (c.shardsAfter == 5) {
        EXPECT_EQ(enemy->shards.back().get(), fifth) << "the last triangle is the one lost";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, EnemyHit,
    testing::Values(HitCase{L"PlayerBullet", 0, true, 5}, HitCase{L"Player", 0, true, 5},
                    HitCase{L"Mine", 0, true, 5}, HitCase{L"PlayerBullet", 1, false, 5},
                    HitCase{L"Player", 1, false, 5}, HitCase{L"Mine", 3, false, 7},
                    HitCase{L"EnemyBullet", 0, false, 5}, HitCase{L"Pickup", 0, false, 5}));

TEST_F(EnemyTest, SixTrianglesTakeTwoHits) {
    auto enemy = hunting({300.0f, 300.0f});
    toughen(*enemy, 1);
    const TwoFloats bullet{300.0f, 310.0f};
    enemy->collide(L"PlayerBullet", &bullet);
    EXPECT_FALSE(enemy->dead);
    // Due to fire on the next update, if it still could.
    enemy->fireCountdown = 1;
    EXPECT_FALSE(enemy->update({0.0f, 0.0f})) << "five triangles no longer fire";
    // The countdown stands still with five shards; it does not run down unseen.
    EXPECT_EQ(enemy->fireCountdown, 1);
    enemy->collide(L"PlayerBullet", &bullet);
    EXPECT_TRUE(enemy->dead);
}

TEST_F(EnemyTest, AbsorbKeepsTheShardWhereItLiesAndSlowsDown) {
    auto enemy = hunting({200.0f, 300.0f});
    const float speed = enemy->speed;
    // Near the box corner (168, 268), as pasted debris is.
    auto shard = looseShard({180.0f, 275.0f});
    shard->alpha = 0.3f;
    enemy->absorb(shard);
    ASSERT_EQ(enemy->shards.size(), 6u);
    EXPECT_EQ(enemy->shards.back(), shard);
    // Offsets count from the corner of the enemy's box, 32 left of and above its centre: 180 - 168
    // = 12 and 275 - 268 = 7.
    EXPECT_EQ(shard->offset, TwoFloats(12.0f, 7.0f));
    EXPECT_EQ(shard->position, TwoFloats(180.0f, 275.0f));
    // Debris may be half faded when it is taken in; as part of the enemy it is fully visible
    // again.
    EXPECT_EQ(shard->alpha, 1.0f);
    EXPECT_FLOAT_EQ(enemy->speed, speed * 0.75f);

    enemy->moveBy({10.0f, -5.0f});
    EXPECT_EQ(enemy->position, TwoFloats(210.0f, 295.0f));
    EXPECT_EQ(shard->position, TwoFloats(190.0f, 270.0f));
    // The enemy's own triangles move by the same amount as the absorbed one: 177 + 10 and 277 - 5.
    EXPECT_EQ(enemy->shards[0]->position, TwoFloats(187.0f, 272.0f));
}

TEST_F(EnemyTest, FiveTrianglesNeverFire) {
    auto enemy = hunting({200.0f, 300.0f});
    // Longer than the longest interval tested further down, which is 255.
    for (int i = 0; i < 300; ++i) {
        ASSERT_FALSE(enemy->update({600.0f, 300.0f}));
    }
    EXPECT_EQ(enemy->fireCountdown, 60);
}

TEST_F(EnemyTest, FirstShotComesWhenTheCountdownFromCreationRunsOut) {
    Enemy enemy({200.0f, 300.0f}); // still fading in: firing does not wait for it
    toughen(enemy, 1);
    // Fifty-nine quiet updates; the sixtieth fires.
    for (int i = 1; i < 60; ++i) {
        ASSERT_FALSE(enemy.update({600.0f, 300.0f})) << i;
    }
    EXPECT_TRUE(enemy.update({600.0f, 300.0f}));
}

struct IntervalCase {
    int shards;
    std::uint32_t counter; // the draw that sets the next interval
    // Updates until the following shot. For six shards the figures fit 120 + 135 x draw, cut to a
    // whole number: a draw of 0.3868 gives 172.2, so 172. More shards bring both parts down.
    int interval;
};

class EnemyFiring : public EnemyTest, public testing::WithParamInterface<IntervalCase> {};

TEST_P(EnemyFiring, NextShotIntervalShortensWithEveryExtraTriangle) {
    const IntervalCase& c = GetParam();
    auto enemy = hunting({200.0f, 300.0f});
    toughen(*enemy, c.shards - 5);
    // Makes the next update fire, and that shot draws the new interval, so the random counter has
    // to be set before it.
    enemy->fireCountdown = 1;
    GameRandom::setCounter(c.counter);
    EXPECT_TRUE(enemy->update({600.0f, 300.0f}));
    EXPECT_EQ(enemy->fireCountdown, c.interval);
    // An interval of 0 fires again on the very next update rather than never again.
    for (int i = 1; i < c.interval; ++i) {
        // An interval of 5 means four quiet updates and a shot on the fifth. For 0 the loop is
        // skipped and the very next update fires.
        ASSERT_FALSE(enemy->update({600.0f, 300.0f})) << i;
    }
    EXPECT_TRUE(enemy->update({600.0f, 300.0f}));
}

// Draws: counter 0 gives 0.3868, counter 100 gives 0.0375, counter 5750294 gives exactly 1.
INSTANTIATE_TEST_SUITE_P(Shards, EnemyFiring,
                         testing::Values(IntervalCase{6, 5750294u, 255}, IntervalCase{6, 0u, 172},
                                         IntervalCase{6, 100u, 125}, IntervalCase{7, 5750294u, 240},
                                         IntervalCase{7, 0u, 166}, IntervalCase{10, 5750294u, 135},
                                         IntervalCase{10, 0u, 89}, IntervalCase{14, 5750294u, 15},
                                         IntervalCase{14, 0u, 5}, IntervalCase{20, 0u, 5},
                                         IntervalCase{20, 100u, 0}));

TEST_F(EnemyTest, CopyFadesInAgainWithCopiedTriangles) {
    auto original = hunting({200.0f, 300.0f});
    toughen(*original, 1);
    // This bump, the countdown of 7 and the selection give the original values that differ from a
    // new enemy's, so the resets checked below really show something.
    original->collide(L"Enemy", &original->shards[0]->position);
    original->fireCountdown = 7;
    original->select();
    const std::uint32_t before = GameRandom::getCounter();

    Enemy copy(*original);
    // Copying takes four draws for each of the six triangles, where building one takes five.
    EXPECT_EQ(GameRandom::getCounter(), before + 6 * 4);
    EXPECT_EQ(copy.position, original->position);
    // The slower speed from the absorbed shard is carried over, not drawn again.
    EXPECT_EQ(copy.speed, original->speed);
    ASSERT_EQ(copy.shards.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        // The copy owns separate shards: sharing them would let one enemy move or tint the
        // other's.
        EXPECT_NE(copy.shards[i], original->shards[i]);
        EXPECT_EQ(copy.shards[i]->image, original->shards[i]->image);
        EXPECT_EQ(copy.shards[i]->position, original->shards[i]->position);
        // Colours are copied as they are at that moment, so the tint left by select() comes along
        // although the copy is not selected.
        EXPECT_EQ(copy.shards[i]->colour, original->shards[i]->colour);
    }
    EXPECT_EQ(copy.appear, 0.0f);
    EXPECT_TRUE(copy.isIntangible());
    EXPECT_EQ(copy.knockAmount, 0.0f);
    EXPECT_EQ(copy.knockDirection, TwoFloats(0.0f, 0.0f));
    EXPECT_EQ(copy.fireCountdown, 60);
    EXPECT_FALSE(copy.selected);
    EXPECT_FALSE(copy.dead);
}

TEST_F(EnemyTest, DyingBurstsItsTrianglesOutwards) {
    auto enemy = hunting({200.0f, 300.0f});
    // One triangle sitting exactly on the centre has nowhere to fly.
    enemy->absorb(looseShard({200.0f, 300.0f}));
    // Holding the shards here keeps them alive once the enemy is gone, as debris must be.
    std::vector<std::shared_ptr<Shard>> debris = enemy->shards;
    enemy->kill();
    EXPECT_TRUE(enemy->dead);
    enemy.reset();

    for (std::size_t i = 0; i < 5; ++i) {
        // The expected velocity points from the enemy's centre to the triangle, with length 1.
        const TwoFloats away = debris[i]->position - TwoFloats(200.0f, 300.0f);
        const float length = std::sqrt(away.x * away.x + away.y * away.y);
        EXPECT_NEAR(debris[i]->velocity.x, away.x / length, 1e-6f);
        EXPECT_NEAR(debris[i]->velocity.y, away.y / length, 1e-6f);
        // The tween starts at minus its delay, so it waits that long before the velocity begins to
        // change.
        EXPECT_EQ(debris[i]->velocityTween.progress, -debris[i]->velocityTween.delay);
    }
    EXPECT_EQ(debris[5]->velocity, TwoFloats(0.0f, 0.0f));
    EXPECT_EQ(debris[5]->velocityTween.progress, -debris[5]->velocityTween.delay);
}

struct VisibilityCase {
    TwoFloats position;
    bool drawn;
};

class EnemyVisibility : public EnemyTest, public testing::WithParamInterface<VisibilityCase> {};

TEST_P(EnemyVisibility, DrawsOnlyNearTheDrawingArea) {
    RecordingDrawer drawer;
    drawer.setDrawingAreaSize({1280.0f, 720.0f});
    Enemy enemy(GetParam().position);
    // Half faded in, to show that this value is passed on as the opacity.
    enemy.appear = 0.5f;
    enemy.draw(drawer);
    const auto calls = drawer.callsTo("drawRotatedImage");
    if (!GetParam().drawn) {
        EXPECT_TRUE(drawer.calls.empty());
        return;
    }
    ASSERT_EQ(calls.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(calls[i].name, enemy.shards[i]->image);
        EXPECT_EQ(calls[i].points[0], enemy.shards[i]->position);
        EXPECT_EQ(calls[i].numbers[1], 0.5f) << "drawn translucent while fading in";
    }
}

// The margin is 64 on every side, and the edge itself counts as outside: -63 is drawn and -64 is
// not, and likewise 1343 and 1344 = 1280 + 64, or 783 and 784 = 720 + 64.
INSTANTIATE_TEST_SUITE_P(Positions, EnemyVisibility,
                         testing::Values(VisibilityCase{{640.0f, 360.0f}, true},
                                         VisibilityCase{{-63.0f, 100.0f}, true},
                                         VisibilityCase{{-64.0f, 100.0f}, false},
                                         VisibilityCase{{1343.0f, 100.0f}, true},
                                         VisibilityCase{{1344.0f, 100.0f}, false},
                                         VisibilityCase{{100.0f, -64.0f}, false},
                                         VisibilityCase{{100.0f, 783.0f}, true},
                                         VisibilityCase{{100.0f, 784.0f}, false}));

TEST_F(EnemyTest, OffScreenEnemyStillMovesAndFires) {
    RecordingDrawer drawer;
    // Far outside the margin: drawing is skipped there, but moving and firing are not.
    auto enemy = hunting({-500.0f, 300.0f});
    toughen(*enemy, 1);
    enemy->fireCountdown = 1;
    EXPECT_TRUE(enemy->update({600.0f, 300.0f}));
    EXPECT_GT(enemy->position.x, -500.0f);
    enemy->draw(drawer);
    EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(EnemyTest, SelectTintsEveryTriangleAndFlashWhitensThem) {
    auto enemy = hunting({200.0f, 300.0f});
    enemy->select();
    EXPECT_TRUE(enemy->selected);
    for (const auto& shard : enemy->shards) {
        // The tint sets blue to full and keeps red low, whatever colour the triangle had.
        EXPECT_EQ(shard->colour.z, 1.0f);
        EXPECT_LT(shard->colour.x, 0.7f);
    }
    enemy->flash();
    for (const auto& shard : enemy->shards) {
        EXPECT_EQ(shard->colour, ThreeFloats(1.0f, 1.0f, 1.0f));
        // The flash also restarts the colour tween, so white is where the change of colour begins.
        EXPECT_EQ(shard->colourTween.progress, 0.0f);
    }
}

} // namespace
