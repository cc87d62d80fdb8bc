#pragma once

#include "drawing/Drawer.h"
#include "drawing/TextLayout.h"

#include <map>
#include <string>
#include <vector>

// The shader drawer's geometry for text that callers keep in a TextLayout: the glyphs of each
// texture form one strip, so a kept text is one draw call per texture. Entries are keyed by the
// layout's address, rebuilt when the layout there changed, and forgotten after 1800 frames
// unused or when a texture they draw from goes.
class TextGeometryCache {
public:
    struct Batch {
        unsigned int texture = 0;
        int firstVertex = 0;
        int vertexCount = 0;
    };
    struct Geometry {
        unsigned int vertexArray = 0;
        unsigned int vertexBuffer = 0;
        std::vector<Batch> batches;
        int idleFrames = 0;
        // What the geometry was built from: a layout at a reused address is rebuilt.
        std::vector<PlacedGlyph> glyphs;
        float scale = 0.0f;
    };

    // bound: the drawer's record of the bound vertex array, kept true as arrays are made and
    // deleted.
    explicit TextGeometryCache(unsigned int& bound) : boundVertexArray(bound) {}

    // The geometry for a laid-out text, built when there is none or it is stale (always when
    // the layout was just made). Marks it used this frame.
    const Geometry& geometryFor(const TextLayout& layout, float scale, bool justLaidOut,
                                const std::map<std::wstring, ImageInfo>& images);
    // Once a frame: forgets what has not been drawn for 1800 frames.
    void age();
    // Forgets every text drawn from the texture, which is going.
    void forgetTexture(unsigned int texture);
    size_t size() const { return entries.size(); }

private:
    void build(Geometry& geometry, const TextLayout& layout, float scale,
               const std::map<std::wstring, ImageInfo>& images);
    void release(Geometry& geometry);

    unsigned int& boundVertexArray;
    std::map<const TextLayout*, Geometry> entries;
};
