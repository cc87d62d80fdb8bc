#pragma once

#include "drawing/BuiltInShader.h"
#include "drawing/GLDrawerBase.h"
#include "drawing/QuadBuffers.h"
#include "drawing/ShaderMatrices.h"
#include "drawing/SpriteBatch.h"
#include "drawing/TextGeometryCache.h"

#include <string>
#include <vector>

// Draws with GLSL 1.20 programs, vertex buffers and vertex array objects. Every picture keeps
// its quad in a buffer made at load time; while the built-in program is current, sprites go
// out in runs of one texture; text that callers keep in a TextLayout is drawn from cached
// geometry, one draw call per texture, forgotten after 1800 frames unused.
class GLESDrawer : public GLDrawerBase {
public:
    GLESDrawer();
    ~GLESDrawer() override;

    // Whether this machine has OpenGL 2.0 and vertex array objects (needs a current context).
    static bool isSupported();

    // How many kept layouts have cached geometry (text cache ageing is visible through it).
    size_t cachedTextCount() const { return textCache.size(); }
    // Draw calls the last finished frame made.
    int drawCallsLastFrame() const { return lastFrameDrawCalls; }
    // Whether the default shader's cheaper forms draw what they can (the default); off, the
    // general program draws everything, as a reference for the pictures.
    void setCheapPrograms(bool on);

    void initialise(int windowWidth, int windowHeight, const AppSettings& settings) override;
    bool canSupport(int feature) override;
    void useShader(const std::wstring& name) override;
    void setUniform(const std::wstring& uniformName, float value) override;
    void drawText(const std::wstring& text, const std::wstring& fontName, TextLayout& layout,
                  const TwoFloats& position, float maxWidth, int alignment, float scale,
                  const ThreeFloats& colour, float alpha) override;
    using GLDrawerBase::drawText;
    void drawTiledImage(const std::wstring& name, const TwoFloats& position, const TwoFloats& size,
                        const TwoFloats& texOrigin, const TwoFloats& texSpan,
                        const ThreeFloats& colour, float alpha) override;
    void drawLine(const std::wstring& imageName, const TwoFloats& from, const TwoFloats& to,
                  const ThreeFloats& colour, float alpha) override;
    void drawConnectedLine(const std::wstring& imageName, const std::vector<TwoFloats>& points,
                           const std::vector<float>& halfWidths,
                           const std::vector<ThreeFloats>& colours,
                           const std::vector<float>& alphas) override;
    void translate(const TwoFloats& offset) override;
    void rotate(float angle, const TwoFloats& centre) override;

protected:
    void flushPending() override;
    void submitImage(const ImageInfo& image, const QuadPlacement& placement,
                     const QuadPicture& picture, const ThreeFloats& colour, float alpha) override;
    void submitRect(const TwoFloats& position, const TwoFloats& size, const ThreeFloats& top,
                    const ThreeFloats& bottom, float alphaTop, float alphaBottom,
                    bool gradient) override;
    void resetModelview() override;
    void frameEnded() override;
    void loadProjection(float width, float height, bool yUp) override;
    void frameBufferBound(bool offscreen) override;
    void currentTransforms(drawergeometry::Matrix4& modelview,
                           drawergeometry::Matrix4& projectionRows) override;
    bool plainColours() const override;
    bool shaderEntryPoints() const override;
    void bindAttributes(unsigned int program) override;
    void locateUniforms(ShaderInfo& info) override;
    void imagesMade(std::vector<ImageInfo>& made) override;
    void imagesForgotten(unsigned int texture, const std::vector<ImageInfo>& forgotten) override;

private:
    static void logGlewResult();
    void makeSharedVertexArrays();
    // True when the texture had to be bound.
    bool bindTexture(unsigned int texture);
    void bindVertexArray(unsigned int vertexArray);
    void buildVariants();
    // Makes the program that draws kind (a cheaper form of the default shader, or
    // generalProgram: the current shader itself) the one in use, its matrices up to date.
    void use(int kind);
    // The program in use.
    ShaderInfo& shader();
    void tint(const ThreeFloats& colour, float alpha);
    void setFlag(int location, float value);
    // Draws the unit square of the sub-image vertex array with these texture coordinates.
    void drawSubQuad(unsigned int texture, const drawergeometry::Matrix4& placement,
                     const TwoFloats& a, const TwoFloats& b, const TwoFloats& c, const TwoFloats& d,
                     const ThreeFloats& colour, float alpha, bool repeat);
    void countDrawCall() { ++drawCalls; }
    // While the built-in program is current, quads queue in the sprite batch.
    bool batching() const;
    void queue(unsigned int texture, const drawergeometry::Matrix4& placement,
               const TwoFloats& size, const QuadPicture& picture, const ThreeFloats& colour,
               float alpha);
    // A whole image's own quad under placement, queued or drawn.
    void drawWhole(const ImageInfo& image, const drawergeometry::Matrix4& placement,
                   const ThreeFloats& colour, float alpha);

    static constexpr int generalProgram = builtinshader::variantCount;
    ShaderInfo variants[builtinshader::variantCount];
    int activeKind = generalProgram;
    unsigned int programInUse = 0;
    bool cheapPrograms = true;
    ShaderMatrices matrices;
    drawergeometry::Matrix4 savedModelview; // while drawing into the frame buffer
    SharedQuads quads;
    std::vector<float> lineVertices;
    unsigned int currentVertexArray = 0;
    TextGeometryCache textCache{currentVertexArray};
    SpriteBatch sprites;
    int drawCalls = 0;
    int lastFrameDrawCalls = 0;
};
