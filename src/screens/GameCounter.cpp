/*
 * Keeps a run's named counters and sums those marked inTotal into the score, working in long long
 * and clamping back to int.
 */
#include "screens/GameCounter.h"

#include <climits>

namespace {
// Scores never come near the limits, but a sum or count that did must not overflow.
int clampToInt(long long value) {
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}
} // namespace

void GameCounter::add(const std::wstring& name, int amount, bool inTotal) {
    // A new name gets a null pointer here, which is how the first use shows.
    auto& counter = counters[name];
    if (!counter) {
        counter = std::make_shared<Counter>();
        counter->inTotal = inTotal;
    }
    counter->value = clampToInt(static_cast<long long>(counter->value) + amount);
}

int GameCounter::total() const {
    long long sum = 0;
    for (const auto& [name, counter] : counters) {
        if (counter->inTotal) {
            sum += counter->value;
        }
    }
    // Clamped once at the end, so the counters' order cannot change the result.
    return clampToInt(sum);
}

void GameCounter::resetAll() {
    for (auto& [name, counter] : counters) {
        // Zeroed in place, so pointers handed out by find still show the current value.
        counter->value = 0;
    }
}

std::shared_ptr<const GameCounter::Counter> GameCounter::find(const std::wstring& name) const {
    const auto found = counters.find(name);
    return found == counters.end() ? nullptr : found->second;
}
