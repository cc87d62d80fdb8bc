#pragma once

#include <cmath>
#include <vector>

namespace artgen {

constexpr double pi = 3.14159265358979323846;

struct Vec {
    double x = 0;
    double y = 0;
};

inline Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec operator*(Vec a, double s) {
    return {a.x * s, a.y * s};
}
inline double dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
inline double cross(Vec a, Vec b) {
    return a.x * b.y - a.y * b.x;
}
inline double length(Vec a) {
    return std::sqrt(dot(a, a));
}
inline Vec lerp(Vec a, Vec b, double t) {
    return a + (b - a) * t;
}

using Contour = std::vector<Vec>;

// A shape made of closed contours, filled with the non-zero rule. Shapes that are meant to be
// united (stroke pieces, several triangles) are given the same orientation, so that the non-zero
// rule turns overlaps into a plain union.
struct Path {
    std::vector<Contour> contours;

    void add(Contour c);
    void append(const Path& other);
    void transform(double scale, Vec offset);
};

double signedArea(const Contour& c);
// Orients the contour counter-clockwise in y-down coordinates (positive signed area).
void orientPositive(Contour& c);

Contour circle(Vec centre, double radius, int segments = 0);
// Points along a circular arc from angle a0 to a1 (radians, y down, 0 = +x), both ends included.
std::vector<Vec> arc(Vec centre, double rx, double ry, double a0, double a1, int segments = 0);

// A stroke of the polyline with round caps and joins, as a union of quads and discs.
Path stroke(const std::vector<Vec>& points, double width, bool closed = false);

// The convex polygon moved inwards by distance d along every edge.
Contour inset(const Contour& convex, double d);

} // namespace artgen
