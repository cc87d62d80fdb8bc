#pragma once

// Four-pole resonant low-pass filter of a single voice. Runs in double precision because the
// feedback path is sensitive to rounding at high resonance.
class LadderFilter {
public:
    LadderFilter();

    // Cutoff in Hz (never below 50), resonance as the synth's 0-to-1 control value.
    void setCutoffAndResonance(float cutoff, float resonance);
    void reset();
    float process(float input);

    double getCutoff() const { return cutoff; }
    double getResonance() const { return resonance; }

private:
    void calculateCoefficients();
    void clearState();

    double cutoff;
    double resonance;
    double sampleRate;
    double sampleTime;
    double y1 = 0, y2 = 0, y3 = 0, y4 = 0;
    double oldX = 0, oldY1 = 0, oldY2 = 0, oldY3 = 0;
    double x = 0;
    double r = 0, p = 0, k = 0;
};
