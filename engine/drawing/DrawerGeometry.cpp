#include "drawing/DrawerGeometry.h"

#include <cmath>
#include <cstring>

namespace drawergeometry {

int nextPowerOfTwo(int n) {
    int p = 1;
    while (p < n) {
        p *= 2;
    }
    return p;
}

TexturePicture makePowerOfTwo(unsigned char* pixels, int width, int height) {
    TexturePicture result;
    result.pixels = pixels;
    result.textureWidth = nextPowerOfTwo(width);
    result.textureHeight = nextPowerOfTwo(height);
    if (pixels == nullptr || (result.textureWidth == width && result.textureHeight == height)) {
        result.textureWidth = width;
        result.textureHeight = height;
        return result;
    }
    const int pw = result.textureWidth;
    const int ph = result.textureHeight;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const size_t bigRowBytes = static_cast<size_t>(pw) * 4;
    unsigned char* big = new unsigned char[bigRowBytes * ph]();
    for (int row = 0; row < ph; ++row) {
        const int sourceRow = row < height ? row : height - 1;
        const unsigned char* in = pixels + rowBytes * sourceRow;
        unsigned char* out = big + bigRowBytes * row;
        std::memcpy(out, in, rowBytes);
        if (rowBytes > 0) {
            std::memset(out + rowBytes, in[rowBytes - 1], bigRowBytes - rowBytes);
        }
    }
    delete[] pixels;
    result.pixels = big;
    result.spanX = static_cast<float>(width) / static_cast<float>(pw);
    result.spanY = static_cast<float>(height) / static_cast<float>(ph);
    result.enlarged = true;
    return result;
}

std::vector<ImageInfo> atlasImages(const TextureAtlas& atlas, int pictureWidth, int pictureHeight,
                                   float spanX, float spanY) {
    std::vector<ImageInfo> images;
    for (int i = 0; i < atlas.regionCount; ++i) {
        const AtlasRegion& region = atlas.regions[i];
        ImageInfo info;
        info.width = region.width * static_cast<float>(pictureWidth);
        info.height = region.height * static_cast<float>(pictureHeight);
        info.texOrigin = TwoFloats(region.x * spanX, region.y * spanY);
        info.texSpan = TwoFloats(region.width * spanX, region.height * spanY);
        images.push_back(info);
    }
    return images;
}

ViewportSetup fitDrawingArea(int windowWidth, int windowHeight, int areaWidth, int areaHeight,
                             int mode) {
    ViewportSetup setup;
    const float ww = static_cast<float>(windowWidth);
    const float wh = static_cast<float>(windowHeight);
    setup.drawingArea = TwoFloats(static_cast<float>(areaWidth), static_cast<float>(areaHeight));
    const float aspectWindow = wh / ww;
    const float aspectArea = setup.drawingArea.y / setup.drawingArea.x;
    if (mode == KeepWidth && aspectWindow != aspectArea) {
        setup.drawingArea.y = setup.drawingArea.x * aspectWindow;
    }
    if (mode == KeepRatio && aspectWindow != aspectArea) {
        Viewport& v = setup.viewport;
        if (aspectArea > aspectWindow) {
            v.width = setup.drawingArea.x / setup.drawingArea.y * wh;
            v.height = wh;
            v.x = (ww - v.width) * 0.5f;
            v.y = 0.0f;
        } else {
            v.width = ww;
            v.height = aspectArea * ww;
            v.x = 0.0f;
            v.y = (wh - v.height) * 0.5f;
        }
        setup.letterboxed = true;
    }
    if (setup.viewport.width == 0.0f || setup.viewport.height == 0.0f) {
        setup.viewport = Viewport{0.0f, 0.0f, ww, wh};
        setup.letterboxed = false;
    }
    return setup;
}

IntViewport subViewport(const Viewport& full, const TwoFloats& drawingArea,
                        const TwoFloats& position, const TwoFloats& size) {
    IntViewport v;
    v.x = static_cast<int>(position.x / drawingArea.x * full.width) + static_cast<int>(full.x);
    v.height = static_cast<int>(full.height * (size.y / drawingArea.y));
    v.y = static_cast<int>(full.y) + static_cast<int>(full.height) -
          static_cast<int>(position.y / drawingArea.y * full.height) - v.height;
    v.width = static_cast<int>(full.width * (size.x / drawingArea.x));
    return v;
}

std::vector<TwoFloats> lineQuad(const TwoFloats& from, const TwoFloats& to) {
    const TwoFloats d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length == 0.0f) {
        return {};
    }
    const TwoFloats n = TwoFloats(-d.y, d.x) * (4.0f / length);
    return {from + n, to + n, to - n, from - n};
}

TwoFloats segmentNormal(const TwoFloats& a, const TwoFloats& b) {
    const TwoFloats d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length == 0.0f) {
        return TwoFloats(0.0f, 0.0f);
    }
    return TwoFloats(d.y / length, -d.x / length);
}

} // namespace drawergeometry
