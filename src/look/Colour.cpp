/*
 * Converts a colour by deriving two bounds, p and q, and sampling one hue curve at three points a
 * third of a turn apart.
 */
#include "look/Colour.h"

namespace {

constexpr float oneThird = 1.0f / 3.0f;
constexpr float oneSixth = 1.0f / 6.0f;
constexpr float half = 0.5f;
constexpr float twoThirds = 2.0f / 3.0f;

float channel(float p, float q, float t) {
    if (t < 0.0f) {
        t += 1.0f;
    }
    if (t > 1.0f) {
        t -= 1.0f;
    }
    if (t < oneSixth) {
        return p + (q - p) * 6.0f * t;
    }
    if (t < half) {
        return q;
    }
    if (t < twoThirds) {
        return p + (q - p) * (twoThirds - t) * 6.0f;
    }
    return p;
}

} // namespace

ThreeFloats hslToRgb(float hue, float saturation, float lightness) {
    if (saturation == 0.0f) {
        return {lightness, lightness, lightness};
    }
    // Hue 0, saturation 1 and lightness 0.5 give q = 1 and p = 0, hence red.
    const float q = lightness < 0.5f ? lightness * (1.0f + saturation)
                                     : lightness + saturation - lightness * saturation;
    const float p = 2.0f * lightness - q;
    return {channel(p, q, hue + oneThird), channel(p, q, hue), channel(p, q, hue - oneThird)};
}
