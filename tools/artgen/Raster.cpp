/*
 * Turns vector paths into anti-aliased coverage masks and composites colours, masks and other
 * pictures onto a float canvas. A path becomes a mask by scan conversion, and the mask then
 * weights a colour or paint function as it is blended in; whole canvases are composited directly
 * or resampled through a rotation and scale. Pixels stay premultiplied throughout, so every blend
 * is source plus destination times the remaining transparency. Only the final export divides alpha
 * out again and produces bytes. A mask's bounds limit the fill loops, so they must enclose all of
 * its coverage.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

namespace artgen {

// Hue is counted in turns and wraps, so 1.25 equals 0.25. Each channel samples the same trapezoid
// wave at a different offset. With hue 0, saturation 1 and lightness 0.5, a is 0.5; offset 0 gives
// 0.5 + 0.5 = 1, while offsets 8 and 4 both give 0.5 - 0.5 = 0, which is pure red.
Colour hsl(double hue, double saturation, double lightness, double alpha) {
    hue -= std::floor(hue);
    auto channel = [&](double n) {
        double k = std::fmod(n + hue * 12, 12.0);
        double a = saturation * std::min(lightness, 1 - lightness);
        return lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return {channel(0), channel(8), channel(4), alpha};
}

// Interpolates all four straight components, alpha included. t is not clamped, so values outside 0
// to 1 extrapolate.
Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Bounds start at the full size because pixels can be written through at(), which does not update
// them.
Mask::Mask(int width, int height)
    : left(0), top(0), right(width), bottom(height), w(width), h(height),
      cover(static_cast<std::size_t>(width) * height, 0.0f) {}

namespace {

// One non-horizontal side of a contour, stored with a as the end with the smaller y. winding
// remembers the original direction: 1 if it ran towards larger y, -1 if it ran back.
struct Edge {
    Vec a;
    Vec b;
    int winding;
};

// Scanlines per pixel row. Coverage is exact horizontally but sampled in sixteenths vertically.
constexpr int subRows = 16;

} // namespace

// For each sub-scanline, finds where the edges cross it, sorts the crossings and adds the spans
// that lie inside the path. Coverage accumulates on what the mask already holds, so separate calls
// add up and saturate at 1, whereas contours within one path are combined by their winding.
void Mask::fill(const Path& path) {
    std::vector<Edge> edges;
    double ymin = h;
    double ymax = 0;
    for (const auto& c : path.contours) {
        for (std::size_t i = 0; i < c.size(); ++i) {
            Vec a = c[i];
            // The modulo joins the last point back to the first, so contours need not repeat their
            // starting point.
            Vec b = c[(i + 1) % c.size()];
            // A horizontal edge bounds no span on a scanline and would divide by zero when the
            // crossing is computed.
            if (a.y == b.y) {
                continue;
            }
            if (a.y < b.y) {
                edges.push_back({a, b, 1});
            } else {
                edges.push_back({b, a, -1});
            }
            ymin = std::min({ymin, a.y, b.y});
            ymax = std::max({ymax, a.y, b.y});
        }
    }
    if (edges.empty()) {
        return;
    }
    int row0 = std::max(0, static_cast<int>(std::floor(ymin)));
    int row1 = std::min(h - 1, static_cast<int>(std::ceil(ymax)));
    std::vector<float> rowCover(w + 2);
    std::vector<float> diff(w + 2);
    std::vector<std::pair<double, int>> crossings;
    const float weight = 1.0f / subRows;
    for (int row = row0; row <= row1; ++row) {
        std::fill(rowCover.begin(), rowCover.end(), 0.0f);
        std::fill(diff.begin(), diff.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < subRows; ++s) {
            // Samples the middle of each sub-row: the first one of row 2 lies at y = 2.03125.
            double y = row + (s + 0.5) / subRows;
            crossings.clear();
            for (const Edge& e : edges) {
                // The half-open test counts a vertex shared by two consecutive edges once when the
                // outline passes through it, which keeps the winding sum balanced.
                if (y >= e.a.y && y < e.b.y) {
                    double t = (y - e.a.y) / (e.b.y - e.a.y);
                    crossings.push_back({e.a.x + (e.b.x - e.a.x) * t, e.winding});
                }
            }
            if (crossings.empty()) {
                continue;
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].second;
                // Zero winding means outside. An inner contour running against the outer one gives
                // running sums of 1, 0, 1, 0 and so leaves a hole.
                if (winding == 0) {
                    continue;
                }
                // Clamping happens after the winding is summed, so crossings beyond the sides
                // still count. An end may land exactly on w, which is why the row buffers have
                // spare entries.
                double xa = std::clamp(crossings[i].first, 0.0, static_cast<double>(w));
                double xb = std::clamp(crossings[i + 1].first, 0.0, static_cast<double>(w));
                if (xb <= xa) {
                    continue;
                }
                any = true;
                int ia = static_cast<int>(xa);
                int ib = static_cast<int>(xb);
                if (ia == ib) {
                    rowCover[ia] += static_cast<float>(xb - xa) * weight;
                } else {
                    // Partly covered end pixels are added directly, while the full pixels between
                    // them are marked as a start and a stop in diff. A span from 2.25 to 5.5 gives
                    // pixel 2 a share of 0.75, pixels 3 and 4 a full share and pixel 5 a half,
                    // each times 1/16.
                    rowCover[ia] += static_cast<float>(ia + 1 - xa) * weight;
                    diff[ia + 1] += weight;
                    diff[ib] -= weight;
                    rowCover[ib] += static_cast<float>(xb - ib) * weight;
                }
            }
        }
        if (!any) {
            continue;
        }
        top = std::min(top, row);
        bottom = std::max(bottom, row + 1);
        float running = 0;
        for (int x = 0; x < w; ++x) {
            // The running sum of diff restores the full-pixel share, so long spans cost no more
            // than short ones.
            running += diff[x];
            float add = rowCover[x] + running;
            if (add > 0) {
                float& c = at(x, row);
                c = std::min(1.0f, c + add);
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        }
    }
}

// Both masks must have the same dimensions, as they are matched by flat index. The bounds stay
// valid because coverage can only shrink.
void Mask::multiply(const Mask& other) {
    for (std::size_t i = 0; i < cover.size(); ++i) {
        cover[i] *= other.cover[i];
    }
}

void Mask::subtract(const Mask& other) {
    for (std::size_t i = 0; i < cover.size(); ++i) {
        cover[i] = std::max(0.0f, cover[i] - other.cover[i]);
    }
}

// Pulls each target pixel from its source position, and whatever comes from beyond the edge stays
// zero. The result keeps full-size bounds.
Mask Mask::shifted(int dx, int dy) const {
    Mask out(w, h);
    for (int y = 0; y < h; ++y) {
        int sy = y - dy;
        if (sy < 0 || sy >= h) {
            continue;
        }
        for (int x = 0; x < w; ++x) {
            int sx = x - dx;
            if (sx >= 0 && sx < w) {
                out.at(x, y) = at(sx, sy);
            }
        }
    }
    return out;
}

Mask rasterise(const Path& path, int width, int height) {
    Mask m(width, height);
    // The bounds start inside out so that fill can tighten them around what it draws. If the path
    // covers nothing they stay that way, and the compositing loops run zero times.
    m.left = width;
    m.top = height;
    m.right = 0;
    m.bottom = 0;
    m.fill(path);
    return m;
}

Canvas::Canvas(int width, int height)
    : w(width), h(height), px(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

Colour Canvas::straight(int x, int y) const {
    const float* p = pixel(x, y);
    // Guards the division below; a fully transparent pixel has no colour to recover.
    if (p[3] <= 0) {
        return {0, 0, 0, 0};
    }
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// Overwrites every pixel rather than blending, premultiplying the straight colour on the way in.
void Canvas::clear(Colour c) {
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<float>(c.r * c.a);
        px[i + 1] = static_cast<float>(c.g * c.a);
        px[i + 2] = static_cast<float>(c.b * c.a);
        px[i + 3] = static_cast<float>(c.a);
    }
}

// Source-over of a straight colour onto a premultiplied pixel. White at alpha 0.5 over opaque
// black gives 0.5 + 0 * 0.5 = 0.5 per channel and alpha 0.5 + 1 * 0.5 = 1.
static void blend(float* dst, Colour c, double coverage) {
    double a = c.a * coverage;
    if (a <= 0) {
        return;
    }
    double keep = 1 - a;
    dst[0] = static_cast<float>(c.r * a + dst[0] * keep);
    dst[1] = static_cast<float>(c.g * a + dst[1] * keep);
    dst[2] = static_cast<float>(c.b * a + dst[2] * keep);
    dst[3] = static_cast<float>(a + dst[3] * keep);
}

// Mask coordinates are used directly as canvas coordinates without a check, so the mask's bounds
// must lie within this canvas.
void Canvas::fill(const Mask& mask, Colour c) {
    for (int y = mask.top; y < mask.bottom; ++y) {
        for (int x = mask.left; x < mask.right; ++x) {
            blend(pixel(x, y), c, mask.at(x, y));
        }
    }
}

void Canvas::fill(const Mask& mask, const std::function<Colour(double, double)>& paint) {
    for (int y = mask.top; y < mask.bottom; ++y) {
        for (int x = mask.left; x < mask.right; ++x) {
            float m = mask.at(x, y);
            if (m > 0) {
                // The paint function receives the pixel's centre, in canvas coordinates, and is
                // called just where there is coverage.
                blend(pixel(x, y), paint(x + 0.5, y + 0.5), m);
            }
        }
    }
}

void Canvas::fill(const Path& path, Colour c) {
    fill(rasterise(path, w, h), c);
}

void Canvas::draw(const Canvas& layer, int ox, int oy, const Mask* clip, double alpha) {
    for (int y = 0; y < layer.h; ++y) {
        int ty = y + oy;
        if (ty < 0 || ty >= h) {
            continue;
        }
        for (int x = 0; x < layer.w; ++x) {
            int tx = x + ox;
            if (tx < 0 || tx >= w) {
                continue;
            }
            // The clip is read at the target position, not the layer's own. Since layer pixels are
            // premultiplied, scaling all four components by k fades them correctly.
            double k = alpha * (clip ? clip->at(tx, ty) : 1.0f);
            const float* s = layer.pixel(x, y);
            if (s[3] * k <= 0) {
                continue;
            }
            float* d = pixel(tx, ty);
            double keep = 1 - s[3] * k;
            for (int i = 0; i < 4; ++i) {
                d[i] = static_cast<float>(s[i] * k + d[i] * keep);
            }
        }
    }
}

// Bilinear sample of premultiplied pixels; outside the picture everything is transparent.
static void sample(const Canvas& src, double x, double y, double out[4]) {
    // Pixel centres sit at half coordinates, so this shift makes whole numbers fall on centres: x
    // = 3.5 becomes 3 with fx = 0, and pixel 3 takes the full horizontal weight.
    x -= 0.5;
    y -= 0.5;
    // floor rather than a plain cast, which would round -0.3 to 0 instead of -1 and make the
    // weights wrong at the left edge.
    int x0 = static_cast<int>(std::floor(x));
    int y0 = static_cast<int>(std::floor(y));
    double fx = x - x0;
    double fy = y - y0;
    for (int i = 0; i < 4; ++i) {
        out[i] = 0;
    }
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            int sx = x0 + i;
            int sy = y0 + j;
            if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) {
                continue;
            }
            double wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const float* p = src.pixel(sx, sy);
            for (int k = 0; k < 4; ++k) {
                out[k] += p[k] * wgt;
            }
        }
    }
}

// Walks the target pixels and maps each back into the source, so the result has no gaps at any
// angle. Neither scale component may be zero, because the mapping divides by them.
void Canvas::drawImage(const Canvas& src, Vec position, double angle, Vec pivot, Vec scale,
                       Colour tint) {
    // The point where the pivot lands, which rotation leaves fixed. Position (10, 10), pivot (4,
    // 4) and scale 2 put it at (18, 18).
    Vec centre{position.x + pivot.x * scale.x, position.y + pivot.y * scale.y};
    double c = std::cos(angle);
    double s = std::sin(angle);
    // Bounding box of the transformed picture.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (Vec corner : {Vec{0, 0}, Vec{1, 0}, Vec{0, 1}, Vec{1, 1}}) {
        Vec local{(corner.x * src.width() - pivot.x) * scale.x,
                  (corner.y * src.height() - pivot.y) * scale.y};
        Vec p{centre.x + local.x * c - local.y * s, centre.y + local.x * s + local.y * c};
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    int x1 = std::min(w - 1, static_cast<int>(std::ceil(maxX)));
    int y1 = std::min(h - 1, static_cast<int>(std::ceil(maxY)));
    // Averages 3 x 3 samples per pixel, which smooths rotated edges and reduces aliasing when
    // shrinking.
    constexpr int n = 3;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            double acc[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    double dx = x + (sx + 0.5) / n - centre.x;
                    double dy = y + (sy + 0.5) / n - centre.y;
                    // The inverse of the corner transform above: rotate back, undo the scale, then
                    // return to the picture's own origin. The two must be changed together.
                    double lx = (dx * c + dy * s) / scale.x + pivot.x;
                    double ly = (-dx * s + dy * c) / scale.y + pivot.y;
                    double v[4];
                    sample(src, lx, ly, v);
                    for (int k = 0; k < 4; ++k) {
                        acc[k] += v[k] / (n * n);
                    }
                }
            }
            double a = acc[3] * tint.a;
            if (a <= 0) {
                continue;
            }
            float* d = pixel(x, y);
            double keep = 1 - a;
            // The sample is already multiplied by its own alpha, so just the tint's colour and
            // alpha remain to be applied.
            d[0] = static_cast<float>(acc[0] * tint.r * tint.a + d[0] * keep);
            d[1] = static_cast<float>(acc[1] * tint.g * tint.a + d[1] * keep);
            d[2] = static_cast<float>(acc[2] * tint.b * tint.a + d[2] * keep);
            d[3] = static_cast<float>(a + d[3] * keep);
        }
    }
}

std::vector<unsigned char> Canvas::toRgba8() const {
    // Colour is kept apart from alpha so that transparent pixels can be given a colour while
    // staying transparent.
    std::vector<float> colour(static_cast<std::size_t>(w) * h * 3, 0.0f);
    std::vector<unsigned char> known(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            Colour c = straight(x, y);
            if (c.a > 0) {
                colour[i * 3] = static_cast<float>(c.r);
                colour[i * 3 + 1] = static_cast<float>(c.g);
                colour[i * 3 + 2] = static_cast<float>(c.b);
                known[i] = 1;
            }
        }
    }
    // Grow the visible colours a few pixels into the transparent surroundings.
    for (int pass = 0; pass < 4; ++pass) {
        // Each pass reads the old state and writes to copies, so colour spreads exactly one pixel
        // per pass, independent of scan order. After four passes, pixels still not reached stay
        // black.
        std::vector<unsigned char> next = known;
        std::vector<float> grown = colour;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::size_t i = static_cast<std::size_t>(y) * w + x;
                if (known[i]) {
                    continue;
                }
                float sum[3] = {0, 0, 0};
                int count = 0;
                for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    int nx = x + dx;
                    int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) {
                        continue;
                    }
                    std::size_t j = static_cast<std::size_t>(ny) * w + nx;
                    if (known[j]) {
                        for (int k = 0; k < 3; ++k) {
                            sum[k] += colour[j * 3 + k];
                        }
                        ++count;
                    }
                }
                if (count > 0) {
                    for (int k = 0; k < 3; ++k) {
                        // Averages just the neighbours that already have a colour, so unknown
                        // black ones do not darken the result.
                        grown[i * 3 + k] = sum[k] / count;
                    }
                    next[i] = 1;
                }
            }
        }
        known.swap(next);
        colour.swap(grown);
    }
    // Clamps before rounding, so components above 1 cannot wrap around in a byte; 0.5 becomes 128.
    auto byte = [](double v) {
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    std::vector<unsigned char> out(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            out[i * 4] = byte(colour[i * 3]);
            out[i * 4 + 1] = byte(colour[i * 3 + 1]);
            out[i * 4 + 2] = byte(colour[i * 3 + 2]);
            // Alpha comes from the canvas itself, untouched by the colour growth.
            out[i * 4 + 3] = byte(pixel(x, y)[3]);
        }
    }
    return out;
}

} // namespace artgen
