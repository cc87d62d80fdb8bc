#include "Pictures.h"

#include "Lettering.h"
#include "Random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace artgen {

PixelRect pixelRect(const artwork::RegionTable& table, std::size_t index) {
    const artwork::Region& r = table.regions[index];
    return {static_cast<int>(std::lround(r.x * table.pictureWidth)),
            static_cast<int>(std::lround(r.y * table.pictureHeight)),
            static_cast<int>(std::lround(r.width * table.pictureWidth)),
            static_cast<int>(std::lround(r.height * table.pictureHeight))};
}

PixelRect pixelRect(const artwork::RegionTable& table, const std::wstring& name) {
    for (std::size_t i = 0; i < table.count; ++i) {
        if (name == table.regions[i].name) {
            return pixelRect(table, i);
        }
    }
    std::wcerr << L"artgen: no region " << name << L"\n";
    std::abort();
}

Canvas crop(const Canvas& atlas, PixelRect r) {
    Canvas out(r.width, r.height);
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const float* s = atlas.pixel(r.x + x, r.y + y);
            float* d = out.pixel(x, y);
            for (int k = 0; k < 4; ++k) {
                d[k] = s[k];
            }
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Triangle pieces. They are white so that the game's tint gives them their colour: a full-white
// rim and a slightly shaded face, so that stacked pieces stay apart once tinted.

const std::vector<Piece>& playerPieces() {
    static const std::vector<Piece> pieces = {
        // An arrowhead: two wings behind, then the left and right halves of the body.
        {L"PlayerTri0", {18, 19}, {{44, 19}, {44, 47}, {18, 40}}},
        {L"PlayerTri1", {20, 11}, {{20, 32}, {31, 11}, {41, 32}}},
        {L"PlayerTri2", {15, 13}, {{15, 53}, {31, 13}, {33, 44}}},
        {L"PlayerTri3", {29, 17}, {{31, 17}, {48, 44}, {33, 44}}},
    };
    return pieces;
}

const std::vector<Piece>& enemyPieces() {
    static const std::vector<Piece> pieces = {
        {L"EnemyTri0", {9, 9}, {{9, 9}, {32, 20}, {20, 36}}},
        {L"EnemyTri1", {28, 10}, {{28, 25}, {55, 10}, {50, 25}}},
        {L"EnemyTri2", {24, 18}, {{24, 18}, {55, 24}, {30, 33}}},
        {L"EnemyTri3", {13, 23}, {{30, 23}, {30, 54}, {13, 40}}},
        {L"EnemyTri4", {18, 22}, {{18, 55}, {40, 22}, {40, 48}}},
    };
    return pieces;
}

const std::vector<Piece>& minePieces() {
    static const std::vector<Piece> pieces = {
        // A starburst of thin spikes.
        {L"MineTri0", {20, 35}, {{41, 35}, {30, 45}, {20, 39}}},
        {L"MineTri1", {18, 16}, {{27, 16}, {36, 36}, {18, 47}}},
        {L"MineTri2", {11, 28}, {{11, 33}, {50, 28}, {40, 38}}},
        {L"MineTri3", {19, 20}, {{19, 20}, {49, 43}, {34, 24}}},
        {L"MineTri4", {26, 17}, {{30, 17}, {35, 40}, {26, 34}}},
        {L"MineTri5", {18, 33}, {{18, 40}, {47, 33}, {36, 40}}},
    };
    return pieces;
}

void drawFacet(Canvas& c, const Contour& tri, double rim, Colour tint) {
    Path outer;
    outer.add(tri);
    c.fill(outer, tint);
    // The face, shaded from its lightest corner (the topmost) to the opposite side.
    Contour face = inset(tri, rim);
    if (signedArea(face) <= 0.5 * rim * rim) {
        return;
    }
    Vec top = *std::min_element(tri.begin(), tri.end(),
                                [](Vec a, Vec b) { return a.y + a.x * 0.3 < b.y + b.x * 0.3; });
    Vec centre = (tri[0] + tri[1] + tri[2]) * (1.0 / 3);
    Vec axis = centre - top;
    double len2 = std::max(1e-6, dot(axis, axis));
    Path p;
    p.add(face);
    c.fill(rasterise(p, c.width(), c.height()), [&](double x, double y) {
        double t = std::clamp(dot(Vec{x, y} - top, axis) / len2 / 1.5, 0.0, 1.0);
        double v = 0.93 - 0.17 * t;
        return Colour{tint.r * v, tint.g * v, tint.b * v, tint.a};
    });
}

namespace {

// Keeps the triangle half a pixel inside its picture so that filtering never reaches the
// neighbouring region.
Contour toLocal(const Piece& piece, PixelRect r) {
    const double m = 0.6;
    Contour local;
    for (Vec p : piece.triangle) {
        Vec q = p - piece.offset;
        if (q.x < 0 || q.y < 0 || q.x > r.width || q.y > r.height) {
            std::wcerr << L"artgen: a corner of " << piece.image << L" lies outside its region\n";
            std::exit(1);
        }
        local.push_back({std::clamp(p.x - piece.offset.x, m, r.width - m),
                         std::clamp(p.y - piece.offset.y, m, r.height - m)});
    }
    return local;
}

Canvas drawPiece(const Contour& tri, int width, int height) {
    Canvas c(width, height);
    drawFacet(c, tri, std::min(1.4, std::min(width, height) * 0.18), Colour{1, 1, 1, 1});
    return c;
}

void place(Canvas& atlas, const Canvas& picture, PixelRect r) {
    atlas.draw(picture, r.x, r.y);
}

Canvas bullet(Colour face, Colour edge, bool player) {
    Canvas c(16, 24);
    // A soft glow under the dart, so that it reads on light and dark ground alike.
    Mask glow(16, 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 16; ++x) {
            double dx = (x + 0.5 - 8) / 7.5;
            double dy = (y + 0.5 - 12) / 11.5;
            double d = std::sqrt(dx * dx + dy * dy);
            glow.at(x, y) = static_cast<float>(std::clamp(1 - d, 0.0, 1.0) * 0.55);
        }
    }
    c.fill(glow, edge);
    Contour outer = player ? Contour{{8, 0.8}, {13.2, 14}, {8, 23.2}, {2.8, 14}}
                           : Contour{{8, 1}, {14.5, 21}, {8, 17}, {1.5, 21}};
    Path o;
    o.add(outer);
    c.fill(o, Colour{1, 1, 1, 1});
    Contour inner = player ? Contour{{8, 4.5}, {10.8, 14}, {8, 19.5}, {5.2, 14}}
                           : Contour{{8, 5.5}, {11.8, 18}, {8, 15}, {4.2, 18}};
    Path i;
    i.add(inner);
    c.fill(i, face);
    return c;
}

Canvas blob() {
    Canvas c(32, 32);
    Mask m(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
            double halo = std::clamp((15.5 - d) / 7.5, 0.0, 1.0);
            m.at(x, y) = static_cast<float>(halo * halo * 0.7);
        }
    }
    c.fill(m, Colour{1, 1, 1, 1});
    Path core;
    core.add(circle({16, 16}, 8.5));
    c.fill(core, Colour{1, 1, 1, 1});
    return c;
}

