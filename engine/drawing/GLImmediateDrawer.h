#pragma once

#include "drawing/Drawer.h"
#include "drawing/DrawerGeometry.h"
#include "drawing/FontAtlas.h"
#include "drawing/FrameBufferCalls.h"
#include "drawing/TextLayout.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Draws with fixed-function OpenGL: glBegin/glEnd quads, the matrix stacks and glColor4f.
// The reduced form is the older variant the shader-preferring program falls back to: other
// reserved names and far fewer log lines, otherwise the same drawing.
class GLImmediateDrawer : public Drawer, public TextLayout::MissingGlyphCallback {
public:
    explicit GLImmediateDrawer(bool reduced = false);
    ~GLImmediateDrawer() override;

    void initialise(int windowWidth, int windowHeight, const AppSettings& settings) override;
    void loadSingleImage(unsigned char* pixels, int width, int height,
                         const std::wstring& name) override;
    void loadTextureAtlas(unsigned char* pixels, int width, int height,
                          const TextureAtlas& atlas) override;
    void releaseImage(const std::wstring& name) override;
    bool loadShader(const std::wstring& vertexSource, const std::wstring& fragmentSource,
                    const std::wstring& name) override;
    void registerUniform(const std::wstring& uniformName) override;
    void releaseShader(const std::wstring& name) override;
    void loadFont(const std::wstring& fontFileName, float size, const std::wstring& name) override;
    void releaseFont(const std::wstring& name) override;
    void beginFrame() override;
    void endFrame() override;
    void grabScreen(std::vector<unsigned char>& out) override;
    void useShader(const std::wstring& name) override;
    void setUniform(const std::wstring& uniformName, float value) override;
    void setBlendMode(int mode) override;
    void addCustomBlendMode(int mode, CustomBlendMode* blendMode) override;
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
    void drawText(const std::wstring& text, const std::wstring& fontName, const TwoFloats& position,
                  float maxWidth, int alignment, float scale, const ThreeFloats& colour,
                  float alpha) override;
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
    std::wstring getFrameBufferImageName() override;
    bool canSupport(int feature) override;
    const TwoFloats& getDrawingAreaSize() override;
    const TwoFloats& getWindowSize() override;
    const ImageInfo* getImage(const std::wstring& name) override;

    GlyphMap::iterator loadMissingGlyph(wchar_t character, GlyphMap& glyphs,
                                        const std::wstring& fontName) override;

    struct ShaderInfo {
        unsigned int program = 0;
        int baseLocation = -1;
        std::map<std::wstring, int> uniforms;
    };
    struct FontInfo {
        GlyphMap glyphs;
        std::shared_ptr<FontAtlas> atlas;
        unsigned int texture = 0; // receives new glyphs
        std::vector<unsigned int> textures;
    };

    bool isReduced() const { return reduced; }
    const std::wstring& defaultLineName() const;

private:
    unsigned int uploadTexture(unsigned char* pixels, int width, int height,
                               const std::wstring& what, bool atlas, float& spanX, float& spanY);
    void setTextureParameters(bool repeat);
    void bindTexture(unsigned int texture, bool selectUnit);
    void forgetTexture(unsigned int texture);
    void releaseFontTextures(const FontInfo& font);
    void drawTexturedQuad(const ImageInfo& image, const TwoFloats& size, const TwoFloats& texFrom,
                          const TwoFloats& texTo);
    void loadProjection(float width, float height, bool yUp);
    bool shadersAvailable() const;
    void drawLaidOut(const TextLayout& layout, const TwoFloats& position, float scale,
                     const ThreeFloats& colour, float alpha);

    bool reduced;
    TwoFloats drawingAreaSize{1280.0f, 720.0f};
    TwoFloats windowSize{1280.0f, 720.0f};
    drawergeometry::Viewport viewport;
    std::map<std::wstring, ImageInfo> images;
    std::map<std::wstring, ShaderInfo> shaders;
    std::map<std::wstring, FontInfo> fonts;
    TextLayout scratchLayout;
    unsigned int frameBuffer = 0;
    // The frame buffer the window shows (SDL's own object under sdl12-compat, else 0).
    unsigned int windowFrameBuffer = 0;
    FrameBufferCalls frameBufferCalls;
    unsigned int currentTexture = 0;
    std::wstring currentShader;
    FontAtlas::Creator* fontAtlasCreator;
    std::map<int, CustomBlendMode*> customBlendModes;
    bool linearFiltering = true;
};
