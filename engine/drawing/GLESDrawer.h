#pragma once

#include "drawing/GLDrawerBase.h"

#include <map>
#include <string>
#include <vector>

// Draws with GLSL 1.20 programs, vertex buffers and vertex array objects. Every picture keeps
// its quad in a buffer made at load time; text that callers keep in a TextLayout is drawn from
// cached geometry, one draw call per texture, forgotten after 1800 frames unused.
class GLESDrawer : public GLDrawerBase {
public:
    GLESDrawer();
    ~GLESDrawer() override;

    // Whether this machine has OpenGL 2.0 and vertex array objects (needs a current context).
    static bool isSupported();

    void initialise(int windowWidth, int windowHeight, const AppSettings& settings) override;
    void beginFrame() override;
    void endFrame() override;
    void useShader(const std::wstring& name) override;
    void drawImage(const std::wstring& name, const TwoFloats& position, const TwoFloats& scale,
                   const ThreeFloats& colour, float alpha) override;
    void drawRotatedImage(const std::wstring& name, const TwoFloats& position, float angle,
                          const TwoFloats& pivot, const TwoFloats& scale, const ThreeFloats& colour,
                          float alpha) override;
    void drawSubImage(const std::wstring& name, const TwoFloats& position,
                      const TwoFloats& subOrigin, const TwoFloats& subSize, const TwoFloats& scale,
                      const ThreeFloats& colour, float alpha) override;
    void drawTiledImage(const std::wstring& name, const TwoFloats& position, const TwoFloats& size,
                        const TwoFloats& texOrigin, const TwoFloats& texSpan,
                        const ThreeFloats& colour, float alpha) override;
    void drawText(const std::wstring& text, const std::wstring& fontName, TextLayout& layout,
                  const TwoFloats& position, float maxWidth, int alignment, float scale,
                  const ThreeFloats& colour, float alpha) override;
    using GLDrawerBase::drawText;
    void drawLine(const std::wstring& imageName, const TwoFloats& from, const TwoFloats& to,
                  const ThreeFloats& colour, float alpha) override;
    void drawConnectedLine(const std::wstring& imageName, const std::vector<TwoFloats>& points,
                           const std::vector<float>& halfWidths,
                           const std::vector<ThreeFloats>& colours,
                           const std::vector<float>& alphas) override;
    void fillRect(const TwoFloats& position, const TwoFloats& size, const ThreeFloats& colour,
                  float alpha) override;
    void fillGradientRect(const TwoFloats& position, const TwoFloats& size, const ThreeFloats& top,
                          const ThreeFloats& bottom, float alphaTop, float alphaBottom) override;
    void translate(const TwoFloats& offset) override;
    void rotate(float angle, const TwoFloats& centre) override;
    void setViewport(const TwoFloats& position, const TwoFloats& size) override;
    void resetViewport() override;
    void startFrameBuffer() override;
    void stopFrameBuffer() override;
    bool canSupport(int feature) override;

    // How many kept layouts have cached geometry (text cache ageing is visible through it).
    size_t cachedTextCount() const { return textCache.size(); }
    // Draw calls the last finished frame made.
    int drawCallsLastFrame() const { return lastFrameDrawCalls; }

protected:
    bool shaderEntryPoints() const override;
    void bindAttributes(unsigned int program) override;
    void locateUniforms(ShaderInfo& info) override;
    void imagesMade(std::vector<ImageInfo>& made) override;
    void imagesForgotten(unsigned int texture, const std::vector<ImageInfo>& forgotten) override;
    void flushPending() override;

private:
    struct Batch {
        unsigned int texture = 0;
        int firstVertex = 0;
        int vertexCount = 0;
    };
    struct TextGeometry {
        unsigned int vertexArray = 0;
        unsigned int vertexBuffer = 0;
        std::vector<Batch> batches;
        int idleFrames = 0;
        // What the geometry was built from: a layout at a reused address is rebuilt.
        std::vector<PlacedGlyph> glyphs;
        float scale = 0.0f;
    };

    static void logGlewResult();
    void makeQuadBuffer(const std::vector<float>& vertices, unsigned int& vertexArray,
                        unsigned int& vertexBuffer);
    // True when the texture had to be bound.
    bool bindTexture(unsigned int texture);
    void bindVertexArray(unsigned int vertexArray);
    const ShaderInfo& shader();
    void sendModelview();
    void sendProjection();
    void push();
    void pop();
    void place(const drawergeometry::Matrix4& m);
    void tint(const ThreeFloats& colour, float alpha);
    void setFlag(int location, float value);
    void drawQuadFrom(const ImageInfo& image);
    // Whether the rectangle, placed by the model-view transform, covers the whole viewport.
    bool coversViewport(const TwoFloats& position, const TwoFloats& size) const;
    // While the built-in program is current, consecutive quads of one texture go out in one
    // draw call, their corners transformed here and the tint in the vertices.
    bool batching() const;
    void queueQuad(const ImageInfo& image, const drawergeometry::Matrix4& placement,
                   const TwoFloats& size, const TwoFloats& texFrom, const TwoFloats& texTo,
                   const ThreeFloats& colour, float alpha);
    void writeSubImageCoordinates(const TwoFloats& a, const TwoFloats& b, const TwoFloats& c,
                                  const TwoFloats& d);
    void buildTextGeometry(TextGeometry& geometry, const TextLayout& layout, float scale);
    void deleteTextGeometry(TextGeometry& geometry);

    drawergeometry::Matrix4 projection;
    drawergeometry::Matrix4 modelview;
    std::vector<drawergeometry::Matrix4> modelviewStack;
    drawergeometry::Matrix4 savedModelview; // while drawing into the frame buffer
    unsigned int fillVertexArray = 0;
    unsigned int fillPositions = 0;
    unsigned int fillColours = 0;
    unsigned int subVertexArray = 0;
    unsigned int subPositions = 0;
    unsigned int subTexCoords = 0;
    unsigned int lineVertexArray = 0;
    unsigned int lineTexCoords = 0;
    unsigned int lineVertexBuffer = 0;
    std::vector<float> lineVertices;
    std::map<const TextLayout*, TextGeometry> textCache;
    unsigned int currentVertexArray = 0;
    unsigned int batchVertexArray = 0;
    unsigned int batchBuffer = 0;
    long batchBufferBytes = 0;
    unsigned int batchTexture = 0;
    std::vector<float> batchVertices;
    int drawCalls = 0;
    int lastFrameDrawCalls = 0;
};
