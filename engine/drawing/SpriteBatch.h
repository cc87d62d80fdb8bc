#pragma once

#include "drawing/DrawerGeometry.h"

#include <vector>

// Quads of one texture queued as triangles with their corners already transformed and the tint
// in every vertex (x, y, u, v, red, green, blue, alpha), so that a run of sprites goes out in
// one draw call with no uniform change between them. Only adjacent quads of one texture share
// a run, in call order, so the picture is the same as drawing each alone.
class SpriteBatch {
public:
    // Makes the vertex array and its streaming buffer (attributes 0, 1 and 2).
    void create();
    bool ready() const { return vertexArray != 0; }
    bool empty() const { return vertices.empty(); }
    // Whether a quad of this texture may join the queue; otherwise draw the queue first.
    bool accepts(unsigned int texture) const {
        return vertices.empty() || texture == queuedTexture;
    }
    unsigned int texture() const { return queuedTexture; }
    unsigned int vertexArrayName() const { return vertexArray; }

    // A quad from (0, 0) to size under transform, texture coordinates texFrom to texTo.
    void add(unsigned int texture, const drawergeometry::Matrix4& transform, const TwoFloats& size,
             const TwoFloats& texFrom, const TwoFloats& texTo, const ThreeFloats& colour,
             float alpha);
    // Puts the queue into the buffer and empties it; the vertex count to draw.
    int upload();

private:
    unsigned int vertexArray = 0;
    unsigned int buffer = 0;
    long bufferBytes = 0;
    unsigned int queuedTexture = 0;
    std::vector<float> vertices;
};
