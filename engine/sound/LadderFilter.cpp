#include "sound/LadderFilter.h"

#include <cmath>

LadderFilter::LadderFilter()
    : cutoff(440.0), resonance(0.9), sampleRate(44100.0), sampleTime(1.0 / 44100.0) {
    reset();
}

void LadderFilter::setCutoffAndResonance(float newCutoff, float newResonance) {
    cutoff = newCutoff > 50.0f ? newCutoff : 50.0f;
    resonance = newResonance;
    calculateCoefficients();
}

void LadderFilter::reset() {
    clearState();
    calculateCoefficients();
}

void LadderFilter::clearState() {
    y1 = y2 = y3 = y4 = 0.0;
    oldX = oldY1 = oldY2 = oldY3 = 0.0;
}

void LadderFilter::calculateCoefficients() {
    const double f = 2.0 * cutoff * sampleTime;
    p = f * (1.8 - 0.8 * f);
    k = 2.0 * p - 1.0;
    const double t = (1.0 - p) * 1.386249;
    // Rational stand-in for resonance * exp(t): this runs once per sample per voice.
    r = resonance * (t * t + 12.0 + 6.0 * t) / (t * t + 12.0 - 6.0 * t);
}

float LadderFilter::process(float input) {
    x = input - r * y4;
    if (x == -INFINITY) {
        clearState();
    }
    y1 = x * p + p * oldX - k * y1;
    y2 = oldY1 * p + y1 * p - k * y2;
    y3 = y2 * p + p * oldY2 - k * y3;
    y4 = oldY3 * p + y3 * p - k * y4;
    if (std::isnan(y4)) {
        clearState();
    }
    y4 = y4 - y4 * y4 * y4 * 0.16666666666666666;
    // An infinite stage turns into inf - inf here; both outcomes mean the filter blew up, and
    // silence is better than poisoning the echo lines downstream.
    if (!std::isfinite(y4)) {
        clearState();
    }
    oldX = x;
    oldY1 = y1;
    oldY2 = y2;
    oldY3 = y3;
    return static_cast<float>(y4);
}
