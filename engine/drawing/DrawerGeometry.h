#pragma once

#include "drawing/Drawer.h"
#include "drawing/TextureAtlas.h"

#include <array>
#include <vector>

// The arithmetic both OpenGL drawers share, kept free of OpenGL so it can be checked alone.
namespace drawergeometry {

// Smallest power of two >= n (1 for n <= 1).
int nextPowerOfTwo(int n);

// A picture made ready for a texture whose sides are powers of two.
struct TexturePicture {
    unsigned char* pixels = nullptr; // owned by the caller, new[]
    int textureWidth = 0;
    int textureHeight = 0;
    float spanX = 1.0f;
    float spanY = 1.0f;
    bool enlarged = false;
};

// Takes over pixels (width x height RGBA). When a side is not a power of two the picture is
// copied into a larger one whose extra columns and rows repeat the picture's last byte of each
// row and its last row, so linear filtering at the edges does not pull in black; the original
// array is then freed.
TexturePicture makePowerOfTwo(unsigned char* pixels, int width, int height);

// The image records of an atlas's regions on a picture of pictureWidth x pictureHeight whose
// texture covers spanX x spanY of the texture space. texture is left 0.
std::vector<ImageInfo> atlasImages(const TextureAtlas& atlas, int pictureWidth, int pictureHeight,
                                   float spanX, float spanY);

struct Viewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const Viewport&) const = default;
};

struct ViewportSetup {
    TwoFloats drawingArea;
    Viewport viewport;        // what resetViewport returns to
    bool letterboxed = false; // KeepRatio had to add bars (and logs the viewport)
};

// Fits the drawing area into the window according to the drawing-area mode. KeepWidth follows
// the window's proportions up to widestAspect (width over height; 0 for no limit): a wider window
// keeps the area at that aspect and shows it pillarboxed, so the area never becomes a strip.
ViewportSetup fitDrawingArea(int windowWidth, int windowHeight, int areaWidth, int areaHeight,
                             int mode, float widestAspect = 0.0f);

struct IntViewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const IntViewport&) const = default;
};

// The window-pixel viewport for a rectangle of the drawing area (y of the result from the
// bottom of the window, as OpenGL wants it).
IntViewport subViewport(const Viewport& full, const TwoFloats& drawingArea,
                        const TwoFloats& position, const TwoFloats& size);

// The largest rectangle of the drawing area's proportions that fits the window, centred (y from
// the bottom of the window); the whole window when the proportions differ by under a pixel.
Viewport letterbox(int windowWidth, int windowHeight, const TwoFloats& drawingArea);

// The corners of a textured line quad 8 units wide, in the order from+n, to+n, to-n, from-n.
// Empty for a zero-length line.
std::vector<TwoFloats> lineQuad(const TwoFloats& from, const TwoFloats& to);

// Unit normal (d.y, -d.x) / |d| of the segment a -> b; (0, 0) when a == b.
TwoFloats segmentNormal(const TwoFloats& a, const TwoFloats& b);

// The shader drawer's connected-line strip for the first n points: two vertices (x, y, red,
// green, blue, alpha) for each of points[0] to points[n - 3], on either side along the normal
// of the segment that starts there (points[0] takes its own). Returns the vertex count.
size_t connectedLineStrip(const std::vector<TwoFloats>& points,
                          const std::vector<float>& halfWidths,
                          const std::vector<ThreeFloats>& colours, const std::vector<float>& alphas,
                          size_t n, std::vector<float>& vertices);

// 4 x 4 float matrices for the shader drawer, column by column as OpenGL stores them.
using Matrix4 = std::array<float, 16>;
Matrix4 identityMatrix();
// a x b (b applied first, as OpenGL's fixed-function calls compose).
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
Matrix4 translationMatrix(float x, float y);
Matrix4 scaleMatrix(float x, float y);
// First row (cos a, sin a), second row (-sin a, cos a): on a y-down screen this turns
// anticlockwise for positive a, so callers pass the negated angle for a clockwise turn.
Matrix4 rotationMatrix(float a);
// Orthographic projection stored row by row, for a shader that multiplies it on the right of
// the (column) position vector.
Matrix4 orthographicRows(float left, float right, float bottom, float top);
// What a position (x, y, 0, 1) becomes under modelview (column-major) then the row-stored
// projection: the shader's modelview * position * projection.
std::array<float, 4> shaderTransform(const Matrix4& modelview, const Matrix4& projectionRows,
                                     float x, float y);
// Whether the rectangle, placed by an axis-keeping modelview, covers the whole of clip space.
// Within a ten-thousandth of the edges, which is well inside the outermost pixel centres.
bool coversClipSpace(const Matrix4& modelview, const Matrix4& projectionRows,
                     const TwoFloats& position, const TwoFloats& size);

} // namespace drawergeometry
