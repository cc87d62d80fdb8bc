/*
 * Checks a random generator whose whole state is one shared 32-bit counter: the same counter gives
 * the same draw, and each draw moves it on by one. Since that state is static and outlives a test,
 * every test here sets or resets the counter before drawing or reading it.
 */
#include "GameRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Values worked out separately from the hash for these starting counters.
TEST(GameRandom, FollowsTheSequenceOfItsCounter) {
    GameRandom::setCounter(0);
    EXPECT_FLOAT_EQ(GameRandom::next(), 0.386813462f);
    EXPECT_FLOAT_EQ(GameRandom::next(), 0.646816432f);
    EXPECT_FLOAT_EQ(GameRandom::next(), 0.37140739f);
    EXPECT_FLOAT_EQ(GameRandom::next(), 0.792880356f);
    EXPECT_EQ(GameRandom::getCounter(), 4u);

    GameRandom::setCounter(1765432100u);
    EXPECT_FLOAT_EQ(GameRandom::next(), 0.0631774068f);
    EXPECT_FLOAT_EQ(GameRandom::next(), 0.486120284f);
    EXPECT_FLOAT_EQ(GameRandom::next(), 0.758046865f);
}

TEST(GameRandom, WrapsTheCounterAround) {
    GameRandom::setCounter(0xFFFFFFFFu);
    const float wrapped = GameRandom::next();
    EXPECT_EQ(GameRandom::getCounter(), 0u);
    GameRandom::setCounter(0xFFFFFFFFu);
    // Exact equality is right here, since both draws start from the same counter.
    EXPECT_EQ(GameRandom::next(), wrapped);
}

// nextInt scales a draw by n and drops the fraction, so a draw of exactly 1 gives n itself.
// Callers must allow for results from 0 to n inclusive.
TEST(GameRandom, NextIntReachesNOnlyFromADrawOfOne) {
    GameRandom::setCounter(5750294u); // the next draw is exactly 1
    EXPECT_EQ(GameRandom::nextInt(3), 3);
    GameRandom::setCounter(5750294u);
    EXPECT_EQ(GameRandom::next(), 1.0f);

    GameRandom::setCounter(0); // 0.3868...
    EXPECT_EQ(GameRandom::nextInt(3), 1);
    // This is the second draw, 0.6468, so 64.68 is cut to 64; the first gave 0.3868 * 3 = 1.16,
    // cut to 1.
    EXPECT_EQ(GameRandom::nextInt(100), 64);
}

TEST(GameRandom, StaysWithinZeroAndOne) {
    GameRandom::setCounter(123u);
    double sum = 0.0;
    for (int i = 0; i < 100000; ++i) {
        const float value = GameRandom::next();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sum += value;
    }
    // The fixed start makes the mean the same on each run, so this cannot fail by chance.
    EXPECT_NEAR(sum / 100000.0, 0.5, 0.01);
}

struct SeedCase {
    const char* value;
    bool used;
    // Expected counter when the value is used; ignored otherwise.
    unsigned counter;
};

class Seed : public testing::TestWithParam<SeedCase> {};

TEST_P(Seed, StartsTheCounterFromTheEnvironmentOrTheClock) {
    ::setenv("GLINTMERE_SEED", GetParam().value, 1);
    // The clock may tick during reset, so the counter is checked against the times just before and
    // after it.
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    GameRandom::reset();
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));
    ::unsetenv("GLINTMERE_SEED");
    if (GetParam().used) {
        EXPECT_EQ(GameRandom::getCounter(), GetParam().counter);
    } else {
        EXPECT_GE(GameRandom::getCounter(), before);
        EXPECT_LE(GameRandom::getCounter(), after);
    }
}

// 4294967295 is the largest value 32 bits hold and is accepted; one more is refused and the clock
// is used, as it is for a sign or trailing letters.
INSTANTIATE_TEST_SUITE_P(Values, Seed,
                         testing::Values(SeedCase{"12345", true, 12345u}, SeedCase{"0", true, 0u},
                                         SeedCase{"4294967295", true, 4294967295u},
                                         SeedCase{"4294967296", false, 0u},
                                         SeedCase{"-1", false, 0u}, SeedCase{"12abc", false, 0u},
                                         SeedCase{"", false, 0u}));

} // namespace
