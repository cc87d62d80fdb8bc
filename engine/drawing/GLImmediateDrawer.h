#pragma once

#include "drawing/GLDrawerBase.h"

#include <string>
#include <vector>

// Draws with fixed-function OpenGL: glBegin/glEnd quads, the matrix stacks and glColor4f.
// The reduced form is the older variant the shader-preferring program falls back to: other
// reserved names and far fewer log lines, otherwise the same drawing.
class GLImmediateDrawer : public GLDrawerBase {
public:
    explicit GLImmediateDrawer(bool reduced = false);
    ~GLImmediateDrawer() override;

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

    bool isReduced() const { return &texts == &reducedTexts; }

protected:
    bool shaderEntryPoints() const override;
    void locateUniforms(ShaderInfo& info) override;

private:
    void bindTexture(unsigned int texture, bool selectUnit);
    void drawTexturedQuad(const ImageInfo& image, const TwoFloats& size, const TwoFloats& texFrom,
                          const TwoFloats& texTo);
    void loadProjection(float width, float height, bool yUp);
};