Canvas ring() {
    Canvas c(57, 56);
    const Vec centre{28.5, 28};
    Path band;
    band.append(stroke(arc(centre, 22.5, 22.5, 0, 2 * pi, 96), 2.2, true));
    c.fill(band, Colour{1, 1, 1, 0.85});
    // Arrow heads chasing each other clockwise around the ring.
    Path heads;
    const int count = 6;
    for (int k = 0; k < count; ++k) {
        double a = 2 * pi * k / count;
        auto polar = [&](double r, double angle) {
            return Vec{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
        };
        heads.add({polar(17.5, a - 0.12), polar(27, a - 0.16), polar(22.5, a + 0.3)});
    }
    c.fill(heads, Colour{1, 1, 1, 1});
    return c;
}

// Icons are white line art with a faint dark edge, so that they read on the plate, on the
// arena's pastel ground and when tinted.
void iconInk(Canvas& c, const Path& ink) {
    Mask m = rasterise(ink, c.width(), c.height());
    Mask edge(c.width(), c.height());
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            Mask s = m.shifted(dx, dy);
            for (int y = 0; y < c.height(); ++y) {
                for (int x = 0; x < c.width(); ++x) {
                    edge.at(x, y) = std::max(edge.at(x, y), s.at(x, y));
                }
            }
        }
    }
    c.fill(edge, Colour{0.1, 0.08, 0.22, 0.35});
    c.fill(m, Colour{1, 1, 1, 1});
}

