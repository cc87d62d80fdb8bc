#include "helper/FrameRateWatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Presents frames gap micros apart (in turn from the list, over and over) until total micros
// have passed; returns the times at which the watch answered true.
std::vector<std::uint64_t> present(FrameRateWatch& watch, std::uint64_t& now,
                                   const std::vector<std::uint64_t>& gaps, std::uint64_t total) {
    std::vector<std::uint64_t> told;
    const std::uint64_t end = now + total;
    for (size_t i = 0; now < end; ++i) {
        now += gaps[i % gaps.size()];
        if (watch.framePresented(now)) {
            told.push_back(now);
        }
    }
    return told;
}

// 59 frames 16 ms apart, then one after 50 ms.
std::vector<std::uint64_t> oneLongFrameASecond() {
    std::vector<std::uint64_t> gaps(59, 16000);
    gaps.push_back(50000);
    return gaps;
}

TEST(FrameRateWatch, TellsOnceWhenAStretchStaysUnderTheRate) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> gaps;
        bool slow;
    };
    const std::vector<Case> cases = {
        {"60 a second", {16667}, false},
        {"56 a second", {17857}, false},
        {"45 a second", {22222}, true},
        {"26 a second", {38462}, true},
        // Alternating short and long frames average 60 a second.
        {"uneven but 60 on average", {8000, 25334}, false},
        // A frame dropped now and then costs a few frames a second, not the stretch.
        {"one long frame a second", oneLongFrameASecond(), false},
    };
    for (const Case& c : cases) {
        FrameRateWatch watch;
        std::uint64_t now = 1000000;
        const auto told = present(watch, now, c.gaps, 30000000);
        EXPECT_EQ(told.size(), c.slow ? 1u : 0u) << c.name;
        if (c.slow && !told.empty()) {
            // Said at the end of the first stretch, with the stretch's rate.
            EXPECT_NEAR(static_cast<double>(told[0] - 1000000), 5.0e6, 0.1e6) << c.name;
            EXPECT_NEAR(watch.slowStretchRate(), 1e6 / static_cast<double>(c.gaps[0]), 0.5)
                << c.name;
        }
    }
}

TEST(FrameRateWatch, StallsAndRestartsBeginANewStretch) {
    // Slow frames broken up every 3 s, by a stall or by a restart, never fill a stretch.
    for (bool stall : {true, false}) {
        FrameRateWatch watch;
        std::uint64_t now = 0;
        for (int i = 0; i < 10; ++i) {
            EXPECT_TRUE(present(watch, now, {30000}, 3000000).empty()) << stall;
            if (stall) {
                now += 1500000;
            } else {
                watch.restart();
            }
        }
        // Left alone, the same frames are found slow.
        EXPECT_EQ(present(watch, now, {30000}, 6000000).size(), 1u) << stall;
    }
}

} // namespace
