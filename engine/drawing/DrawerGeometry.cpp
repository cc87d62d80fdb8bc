/*
 * Does the arithmetic for placing pictures, lines and the drawing area; the functions share no
 * state. Picture sizes go through makePowerOfTwo, whose spans atlasImages needs for its texture
 * coordinates. Window sizes go through fitDrawingArea or letterbox to a Viewport, which
 * subViewport cuts into whole pixels. Points pass through a column-major modelview and then a
 * row-stored projection, and the two layouts must not be swapped.
 */
#include "drawing/DrawerGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace drawergeometry {

// Doubles from 1, so 100 gives 128 and 64 stays 64. n must not exceed 2^30, the largest power of
// two a 32-bit int holds.
int nextPowerOfTwo(int n) {
    int p = 1;
    while (p < n) {
        p *= 2;
    }
    return p;
}

// The caller must go on with result.pixels, since the array passed in is gone once the picture was
// enlarged. A 100 x 60 picture becomes 128 x 64 with spans 100 / 128 = 0.78125 and 60 / 64 =
// 0.9375.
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
        // Regions are fractions of the picture, so a width of 0.25 on a 256-pixel picture is 64
        // units. Texture coordinates shrink by the span as well, because the picture fills just
        // that part of the texture: x = 0.5 with span 0.78125 gives 0.390625.
        info.width = region.width * static_cast<float>(pictureWidth);
        info.height = region.height * static_cast<float>(pictureHeight);
        info.texOrigin = TwoFloats(region.x * spanX, region.y * spanY);
        info.texSpan = TwoFloats(region.width * spanX, region.height * spanY);
        images.push_back(info);
    }
    return images;
}

ViewportSetup fitDrawingArea(int windowWidth, int windowHeight, int areaWidth, int areaHeight,
                             int mode, float widestAspect) {
    ViewportSetup setup;
    const float ww = static_cast<float>(windowWidth);
    const float wh = static_cast<float>(windowHeight);
    setup.drawingArea = TwoFloats(static_cast<float>(areaWidth), static_cast<float>(areaHeight));
    // Both aspects are height over width, the inverse of widestAspect.
    const float aspectWindow = wh / ww;
    const float aspectArea = setup.drawingArea.y / setup.drawingArea.x;
    // With widestAspect 2, a 2400 x 1000 window and an 800-wide area, the area becomes 800 x 400,
    // shown 2000 wide from x = 200. letterboxed stays false here.
    if (mode == KeepWidth && widestAspect > 0.0f && ww > wh * widestAspect) {
        setup.drawingArea.y = setup.drawingArea.x / widestAspect;
        const float shownWidth = wh * widestAspect;
        setup.viewport = Viewport{(ww - shownWidth) * 0.5f, 0.0f, shownWidth, wh};
        return setup;
    }
    if (mode == KeepWidth && aspectWindow != aspectArea) {
        setup.drawingArea.y = setup.drawingArea.x * aspectWindow;
    }
    // An 800 x 600 area in a 1920 x 1080 window has 0.75 > 0.5625, so it is shown 800 / 600 * 1080
    // = 1440 wide with a bar of 240 at each side.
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
    // The viewport is still all zero for Stretch, for KeepWidth within its limit and for KeepRatio
    // with equal proportions; these fill the window.
    if (setup.viewport.width == 0.0f || setup.viewport.height == 0.0f) {
        setup.viewport = Viewport{0.0f, 0.0f, ww, wh};
        setup.letterboxed = false;
    }
    return setup;
}

Viewport letterbox(int windowWidth, int windowHeight, const TwoFloats& drawingArea) {
    const float ww = static_cast<float>(windowWidth);
    const float wh = static_cast<float>(windowHeight);
    const float fittedWidth = drawingArea.x / drawingArea.y * wh;
    // The one-pixel slack avoids hairline bars: a 1280 x 720 area in a 1366 x 768 window fits
    // 1365.33 wide, which is not under 1365, so the whole window is used.
    if (fittedWidth < ww - 1.0f) {
        return Viewport{(ww - fittedWidth) * 0.5f, 0.0f, fittedWidth, wh};
    }
    const float fittedHeight = drawingArea.y / drawingArea.x * ww;
    if (fittedHeight < wh - 1.0f) {
        return Viewport{0.0f, (wh - fittedHeight) * 0.5f, ww, fittedHeight};
    }
    return Viewport{0.0f, 0.0f, ww, wh};
}

IntViewport subViewport(const Viewport& full, const TwoFloats& drawingArea,
                        const TwoFloats& position, const TwoFloats& size) {
    IntViewport v;
    v.x = static_cast<int>(position.x / drawingArea.x * full.width) + static_cast<int>(full.x);
    v.height = static_cast<int>(full.height * (size.y / drawingArea.y));
    // Turns y, measured down from the top of the area, into a bottom-up one, so v.height must be
    // set first. With full (240, 0, 1440, 1080), area 800 x 600, position (100, 150) and size
    // (400, 300), y is 0 + 1080 - 270 - 540 = 270.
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
    // Perpendicular to the line and 4 long, half the quad's width: from (0, 0) to (10, 0) it is
    // (0, 4). The return above keeps a zero length out of the division.
    const TwoFloats n = TwoFloats(-d.y, d.x) * (4.0f / length);
    return {from + n, to + n, to - n, from - n};
}

