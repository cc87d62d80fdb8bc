/*
 * Builds and reshapes polygon outlines. Curves are approximated by points, strokes are put
 * together from discs and rectangles, and contours added to a path are first turned to positive
 * area, so overlapping parts wind the same way and do not cancel out.
 */
#include "Geometry.h"

#include <algorithm>

namespace artgen {

// Fewer than three points enclose nothing and are dropped silently.
void Path::add(Contour c) {
    if (c.size() >= 3) {
        orientPositive(c);
        contours.push_back(std::move(c));
    }
}

void Path::append(const Path& other) {
    contours.insert(contours.end(), other.contours.begin(), other.contours.end());
}

// Scaling is about the origin and comes before the shift, so the offset itself is not scaled.
void Path::transform(double scale, Vec offset) {
    for (auto& c : contours) {
        for (auto& p : c) {
            p = p * scale + offset;
        }
    }
}

// Shoelace sum; the modulo closes the outline. With y pointing down, a positive result means
// clockwise on screen. An empty contour gives 0.
double signedArea(const Contour& c) {
    double area = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        area += cross(c[i], c[(i + 1) % c.size()]);
    }
    return area / 2;
}

void orientPositive(Contour& c) {
    if (signedArea(c) < 0) {
        std::reverse(c.begin(), c.end());
    }
}

// Radius 20 gives 30 segments; tiny circles still get 12 and large ones stop at 96.
static int segmentsFor(double radius) {
    return std::clamp(static_cast<int>(radius * 1.5), 12, 96);
}

Contour circle(Vec centre, double radius, int segments) {
    if (segments <= 0) {
        segments = segmentsFor(radius);
    }
    Contour c;
    for (int i = 0; i < segments; ++i) {
        double a = 2 * pi * i / segments;
        c.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return c;
}

std::vector<Vec> arc(Vec centre, double rx, double ry, double a0, double a1, int segments) {
    if (segments <= 0) {
        segments = std::max(4, static_cast<int>(std::abs(a1 - a0) * std::max(rx, ry) / 3));
    }
    std::vector<Vec> points;
    // Both ends are included, so there is one point more than segments, unlike in circle, where
    // the last point would repeat the first.
    for (int i = 0; i <= segments; ++i) {
        double a = a0 + (a1 - a0) * i / segments;
        points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return points;
}

// A disc on each point gives round joins and ends, and a rectangle covers each segment. A single
// point yields just a dot.
Path stroke(const std::vector<Vec>& points, double width, bool closed) {
    Path path;
    double r = width / 2;
    for (const Vec& p : points) {
        path.add(circle(p, r));
    }
    std::size_t n = points.size();
    std::size_t segments = closed ? n : (n > 0 ? n - 1 : 0);
    for (std::size_t i = 0; i < segments; ++i) {
        Vec a = points[i];
        Vec b = points[(i + 1) % n];
        Vec d = b - a;
        double len = length(d);
        // Coinciding points have no direction to divide by; their discs already cover the spot.
        if (len < 1e-9) {
            continue;
        }
        Vec normal{-d.y / len * r, d.x / len * r};
        path.add({a + normal, b + normal, b - normal, a - normal});
    }
    return path;
}

static bool intersectLines(Vec p, Vec d, Vec q, Vec e, Vec& out) {
    double denom = cross(d, e);
    if (std::abs(denom) < 1e-12) {
        return false;
    }
    double t = cross(q - p, e) / denom;
    out = p + d * t;
    return true;
}

// Moves each edge inward by d and intersects neighbouring edges to find the new corners: a 10 by
// 10 square with d = 2 becomes 6 by 6. Consecutive points must differ, since the edge length is a
// divisor.
Contour inset(const Contour& convex, double d) {
    Contour c = convex;
    orientPositive(c);
    std::size_t n = c.size();
    // With positive area in y-down coordinates the interior lies to the right of each edge
    // direction (dx, dy), i.e. along (-dy, dx).
    std::vector<Vec> linePoint(n), lineDir(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vec a = c[i];
        Vec b = c[(i + 1) % n];
        Vec dir = b - a;
        double len = length(dir);
        Vec inward{-dir.y / len, dir.x / len};
        linePoint[i] = a + inward * d;
        lineDir[i] = dir;
    }
    Contour out;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t prev = (i + n - 1) % n;
        Vec p;
        // Parallel neighbours have no single crossing, so a corner in the middle of a straight
        // side disappears and the result may have fewer points.
        if (intersectLines(linePoint[prev], lineDir[prev], linePoint[i], lineDir[i], p)) {
            out.push_back(p);
        }
    }
    return out;
}

} // namespace artgen
