/*
 * Builds and deletes the vertex arrays that let quads be drawn from buffers. Images made together
 * share one buffer, each finding its four corners through firstVertex, while SharedQuads holds
 * arrays whose contents are partly rewritten per draw. The bound argument mirrors the vertex array
 * OpenGL has bound and must be kept in step with it, so that callers can rely on it.
 */
#include "drawing/QuadBuffers.h"

#include <GL/glew.h>
#include <set>

void makeQuadVertexArray(const std::vector<float>& vertices, unsigned int& vertexArray,
                         unsigned int& vertexBuffer, unsigned int& bound) {
    // Without vertex array support the outputs keep the caller's values, which are 0 when called
    // from giveImagesQuads.
    if (glGenVertexArrays == nullptr) {
        return;
    }
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    bound = vertexArray;
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Each vertex is four floats, x, y, u, v: 16 bytes from one to the next, with u starting at
    // byte 8.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
}

void giveImagesQuads(std::vector<ImageInfo>& made, unsigned int& bound) {
    std::vector<float> vertices;
    for (const ImageInfo& r : made) {
        const TwoFloats to = r.texOrigin + r.texSpan;
        // Corners go top-left, bottom-left, top-right, bottom-right, the order of a triangle
        // strip. A 64 by 32 image with origin (0.5, 0) and span (0.25, 0.5) ends with the vertex
        // 64, 32, 0.75, 0.5.
        vertices.insert(vertices.end(),
                        {0, 0, r.texOrigin.x, r.texOrigin.y, 0, r.height, r.texOrigin.x, to.y,
                         r.width, 0, to.x, r.texOrigin.y, r.width, r.height, to.x, to.y});
    }
    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    if (!vertices.empty()) {
        makeQuadVertexArray(vertices, vertexArray, vertexBuffer, bound);
    }
    for (size_t i = 0; i < made.size(); ++i) {
        made[i].vertexArray = vertexArray;
        made[i].vertexBuffer = vertexBuffer;
        // Four vertices per image, in the order of made: the third image, i = 2, starts at vertex
        // 8.
        made[i].firstVertex = 4 * static_cast<int>(i);
    }
}

void deleteImageQuads(const std::vector<ImageInfo>& forgotten, unsigned int& bound) {
    // Regions of one atlas share their buffers: delete each once, or a name handed out again
    // meanwhile would be lost.
    std::set<unsigned int> vertexArrays;
    std::set<unsigned int> vertexBuffers;
    for (const ImageInfo& image : forgotten) {
        vertexArrays.insert(image.vertexArray);
        vertexBuffers.insert(image.vertexBuffer);
    }
    for (unsigned int buffer : vertexBuffers) {
        // 0 marks an image that never got a buffer.
        if (buffer != 0) {
            glDeleteBuffers(1, &buffer);
        }
    }
    for (unsigned int vertexArray : vertexArrays) {
        if (vertexArray != 0) {
            glDeleteVertexArrays(1, &vertexArray);
            // OpenGL falls back to vertex array 0 when the bound one is deleted, and bound has to
            // follow.
            if (bound == vertexArray) {
                bound = 0;
            }
        }
    }
}

// Needs the vertex array functions loaded and leaves line bound; a caller that tracks the bound
// array must allow for that.
void SharedQuads::create() {
    // Rectangles and sub-images: the unit square, with colours or texture coordinates
    // rewritten per call.
    static const float unitSquare[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    // The fill square takes a four-part colour at attribute 2, the sub-image square two texture
    // coordinates at attribute 1; both read positions from attribute 0.
    const struct {
        unsigned int* vertexArray;
        unsigned int* perCall;
        GLuint attribute;
        GLint components;
    } squares[2] = {{&fill, &fillColours, 2, 4}, {&sub, &subTexCoords, 1, 2}};
    for (const auto& square : squares) {
        glGenVertexArrays(1, square.vertexArray);
        glBindVertexArray(*square.vertexArray);
        GLuint positions = 0;
        glGenBuffers(1, &positions);
        glBindBuffer(GL_ARRAY_BUFFER, positions);
        glBufferData(GL_ARRAY_BUFFER, sizeof(unitSquare), unitSquare, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glGenBuffers(1, square.perCall);
        glBindBuffer(GL_ARRAY_BUFFER, *square.perCall);
        // Only reserves room for four corners: 64 bytes of colours for fill, 32 of texture
        // coordinates for sub.
        glBufferData(GL_ARRAY_BUFFER, 4 * square.components * sizeof(float), nullptr,
                     GL_DYNAMIC_DRAW);
        glEnableVertexAttribArray(square.attribute);
        // The pointer call records the buffer bound at that moment, so the per-call buffer must be
        // bound before it and after the positions are set up.
        glVertexAttribPointer(square.attribute, square.components, GL_FLOAT, GL_FALSE, 0, nullptr);
    }

    glGenVertexArrays(1, &line);
    glBindVertexArray(line);
    std::vector<float> lineCoords;
    // 32 quads of 4 corners make 128 vertices, the same number lineVertices has room for; change
    // both together.
    for (int i = 0; i < 32; ++i) {
        lineCoords.insert(lineCoords.end(), {0, 0, 1, 0, 0, 1, 1, 1});
    }
    GLuint lineTexCoords = 0;
    glGenBuffers(1, &lineTexCoords);
    glBindBuffer(GL_ARRAY_BUFFER, lineTexCoords);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCoords.size() * sizeof(float)),
                 lineCoords.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &lineVertices);
    glBindBuffer(GL_ARRAY_BUFFER, lineVertices);
    glBufferData(GL_ARRAY_BUFFER, 128 * 6 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    // A line vertex is x, y and four colour parts, 6 floats or 24 bytes, with the colour from byte
    // 8. Texture coordinates stay in their own buffer because they never change.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(8));
}
