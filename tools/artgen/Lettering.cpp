#include "Lettering.h"

#include "Random.h"

#include <algorithm>
#include <map>

namespace artgen {

namespace {

// Centre-line metrics: strokes are strokeWidth wide with round ends, so the outer edges of a
// letter lie half a stroke outside these lines.
constexpr double strokeWidth = 20;
constexpr double base = -10;    // baseline
constexpr double xHeight = -62; // top of lower case
constexpr double cap = -90;     // top of capitals
constexpr double desc = 30;     // bottom of descenders
constexpr double mid = (base + xHeight) / 2;
constexpr double bowlRy = (base - xHeight) / 2;
constexpr double capMid = (base + cap) / 2;
constexpr double capRy = (base - cap) / 2;

struct Glyph {
    double width; // centre-line extent; the advance adds a stroke and the letter gap
    std::vector<std::vector<Vec>> strokes;
};

using Line = std::vector<Vec>;

Line join(Line a, const Line& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Line bowl(double cx, double rx = 25) {
    return arc({cx, mid}, rx, bowlRy, 0, 2 * pi);
}

std::map<char, Glyph> makeGlyphs() {
    std::map<char, Glyph> g;
    g['o'] = {50, {bowl(25)}};
    g['a'] = {50, {bowl(25), {{50, xHeight}, {50, base}}}};
    g['d'] = {50, {bowl(25), {{50, cap}, {50, base}}}};
    g['p'] = {50, {bowl(25), {{0, xHeight}, {0, desc}}}};
    g['y'] = {50, {{{0, xHeight}, {25, base}}, {{50, xHeight}, {25, base}, {10, desc}}}};
    g['u'] = {
        50, {join({{0, xHeight}}, arc({25, mid}, 25, bowlRy, pi, 0)), {{50, xHeight}, {50, base}}}};
    g['n'] = {
        50,
        {{{0, xHeight}, {0, base}}, join(arc({25, mid}, 25, bowlRy, pi, 2 * pi), {{50, base}})}};
    g['m'] = {84,
              {{{0, xHeight}, {0, base}},
               join(arc({21, mid}, 21, bowlRy, pi, 2 * pi), {{42, base}}),
               join(arc({63, mid}, 21, bowlRy, pi, 2 * pi), {{84, base}})}};
    g['t'] = {34,
              {join({{10, cap + 6}}, arc({32, mid + 2}, 22, bowlRy - 2, pi, pi / 2)),
               {{-2, xHeight}, {32, xHeight}}}};
    g['e'] = {
        50,
        {join({{4, mid - 1}, {49, mid - 1}}, arc({25, mid}, 25, bowlRy, -0.05 * pi, -1.62 * pi))}};
    g['s'] = {46,
              {join(arc({23, mid - bowlRy / 2}, 22, bowlRy / 2, -0.2 * pi, -1.5 * pi),
                    arc({23, mid + bowlRy / 2}, 22, bowlRy / 2, -0.5 * pi, 0.8 * pi))}};
    g['r'] = {36, {{{0, xHeight}, {0, base}}, arc({28, mid}, 28, bowlRy, pi, 1.62 * pi)}};
    g['l'] = {0, {{{0, cap}, {0, base}}}};
    g['i'] = {0, {{{0, xHeight}, {0, base}}, {{0, cap}}}};
    g['v'] = {52, {{{0, xHeight}, {26, base}, {52, xHeight}}}};
    g['C'] = {74, {arc({40, capMid}, 40, capRy, -0.27 * pi, -1.73 * pi)}};
    g['G'] = {80,
              {join(arc({40, capMid}, 40, capRy, -0.27 * pi, -2 * pi), {{80, capMid + 8}}),
               {{50, capMid + 4}, {80, capMid + 4}}}};
    g['O'] = {84, {arc({42, capMid}, 42, capRy, 0, 2 * pi)}};
    g['P'] = {54,
              {{{0, cap}, {0, base}},
               join(join({{0, cap}, {30, cap}}, arc({30, cap + 23}, 26, 23, -pi / 2, pi / 2)),
                    {{0, cap + 46}})}};
    g['U'] = {72, {join(join({{0, cap}}, arc({36, -46}, 36, 36, pi, 0)), {{72, cap}})}};
    g['!'] = {0, {{{0, cap}, {0, -46}}, {{0, base}}}};
    g[' '] = {18, {}};
    return g;
}

constexpr double letterGap = 10;

} // namespace

WordSkeleton setWord(const std::string& text) {
    static const std::map<char, Glyph> glyphs = makeGlyphs();
    WordSkeleton word;
    word.strokeWidth = strokeWidth;
    double x = 0;
    for (char ch : text) {
        auto found = glyphs.find(ch);
        if (found == glyphs.end()) {
            continue;
        }
        const Glyph& glyph = found->second;
        for (const auto& s : glyph.strokes) {
            Line placed;
            for (Vec p : s) {
                placed.push_back({p.x + x, p.y});
            }
            word.strokes.push_back(placed);
        }
        x += glyph.width + strokeWidth + letterGap;
    }
    return word;
}

namespace {

Path strokeWord(const WordSkeleton& word, double extra, double scale, Vec offset) {
    Path path;
    for (const auto& s : word.strokes) {
        path.append(stroke(s, word.strokeWidth + 2 * extra));
    }
    path.transform(scale, offset);
    return path;
}

void bounds(const Path& path, Vec& lo, Vec& hi) {
    lo = {1e9, 1e9};
    hi = {-1e9, -1e9};
    for (const auto& c : path.contours) {
        for (Vec p : c) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
}

// Fills the enclosed gaps of the mask (groups of uncovered pixels that do not reach the edge of
// the picture) that are no larger than maxArea pixels.
void fillHoles(Mask& m, double maxArea) {
    const int w = m.width();
    const int h = m.height();
    std::vector<int> group(static_cast<std::size_t>(w) * h, -1);
    std::vector<std::pair<int, int>> members;
    for (int sy = 0; sy < h; ++sy) {
        for (int sx = 0; sx < w; ++sx) {
            if (group[static_cast<std::size_t>(sy) * w + sx] >= 0 || m.at(sx, sy) >= 0.5f) {
                continue;
            }
            members.clear();
            bool open = false;
            std::vector<std::pair<int, int>> todo = {{sx, sy}};
            group[static_cast<std::size_t>(sy) * w + sx] = 1;
            while (!todo.empty()) {
                auto [x, y] = todo.back();
                todo.pop_back();
                members.push_back({x, y});
                open = open || x == 0 || y == 0 || x == w - 1 || y == h - 1;
                for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    int nx = x + dx;
                    int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) {
                        continue;
                    }
                    int& g = group[static_cast<std::size_t>(ny) * w + nx];
                    if (g < 0 && m.at(nx, ny) < 0.5f) {
                        g = 1;
                        todo.push_back({nx, ny});
                    }
                }
            }
            if (!open && static_cast<double>(members.size()) <= maxArea) {
                // The hole's anti-aliased border goes too, or a faint ring would remain.
                for (auto [x, y] : members) {
                    for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny) {
                        for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
                            m.at(nx, ny) = 1;
                        }
                    }
                }
            }
        }
    }
}

} // namespace

