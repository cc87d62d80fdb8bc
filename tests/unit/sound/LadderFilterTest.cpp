#include "sound/LadderFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Gain for a quiet sine (the output stage's soft clipping stays out of the way), measured
// over the second half of a second once the filter has settled.
double sineGain(LadderFilter& filter, double frequency) {
    double peak = 0.0;
    for (int i = 0; i < 44100; ++i) {
        const float out = filter.process(
            static_cast<float>(0.1 * std::sin(2.0 * M_PI * frequency * i / 44100.0)));
        if (i >= 22050) {
            peak = std::max(peak, 10.0 * std::fabs(static_cast<double>(out)));
        }
    }
    return peak;
}

TEST(LadderFilter, PassesLowAndCutsHighFrequencies) {
    LadderFilter low;
    low.setCutoffAndResonance(1000.0f, 0.0f);
    EXPECT_GT(sineGain(low, 100.0), 0.8);
    LadderFilter high;
    high.setCutoffAndResonance(1000.0f, 0.0f);
    EXPECT_LT(sineGain(high, 8000.0), 0.02);
}

TEST(LadderFilter, CutoffNeverGoesBelow50Hz) {
    LadderFilter filter;
    EXPECT_EQ(filter.getCutoff(), 440.0);
    filter.setCutoffAndResonance(10.0f, 0.5f);
    EXPECT_EQ(filter.getCutoff(), 50.0);
    filter.setCutoffAndResonance(-3000.0f, 0.5f);
    EXPECT_EQ(filter.getCutoff(), 50.0);
    filter.setCutoffAndResonance(51.0f, 0.5f);
    EXPECT_EQ(filter.getCutoff(), 51.0);
}

class BlowUp : public testing::TestWithParam<float> {};

// A runaway value must end in silence and a working filter, never in a stream of NaNs that
// would live on in the echo lines.
TEST_P(BlowUp, ResetsToSilenceAndRecovers) {
    LadderFilter filter;
    filter.setCutoffAndResonance(2000.0f, 1.0f);
    for (int i = 0; i < 100; ++i) {
        filter.process(0.3f);
    }
    EXPECT_EQ(filter.process(GetParam()), 0.0f);
    double energy = 0.0;
    for (int i = 0; i < 1000; ++i) {
        const float out = filter.process(i % 40 < 20 ? 0.3f : -0.3f);
        ASSERT_TRUE(std::isfinite(out)) << "sample " << i;
        energy += out * out;
    }
    EXPECT_GT(energy, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BlowUp, testing::Values(-INFINITY, INFINITY, NAN));

} // namespace
