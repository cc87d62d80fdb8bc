/*
 * Provides small value types for component-wise arithmetic, whose operators return new values
 * except for the compound assignments, which change the left side in place.
 */
#pragma once

// Plain single-precision pairs and triples: positions, sizes and scales are TwoFloats,
// colours (red, green, blue from 0 to 1) are ThreeFloats with a separate alpha.
struct TwoFloats {
    float x = 0.0f;
    float y = 0.0f;

    TwoFloats() = default;
    TwoFloats(float x_, float y_) : x(x_), y(y_) {}

    TwoFloats operator+(const TwoFloats& o) const { return {x + o.x, y + o.y}; }
    TwoFloats operator-(const TwoFloats& o) const { return {x - o.x, y - o.y}; }
    // Scales both components by the same factor: (2, 3) * 0.5 gives (1, 1.5). The factor must
    // stand on the right.
    TwoFloats operator*(float s) const { return {x * s, y * s}; }
    TwoFloats& operator+=(const TwoFloats& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    TwoFloats& operator-=(const TwoFloats& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Compares exactly, without a tolerance: results that differ only by rounding are unequal, and
    // a NaN component makes a value unequal even to itself.
    bool operator==(const TwoFloats&) const = default;
};

struct ThreeFloats {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    ThreeFloats() = default;
    ThreeFloats(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    ThreeFloats operator+(const ThreeFloats& o) const { return {x + o.x, y + o.y, z + o.z}; }
    ThreeFloats operator-(const ThreeFloats& o) const { return {x - o.x, y - o.y, z - o.z}; }
    ThreeFloats operator*(float s) const { return {x * s, y * s, z * s}; }
    bool operator==(const ThreeFloats&) const = default;
};
