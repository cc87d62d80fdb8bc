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

// What the two OpenGL drawers share: the named images, shaders and fonts, texture upload and
// release, shader compile and link, fonts and missing glyphs, the frame buffer, the blend modes
// and the log lines, in each drawer form's words. The drawers only say how they submit.
class GLDrawerBase : public Drawer, public TextLayout::MissingGlyphCallback {
public:
    // The three drawers this base serves. Each writes its log lines as it always has: the
    // shader drawer and the fixed-function one after their class's name, the reduced form (the
    // older fixed-function drawer) fewer lines, some worded otherwise, and its own names for
    // the reserved images.
    enum class Form { Shader, Immediate, ImmediateReduced };

    struct ShaderInfo {
        unsigned int program = 0;
        int baseLocation = -1; // "base", for the fixed-function drawer's shaders
        int projectionLocation = -1;
        int modelviewLocation = -1;
        int colourLocation = -1;
        int baseTextureLocation = -1;
        int textureExistsLocation = -1;
        int useVertexColourLocation = -1;
        std::map<std::wstring, int> uniforms;
        // Which projection and model-view matrices the shader drawer last gave the program.
        unsigned int sentProjection = 0;
        unsigned int sentModelview = 0;
    };
    struct FontInfo {
        GlyphMap glyphs;
        std::shared_ptr<FontAtlas> atlas;
        unsigned int texture = 0; // receives new glyphs
        std::vector<unsigned int> textures;
    };

    // sourceFile: the drawer's own file, which its log entries name.
    GLDrawerBase(Form form, const char* sourceFile);
    ~GLDrawerBase() override;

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
    void drawText(const std::wstring& text, const std::wstring& fontName, TextLayout& layout,
                  const TwoFloats& position, float maxWidth, int alignment, float scale,
                  const ThreeFloats& colour, float alpha) override;
    void drawText(const std::wstring& text, const std::wstring& fontName, const TwoFloats& position,
                  float maxWidth, int alignment, float scale, const ThreeFloats& colour,
                  float alpha) override;
    // An opaque rectangle over the whole viewport, drawn with plain colours under alpha
    // blending, is a clear in its colour: the same pixels for far less work.
    void fillRect(const TwoFloats& position, const TwoFloats& size, const ThreeFloats& colour,
                  float alpha) override;
    void fillGradientRect(const TwoFloats& position, const TwoFloats& size, const ThreeFloats& top,
                          const ThreeFloats& bottom, float alphaTop, float alphaBottom) override;
    void setViewport(const TwoFloats& position, const TwoFloats& size) override;
    void resetViewport() override;
    void startFrameBuffer() override;
    void stopFrameBuffer() override;
    std::wstring getFrameBufferImageName() override;
    const TwoFloats& getDrawingAreaSize() override;
    const TwoFloats& getWindowSize() override;
    const ImageInfo* getImage(const std::wstring& name) override;
    void windowResized(int windowWidth, int windowHeight) override;
    void setDrawingAreaSize(const TwoFloats& size) override;

    GlyphMap::iterator loadMissingGlyph(wchar_t character, GlyphMap& glyphs,
                                        const std::wstring& fontName) override;

    const std::wstring& defaultLineName() const { return defaultLine; }

protected:
    // Where an image call puts its quad: translate(position); when turned, a turn by angle
    // (radians, clockwise on screen) about pivotOffset; then scale.
    struct QuadPlacement {
        TwoFloats position;
        TwoFloats scale{1.0f, 1.0f};
        bool turned = false;
        float angle = 0.0f;
        TwoFloats pivotOffset;
    };
    // The part of the image drawn: texture coordinates, and its size as a fraction of the
    // image ((1, 1) and whole for the whole image).
    struct QuadPicture {
        TwoFloats texFrom;
        TwoFloats texTo;
        TwoFloats subSize{1.0f, 1.0f};
        bool whole = true;
    };

    // How each drawer submits.
    virtual void submitImage(const ImageInfo& image, const QuadPlacement& placement,
                             const QuadPicture& picture, const ThreeFloats& colour,
                             float alpha) = 0;
    // A rectangle in one colour (gradient false) or from top to bottom.
    virtual void submitRect(const TwoFloats& position, const TwoFloats& size,
                            const ThreeFloats& top, const ThreeFloats& bottom, float alphaTop,
                            float alphaBottom, bool gradient) = 0;
    virtual void resetModelview() = 0;
    virtual void frameEnded() {}
    // The projection of the drawing area (width x height), y down, or y up for the frame
    // buffer.
    virtual void loadProjection(float width, float height, bool yUp) = 0;
    virtual void frameBufferBound(bool /*offscreen*/) {}
    // The model-view matrix (column by column) and the projection (row by row) in force.
    virtual void currentTransforms(drawergeometry::Matrix4& modelview,
                                   drawergeometry::Matrix4& projectionRows) = 0;
    // Whether untextured drawing shows its colour as given: no caller's program is in use.
    virtual bool plainColours() const = 0;

    // Sizes, GLEW, the texture limit and the viewport: the start of every initialise.
    void initialiseWindow(int windowWidth, int windowHeight, const AppSettings& settings);
    // Which driver this is: the first thing a report of a wrong picture needs.
    void logDriver();
    // Builds the frame buffer and its image with the entry points the driver has, the
    // preferred set first, and logs the outcome.
    void initialiseFrameBuffer(FrameBufferCalls::Source preferred);
    void bindFrameBuffer(bool offscreen);
    void loadDefaultLine();
    // Logs the answer as the form words it.
    bool reportSupport(const wchar_t* feature, bool answer);

    // Draws whatever the drawer has queued: called before anything that could change how it
    // would come out (state, textures, the frame buffer, reading pixels).
    virtual void flushPending() {}
    // Whether the GLSL entry points are there (asked quietly by the older form).
    virtual bool shaderEntryPoints() const = 0;
    // Before linking: attribute locations the drawer relies on.
    virtual void bindAttributes(unsigned int /*program*/) {}
    // After linking: the uniform locations the drawer uses.
    virtual void locateUniforms(ShaderInfo& info) = 0;
    // New images (with their textures) that the drawer may give geometry of its own.
    virtual void imagesMade(std::vector<ImageInfo>& /*made*/) {}
    // Images that went with their texture, before the texture is deleted.
    virtual void imagesForgotten(unsigned int /*texture*/,
                                 const std::vector<ImageInfo>& /*forgotten*/) {}

    void setTextureParameters(bool repeat);
    void forgetTexture(unsigned int texture);
    void drawLaidOut(const TextLayout& layout, const TwoFloats& position, float scale,
                     const ThreeFloats& colour, float alpha);

    // The text this form writes where the forms word a line differently.
    const wchar_t* byForm(const wchar_t* shader, const wchar_t* immediate,
                          const wchar_t* reduced) const;

    const Form form;
    const char* const sourceFile;
    const wchar_t* const prefix; // "GLESDrawer: " or "GLImmediateDrawer: "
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
    int blendMode = AlphaBlend; // the mode in force
    bool linearFiltering = true;

private:
    unsigned int uploadTexture(unsigned char* pixels, int width, int height,
                               const std::wstring& what, bool atlas, float& spanX, float& spanY);
    void storeImages(std::vector<ImageInfo>& made, const std::vector<std::wstring>& names);
    void releaseFontTextures(const FontInfo& font);

    std::wstring defaultLine;
};
