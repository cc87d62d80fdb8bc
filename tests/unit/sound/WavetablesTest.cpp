/*
 * Checks the shared wavetables by their spectrum: single harmonics are measured over one full
 * table period and compared with the expected amplitude, for each table index. Table 6 is also
 * compared sample by sample with the sines it should consist of.
 */
#include "sound/Wavetables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

// Amplitude of sin(h x) in one table period.
double harmonicAmplitude(const float* table, int h) {
    std::complex<double> sum = 0.0;
    for (int j = 0; j < Wavetables::tableSize; ++j) {
        const double angle = 2.0 * M_PI * h * j / Wavetables::tableSize;
        sum += static_cast<double>(table[j]) * std::polar(1.0, -angle);
    }
    // A real sine splits evenly between the bins h and -h, hence the factor 2. The magnitude drops
    // the phase, which only the sample comparison in the last test covers.
    return 2.0 * std::abs(sum) / Wavetables::tableSize;
}

class Wavetable : public testing::TestWithParam<int> {};

// Table n: the sawtooth holds harmonics 1 .. m-1, the square the odd ones up to 2m-1, with
// m = 128 >> n, each at 0.5 / h.
TEST_P(Wavetable, HoldsExactlyItsHarmonics) {
    const int n = GetParam();
    // Halves with each table: 128 for n = 0, 2 for n = 6, where the sawtooth keeps harmonic 1 and
    // the square 1 and 3.
    const int m = 128 >> n;
    const float* saw = Wavetables::instance().saw(n);
    const float* square = Wavetables::instance().square(n);

    EXPECT_NEAR(harmonicAmplitude(saw, 1), 0.5, 1e-5);
    EXPECT_NEAR(harmonicAmplitude(saw, m - 1), 0.5 / (m - 1), 1e-5);
    EXPECT_NEAR(harmonicAmplitude(saw, m), 0.0, 1e-5);

    EXPECT_NEAR(harmonicAmplitude(square, 1), 0.5, 1e-5);
    EXPECT_NEAR(harmonicAmplitude(square, 2), 0.0, 1e-5);
    EXPECT_NEAR(harmonicAmplitude(square, 2 * m - 1), 0.5 / (2 * m - 1), 1e-5);
    EXPECT_NEAR(harmonicAmplitude(square, 2 * m + 1), 0.0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(AllTables, Wavetable, testing::Range(0, Wavetables::numTables));

TEST(Wavetables, HighestTablesAreNearlyPureSines) {
    const float* saw = Wavetables::instance().saw(6);
    const float* square = Wavetables::instance().square(6);
    for (int j = 0; j < Wavetables::tableSize; ++j) {
        const double x = 2.0 * M_PI * j / Wavetables::tableSize;
        ASSERT_NEAR(saw[j], 0.5 * std::sin(x), 1e-6) << j;
        ASSERT_NEAR(square[j], 0.5 * std::sin(x) + 0.5 / 3.0 * std::sin(3.0 * x), 1e-6) << j;
    }
}

} // namespace
