/*
 * Checks tweeners, which move a value held outside them from a start to an end through repeated
 * update() calls. Each test builds a tweener on a local variable, updates it and compares what
 * lands in that variable. Progress runs up to 1, and below zero it acts as a delay during which
 * the variable is left alone. The parameterised part checks single points of the three easing
 * shapes.
 */
#include "helper/Tweener.h"

#include <gtest/gtest.h>

namespace {

// Counts the updates until the end value is first written.
template <typename Tween>
int updatesUntilEnd(float step) {
    float value = 0.0f;
    Tween tween(&value, 0.0f, 1.0f, step);
    // The limit turns a tween that never writes exactly 1.0f into a result of -1 instead of an
    // endless loop.
    for (int i = 1; i <= 1000; ++i) {
        tween.update();
        if (value == 1.0f) {
            return i;
        }
    }
    return -1;
}

// In single precision, 100 additions of 0.01f stop just short of 1, so a 101st update is needed,
// while 25 additions of 0.04f do get there.
TEST(Tweener, SinglePrecisionSumsDecideTheLength) {
    EXPECT_EQ(updatesUntilEnd<Tweener<float>>(0.04f), 25);
    EXPECT_EQ(updatesUntilEnd<Tweener<float>>(0.01f), 101);
}

TEST(Tweener, ANegativeProgressDelaysTheFirstWrite) {
    float value = 7.0f;
    Tweener<float> tween(&value, 2.0f, 4.0f, 0.05f);
    tween.progress = -0.5f;
    // Nine steps of 0.05 bring progress from -0.5 to about -0.05, so the 7 must survive. The tenth
    // lands a rounding error above zero and writes the start value.
    for (int i = 0; i < 9; ++i) {
        tween.update();
        EXPECT_EQ(value, 7.0f) << "update " << i + 1;
    }
    tween.update();
    EXPECT_NEAR(value, 2.0f, 1e-6f);
    EXPECT_GT(tween.progress, 0.0f);
}

TEST(Tweener, RestartWaitsForTheDelay) {
    float value = 0.0f;
    Tweener<float> tween(&value, 0.0f, 1.0f, 0.25f);
    tween.delay = 0.5f;
    tween.restart();
    // Both 0.5 and 0.25 are exact in binary, so two updates end on exactly 0 and the comparisons
    // need no tolerance.
    EXPECT_EQ(tween.progress, -0.5f);
    tween.update();
    tween.update();
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(tween.progress, 0.0f);
}

TEST(Tweener, AFinishedTweenerHoldsItsEndValue) {
    TwoFloats value;
    Tweener<TwoFloats> tween(&value, TwoFloats(0, 0), TwoFloats(3, -4), 0.5f);
    tween.update();
    EXPECT_EQ(value, TwoFloats(1.5f, -2.0f));
    tween.update();
    EXPECT_EQ(tween.progress, 1.0f);
    // An outside change to the variable shows that a finished tweener still writes its end value
    // at every update.
    value = TwoFloats(9, 9);
    tween.update();
    EXPECT_EQ(value, TwoFloats(3, -4));
}

struct ShapeCase {
    // Serves twice: as the test's name and, by its prefix, as the choice of tweener class.
    const char* name;
    float progress;
    float start;
    float end;
    float expected;
};

class TweenerShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(TweenerShape, WritesTheEasedValue) {
    const ShapeCase& c = GetParam();
    float value = -1.0f;
    std::string name = c.name;
    // Progress is set just below the point, and one update of the remaining step lands on it.
    auto check = [&](Tweener<float>& tween) {
        // Starting from 0 makes the single update land on c.progress without a rounding error.
        tween.progress = 0.0f;
        tween.step = c.progress;
        tween.update();
        EXPECT_FLOAT_EQ(value, c.expected);
    };
    if (name.rfind("linear", 0) == 0) {
        Tweener<float> tween(&value, c.start, c.end, 0.0f);
        check(tween);
    } else if (name.rfind("s", 0) == 0) {
        STweener<float> tween(&value, c.start, c.end, 0.0f);
        check(tween);
    } else {
        LogTweener<float> tween(&value, c.start, c.end, 0.0f);
        check(tween);
    }
}

// At a quarter, the S shape gives (1 - cos 45°) / 2, about 0.1464. The log shape going from 1 down
// to 0 has covered three quarters of the way at half progress, hence 0.25.
INSTANTIATE_TEST_SUITE_P(Shapes, TweenerShape,
                         testing::Values(ShapeCase{"linearHalf", 0.5f, 0.0f, 10.0f, 5.0f},
                                         ShapeCase{"sHalf", 0.5f, 0.0f, 10.0f, 5.0f},
                                         ShapeCase{"sEnd", 1.0f, 0.0f, 10.0f, 10.0f},
                                         ShapeCase{"sQuarter", 0.25f, 0.0f, 1.0f, 0.14644662f},
                                         ShapeCase{"logHalfDown", 0.5f, 1.0f, 0.0f, 0.25f},
                                         ShapeCase{"logEnd", 1.0f, 0.0f, 8.0f, 8.0f}),
                         [](const testing::TestParamInfo<ShapeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Tweener, STweenerEndsExactly) {
    ThreeFloats colour;
    STweener<ThreeFloats> tween(&colour, ThreeFloats(0, 0, 0), ThreeFloats(1, 0.5f, 0.25f), 0.1f);
    // Ten steps of 0.1 add up to about 1; the eleventh leaves room for a rounded sum that falls
    // short.
    for (int i = 0; i < 11; ++i) {
        tween.update();
    }
    EXPECT_EQ(colour, ThreeFloats(1, 0.5f, 0.25f));
}

TEST(Tweener, AZeroStepKeepsWritingTheSameValue) {
    float value = 3.0f;
    LogTweener<float> tween(&value, 0.0f, 8.0f, 0.0f);
    tween.progress = 0.5f;
    tween.update();
    const float first = value;
    value = 100.0f;
    tween.update();
    EXPECT_EQ(value, first);
}

} // namespace
