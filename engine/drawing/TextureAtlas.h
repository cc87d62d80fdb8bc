#pragma once

#include <string>

// A named rectangle of an atlas picture, in fractions of the picture's width and height.
struct AtlasRegion {
    std::wstring name;
    std::wstring atlasName;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// One picture cut into named regions. For the game's atlases pngData holds encoded PNG bytes;
// a font atlas keeps raw RGBA pixels there instead.
class TextureAtlas {
public:
    TextureAtlas() = default;
    TextureAtlas(const unsigned char* pngData, int pngSize, int regionCount,
                 const AtlasRegion* regions)
        : pngData(pngData), pngSize(pngSize), regionCount(regionCount), regions(regions) {}
    virtual ~TextureAtlas() = default;

    const unsigned char* pngData = nullptr;
    int pngSize = 0;
    int regionCount = 0;
    const AtlasRegion* regions = nullptr;
};
