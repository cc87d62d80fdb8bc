/*
 * Produces random numbers by hashing a counter that goes up by one per draw. The counter is the
 * whole state, so putting back a value from getCounter repeats the draws that followed it.
 */
#include "GameRandom.h"

#include <cstdlib>
#include <ctime>
#include <string>

GameRandom::GameRandom() : counter(startingCounter()) {}

GameRandom& GameRandom::instance() {
    static GameRandom random;
    return random;
}

std::uint32_t GameRandom::startingCounter() {
    if (const char* seed = std::getenv("GLINTMERE_SEED")) {
        const std::string text(seed);
        // The limit of ten digits keeps stoull from throwing; 4294967296 still passes it but fails
        // the 32-bit check below, and the clock is used.
        if (!text.empty() && text.size() <= 10 &&
            text.find_first_not_of("0123456789") == std::string::npos) {
            const unsigned long long value = std::stoull(text);
            if (value <= 0xFFFFFFFFull) {
                return static_cast<std::uint32_t>(value);
            }
        }
    }
    return static_cast<std::uint32_t>(static_cast<unsigned long long>(std::time(nullptr)));
}

float GameRandom::next() {
    std::uint32_t& counter = instance().counter;
    counter += 1;
    std::uint32_t x = counter;
    x ^= x << 13;
    const std::uint32_t h = (x * (x * x * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
    // Maps h to 1 at zero and down towards -1; the return line rescales that, so h = 2^30 gives
    // 0.5.
    const float v = static_cast<float>(1.0 - h / 1073741824.0);
    return static_cast<float>((static_cast<double>(v) + 1.0) * 0.5);
}

int GameRandom::nextInt(int n) {
    return static_cast<int>(next() * static_cast<float>(n));
}

std::uint32_t GameRandom::getCounter() {
    return instance().counter;
}

void GameRandom::setCounter(std::uint32_t counter) {
    instance().counter = counter;
}

void GameRandom::reset() {
    instance().counter = startingCounter();
}
