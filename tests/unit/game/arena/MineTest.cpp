/*
 * Checks how a mine is built, faded in, hit, copied, moved and destroyed. The shared random
 * counter is rewound before each test, so the hues are known and the number of draws can be
 * checked too. Drawing goes to a recorder whose calls are read back, and drawing is also what
 * advances the fade that ends the intangible state. The triangles are shared objects, so a test
 * can hold them past the mine's destruction and inspect the burst.
 */
#include "arena/Mine.h"
#include "GameRandom.h"
#include "RecordingDrawer.h"
#include "arena/Shard.h"
#include "look/Colour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MineTest : public testing::Test {
protected:
    // The counter is global, so without this reset the expected hues and counts would depend on
    // which tests ran earlier in the process.
    void SetUp() override { GameRandom::setCounter(0); }
};

TEST_F(MineTest, BuildsSixTrianglesWithTheirHueSteps) {
    Mine mine({500.0f, 400.0f});
    // One draw for the hue and five for each of the six triangles: 1 + 6 x 5 = 31.
    EXPECT_EQ(GameRandom::getCounter(), 31u);
    const float h = 0.38681346f; // the first draw from counter 0
    const struct {
        const wchar_t* image;
        TwoFloats position;
        // Steps are sixths up to MineTri3 and sevenths after it. 0.3868 + 0.5 + 1/7 is about
        // 1.0297, past a full turn, so the last two rows subtract 1.
        float hue;
    } expected[] = {
        {L"MineTri0", {488.0f, 403.0f}, h},
        {L"MineTri1", {486.0f, 384.0f}, h + 1.0f / 6.0f},
        {L"MineTri2", {479.0f, 396.0f}, h + 2.0f / 6.0f},
        {L"MineTri3", {487.0f, 388.0f}, h + 3.0f / 6.0f},
        {L"MineTri4", {494.0f, 385.0f}, h + 3.0f / 6.0f + 1.0f / 7.0f - 1.0f},
        {L"MineTri5", {486.0f, 401.0f}, h + 3.0f / 6.0f + 2.0f / 7.0f - 1.0f},
    };
    ASSERT_EQ(mine.shards.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mine.shards[i]->image, expected[i].image);
        EXPECT_EQ(mine.shards[i]->position, expected[i].position);
        const ThreeFloats colour = hslToRgb(expected[i].hue, 0.75f, 0.75f);
        EXPECT_NEAR(mine.shards[i]->colour.x, colour.x, 1e-5f);
        EXPECT_NEAR(mine.shards[i]->colour.y, colour.y, 1e-5f);
        EXPECT_NEAR(mine.shards[i]->colour.z, colour.z, 1e-5f);
    }
    EXPECT_EQ(mine.getRadius(), 20.0f);
    EXPECT_EQ(mine.getType(), L"Mine");
    EXPECT_TRUE(mine.isIntangible());
}

TEST_F(MineTest, FadesInOneStepPerDrawnFrameWhereverItIs) {
    for (const TwoFloats position : {TwoFloats(640.0f, 360.0f), TwoFloats(-500.0f, 360.0f)}) {
        RecordingDrawer drawer;
        Mine mine(position);
        const bool onScreen = position.x > 0.0f;
        for (int i = 0; i < 100; ++i) {
            mine.draw(drawer);
        }
        // A hundred float steps of 0.01 add up to slightly less than 1, so it takes the 101st draw
        // to finish the fade.
        EXPECT_TRUE(mine.isIntangible());
        mine.draw(drawer);
        EXPECT_EQ(mine.appear, 1.0f);
        EXPECT_FALSE(mine.isIntangible());

        if (onScreen) {
            const auto calls = drawer.callsTo("drawRotatedImage");
            ASSERT_EQ(calls.size(), 101u * 6u);
            // The first frame is drawn before the first step of the fade.
            EXPECT_EQ(calls[0].numbers[1], 0.0f);
            // Six calls make a frame, so index 6 is the first triangle of the second frame, after
            // one step.
            EXPECT_FLOAT_EQ(calls[6].numbers[1], 0.01f);
            EXPECT_EQ(calls[5].name, L"MineTri5");
        } else {
            // Off screen nothing is drawn, yet the fade has advanced just as far.
            EXPECT_TRUE(drawer.calls.empty());
        }
    }
}