Canvas clipboardIcon() {
    Canvas c(38, 50);
    Path board;
    // Board outline with rounded corners.
    std::vector<Vec> outline;
    auto corner = [&](Vec centre, double a0) {
        auto pts = arc(centre, 4, 4, a0, a0 + pi / 2, 6);
        outline.insert(outline.end(), pts.begin(), pts.end());
    };
    corner({8, 12}, pi);
    corner({30, 12}, 1.5 * pi);
    corner({30, 43}, 0);
    corner({8, 43}, 0.5 * pi);
    Path face;
    face.add(outline);
    Mask faceMask = rasterise(face, 38, 50);
    c.fill(faceMask, Colour{1, 1, 1, 0.3});
    Path ink = stroke(outline, 3.2, true);
    // The clip.
    ink.add({{12, 4.5}, {26, 4.5}, {27.5, 11.5}, {10.5, 11.5}});
    ink.append(stroke({{15.5, 4.5}, {19, 2}, {22.5, 4.5}}, 2.5));
    // Lines of copied text.
    ink.append(stroke({{11, 20}, {27, 20}}, 2.6));
    ink.append(stroke({{11, 27}, {27, 27}}, 2.6));
    ink.append(stroke({{11, 34}, {21, 34}}, 2.6));
    iconInk(c, ink);
    return c;
}

Canvas undoIcon() {
    Canvas c(43, 38);
    Path ink;
    ink.add({{2.5, 12}, {16, 2.5}, {16, 21.5}});
    std::vector<Vec> tail = {{14, 12}, {25, 12}};
    auto bend = arc({25, 23}, 11, 11, -pi / 2, pi / 2, 24);
    tail.insert(tail.end(), bend.begin(), bend.end());
    tail.push_back({10, 34});
    ink.append(stroke(tail, 5.2));
    iconInk(c, ink);
    return c;
}

Canvas selectAllIcon() {
    Canvas c(46, 49);
    Path ink;
    // A dashed selection frame.
    const double x0 = 3.5, y0 = 3.5, x1 = 42.5, y1 = 45.5;
    std::vector<Vec> frame = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    const double dash = 5.5, gap = 3.5;
    for (std::size_t s = 0; s + 1 < frame.size(); ++s) {
        Vec a = frame[s];
        Vec b = frame[s + 1];
        double len = length(b - a);
        for (double t = 0; t < len; t += dash + gap) {
            double e = std::min(len, t + dash);
            ink.append(stroke({lerp(a, b, t / len), lerp(a, b, e / len)}, 2.6));
        }
    }
    // Everything inside it is selected: a small group of triangles.
    ink.add({{23, 10}, {29.5, 21.5}, {16.5, 21.5}});
    ink.add({{15.5, 25.5}, {22, 37}, {9, 37}});
    ink.add({{30.5, 25.5}, {37, 37}, {24, 37}});
    iconInk(c, ink);
    return c;
}

Canvas pickupPlate() {
    Canvas c(128, 128);
    const Vec centre{64, 64};
    std::vector<Vec> hex;
    for (int k = 0; k < 6; ++k) {
        double a = pi / 6 + k * pi / 3;
        hex.push_back({centre.x + 58 * std::cos(a), centre.y + 58 * std::sin(a)});
    }
    // Six facets of a dark glassy plate; the icon sits on top in white.
    for (int k = 0; k < 6; ++k) {
        Path facet;
        facet.add({centre, hex[k], hex[(k + 1) % 6]});
        double shade = 0.12 + 0.05 * ((k * 5) % 6) / 5.0;
        c.fill(facet, Colour{shade, shade * 0.9, shade * 1.6, 0.55});
    }
    Path spokes;
    for (int k = 0; k < 6; ++k) {
        spokes.append(stroke({centre, hex[k]}, 1.2));
    }
    c.fill(spokes, Colour{1, 1, 1, 0.18});
    c.fill(stroke(hex, 3.4, true), Colour{1, 1, 1, 1});
    return c;
}

