#include "look/Colour.h"

#include <gtest/gtest.h>

namespace {

struct HslCase {
    float h, s, l;
    ThreeFloats rgb;
};

class HslToRgb : public testing::TestWithParam<HslCase> {};

TEST_P(HslToRgb, MatchesTheCssConversion) {
    const HslCase& c = GetParam();
    const ThreeFloats rgb = hslToRgb(c.h, c.s, c.l);
    EXPECT_NEAR(rgb.x, c.rgb.x, 1e-6f);
    EXPECT_NEAR(rgb.y, c.rgb.y, 1e-6f);
    EXPECT_NEAR(rgb.z, c.rgb.z, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, HslToRgb,
    testing::Values(
        // The game's pastels: saturation and lightness 0.75 keep every channel in 0.5625..0.9375.
        HslCase{0.0f, 0.75f, 0.75f, {0.9375f, 0.5625f, 0.5625f}},
        HslCase{1.0f / 3.0f, 0.75f, 0.75f, {0.5625f, 0.9375f, 0.5625f}},
        HslCase{2.0f / 3.0f, 0.75f, 0.75f, {0.5625f, 0.5625f, 0.9375f}},
        HslCase{0.5f, 0.75f, 0.75f, {0.5625f, 0.9375f, 0.9375f}},
        // Between the corners the channels ramp: at hue 1/12 green is half way up.
        HslCase{1.0f / 12.0f, 0.75f, 0.75f, {0.9375f, 0.75f, 0.5625f}},
        HslCase{0.75f, 0.75f, 0.75f, {0.75f, 0.5625f, 0.9375f}},
        // Hue 1 is hue 0 again.
        HslCase{1.0f, 0.75f, 0.75f, {0.9375f, 0.5625f, 0.5625f}},
        // Dark colours take the other formula for q.
        HslCase{0.0f, 1.0f, 0.25f, {0.5f, 0.0f, 0.0f}},
        HslCase{1.0f / 3.0f, 0.5f, 0.25f, {0.125f, 0.375f, 0.125f}},
        // Without saturation every hue is grey.
        HslCase{0.3f, 0.0f, 0.4f, {0.4f, 0.4f, 0.4f}},
        HslCase{0.9f, 0.0f, 1.0f, {1.0f, 1.0f, 1.0f}}));

} // namespace
