/*
 * Checks the ship: how it is built from coloured triangles, eases towards its target, keeps a
 * heading for its bullets, and breaks into debris when something deadly touches it. A test sets
 * the target and calls update(), which moves the ship and its triangles together and turns the
 * heading. A contact goes through collide(), which marks the ship dead and sends the same
 * triangles flying. The random counter is set before each ship is built, since construction draws
 * from it.
 */
#include "arena/Player.h"
#include "GameRandom.h"
#include "RecordingDrawer.h"
#include "arena/Shard.h"
#include "look/Colour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PlayerTest : public testing::Test {
protected:
    // Gives each test the same starting draws; a test that needs others sets the counter again
    // before building its ship.
    void SetUp() override { GameRandom::setCounter(0); }
};

TEST_F(PlayerTest, BuildsFourTrianglesAroundTheCentreInStepsOfHue) {
    // Chosen for a high first hue, so that the wrap is exercised: 0.7929 + 1/6 is still 0.9595,
    // but 0.7929 + 2/6 = 1.1262 becomes 0.1262.
    GameRandom::setCounter(3);
    Player player;
    // One hue draw, then five per triangle.
    EXPECT_EQ(GameRandom::getCounter(), 24u);
    ASSERT_EQ(player.shards.size(), 4u);
    const float hue = 0.79288036f; // the first draw from counter 3; wraps past 1 at the third
    const struct {
        const wchar_t* image;
        TwoFloats position;
        float hue;
    } expected[] = {
        {L"PlayerTri0", {626.0f, 347.0f}, hue},
        {L"PlayerTri1", {628.0f, 339.0f}, hue + 1.0f / 6.0f},
        {L"PlayerTri2", {623.0f, 341.0f}, hue + 2.0f / 6.0f - 1.0f},
        {L"PlayerTri3", {637.0f, 345.0f}, hue + 3.0f / 6.0f - 1.0f},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(player.shards[i]->image, expected[i].image);
        EXPECT_EQ(player.shards[i]->position, expected[i].position);
        const ThreeFloats colour = hslToRgb(expected[i].hue, 0.75f, 0.75f);
        EXPECT_NEAR(player.shards[i]->colour.x, colour.x, 1e-5f);
        EXPECT_NEAR(player.shards[i]->colour.y, colour.y, 1e-5f);
        EXPECT_NEAR(player.shards[i]->colour.z, colour.z, 1e-5f);
    }
    EXPECT_EQ(player.position, TwoFloats(640.0f, 360.0f));
    EXPECT_EQ(player.heading, TwoFloats(0.0f, -1.0f));
}

TEST_F(PlayerTest, EasesATenthOfTheWayAndSnapsWithinOnePixel) {
    Player player;
    player.target = {740.0f, 360.0f};
    player.update();
    // A tenth of the 100 pixels to go is 10, so x becomes 650. The triangles move by the same
    // amount, 626 + 10 = 636 for the first.
    EXPECT_EQ(player.position, TwoFloats(650.0f, 360.0f));
    EXPECT_EQ(player.heading, TwoFloats(1.0f, 0.0f));
    EXPECT_EQ(player.shards[0]->position, TwoFloats(636.0f, 347.0f));

    int updates = 1;
    // The limit of 100 ends the loop even if the ship never lands exactly on its target, so a
    // failure shows as a wrong count and not as a hang.
    while (player.position != player.target && updates < 100) {
        player.update();
        ++updates;
    }
    // 100 x 0.9^44 is the first remainder below one pixel.
    EXPECT_EQ(updates, 44);
    // The snap must carry the triangles too: over the whole trip the last one goes from 637 to
    // 737.
    EXPECT_EQ(player.shards[3]->position, TwoFloats(737.0f, 345.0f));
}

