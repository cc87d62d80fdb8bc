#pragma once

#include <cstdint>

// The one random source of all game code: a hashed counter, so a run can be replayed from
// its starting counter. The counter starts from the clock (seconds), or from the environment
// variable GLINTMERE_SEED when that holds a decimal number. Main thread only.
class GameRandom {
public:
    // The next number of the sequence, in (0, 1].
    static float next();
    // next() x n truncated: 0 .. n, where n itself comes only from a draw of exactly 1.
    static int nextInt(int n);

    static std::uint32_t getCounter();
    static void setCounter(std::uint32_t counter);
    // Starts again as at program start (clock or GLINTMERE_SEED); for tests.
    static void reset();

private:
    GameRandom();
    static GameRandom& instance();
    static std::uint32_t startingCounter();

    std::uint32_t counter;
};
