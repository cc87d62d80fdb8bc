#pragma once

#include "drawing/Drawer.h"

#include <vector>

// The shader drawer's vertex arrays of quads. bound is the drawer's record of the bound
// vertex array, kept true as arrays are made and deleted.

// Makes a vertex array over a new buffer of vertices (x, y, u, v): attribute 0 from offset 0,
// attribute 1 from offset 8, stride 16 bytes. Leaves the array bound.
void makeQuadVertexArray(const std::vector<float>& vertices, unsigned int& vertexArray,
                         unsigned int& vertexBuffer, unsigned int& bound);

// One vertex array for new images of one texture, four vertices each at their size and
// texture coordinates; records it, its buffer and the first vertex in each image.
void giveImagesQuads(std::vector<ImageInfo>& made, unsigned int& bound);

// Deletes the arrays and buffers of images that went with their texture (shared ones once).
void deleteImageQuads(const std::vector<ImageInfo>& forgotten, unsigned int& bound);

// The arrays every drawer's calls share: the unit square with per-call colours (rectangles)
// or texture coordinates (sub-images and tiles), and the connected-line strip: texture
// coordinates for 128 vertices, positions and colours rewritten per call.
struct SharedQuads {
    unsigned int fill = 0;
    unsigned int fillColours = 0;
    unsigned int sub = 0;
    unsigned int subTexCoords = 0;
    unsigned int line = 0;
    unsigned int lineVertices = 0;

    void create();
};
