#pragma once

#include <cmath>

// Four-pole resonant low-pass filter of a single voice. Runs in double precision because the
// feedback path is sensitive to rounding at high resonance. Inline: it runs once per sample
// per voice, with new coefficients each time.
class LadderFilter {
public:
    LadderFilter() { reset(); }

    // Cutoff in Hz (never below 50), resonance as the synth's 0-to-1 control value.
    void setCutoffAndResonance(float newCutoff, float newResonance) {
        const double clamped = newCutoff > 50.0f ? newCutoff : 50.0f;
        // While an envelope holds still the coefficients are the same as last time.
        if (clamped == cutoff && newResonance == resonance) {
            return;
        }
        cutoff = clamped;
        resonance = newResonance;
        calculateCoefficients();
    }

    void reset() {
        clearState();
        calculateCoefficients();
    }

    float process(float input) {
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
        // An infinite stage turns into inf - inf here; both outcomes mean the filter blew up,
        // and silence is better than poisoning the echo lines downstream.
        if (!std::isfinite(y4)) {
            clearState();
        }
        oldX = x;
        oldY1 = y1;
        oldY2 = y2;
        oldY3 = y3;
        return static_cast<float>(y4);
    }

    double getCutoff() const { return cutoff; }
    double getResonance() const { return resonance; }

private:
    void calculateCoefficients() {
        const double f = 2.0 * cutoff * sampleTime;
        p = f * (1.8 - 0.8 * f);
        k = 2.0 * p - 1.0;
        const double t = (1.0 - p) * 1.386249;
        // Rational stand-in for resonance * exp(t).
        r = resonance * (t * t + 12.0 + 6.0 * t) / (t * t + 12.0 - 6.0 * t);
    }

    void clearState() {
        y1 = y2 = y3 = y4 = 0.0;
        oldX = oldY1 = oldY2 = oldY3 = 0.0;
    }

    double cutoff = 440.0;
    double resonance = 0.9;
    double sampleRate = 44100.0;
    double sampleTime = 1.0 / 44100.0;
    double y1 = 0, y2 = 0, y3 = 0, y4 = 0;
    double oldX = 0, oldY1 = 0, oldY2 = 0, oldY3 = 0;
    double x = 0;
    double r = 0, p = 0, k = 0;
};
