/*
 * Collects quads as transformed vertices in memory until upload copies them to the buffer and
 * returns how many to draw. Callers ask accepts before add, and draw the queue first when it
 * refuses. The queued texture's name outlives upload, so it can still be read for the draw call.
 */
#include "drawing/SpriteBatch.h"

#include <GL/glew.h>
#include <algorithm>

void SpriteBatch::create() {
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    // The stride is eight floats of 4 bytes: position at 0, texture coordinates at 8, colour with
    // alpha at 16.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 32, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(16));
}

void SpriteBatch::add(unsigned int texture, const drawergeometry::Matrix4& m, const TwoFloats& size,
                      const TwoFloats& texFrom, const TwoFloats& texTo, const ThreeFloats& colour,
                      float alpha) {
    // Applies to the whole queue: adding a second texture without drawing first would relabel the
    // quads already waiting.
    queuedTexture = texture;
    const float corners[4][4] = {{0, 0, texFrom.x, texFrom.y},
                                 {0, size.y, texFrom.x, texTo.y},
                                 {size.x, 0, texTo.x, texFrom.y},
                                 {size.x, size.y, texTo.x, texTo.y}};
    // The strip's two triangles as OpenGL forms them: (0, 1, 2) and (2, 1, 3).
    for (int k : {0, 1, 2, 2, 1, 3}) {
        const float x = corners[k][0], y = corners[k][1];
        // The matrix is column-major, with its translation in m[12] and m[13]. Scaling by 2 and
        // moving by (10, 5) takes corner (3, 4) to (16, 13).
        vertices.insert(vertices.end(),
                        {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13], corners[k][2],
                         corners[k][3], colour.x, colour.y, colour.z, alpha});
    }
}

int SpriteBatch::upload() {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(float));
    // A fresh store each time: the driver need not wait for the last draw from it.
    if (bytes > bufferBytes) {
        // At least doubles, so growth is rare: a quad takes 192 bytes, and one, two, then three
        // quads give 192, 384 and 768.
        bufferBytes = std::max<GLsizeiptr>(bytes, 2 * bufferBytes);
    }
    glBufferData(GL_ARRAY_BUFFER, bufferBytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    const int count = static_cast<int>(vertices.size() / 8);
    vertices.clear();
    return count;
}
