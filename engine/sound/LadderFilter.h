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

    struct Quad;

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

// Four filters stepped together, for voices rendered side by side: LadderFilter's operations
// in LadderFilter's order, lane by lane (so the same results), on vectors of doubles.
struct LadderFilter::Quad {
    using Vec = double __attribute__((vector_size(32)));
    using Mask = long long __attribute__((vector_size(32)));

    void load(int lane, const LadderFilter& f) {
        cutoff[lane] = f.cutoff;
        resonance[lane] = f.resonance;
        y1[lane] = f.y1;
        y2[lane] = f.y2;
        y3[lane] = f.y3;
        y4[lane] = f.y4;
        oldX[lane] = f.oldX;
        oldY1[lane] = f.oldY1;
        oldY2[lane] = f.oldY2;
        oldY3[lane] = f.oldY3;
        x[lane] = f.x;
        r[lane] = f.r;
        p[lane] = f.p;
        k[lane] = f.k;
    }

    void store(int lane, LadderFilter& f) const {
        f.cutoff = cutoff[lane];
        f.resonance = resonance[lane];
        f.y1 = y1[lane];
        f.y2 = y2[lane];
        f.y3 = y3[lane];
        f.y4 = y4[lane];
        f.oldX = oldX[lane];
        f.oldY1 = oldY1[lane];
        f.oldY2 = oldY2[lane];
        f.oldY3 = oldY3[lane];
        f.x = x[lane];
        f.r = r[lane];
        f.p = p[lane];
        f.k = k[lane];
    }

    // setCutoffAndResonance and process for the lanes whose active entry is set; the other
    // lanes keep their state and their output means nothing.
    [[gnu::always_inline]] void process(const Vec& input, const Vec& newCutoff,
                                        const Vec& newResonance, const Mask& active, Vec& out) {
        const Vec zero = {0.0, 0.0, 0.0, 0.0};
        const Vec fifty = zero + 50.0;
        const Vec clamped = newCutoff > 50.0 ? newCutoff : fifty;
        const Vec f = 2.0 * clamped * (1.0 / 44100.0);
        const Vec np = f * (1.8 - 0.8 * f);
        const Vec nk = 2.0 * np - 1.0;
        const Vec t = (1.0 - np) * 1.386249;
        const Vec nr = newResonance * (t * t + 12.0 + 6.0 * t) / (t * t + 12.0 - 6.0 * t);

        const Vec nx = input - nr * y4;
        Mask reset = nx == -INFINITY;
        Vec s1 = reset ? zero : y1;
        Vec s2 = reset ? zero : y2;
        Vec s3 = reset ? zero : y3;
        Vec s4 = reset ? zero : y4;
        const Vec sx = reset ? zero : oldX;
        const Vec o1 = reset ? zero : oldY1;
        const Vec o2 = reset ? zero : oldY2;
        const Vec o3 = reset ? zero : oldY3;
        s1 = nx * np + np * sx - nk * s1;
        s2 = o1 * np + s1 * np - nk * s2;
        s3 = s2 * np + np * o2 - nk * s3;
        s4 = o3 * np + s3 * np - nk * s4;
        reset = s4 != s4;
        s1 = reset ? zero : s1;
        s2 = reset ? zero : s2;
        s3 = reset ? zero : s3;
        s4 = reset ? zero : s4;
        s4 = s4 - s4 * s4 * s4 * 0.16666666666666666;
        reset = s4 - s4 != zero; // not finite
        s1 = reset ? zero : s1;
        s2 = reset ? zero : s2;
        s3 = reset ? zero : s3;
        s4 = reset ? zero : s4;

        cutoff = active ? clamped : cutoff;
        resonance = active ? newResonance : resonance;
        p = active ? np : p;
        k = active ? nk : k;
        r = active ? nr : r;
        x = active ? nx : x;
        oldX = active ? nx : oldX;
        oldY1 = active ? s1 : oldY1;
        oldY2 = active ? s2 : oldY2;
        oldY3 = active ? s3 : oldY3;
        y1 = active ? s1 : y1;
        y2 = active ? s2 : y2;
        y3 = active ? s3 : y3;
        y4 = active ? s4 : y4;
        out = s4;
    }

    Vec cutoff, resonance, y1, y2, y3, y4, oldX, oldY1, oldY2, oldY3, x, r, p, k;
};
