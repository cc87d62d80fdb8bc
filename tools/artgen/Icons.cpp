#include "Icons.h"

#include "Pictures.h"

#include <algorithm>
#include <cmath>

namespace artgen {

const std::vector<int>& iconSizes() {
    static const std::vector<int> sizes = {16, 32, 48, 64, 128, 256};
    return sizes;
}

// The ship's four triangles in pastel colours on a dark rounded tile, drawn from the same
// geometry as the ship's atlas pieces.
Canvas appIcon(int size) {
    const double s = size;
    Canvas c(size, size);

    const double inset = s <= 16 ? 0.5 : s * 0.04;
    const double radius = s * 0.2;
    std::vector<Vec> tile;
    auto corner = [&](Vec centre, double a0) {
        auto pts = arc(centre, radius, radius, a0, a0 + pi / 2, 12);
        tile.insert(tile.end(), pts.begin(), pts.end());
    };
    double lo = inset + radius;
    double hi = s - inset - radius;
    corner({lo, lo}, pi);
    corner({hi, lo}, 1.5 * pi);
    corner({hi, hi}, 0);
    corner({lo, hi}, 0.5 * pi);
    Path back;
    back.add(tile);
    Colour topColour{0.27, 0.22, 0.46, 1};
    Colour bottomColour{0.13, 0.12, 0.25, 1};
    c.fill(rasterise(back, size, size),
           [&](double, double y) { return mix(topColour, bottomColour, y / s); });
    if (size >= 32) {
        c.fill(stroke(tile, std::max(1.0, s * 0.015), true), Colour{1, 1, 1, 0.35});
    }

    // The ship spans x 15..48 and y 11..53 of its 64 x 64 box.
    const Vec shipCentre{31.5, 32};
    const double scale = s * 0.74 / 42;
    const double rim = std::max(0.6, scale * 1.4);
    double hue = 0.55;
    for (const Piece& piece : playerPieces()) {
        Contour t;
        for (Vec p : piece.triangle) {
            t.push_back((p - shipCentre) * scale + Vec{s / 2, s / 2});
        }
        drawFacet(c, t, rim, hsl(hue, 0.75, 0.75));
        hue += 1.0 / 6;
    }
    return c;
}

} // namespace artgen
