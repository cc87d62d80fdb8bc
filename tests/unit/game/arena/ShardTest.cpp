/*
 * Drives a Shard through construction, copying, movement, flashing, tinting and drawing, and
 * checks its fields and the draw calls it makes. The counter in GameRandom is shared state: the
 * fixture rewinds it before each of its tests, so the delays and steps a shard draws come out the
 * same in every run. Movement and fading advance with updateDebris(), the flash with draw(), so
 * the number of calls is the clock here.
 */
#include "arena/Shard.h"
#include "GameRandom.h"
#include "RecordingDrawer.h"

#include <gtest/gtest.h>

namespace {

const ThreeFloats pink{0.9375f, 0.5625f, 0.5625f};
const ThreeFloats white{1.0f, 1.0f, 1.0f};

ImageInfo imageOfSize(float width, float height) {
    ImageInfo info;
    info.width = width;
    info.height = height;
    return info;
}

class ShardTest : public testing::Test {
protected:
    void SetUp() override { GameRandom::setCounter(0); }
};

TEST_F(ShardTest, ConstructionTakesFiveDrawsInOrder) {
    // Counter 0 gives the draws 0.3868, 0.6468, 0.3714, 0.7929, 0.1435.
    Shard shard(L"EnemyTri0", pink, {9.0f, 9.0f});
    EXPECT_EQ(GameRandom::getCounter(), 5u);
    // The first draw picks the direction: 0.3868 gives +0.1 and, further down, 0.7929 gives -0.1.
    // The other four set delays and steps in the order checked here, so an extra or reordered draw
    // in the constructor breaks these numbers.
    EXPECT_FLOAT_EQ(shard.spin, 0.1f);
    EXPECT_FLOAT_EQ(shard.velocityTween.delay, 0.6468164f);
    EXPECT_FLOAT_EQ(shard.velocityTween.step, 0.3714074f * 0.04f + 0.01f);
    EXPECT_FLOAT_EQ(shard.alphaTween.delay, 0.7928804f * 0.5f);
    EXPECT_FLOAT_EQ(shard.alphaTween.step, 0.1435293f * 0.015f + 0.005f);
    EXPECT_EQ(shard.colour, pink);
    EXPECT_EQ(shard.colourTween.progress, 1.0f);
    EXPECT_EQ(shard.alpha, 1.0f);
    EXPECT_EQ(shard.velocity, TwoFloats());

    GameRandom::setCounter(3); // first draw 0.7929: spins the other way
    Shard other(L"EnemyTri0", pink, {9.0f, 9.0f});
    EXPECT_FLOAT_EQ(other.spin, -0.1f);
}

TEST_F(ShardTest, CopyKeepsTheLookTakesFourDrawsAndPointsItsTweenersAtItself) {
    // Held by pointer so that the original can be destroyed while the copy lives on.
    auto original = std::make_unique<Shard>(L"MineTri3", pink, TwoFloats(19.0f, 20.0f));
    original->place({100.0f, 50.0f});
    original->rotation = 0.5f;
    original->alpha = 0.6f;
    original->velocity = {0.0f, 0.5f};
    const std::uint32_t before = GameRandom::getCounter();

    Shard copy(*original);
    // One draw fewer than construction, because spin is taken over from the original; four remain
    // for the two delays and two steps.
    EXPECT_EQ(GameRandom::getCounter(), before + 4);
    EXPECT_EQ(copy.image, L"MineTri3");
    EXPECT_EQ(copy.position, TwoFloats(119.0f, 70.0f));
    EXPECT_EQ(copy.offset, TwoFloats(19.0f, 20.0f));
    EXPECT_EQ(copy.rotation, 0.5f);
    EXPECT_EQ(copy.spin, original->spin);
    EXPECT_EQ(copy.velocityTween.start, TwoFloats(0.0f, 0.5f));
    EXPECT_EQ(copy.alphaTween.start, 0.6f);
    EXPECT_EQ(copy.colourTween.step, 0.05f);

    original.reset();
    // Updating the copy must write the copy's own fields, not the dead original's.
    for (int i = 0; i < 400; ++i) {
        copy.updateDebris();
    }
    EXPECT_EQ(copy.alpha, 0.0f);
    EXPECT_EQ(copy.velocity, TwoFloats(0.0f, 1.0f));
}

TEST_F(ShardTest, PlaceAndMoveBy) {
    Shard shard(L"PlayerTri0", pink, {18.0f, 19.0f});
    shard.place({608.0f, 328.0f});
    EXPECT_EQ(shard.position, TwoFloats(626.0f, 347.0f));
    shard.moveBy({-6.0f, 2.5f});
    EXPECT_EQ(shard.position, TwoFloats(620.0f, 349.5f));
}

TEST_F(ShardTest, BurstFliesOffThenCurvesIntoFallingAndFades) {
    Shard shard(L"EnemyTri0", pink, {9.0f, 9.0f});
    // The shard has not been placed, so its offset is not yet in its position: it starts at the
    // origin, and the first update moves x from 0 to 1 * 2.
    shard.burst({1.0f, 0.0f});
    shard.updateDebris();
    // Moves by twice its velocity; spin turns it.
    EXPECT_EQ(shard.position, TwoFloats(2.0f, 0.0f));
    EXPECT_FLOAT_EQ(shard.rotation, 0.1f);

    for (int i = 0; i < 400; ++i) {
        shard.updateDebris();
    }
    EXPECT_EQ(shard.velocity, TwoFloats(0.0f, 1.0f));
    EXPECT_EQ(shard.alpha, 0.0f);
    EXPECT_GT(shard.position.x, 2.0f);
}

TEST_F(ShardTest, BurstWithoutDirectionWaitsForItsDelayBeforeFalling) {
    Shard shard(L"EnemyTri0", pink, {9.0f, 9.0f});
    shard.place({50.0f, 50.0f});
    shard.burst({0.0f, 0.0f});
    // delay 0.6468 at step 0.02486 per update: about 26 updates of standing still.
    for (int i = 0; i < 20; ++i) {
        shard.updateDebris();
    }
    EXPECT_EQ(shard.position, TwoFloats(59.0f, 59.0f));
    for (int i = 0; i < 20; ++i) {
        shard.updateDebris();
    }
    // After 40 updates the tween is about 14 past its delay: y has begun to grow, while x stays
    // put because the velocity has no sideways part at either end.
    EXPECT_EQ(shard.position.x, 59.0f);
    EXPECT_GT(shard.position.y, 59.0f);
}

TEST_F(ShardTest, FlashTurnsWhiteAndFadesBackWithDrawing) {
    RecordingDrawer drawer;
    drawer.setImage(L"EnemyTri0", imageOfSize(23.0f, 27.0f));
    Shard shard(L"EnemyTri0", pink, {9.0f, 9.0f});
    shard.flash();
    EXPECT_EQ(shard.colour, white);
    // The way back takes 25 draws: after 24 the colour must still differ, and the 25th must land
    // on pink exactly, since the comparison has no tolerance.
    for (int i = 0; i < 24; ++i) {
        shard.draw(drawer, 1.0f);
    }
    EXPECT_NE(shard.colour, pink);
    shard.draw(drawer, 1.0f);
    EXPECT_EQ(shard.colour, pink);
    // The first drawn frame of the flash is already one step from white.
    const ThreeFloats first = drawer.calls.front().colours[0];
    // Green is 1 in white and 0.5625 in pink; an even 25th of that way gives 1 - 0.4375 / 25 =
    // 0.9825, inside both bounds.
    EXPECT_LT(first.y, 1.0f);
    EXPECT_GT(first.y, 0.95f);

    Shard copy(shard); // copies flash back a little faster
    copy.flash();
    for (int i = 0; i < 20; ++i) {
        copy.draw(drawer, 1.0f);
    }
    EXPECT_EQ(copy.colour, pink);
}

struct TintCase {
    ThreeFloats before;
    ThreeFloats after;
};

class ShardTint : public testing::TestWithParam<TintCase> {};

TEST_P(ShardTint, DarkensRedAndGreenAndMakesBlueFull) {
    Shard shard(L"EnemyTri0", GetParam().before, {0.0f, 0.0f});
    shard.tintSelected();
    EXPECT_FLOAT_EQ(shard.colour.x, GetParam().after.x);
    EXPECT_FLOAT_EQ(shard.colour.y, GetParam().after.y);
    EXPECT_FLOAT_EQ(shard.colour.z, GetParam().after.z);
}

// Red and green lose 0.25 only when above it: 0.9375 becomes 0.6875 and 0.375 becomes 0.125, but
// 0.25 itself and 0.1 stay, so neither drops below zero.
INSTANTIATE_TEST_SUITE_P(Colours, ShardTint,
                         testing::Values(TintCase{pink, {0.6875f, 0.3125f, 1.0f}},
                                         TintCase{{0.25f, 0.375f, 0.1f}, {0.25f, 0.125f, 1.0f}},
                                         TintCase{{0.1f, 0.25f, 0.9f}, {0.1f, 0.25f, 1.0f}}));

TEST_F(ShardTest, TintSurvivesDrawingWhenNoFlashIsRunning) {
    RecordingDrawer drawer;
    Shard shard(L"EnemyTri0", pink, {0.0f, 0.0f});
    shard.tintSelected();
    // A new shard's colour tween is already at progress 1. If draw() still wrote its value, the
    // tint would be lost here.
    shard.draw(drawer, 1.0f);
    EXPECT_EQ(drawer.calls.back().colours[0], ThreeFloats(0.6875f, 0.3125f, 1.0f));
}

TEST_F(ShardTest, AttachTakesANewOffsetAndBecomesOpaqueAgain) {
    Shard shard(L"EnemyTri2", pink, {24.0f, 18.0f});
    shard.burst({0.0f, 1.0f});
    for (int i = 0; i < 30; ++i) {
        shard.updateDebris();
    }
    // Guards the test itself: unless the burst has already begun to fade the shard, the check for
    // full alpha below proves nothing.
    ASSERT_LT(shard.alpha, 1.0f);
    shard.attach({5.0f, 6.0f});
    EXPECT_EQ(shard.offset, TwoFloats(5.0f, 6.0f));
    EXPECT_EQ(shard.alpha, 1.0f);
    EXPECT_EQ(shard.alphaTween.progress, 0.0f);
    shard.place({100.0f, 100.0f});
    EXPECT_EQ(shard.position, TwoFloats(105.0f, 106.0f));
}

TEST_F(ShardTest, DrawsRotatedAboutItsCentreWithTheAlphaFactor) {
    RecordingDrawer drawer;
    drawer.setImage(L"PlayerTri1", imageOfSize(26.0f, 20.0f));
    Shard shard(L"PlayerTri1", pink, {20.0f, 11.0f});
    shard.place({10.0f, 20.0f});
    shard.rotation = 0.75f;
    shard.alpha = 0.8f;
    shard.draw(drawer, 0.5f);

    ASSERT_EQ(drawer.count("drawRotatedImage"), 1);
    const DrawCall call = drawer.callsTo("drawRotatedImage")[0];
    EXPECT_EQ(call.name, L"PlayerTri1");
    // The position goes in as it is, 10 + 20 and 20 + 11. The rotation centre is half the image
    // size, 26 / 2 and 20 / 2, which is why the drawer is told the size first. The alpha further
    // down is the product 0.8 * 0.5.
    EXPECT_EQ(call.points[0], TwoFloats(30.0f, 31.0f));
    EXPECT_EQ(call.points[1], TwoFloats(13.0f, 10.0f));
    EXPECT_EQ(call.points[2], TwoFloats(1.0f, 1.0f));
    EXPECT_EQ(call.numbers[0], 0.75f);
    EXPECT_FLOAT_EQ(call.numbers[1], 0.4f);
    EXPECT_EQ(call.colours[0], pink);
}

} // namespace