struct MineContactCase {
    const wchar_t* other;
    bool explodes;
};

class MineContact : public MineTest, public testing::WithParamInterface<MineContactCase> {};

TEST_P(MineContact, DestroyedOnlyByTheShipAndEnemies) {
    Mine mine({100.0f, 100.0f});
    const TwoFloats where{110.0f, 100.0f};
    mine.collide(GetParam().other, &where);
    EXPECT_EQ(mine.dead, GetParam().explodes);
}

INSTANTIATE_TEST_SUITE_P(
    Types, MineContact,
    testing::Values(MineContactCase{L"Player", true}, MineContactCase{L"Enemy", true},
                    MineContactCase{L"PlayerBullet", false}, MineContactCase{L"EnemyBullet", false},
                    MineContactCase{L"Pickup", false}, MineContactCase{L"Mine", false}));

TEST_F(MineTest, CopyFadesInAgainWithItsOwnTriangles) {
    RecordingDrawer drawer;
    Mine original({100.0f, 100.0f});
    for (int i = 0; i < 150; ++i) {
        original.draw(drawer);
    }
    original.select();
    const std::uint32_t before = GameRandom::getCounter();
    Mine copy(original);
    // Copying uses four draws per triangle, against five when building, and none for the hue.
    EXPECT_EQ(GameRandom::getCounter(), before + 6 * 4);
    EXPECT_EQ(copy.position, original.position);
    EXPECT_EQ(copy.appear, 0.0f);
    EXPECT_FALSE(copy.selected);
    EXPECT_FALSE(copy.dead);
    ASSERT_EQ(copy.shards.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        // The triangles must be separate objects with equal values; sharing them would make moving
        // or recolouring one mine alter the other.
        EXPECT_NE(copy.shards[i], original.shards[i]);
        EXPECT_EQ(copy.shards[i]->position, original.shards[i]->position);
        EXPECT_EQ(copy.shards[i]->colour, original.shards[i]->colour);
    }
}

TEST_F(MineTest, MoveSelectFlashAndKill) {
    Mine mine({500.0f, 400.0f});
    mine.moveBy({-100.0f, 50.0f});
    EXPECT_EQ(mine.position, TwoFloats(400.0f, 450.0f));
    // The triangles hold absolute positions, so a move has to shift them along with the mine: 488
    // - 100 = 388 and 403 + 50 = 453.
    EXPECT_EQ(mine.shards[0]->position, TwoFloats(388.0f, 453.0f));
    mine.select();
    EXPECT_TRUE(mine.selected);
    EXPECT_EQ(mine.shards[2]->colour.z, 1.0f);
    mine.flash();
    EXPECT_EQ(mine.shards[2]->colour, ThreeFloats(1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(mine.dead);
    mine.kill();
    EXPECT_TRUE(mine.dead);
}

TEST_F(MineTest, DyingBurstsItsTrianglesOutwards) {
    auto mine = std::make_unique<Mine>(TwoFloats(500.0f, 400.0f));
    // Copying the shared pointers keeps the triangles alive after the mine is gone, so what its
    // destructor did to them can be read.
    std::vector<std::shared_ptr<Shard>> debris = mine->shards;
    mine.reset();
    for (const auto& shard : debris) {
        const TwoFloats away = shard->position - TwoFloats(500.0f, 400.0f);
        const float length = std::sqrt(away.x * away.x + away.y * away.y);
        EXPECT_NEAR(shard->velocity.x, away.x / length, 1e-6f);
        EXPECT_NEAR(shard->velocity.y, away.y / length, 1e-6f);
        // Progress starts at minus the delay, so each triangle has its full wait ahead of it.
        EXPECT_EQ(shard->velocityTween.progress, -shard->velocityTween.delay);
    }
}

} // namespace
