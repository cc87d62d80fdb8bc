/*
 * Looks geometry up by layout address and compares the stored glyphs and scale with the current
 * ones, building anew on a difference. A build sorts the glyphs by texture into one vertex array,
 * with a batch for each texture's range. The images are read only during a build, so forgetTexture
 * has to drop the texts of a texture that goes. Entries give up their OpenGL names through
 * release, which also keeps the shared record of the bound array true.
 */
#include "drawing/TextGeometryCache.h"

#include "drawing/QuadBuffers.h"

#include <GL/glew.h>
#include <algorithm>

namespace {
bool sameGlyphs(const std::vector<PlacedGlyph>& a, const std::vector<PlacedGlyph>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // Only what shapes the vertices is compared; advance and character do not reach them.
        if (a[i].imageName != b[i].imageName || a[i].x != b[i].x || a[i].y != b[i].y) {
            return false;
        }
    }
    return true;
}
} // namespace

const TextGeometryCache::Geometry&
TextGeometryCache::geometryFor(const TextLayout& layout, float scale, bool justLaidOut,
                               const std::map<std::wstring, ImageInfo>& images) {
    // A new entry starts with vertex array 0, which forces the build below.
    Geometry& geometry = entries[&layout];
    if (justLaidOut || geometry.vertexArray == 0 || geometry.scale != scale ||
        !sameGlyphs(geometry.glyphs, layout.glyphs)) {
        build(geometry, layout, scale, images);
    }
    geometry.idleFrames = 0;
    return geometry;
}

void TextGeometryCache::release(Geometry& geometry) {
    if (geometry.vertexBuffer != 0) {
        glDeleteBuffers(1, &geometry.vertexBuffer);
    }
    if (geometry.vertexArray != 0) {
        glDeleteVertexArrays(1, &geometry.vertexArray);
        if (boundVertexArray == geometry.vertexArray) {
            // OpenGL falls back to array 0 when the bound one is deleted; a stale record could
            // match a reused name and skip a needed bind.
            boundVertexArray = 0;
        }
    }
    geometry = Geometry{};
}

void TextGeometryCache::build(Geometry& geometry, const TextLayout& layout, float scale,
                              const std::map<std::wstring, ImageInfo>& images) {
    release(geometry);
    std::map<unsigned int, std::vector<float>> byTexture;
    for (const PlacedGlyph& glyph : layout.glyphs) {
        auto found = images.find(glyph.imageName);
        if (found == images.end()) {
            // The other glyphs keep their places, so a missing image leaves a gap.
            continue;
        }
        const ImageInfo& image = found->second;
        const float x0 = glyph.x, y0 = glyph.y;
        // The layout has already scaled the glyph's position, so only the image's size is scaled
        // here.
        const float x1 = x0 + image.width * scale, y1 = y0 + image.height * scale;
        const TwoFloats t0 = image.texOrigin, t1 = image.texOrigin + image.texSpan;
        // A four-vertex strip framed by its first and last vertex repeated, so that the
        // glyphs of one texture join into one strip through degenerate triangles.
        byTexture[image.texture].insert(byTexture[image.texture].end(),
                                        {x0, y0, t0.x, t0.y, x0, y0, t0.x, t0.y,
                                         x0, y1, t0.x, t1.y, x1, y0, t1.x, t0.y,
                                         x1, y1, t1.x, t1.y, x1, y1, t1.x, t1.y});
    }
    std::vector<float> vertices;
    // Runs in order of texture name, not text order, which decides what lies on top where glyphs
    // of different textures overlap.
    for (const auto& [texture, groupVertices] : byTexture) {
        Batch batch;
        batch.texture = texture;
        // A vertex is four floats and a glyph six vertices: three glyphs of one texture and then
        // one of another give ranges (0, 18) and (18, 6).
        batch.firstVertex = static_cast<int>(vertices.size() / 4);
        batch.vertexCount = static_cast<int>(groupVertices.size() / 4);
        geometry.batches.push_back(batch);
        vertices.insert(vertices.end(), groupVertices.begin(), groupVertices.end());
    }
    if (!vertices.empty()) {
        makeQuadVertexArray(vertices, geometry.vertexArray, geometry.vertexBuffer,
                            boundVertexArray);
    }
    geometry.glyphs = layout.glyphs;
    geometry.scale = scale;
}

void TextGeometryCache::age() {
    for (auto it = entries.begin(); it != entries.end();) {
        // Counted before the test, so an entry survives 1800 calls after its last use and goes on
        // the next.
        if (++it->second.idleFrames > 1800) {
            release(it->second);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

void TextGeometryCache::forgetTexture(unsigned int texture) {
    // Cached text drawn from this texture would draw a deleted name, or a reused one.
    for (auto it = entries.begin(); it != entries.end();) {
        const std::vector<Batch>& batches = it->second.batches;
        if (std::any_of(batches.begin(), batches.end(),
                        [texture](const Batch& b) { return b.texture == texture; })) {
            // Must come before erase, which would drop the OpenGL names without deleting them. The
            // whole text goes even if just one batch uses the texture.
            release(it->second);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}