Canvas drawBanner(const std::string& text, int width, int height, const BannerStyle& style) {
    WordSkeleton word = setWord(text);
    constexpr double outline = 9; // white rim, design units
    constexpr double shadow = 5;  // dark rim beyond it
    constexpr double drop = 6;    // shadow offset downwards

    Vec lo, hi;
    bounds(strokeWord(word, outline + shadow, 1, {0, 0}), lo, hi);
    hi.y += drop;
    const double margin = 4;
    double scale = style.fit * std::min((width - 2 * margin) / (hi.x - lo.x),
                                        (height - 2 * margin) / (hi.y - lo.y));
    Vec offset{(width - (hi.x - lo.x) * scale) / 2 - lo.x * scale,
               (height - (hi.y - lo.y) * scale) / 2 - lo.y * scale};

    Mask letters = rasterise(strokeWord(word, 0, scale, offset), width, height);
    Mask rim = rasterise(strokeWord(word, outline, scale, offset), width, height);
    Mask dark = rasterise(strokeWord(word, outline + shadow, scale, offset + Vec{0, drop * scale}),
                          width, height);
    dark.fill(strokeWord(word, outline + shadow, scale, offset));
    // Counters too small to show the ground through the rims are filled, bubble-letter style.
    const double smallCounter = 450 * scale * scale;
    fillHoles(rim, smallCounter);
    fillHoles(dark, smallCounter);

    Canvas out(width, height);
    out.fill(dark, Colour{0.16, 0.12, 0.3, 0.55});
    out.fill(rim, Colour{1, 1, 1, 1});

    // Facets: a jittered triangle lattice over the whole picture, each triangle its own pastel
    // tone, laid over a pale base that shows through as thin seams.
    Canvas facets(width, height);
    facets.clear(Colour{1, 0.98, 0.95, 1});
    Random rng(style.seed);
    const double cell = style.facet;
    int cols = static_cast<int>(width / cell) + 3;
    int rows = static_cast<int>(height / (cell * 0.866)) + 3;
    std::vector<Vec> lattice(static_cast<std::size_t>(cols) * rows);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            double jx = rng.range(-0.22, 0.22) * cell;
            double jy = rng.range(-0.22, 0.22) * cell;
            lattice[static_cast<std::size_t>(j) * cols + i] = {
                (i - 1 + (j % 2 ? 0.5 : 0)) * cell + jx, (j - 1) * cell * 0.866 + jy};
        }
    }
    auto at = [&](int i, int j) { return lattice[static_cast<std::size_t>(j) * cols + i]; };
    const double seam = std::max(1.0, scale * 1.4);
    for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i + 1 < cols; ++i) {
            // Rows alternate their half-cell shift, so the diagonal of each quad alternates too.
            Contour t1, t2;
            if (j % 2 == 0) {
                t1 = {at(i, j), at(i + 1, j), at(i, j + 1)};
                t2 = {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            } else {
                t1 = {at(i, j), at(i + 1, j + 1), at(i, j + 1)};
                t2 = {at(i, j), at(i + 1, j), at(i + 1, j + 1)};
            }
            for (Contour* t : {&t1, &t2}) {
                Vec centre = ((*t)[0] + (*t)[1] + (*t)[2]) * (1.0 / 3);
                double u = std::clamp(centre.x / width, 0.0, 1.0);
                double hue =
                    style.hueStart + (style.hueEnd - style.hueStart) * u + rng.range(-0.03, 0.03);
                double light = rng.range(0.72, 0.86);
                Colour top = hsl(hue, 0.85, light + 0.05);
                Colour bottom = hsl(hue, 0.8, light - 0.04);
                Contour shape = inset(*t, seam / 2);
                if (signedArea(shape) <= 0) {
                    continue;
                }
                Path p;
                p.add(shape);
                Mask m = rasterise(p, width, height);
                facets.fill(m, [&](double, double y) {
                    return mix(top, bottom, std::clamp((y - centre.y) / cell + 0.5, 0.0, 1.0));
                });
            }
        }
    }
    out.draw(facets, 0, 0, &letters);

    // Loose triangles scattered in the bands above and below the word, clear of its shadow.
    const double wordTop = offset.y + lo.y * scale;
    const double wordBottom = offset.y + hi.y * scale;
    const double bands[2][2] = {{margin, wordTop}, {wordBottom, height - margin}};
    std::vector<std::pair<Vec, double>> placed;
    for (int k = 0, tries = 0; k < style.sparkles && tries < 400; ++tries) {
        const double* band = bands[k % 2];
        double size = std::min(rng.range(12, 24), band[1] - band[0] - 4);
        if (size < 8) {
            break;
        }
        double r = size / 2;
        Vec centre{rng.range(margin + r + 10, width - margin - r - 10),
                   rng.range(band[0] + r, band[1] - r - 3)};
        bool crowded = false;
        for (const auto& [c, cr] : placed) {
            crowded = crowded || length(c - centre) < (cr + r) * 2.5;
        }
        if (crowded) {
            continue;
        }
        placed.push_back({centre, r});
        ++k;
        double turn = rng.range(0, 2 * pi);
        Contour tri;
        for (int v = 0; v < 3; ++v) {
            double a = turn + v * 2 * pi / 3;
            tri.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
        }
        Contour dropped;
        for (Vec v : tri) {
            dropped.push_back(v + Vec{0, 3});
        }
        Path shadowPath, whole, face;
        shadowPath.add(dropped);
        whole.add(tri);
        face.add(inset(tri, 2.2));
        double hue = style.hueStart + (style.hueEnd - style.hueStart) * (centre.x / width);
        out.fill(shadowPath, Colour{0.16, 0.12, 0.3, 0.45});
        out.fill(whole, Colour{1, 1, 1, 1});
        out.fill(face, hsl(hue, 0.85, 0.78));
    }
    return out;
}

} // namespace artgen