// A tileable pattern of triangles on a jittered lattice whose jitter repeats with the tile.
Canvas triangleTile(unsigned seed, int cols, int rows, double jitter, double shrink, double skip,
                    bool outlines) {
    const int size = 256;
    Canvas c(size, size);
    Random rng(seed);
    const double cw = static_cast<double>(size) / cols;
    const double ch = static_cast<double>(size) / rows;
    std::vector<Vec> shake(static_cast<std::size_t>(cols) * rows);
    for (auto& v : shake) {
        v = {rng.range(-jitter, jitter) * cw, rng.range(-jitter, jitter) * ch};
    }
    auto point = [&](int i, int j) {
        int wi = ((i % cols) + cols) % cols;
        int wj = ((j % rows) + rows) % rows;
        Vec s = shake[static_cast<std::size_t>(wj) * cols + wi];
        return Vec{(i + (j % 2 ? 0.5 : 0.0)) * cw + s.x, j * ch + s.y};
    };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            Contour tris[2];
            if (j % 2 == 0) {
                tris[0] = {point(i, j), point(i + 1, j), point(i, j + 1)};
                tris[1] = {point(i + 1, j), point(i + 1, j + 1), point(i, j + 1)};
            } else {
                tris[0] = {point(i, j), point(i + 1, j + 1), point(i, j + 1)};
                tris[1] = {point(i, j), point(i + 1, j), point(i + 1, j + 1)};
            }
            for (Contour& t : tris) {
                double alpha = rng.range(0.5, 0.7);
                bool drop = rng.next() < skip;
                double k = shrink * rng.range(0.85, 1.0);
                if (drop) {
                    continue;
                }
                Vec centre = (t[0] + t[1] + t[2]) * (1.0 / 3);
                Contour small;
                for (Vec p : t) {
                    small.push_back(centre + (p - centre) * k);
                }
                // Every copy that can reach the tile, so that the pattern wraps.
                Path path;
                for (int oy = -1; oy <= 1; ++oy) {
                    for (int ox = -1; ox <= 1; ++ox) {
                        Vec shift{ox * 256.0, oy * 256.0};
                        Contour moved;
                        for (Vec p : small) {
                            moved.push_back(p + shift);
                        }
                        if (outlines) {
                            path.append(stroke(moved, 2.5, true));
                        } else {
                            path.add(moved);
                        }
                    }
                }
                c.fill(path, Colour{1, 1, 1, alpha});
            }
        }
    }
    return c;
}

} // namespace

Canvas backgroundTriangles1() {
    return triangleTile(11, 8, 8, 0.18, 0.82, 0.25, false);
}

Canvas backgroundTriangles2() {
    return triangleTile(29, 4, 4, 0.2, 0.74, 0.2, true);
}

Canvas mainAtlas() {
    const artwork::RegionTable& table = artwork::mainAtlasRegions();
    Canvas atlas(table.pictureWidth, table.pictureHeight);
    for (const auto* pieces : {&playerPieces(), &enemyPieces(), &minePieces()}) {
        for (const Piece& piece : *pieces) {
            PixelRect r = pixelRect(table, piece.image);
            place(atlas, drawPiece(toLocal(piece, r), r.width, r.height), r);
        }
    }
    place(atlas, pickupPlate(), pixelRect(table, L"PickupBack"));
    place(atlas, ring(), pixelRect(table, L"PickupRing"));
    place(atlas, selectAllIcon(), pixelRect(table, L"PickupSelectAll"));
    place(atlas, undoIcon(), pixelRect(table, L"PickupUndo"));
    place(atlas, clipboardIcon(), pixelRect(table, L"PickupClipboard"));
    place(atlas, blob(), pixelRect(table, L"Blob"));
    place(atlas, bullet(hsl(0.52, 0.9, 0.8), hsl(0.52, 0.9, 0.75), true),
          pixelRect(table, L"PlayerBullet"));
    place(atlas, bullet(hsl(0.98, 0.9, 0.62), hsl(0.98, 0.85, 0.6), false),
          pixelRect(table, L"EnemyBullet"));
    return atlas;
}

Canvas eventAtlas() {
    const artwork::RegionTable& table = artwork::eventAtlasRegions();
    Canvas atlas(table.pictureWidth, table.pictureHeight);
    struct Banner {
        const wchar_t* region;
        const char* text;
        BannerStyle style;
    };
    const Banner banners[] = {
        {L"Title", "Glintmere", {0.55, 1.35, 7, 30, 12, 0.84}},
        {L"GameOver", "Game Over!", {0.72, 1.02, 13}},
        {L"Copy", "Copy!", {0.45, 0.62, 17}},
        {L"Paste", "Paste!", {0.22, 0.4, 19}},
        {L"Cut", "Cut!", {0.92, 1.05, 23}},
        {L"Undo", "Undo!", {0.07, 0.16, 31}},
    };
    for (const Banner& b : banners) {
        PixelRect r = pixelRect(table, b.region);
        place(atlas, drawBanner(b.text, r.width, r.height, b.style), r);
    }
    return atlas;
}

Canvas defaultLine() {
    static const int alpha[8] = {2, 33, 192, 255, 255, 192, 33, 2};
    Canvas c(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            float a = alpha[x] / 255.0f;
            float* p = c.pixel(x, y);
            p[0] = p[1] = p[2] = a;
            p[3] = a;
        }
    }
    return c;
}

} // namespace artgen
