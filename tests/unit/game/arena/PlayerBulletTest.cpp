/*
 * Runs the player's and the enemy's bullets through the same cases, since they share flight,
 * angle, contact circle and drawing and differ in what stops them and in their names. Most tests
 * build one of each with equal arguments and expect equal results. A move reports through its
 * return value that the bullet has left the area, while a hit is reported through the dead flag,
 * so the two endings are checked separately.
 */
#include "arena/PlayerBullet.h"
#include "RecordingDrawer.h"
#include "arena/EnemyBullet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The float nearest to pi, so the expected angles carry the same rounding as single-precision
// results.
constexpr float pi = 3.1415927410125732f;

struct FlightCase {
    TwoFloats from;
    TwoFloats direction;
    TwoFloats to;
    // What move() returns: true once the new position is outside the square from -64 to 1600 on
    // either axis. The edges themselves count as inside, so 1588 + 12 = 1600 stays and 1590 + 12 =
    // 1602 leaves.
    bool leaves;
};

// Both sides' bullets fly the same way.
class BulletFlight : public testing::TestWithParam<FlightCase> {};

TEST_P(BulletFlight, MovesTwelveAndLeavesOnlyOutsideTheFixedSquare) {
    const FlightCase& c = GetParam();
    PlayerBullet mine(c.from, c.direction);
    EnemyBullet theirs(c.from, c.direction);
    EXPECT_EQ(mine.move(), c.leaves);
    EXPECT_EQ(theirs.move(), c.leaves);
    // The direction is multiplied by 12 as given, without being normalised: (0.75, -0.5) moves the
    // bullet by (9, -6), from (100, 100) to (109, 94).
    EXPECT_EQ(mine.position, c.to);
    EXPECT_EQ(theirs.position, c.to);
}

INSTANTIATE_TEST_SUITE_P(Positions, BulletFlight,
                         testing::Values(
                             // Off screen in a 1280-wide area, but still inside the square.
                             FlightCase{{1280.0f, 100.0f}, {1.0f, 0.0f}, {1292.0f, 100.0f}, false},
                             FlightCase{{1588.0f, 100.0f}, {1.0f, 0.0f}, {1600.0f, 100.0f}, false},
                             FlightCase{{1590.0f, 100.0f}, {1.0f, 0.0f}, {1602.0f, 100.0f}, true},
                             FlightCase{{100.0f, 1590.0f}, {0.0f, 1.0f}, {100.0f, 1602.0f}, true},
                             FlightCase{{-52.0f, 100.0f}, {-1.0f, 0.0f}, {-64.0f, 100.0f}, false},
                             FlightCase{{-53.0f, 100.0f}, {-1.0f, 0.0f}, {-65.0f, 100.0f}, true},
                             FlightCase{{100.0f, -60.0f}, {0.0f, -1.0f}, {100.0f, -72.0f}, true},
                             FlightCase{{100.0f, 100.0f}, {0.75f, -0.5f}, {109.0f, 94.0f}, false},
                             // A bullet fired after a zero-length move stands still.
                             FlightCase{{100.0f, 100.0f}, {0.0f, 0.0f}, {100.0f, 100.0f}, false}));

struct AngleCase {
    TwoFloats direction;
    // Measured from the positive y axis, which is down the screen, towards positive x. The signs
    // of both parts count, which is how (0, 1) gives 0 and (0, -1) gives pi. For (0.6, 0.8) it is
    // the arc tangent of 0.75, about 0.6435.
    float angle;
};

class BulletAngle : public testing::TestWithParam<AngleCase> {};

TEST_P(BulletAngle, IsTheArcTangentOfXOverY) {
    PlayerBullet mine({0.0f, 0.0f}, GetParam().direction);
    EnemyBullet theirs({0.0f, 0.0f}, GetParam().direction);
    EXPECT_FLOAT_EQ(mine.angle(), GetParam().angle);
    EXPECT_FLOAT_EQ(theirs.angle(), GetParam().angle);
}

INSTANTIATE_TEST_SUITE_P(Directions, BulletAngle,
                         testing::Values(AngleCase{{0.0f, 1.0f}, 0.0f},
                                         AngleCase{{1.0f, 0.0f}, pi / 2.0f},
                                         AngleCase{{0.0f, -1.0f}, pi},
                                         AngleCase{{-1.0f, 0.0f}, -pi / 2.0f},
                                         AngleCase{{0.6f, 0.8f}, 0.6435011f}));

struct HitCase {
    const wchar_t* other;
    bool playerBulletStops;
    bool enemyBulletStops;
};

class BulletContact : public testing::TestWithParam<HitCase> {};