TwoFloats segmentNormal(const TwoFloats& a, const TwoFloats& b) {
    const TwoFloats d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A zero normal makes both strip vertices fall on the point itself instead of spreading NaN.
    if (length == 0.0f) {
        return TwoFloats(0.0f, 0.0f);
    }
    return TwoFloats(d.y / length, -d.x / length);
}

Matrix4 identityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 m{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + row] * b[column * 4 + k];
            }
            m[column * 4 + row] = sum;
        }
    }
    return m;
}

Matrix4 translationMatrix(float x, float y) {
    Matrix4 m = identityMatrix();
    m[12] = x;
    m[13] = y;
    return m;
}

Matrix4 scaleMatrix(float x, float y) {
    Matrix4 m = identityMatrix();
    m[0] = x;
    m[5] = y;
    return m;
}

Matrix4 rotationMatrix(float a) {
    Matrix4 m = identityMatrix();
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Column-major: element (row r, column k) is m[k * 4 + r].
    m[0] = c;  // row 0, column 0
    m[4] = s;  // row 0, column 1
    m[1] = -s; // row 1, column 0
    m[5] = c;  // row 1, column 1
    return m;
}

// The offsets sit in elements 3 and 7, not 12 and 13 as in translationMatrix, so this matrix does
// not fit multiply. With (0, 800, 600, 0), x = 800 maps to 2 - 1 = 1 and y = 600 to -2 + 1 = -1.
Matrix4 orthographicRows(float left, float right, float bottom, float top) {
    Matrix4 m{};
    m[0] = 2.0f / (right - left);
    m[3] = -(right + left) / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[7] = -(top + bottom) / (top - bottom);
    m[10] = 1.0f;
    m[15] = 1.0f;
    return m;
}

std::array<float, 4> shaderTransform(const Matrix4& modelview, const Matrix4& projectionRows,
                                     float x, float y) {
    const float position[4] = {x, y, 0.0f, 1.0f};
    float eye[4];
    for (int row = 0; row < 4; ++row) {
        eye[row] = 0.0f;
        for (int k = 0; k < 4; ++k) {
            eye[row] += modelview[k * 4 + row] * position[k];
        }
    }
    // Row vector times the matrix the shader sees. Uploaded untransposed, the shader reads the
    // array column by column, so its element (r, c) is projectionRows[c * 4 + r].
    std::array<float, 4> clip{};
    for (int column = 0; column < 4; ++column) {
        for (int k = 0; k < 4; ++k) {
            clip[column] += eye[k] * projectionRows[column * 4 + k];
        }
    }
    return clip;
}

size_t connectedLineStrip(const std::vector<TwoFloats>& points,
                          const std::vector<float>& halfWidths,
                          const std::vector<ThreeFloats>& colours, const std::vector<float>& alphas,
                          size_t n, std::vector<float>& vertices) {
    // n must be at least 2, as points[1] is read and n - 2 is unsigned. For n = 5 there are 6
    // vertices, 36 floats.
    const size_t vertexCount = 2 * (n - 2);
    // The buffer grows but is not shrunk, so past the returned count it may hold vertices of an
    // earlier call.
    if (vertices.size() < vertexCount * 6) {
        vertices.resize(vertexCount * 6);
    }
    TwoFloats prev = segmentNormal(points[0], points[1]);
    float* v = vertices.data();
    for (size_t i = 0; i + 1 < n - 1; ++i) {
        const TwoFloats minus = points[i] - prev * halfWidths[i];
        const TwoFloats plus = points[i] + prev * halfWidths[i];
        for (const TwoFloats& p : {minus, plus}) {
            *v++ = p.x;
            *v++ = p.y;
            *v++ = colours[i].x;
            *v++ = colours[i].y;
            *v++ = colours[i].z;
            *v++ = alphas[i];
        }
        prev = segmentNormal(points[i + 1], points[i + 2]);
    }
    return vertexCount;
}

bool coversClipSpace(const Matrix4& modelview, const Matrix4& projectionRows,
                     const TwoFloats& position, const TwoFloats& size) {
    // Only a transform that keeps the rectangle axis-aligned; then two corners decide.
    if (modelview[1] != 0.0f || modelview[4] != 0.0f) {
        return false;
    }
    const auto a = shaderTransform(modelview, projectionRows, position.x, position.y);
    const auto b =
        shaderTransform(modelview, projectionRows, position.x + size.x, position.y + size.y);
    const float e = 1e-4f;
    // Either corner may be the smaller one, since the projection or a negative scale can flip an
    // axis. With w exactly 1 the coordinates compare with -1 and 1 without a divide.
    return std::min(a[0], b[0]) <= -1.0f + e && std::max(a[0], b[0]) >= 1.0f - e &&
           std::min(a[1], b[1]) <= -1.0f + e && std::max(a[1], b[1]) >= 1.0f - e && a[3] == 1.0f &&
           b[3] == 1.0f;
}

} // namespace drawergeometry