TEST_F(PlayerTest, HeadingFollowsTheLastMoveAndStaysOnceTheTargetIsReached) {
    Player player;
    // The target equals the starting position, so there is no direction to normalise and the
    // heading must keep its initial value.
    player.target = {640.0f, 360.0f};
    player.update();
    EXPECT_EQ(player.heading, TwoFloats(0.0f, -1.0f)) << "before any movement bullets fly up";

    player.target = {540.0f, 460.0f};
    player.update();
    // The offset (-100, 100) is scaled to length 1, which makes each part the square root of one
    // half, about 0.7071.
    EXPECT_NEAR(player.heading.x, -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(player.heading.y, std::sqrt(0.5f), 1e-6f);
    // More updates than the 141 pixels need, so the later ones run with no distance left.
    // Normalising that zero offset would spoil the heading.
    for (int i = 0; i < 60; ++i) {
        player.update();
    }
    ASSERT_EQ(player.position, player.target);
    EXPECT_NEAR(player.heading.x, -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(player.heading.y, std::sqrt(0.5f), 1e-6f);
}

struct ContactCase {
    const wchar_t* other;
    bool kills;
};

class PlayerContact : public testing::TestWithParam<ContactCase> {};

TEST_P(PlayerContact, DiesOnlyFromEnemiesMinesAndEnemyBullets) {
    // This suite does not use the PlayerTest fixture, so it sets the counter itself.
    GameRandom::setCounter(0);
    Player player;
    const TwoFloats where{600.0f, 360.0f};
    player.collide(GetParam().other, &where);
    EXPECT_EQ(player.dead, GetParam().kills);
    // Holds for the deadly and the harmless rows alike: dying does not make the ship intangible.
    EXPECT_FALSE(player.isIntangible());
}

INSTANTIATE_TEST_SUITE_P(Types, PlayerContact,
                         testing::Values(ContactCase{L"Enemy", true}, ContactCase{L"Mine", true},
                                         ContactCase{L"EnemyBullet", true},
                                         ContactCase{L"PlayerBullet", false},
                                         ContactCase{L"Pickup", false},
                                         ContactCase{L"Player", false}));

TEST_F(PlayerTest, DiesIntoDebrisOnceEvenFromTwoContacts) {
    Player player;
    const TwoFloats enemy{600.0f, 360.0f};
    player.collide(L"Enemy", &enemy);
    ASSERT_TRUE(player.dead);
    std::vector<float> progress;
    for (const auto& shard : player.shards) {
        // Each triangle flies straight away from the ship's centre.
        const TwoFloats away = shard->position - player.position;
        const float length = std::sqrt(away.x * away.x + away.y * away.y);
        EXPECT_NEAR(shard->velocity.x, away.x / length, 1e-6f);
        EXPECT_NEAR(shard->velocity.y, away.y / length, 1e-6f);
        // Negative progress means the triangle is still waiting out its delay.
        EXPECT_LT(shard->velocityTween.progress, 0.0f);
    }

    for (const auto& shard : player.shards) {
        // Moves each progress on from its starting value, so that a restarted burst would show as
        // a difference.
        shard->updateDebris();
        progress.push_back(shard->velocityTween.progress);
    }
    // A second burst would set the delays back.
    player.collide(L"EnemyBullet", &enemy);
    for (std::size_t i = 0; i < player.shards.size(); ++i) {
        EXPECT_EQ(player.shards[i]->velocityTween.progress, progress[i]);
    }
}

TEST_F(PlayerTest, DrawsItsTrianglesInOrderAtFullAlpha) {
    RecordingDrawer drawer;
    Player player;
    player.draw(drawer);
    const auto calls = drawer.callsTo("drawRotatedImage");
    ASSERT_EQ(calls.size(), 4u);
    // The order of the calls is the painting order, with later triangles on top.
    const wchar_t* names[] = {L"PlayerTri0", L"PlayerTri1", L"PlayerTri2", L"PlayerTri3"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].name, names[i]);
        EXPECT_EQ(calls[i].points[0], player.shards[i]->position);
        // Full alpha from the very first frame: the ship has no fade-in as a mine does.
        EXPECT_EQ(calls[i].numbers[1], 1.0f);
    }
}

} // namespace
