/*
 * Checks that a pickup takes its kind from a single random draw, shows the matching icon with a
 * turning ring, and is collected by the ship alone. Each test sets the random counter before
 * building a pickup, because the constructor makes the draw. Drawing is recorded for inspection
 * and also turns the ring.
 */
#include "arena/Pickup.h"
#include "GameRandom.h"
#include "RecordingDrawer.h"

#include <gtest/gtest.h>

namespace {

struct KindCase {
    std::uint32_t counter;
    // The rows fit a draw scaled by three and rounded down: 0.1435 x 3 = 0.43 gives 0, 0.3868 x 3
    // = 1.16 gives 1 and 0.7929 x 3 = 2.38 gives 2.
    int kind;
    const wchar_t* icon;
    TwoFloats iconPosition; // for a pickup at (300, 200)
};

class PickupKind : public testing::TestWithParam<KindCase> {};

TEST_P(PickupKind, ComesFromOneDrawAndShowsItsIconInsideTheRing) {
    const KindCase& c = GetParam();
    GameRandom::setCounter(c.counter);
    Pickup pickup({300.0f, 200.0f});
    EXPECT_EQ(GameRandom::getCounter(), c.counter + 1);
    EXPECT_EQ(pickup.kind, c.kind);

    RecordingDrawer drawer;
    pickup.draw(drawer);
    // Order matters here: the icon comes first, so the ring is painted over it.
    ASSERT_EQ(drawer.calls.size(), 2u);
    const DrawCall& icon = drawer.calls[0];
    EXPECT_EQ(icon.operation, "drawImage");
    EXPECT_EQ(icon.name, c.icon);
    EXPECT_EQ(icon.points[0], c.iconPosition);
    EXPECT_EQ(icon.points[1], TwoFloats(0.5f, 0.5f));
    EXPECT_EQ(icon.colours[0], ThreeFloats(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(icon.numbers[0], 1.0f);

    const DrawCall& ring = drawer.calls[1];
    EXPECT_EQ(ring.operation, "drawRotatedImage");
    EXPECT_EQ(ring.name, L"PickupRing");
    // The ring's corner is 28 left of and above the pickup's position, whatever the kind; the
    // icon's offset differs per kind.
    EXPECT_EQ(ring.points[0], TwoFloats(272.0f, 172.0f));
    EXPECT_EQ(ring.points[1], TwoFloats(28.5f, 28.0f));
    EXPECT_EQ(ring.points[2], TwoFloats(1.0f, 1.0f));
    EXPECT_EQ(ring.numbers[0], 0.0f);
    EXPECT_EQ(ring.numbers[1], 1.0f);
}

// Draws: counter 4 gives 0.1435, 0 gives 0.3868, 3 gives 0.7929, 5750294 exactly 1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PickupKind,
    testing::Values(KindCase{4u, 0, L"PickupClipboard", {290.5f, 187.5f}},
                    KindCase{0u, 1, L"PickupUndo", {289.25f, 190.5f}},
                    KindCase{3u, 2, L"PickupSelectAll", {288.5f, 187.75f}},
                    // A draw of exactly 1 would be a fourth kind; it is select-all.
                    KindCase{5750294u, 2, L"PickupSelectAll", {288.5f, 187.75f}}));

TEST(Pickup, RingTurnsWithDrawingAndWrapsAfterAFullTurn) {
    GameRandom::setCounter(0);
    Pickup pickup({300.0f, 200.0f});
    RecordingDrawer drawer;
    // At 0.01 a draw, 628 draws reach about 6.28, just under a full turn of 6.2832. The next one
    // passes it and must come out close to zero.
    for (int i = 0; i < 628; ++i) {
        pickup.draw(drawer);
    }
    const auto rings = drawer.callsTo("drawRotatedImage");
    // The second ring shows the first step, so a frame is drawn with the old angle before the
    // angle advances.
    EXPECT_FLOAT_EQ(rings[1].numbers[0], 0.01f);
    EXPECT_GT(pickup.ringRotation, 6.27f);
    pickup.draw(drawer);
    EXPECT_GE(pickup.ringRotation, 0.0f);
    EXPECT_LT(pickup.ringRotation, 0.01f);
}

TEST(Pickup, CollectedOnlyByTheShip) {
    GameRandom::setCounter(0);
    const TwoFloats where{0.0f, 0.0f};
    for (const wchar_t* other : {L"Enemy", L"Mine", L"PlayerBullet", L"EnemyBullet", L"Pickup"}) {
        // A fresh pickup for each type keeps one contact from affecting the next check.
        Pickup pickup({300.0f, 200.0f});
        pickup.collide(other, &where);
        EXPECT_FALSE(pickup.collected) << other;
    }
    Pickup pickup({300.0f, 200.0f});
    // The point given is about 360 pixels away, far beyond the radius of 32, yet the pickup is
    // collected: collide goes by the type and does not test the distance.
    pickup.collide(L"Player", &where);
    EXPECT_TRUE(pickup.collected);
    EXPECT_EQ(pickup.getRadius(), 32.0f);
    EXPECT_EQ(pickup.getType(), L"Pickup");
    EXPECT_FALSE(pickup.isIntangible());
}

} // namespace
