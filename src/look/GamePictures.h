#pragma once

#include "drawing/SingleImage.h"
#include "drawing/TextureAtlas.h"

#include <string>

// The game's compiled-in pictures as resources the loading screen hands to the drawer.

// First layer of the tiled background: white triangles, 256 x 256, tileable.
class BackgroundTriangles1 : public SingleImage {
public:
    BackgroundTriangles1();
    std::wstring getName() override { return L"BackgroundTriangles1"; }
};

// Second tiled background layer, 256 x 256.
class BackgroundTriangles2 : public SingleImage {
public:
    BackgroundTriangles2();
    std::wstring getName() override { return L"BackgroundTriangles2"; }
};

// Pickup plate and icons, ring, blob, the triangle pieces of ship, enemies and mines, bullets.
class MainAtlas : public TextureAtlas {
public:
    MainAtlas();
};

// The title logo and the five banner words.
class EventAtlas : public TextureAtlas {
public:
    EventAtlas();
};
