/*
 * Follows burst particles from creation to removal: burst() appends them using random draws,
 * update() moves, bends and ages them and drops the dead ones, and draw() paints what is left. The
 * particle list is open, so most tests put in particles with known values and skip the random
 * part. The test that does use it sets the shared GameRandom counter first, which makes the draws
 * repeatable.
 */
#include "arena/BlobBurst.h"
#include "GameRandom.h"
#include "RecordingDrawer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A particle with its full life of 1. The direction is taken as given and is not scaled to length
// 1.
BlobParticle particle(float x, float y, float dx, float dy, float speed) {
    BlobParticle p;
    p.positionX = x;
    p.positionY = y;
    p.directionX = dx;
    p.directionY = dy;
    p.speed = speed;
    p.life = 1.0f;
    return p;
}

TEST(BlobBurst, BurstAddsEightParticlesFromTheSpot) {
    GameRandom::setCounter(0);
    BlobBurst blobs;
    // Already there before the burst: it must keep index 0, with the new ones behind it.
    blobs.particles.push_back(particle(0.0f, 0.0f, 1.0f, 0.0f, 1.0f));
    blobs.burst({100.0f, 200.0f});
    // Two draws for each of the eight particles.
    EXPECT_EQ(GameRandom::getCounter(), 16u);
    ASSERT_EQ(blobs.particles.size(), 9u);
    // Counter 0: the first particle's angle comes from 0.3868, its speed from 0.6468.
    const float angle = 6.2831855f * 0.38681346f;
    EXPECT_NEAR(blobs.particles[1].directionX, std::sin(angle), 1e-6f);
    EXPECT_NEAR(blobs.particles[1].directionY, std::cos(angle), 1e-6f);
    // Speeds run from 1 to 8: here 1 + 0.6468 x 7 = 5.53.
    EXPECT_NEAR(blobs.particles[1].speed, 1.0f + 0.64681643f * 7.0f, 1e-5f);
    for (std::size_t i = 1; i < 9; ++i) {
        const BlobParticle& p = blobs.particles[i];
        EXPECT_EQ(p.positionX, 100.0f);
        EXPECT_EQ(p.positionY, 200.0f);
        EXPECT_NEAR(std::hypot(p.directionX, p.directionY), 1.0f, 1e-6f);
        EXPECT_GE(p.speed, 1.0f);
        EXPECT_LE(p.speed, 8.0f);
        EXPECT_EQ(p.life, 1.0f);
    }
}

TEST(BlobBurst, ParticlesMoveThenBendDownwards) {
    BlobBurst blobs;
    blobs.particles.push_back(particle(10.0f, 20.0f, 1.0f, 0.0f, 4.0f));
    // Pointing up at exactly the pull: the direction cancels to nothing.
    blobs.particles.push_back(particle(10.0f, 20.0f, 0.0f, -0.25f, 4.0f));
    blobs.update();
    const BlobParticle& p = blobs.particles[0];
    // 10 + 1 x 4: the move uses the direction from before the bend.
    EXPECT_EQ(p.positionX, 14.0f);
    EXPECT_EQ(p.positionY, 20.0f);
    // The pull adds 0.25 to y, giving (1, 0.25), which is then scaled back to length 1.
    EXPECT_FLOAT_EQ(p.directionX, 1.0f / std::sqrt(1.0625f));
    EXPECT_FLOAT_EQ(p.directionY, 0.25f / std::sqrt(1.0625f));
    // Ageing grows with speed: 4 / 64 x 0.75 = 0.046875 is lost.
    EXPECT_FLOAT_EQ(p.life, 1.0f - 4.0f / 64.0f * 0.75f);
    EXPECT_EQ(blobs.particles[1].positionY, 19.0f);
    // A direction of length zero must stay zero and not become a division by zero.
    EXPECT_EQ(blobs.particles[1].directionX, 0.0f);
    EXPECT_EQ(blobs.particles[1].directionY, 0.0f);
}

TEST(BlobBurst, FastParticlesDieSoonerAndTheRestKeepTheirOrder) {
    BlobBurst blobs;
    blobs.particles.push_back(particle(1.0f, 0.0f, 0.0f, 1.0f, 1.0f));
    blobs.particles.push_back(particle(2.0f, 0.0f, 0.0f, 1.0f, 8.0f));
    blobs.particles.push_back(particle(3.0f, 0.0f, 0.0f, 1.0f, 1.0f));
    // At speed 8 an update costs 0.09375, so ten leave 0.0625 and the next ends it. At speed 1 it
    // costs 0.01171875, so 85 leave about 0.004.
    for (int i = 0; i < 10; ++i) {
        blobs.update();
    }
    EXPECT_EQ(blobs.particles.size(), 3u);
    blobs.update(); // the eleventh update ends the fast one
    ASSERT_EQ(blobs.particles.size(), 2u);
    EXPECT_EQ(blobs.particles[0].positionX, 1.0f);
    EXPECT_EQ(blobs.particles[1].positionX, 3.0f);
    for (int i = 11; i < 85; ++i) {
        blobs.update();
    }
    EXPECT_EQ(blobs.particles.size(), 2u);
    blobs.update(); // the 86th ends the slow ones
    EXPECT_TRUE(blobs.particles.empty());
}

TEST(BlobBurst, DrawsShrinkingFadingBlobs) {
    BlobBurst blobs;
    blobs.particles.push_back(particle(50.0f, 60.0f, 0.0f, 1.0f, 8.0f));
    blobs.particles.push_back(particle(70.0f, 80.0f, 0.0f, 1.0f, 1.0f));
    blobs.particles[1].life = 0.5f;
    RecordingDrawer drawer;
    blobs.draw(drawer);
    ASSERT_EQ(drawer.calls.size(), 2u);
    const struct {
        TwoFloats position;
        float life;
    } expected[] = {{{42.0f, 52.0f}, 1.0f}, {{62.0f, 72.0f}, 0.5f}};
    for (std::size_t i = 0; i < 2; ++i) {
        const DrawCall& call = drawer.calls[i];
        EXPECT_EQ(call.operation, "drawImage");
        EXPECT_EQ(call.name, L"Blob");
        EXPECT_EQ(call.points[0], expected[i].position);
        EXPECT_EQ(call.points[1], TwoFloats(expected[i].life * 0.5f, expected[i].life * 0.5f));
        EXPECT_EQ(call.colours[0], ThreeFloats(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(call.numbers[0], expected[i].life);
    }
}

} // namespace
