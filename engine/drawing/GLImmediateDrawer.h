/*
 * Declares the drawer that fills in GLDrawerBase's steps with fixed-function calls. Callers use
 * the public overrides, while the protected ones supply what differs by OpenGL style: sending a
 * placed quad, loading matrices and finding uniforms. The texture and shader selected at the
 * moment are state shared by these methods, so a new drawing method should bind through
 * bindTexture.
 */
#pragma once

#include "drawing/GLDrawerBase.h"

#include <string>
#include <vector>

// Draws with fixed-function OpenGL: glBegin/glEnd quads, the matrix stacks and glColor4f.
// The reduced form is the older variant the shader-preferring program falls back to: other
// reserved names and far fewer log lines, otherwise the same drawing.
class GLImmediateDrawer : public GLDrawerBase {
public:
    // The choice is fixed here for the object's lifetime: it becomes the Form that isReduced later
    // compares.
    explicit GLImmediateDrawer(bool reduced = false);
    ~GLImmediateDrawer() override;

    bool isReduced() const { return form == Form::ImmediateReduced; }

    void initialise(int windowWidth, int windowHeight, const AppSettings& settings) override;
    bool canSupport(int feature) override;
    void useShader(const std::wstring& name) override;
    void translate(const TwoFloats& offset) override;
    void rotate(float angle, const TwoFloats& centre) override;
    void drawTiledImage(const std::wstring& name, const TwoFloats& position, const TwoFloats& size,
                        const TwoFloats& texOrigin, const TwoFloats& texSpan,
                        const ThreeFloats& colour, float alpha) override;
    void drawLine(const std::wstring& imageName, const TwoFloats& from, const TwoFloats& to,
                  const ThreeFloats& colour, float alpha) override;
    void drawConnectedLine(const std::wstring& imageName, const std::vector<TwoFloats>& points,
                           const std::vector<float>& halfWidths,
                           const std::vector<ThreeFloats>& colours,
                           const std::vector<float>& alphas) override;

protected:
    void submitImage(const ImageInfo& image, const QuadPlacement& placement,
                     const QuadPicture& picture, const ThreeFloats& colour, float alpha) override;
    void submitRect(const TwoFloats& position, const TwoFloats& size, const ThreeFloats& top,
                    const ThreeFloats& bottom, float alphaTop, float alphaBottom,
                    bool gradient) override;
    void resetModelview() override;
    // yUp true puts y = 0 at the bottom edge, false at the top.
    void loadProjection(float width, float height, bool yUp) override;
    void frameBufferBound(bool offscreen) override;
    void currentTransforms(drawergeometry::Matrix4& modelview,
                           drawergeometry::Matrix4& projectionRows) override;
    // True while no shader is selected, that is, after useShader with an empty name.
    bool plainColours() const override { return currentShader.empty(); }
    bool shaderEntryPoints() const override;
    void locateUniforms(ShaderInfo& info) override;

private:
    // Does nothing if the texture is already current, and in that case does not select unit 0
    // either, even with selectUnit true.
    void bindTexture(unsigned int texture, bool selectUnit);
};
