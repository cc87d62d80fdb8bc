#pragma once

// The crowded arena's pieces, shared by the drawing benchmark and its SDL2 reference so that
// both draw exactly the same quads: rotated, tinted pieces of every region of the main atlas,
// spread evenly over a 1280 x 720 area from a fixed seed.
#include <artwork/Artwork.h>

#include <cstddef>
#include <vector>

namespace crowd {

constexpr int width = 1280;
constexpr int height = 720;

struct Piece {
    std::size_t region = 0;
    // Top-left corner and, in the picture's own units, the point it turns about.
    float x = 0.0f;
    float y = 0.0f;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    float angle = 0.0f;
    float spin = 0.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
};

// A region's size in pixels when drawn at scale 1.
inline float regionWidth(const artwork::Region& region) {
    return region.width * static_cast<float>(artwork::mainAtlasRegions().pictureWidth);
}
inline float regionHeight(const artwork::Region& region) {
    return region.height * static_cast<float>(artwork::mainAtlasRegions().pictureHeight);
}

inline std::vector<Piece> makeCrowd(int count) {
    const artwork::RegionTable& table = artwork::mainAtlasRegions();
    unsigned int seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    std::vector<Piece> pieces;
    for (int i = 0; i < count; ++i) {
        Piece piece;
        piece.region = static_cast<std::size_t>(i) % table.count;
        piece.pivotX = regionWidth(table.regions[piece.region]) * 0.5f;
        piece.pivotY = regionHeight(table.regions[piece.region]) * 0.5f;
        // One draw per statement: the order of the draws is the scene.
        piece.x = next() * width - piece.pivotX;
        piece.y = next() * height - piece.pivotY;
        piece.angle = next() * 6.2831853f;
        piece.spin = (next() - 0.5f) * 0.2f;
        piece.red = 0.5f + 0.5f * next();
        piece.green = 0.5f + 0.5f * next();
        piece.blue = 0.5f + 0.5f * next();
        piece.alpha = 0.6f + 0.4f * next();
        pieces.push_back(piece);
    }
    return pieces;
}

} // namespace crowd
