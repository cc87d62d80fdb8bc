#pragma once

#include <cstddef>

// The game's compiled-in pictures, drawn by tools/artgen at build time, and the region tables
// of the two atlases. Everything here is constant data that lives for the whole program.
namespace artwork {

struct EmbeddedPicture {
    const unsigned char* png;
    std::size_t size;
};

// One named rectangle of an atlas; x, y, width and height are fractions of the atlas picture's
// width and height, origin at its top-left corner.
struct Region {
    const wchar_t* name;
    float x;
    float y;
    float width;
    float height;
};

struct RegionTable {
    const wchar_t* atlasName;
    int pictureWidth;
    int pictureHeight;
    const Region* regions;
    std::size_t count;
};

EmbeddedPicture backgroundTriangles1(); // 256 x 256
EmbeddedPicture backgroundTriangles2(); // 256 x 256
EmbeddedPicture eventAtlas();           // 2048 x 512
EmbeddedPicture mainAtlas();            // 512 x 256
EmbeddedPicture defaultLine();          // 8 x 8
EmbeddedPicture windowIcon();           // 64 x 64, the desktop icon

// In the order in which the regions become images.
const RegionTable& eventAtlasRegions();
const RegionTable& mainAtlasRegions();

} // namespace artwork
