#include "sound/StereoDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Sound {
    int frame;
    float left;
    float right;
};

// Feeds a click (left 1, right 0.5) at clickFrame into silence and lists every frame that
// comes out non-silent.
std::vector<Sound> echoesOfClick(StereoDelay& delay, int clickFrame, int frames) {
    std::vector<float> block(2 * frames, 0.0f);
    block[2 * clickFrame] = 1.0f;
    block[2 * clickFrame + 1] = 0.5f;
    // Several calls, to show that position and lines carry over between blocks.
    const int piece = 1000;
    for (int start = 0; start < frames; start += piece) {
        delay.process(block.data() + 2 * start, std::min(piece, frames - start));
    }
    std::vector<Sound> heard;
    for (int i = 0; i < frames; ++i) {
        if (block[2 * i] != 0.0f || block[2 * i + 1] != 0.0f) {
            heard.push_back({i, block[2 * i], block[2 * i + 1]});
        }
    }
    return heard;
}

struct EchoCase {
    float seconds;
    float feedback;
    int repeats;
};

class Echo : public testing::TestWithParam<EchoCase> {};

TEST_P(Echo, RepeatsAClickAtHalfStrengthThenByTheFeedback) {
    auto delay = std::make_unique<StereoDelay>();
    delay->setDelayTime(GetParam().seconds);
    delay->setFeedback(GetParam().feedback);
    const float samples = 44100.0f * GetParam().seconds;
    const int frames = static_cast<int>(samples * (GetParam().repeats + 0.5f)) + 100;
    const std::vector<Sound> heard = echoesOfClick(*delay, 50, frames);

    ASSERT_EQ(heard.size(), static_cast<size_t>(GetParam().repeats + 1));
    EXPECT_EQ(heard[0].frame, 50);
    float strength = 0.5f; // the dry click, then the first echo, at the mix of one half
    for (size_t i = 0; i < heard.size(); ++i) {
        if (i > 0) {
            EXPECT_NEAR(heard[i].frame - heard[i - 1].frame, samples, 1.5) << "repeat " << i;
        }
        EXPECT_FLOAT_EQ(heard[i].left, strength) << "repeat " << i;
        EXPECT_FLOAT_EQ(heard[i].right, 0.5f * strength) << "repeat " << i;
        if (i > 0) {
            strength *= GetParam().feedback;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Echo,
                         testing::Values(EchoCase{0.33f, 0.75f, 4}, EchoCase{0.01f, 0.5f, 6},
                                         EchoCase{0.125f, 0.0f, 1}));

TEST(StereoDelay, PassesSignalThroughAtHalfStrengthBeforeTheEcho) {
    auto delay = std::make_unique<StereoDelay>();
    delay->setDelayTime(0.5f);
    std::vector<float> block = {0.8f, -0.4f, 0.2f, 0.6f};
    delay->process(block.data(), 2);
    EXPECT_EQ(block, (std::vector<float>{0.4f, -0.2f, 0.1f, 0.3f}));
}

// Out-of-range delays are held to what the lines can hold; none may write or read past them
// (an address-sanitised build turns such an access into a failure).
TEST(StereoDelay, KeepsEveryDelayInsideItsLines) {
    for (float seconds : {0.0f, -1.0f, NAN, 2.0f, 10.0f, 1.0e30f}) {
        auto delay = std::make_unique<StereoDelay>();
        delay->setDelayTime(seconds);
        EXPECT_GE(delay->getDelayTime(), 0.0f) << seconds;
        EXPECT_LT(44100.0f * delay->getDelayTime(), 88199.0f) << seconds;
        std::vector<float> block(2 * 8192);
        for (int i = 0; i < 30; ++i) {
            std::fill(block.begin(), block.end(), 0.1f);
            delay->process(block.data(), 8192);
        }
        EXPECT_TRUE(std::isfinite(block[0])) << seconds;
    }
    // A delay never set (0) must also run for longer than the lines are.
    auto fresh = std::make_unique<StereoDelay>();
    std::vector<float> block(2 * 8192);
    for (int i = 0; i < 30; ++i) {
        std::fill(block.begin(), block.end(), 0.1f);
        fresh->process(block.data(), 8192);
    }
    EXPECT_FLOAT_EQ(block[2 * 8191], 0.05f);
}

} // namespace