// Both bullets get the same contact, so each row also shows that what stops one side leaves the
// other flying. Mines, pickups and other bullets stop neither.
TEST_P(BulletContact, EachSideIsStoppedOnlyByItsTarget) {
    PlayerBullet mine({0.0f, 0.0f}, {0.0f, -1.0f});
    EnemyBullet theirs({0.0f, 0.0f}, {0.0f, -1.0f});
    const TwoFloats where{10.0f, 0.0f};
    mine.collide(GetParam().other, &where);
    theirs.collide(GetParam().other, &where);
    EXPECT_EQ(mine.dead, GetParam().playerBulletStops);
    EXPECT_EQ(theirs.dead, GetParam().enemyBulletStops);
}

INSTANTIATE_TEST_SUITE_P(
    Types, BulletContact,
    testing::Values(HitCase{L"Enemy", true, false}, HitCase{L"Player", false, true},
                    HitCase{L"Mine", false, false}, HitCase{L"Pickup", false, false},
                    HitCase{L"PlayerBullet", false, false}, HitCase{L"EnemyBullet", false, false}));

TEST(PlayerBullet, CopyFliesOnFromTheSamePlaceAlive) {
    PlayerBullet original({300.0f, 200.0f}, {0.0f, -1.0f});
    // Set by hand so that the copy has a flag to drop; with a live original the check below would
    // prove nothing.
    original.dead = true;
    PlayerBullet copy(original);
    EXPECT_EQ(copy.position, original.position);
    EXPECT_EQ(copy.direction, original.direction);
    EXPECT_FALSE(copy.dead);
    copy.move();
    EXPECT_EQ(copy.position, TwoFloats(300.0f, 188.0f));
    // The copy has flown 12 up, from 200 to 188, and the original must not have moved with it.
    EXPECT_EQ(original.position, TwoFloats(300.0f, 200.0f));
}

TEST(PlayerBullet, ReportsItsContactCircle) {
    PlayerBullet mine({1.0f, 2.0f}, {0.0f, 1.0f});
    EnemyBullet theirs({3.0f, 4.0f}, {0.0f, 1.0f});
    EXPECT_EQ(mine.getRadius(), 20.0f);
    EXPECT_EQ(theirs.getRadius(), 20.0f);
    EXPECT_EQ(mine.getType(), L"PlayerBullet");
    EXPECT_EQ(theirs.getType(), L"EnemyBullet");
    EXPECT_EQ(*mine.getPosition(), TwoFloats(1.0f, 2.0f));
    mine.move();
    // One move along (0, 1) adds 12 to y: 2 + 12 = 14.
    EXPECT_EQ(*mine.getPosition(), TwoFloats(1.0f, 14.0f)) << "the pointer follows the bullet";
    EXPECT_FALSE(mine.isIntangible());
    EXPECT_FALSE(theirs.isIntangible());
}

struct BulletDrawCase {
    TwoFloats direction;
    // These values match the arc tangent of x over minus y, with signs kept. It is not simply pi
    // minus angle(): for a flight to the left that would give 3 pi / 2, where -pi / 2 is expected.
    float drawnAngle; // the image points up at angle 0 and turns clockwise
};

class BulletDraw : public testing::TestWithParam<BulletDrawCase> {};

TEST_P(BulletDraw, DrawsItsImagePointingAlongTheFlight) {
    RecordingDrawer drawer;
    PlayerBullet mine({100.0f, 50.0f}, GetParam().direction);
    EnemyBullet theirs({100.0f, 50.0f}, GetParam().direction);
    mine.draw(drawer);
    theirs.draw(drawer);
    const auto calls = drawer.callsTo("drawRotatedImage");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, L"PlayerBullet");
    EXPECT_EQ(calls[1].name, L"EnemyBullet");
    // The two sides differ only in the image name, so one set of checks serves both calls. The
    // corner is 8 left of and above the bullet: (100, 50) gives (92, 42).
    for (const DrawCall& call : calls) {
        EXPECT_EQ(call.points[0], TwoFloats(92.0f, 42.0f));
        EXPECT_EQ(call.points[1], TwoFloats(8.0f, 12.0f));
        EXPECT_EQ(call.points[2], TwoFloats(1.0f, 1.0f));
        EXPECT_EQ(call.colours[0], ThreeFloats(1.0f, 1.0f, 1.0f));
        // A small tolerance, as the angle comes from a rounded float calculation; the positions
        // are whole numbers and can be compared exactly.
        EXPECT_NEAR(call.numbers[0], GetParam().drawnAngle, 1e-6f);
        EXPECT_EQ(call.numbers[1], 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, BulletDraw,
                         testing::Values(BulletDrawCase{{0.0f, -1.0f}, 0.0f},
                                         BulletDrawCase{{1.0f, 0.0f}, pi / 2.0f},
                                         BulletDrawCase{{-1.0f, 0.0f}, -pi / 2.0f},
                                         BulletDrawCase{{0.0f, 1.0f}, pi}));

} // namespace
