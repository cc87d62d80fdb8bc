#pragma once

#include "helper/Floats.h"

#include <memory>
#include <string>
#include <vector>

class AppSettings;
class TextLayout;
class TextureAtlas;

// Sets whatever OpenGL blend state a custom blend mode needs. Owned by the caller.
class CustomBlendMode {
public:
    virtual ~CustomBlendMode() = default;
    virtual void apply() = 0;
};

// The drawer's record of one named image.
struct ImageInfo {
    float width = 0.0f; // drawing-area units at scale 1
    float height = 0.0f;
    TwoFloats texOrigin; // texture coordinates of the top-left corner
    TwoFloats texSpan{1.0f, 1.0f};
    unsigned int texture = 0;
    // Used by the shader drawer only.
    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    int firstVertex = 0;
};

enum DrawingAreaMode { KeepRatio = 0, KeepWidth = 1, Stretch = 2 };
enum BlendMode { AlphaBlend = 0, AdditiveBlend = 1 };
enum DrawerFeature { Shaders = 0, FrameBuffer = 1, VertexArrayObjects = 2 };

// The engine's 2D renderer. Positions and sizes are drawing-area units (origin top left,
// y down); angles are radians, positive turning clockwise on screen. Resources are named:
// images, shaders and fonts each have their own name space.
class Drawer {
public:
    virtual ~Drawer() = default;

    virtual void initialise(int windowWidth, int windowHeight, const AppSettings& settings) = 0;
    // pixels: RGBA rows top to bottom, owned by the drawer from now on.
    virtual void loadSingleImage(unsigned char* pixels, int width, int height,
                                 const std::wstring& name) = 0;
    virtual void loadTextureAtlas(unsigned char* pixels, int width, int height,
                                  const TextureAtlas& atlas) = 0;
    virtual void releaseImage(const std::wstring& name) = 0;
    virtual bool loadShader(const std::wstring& vertexSource, const std::wstring& fragmentSource,
                            const std::wstring& name) = 0;
    virtual void registerUniform(const std::wstring& uniformName) = 0;
    virtual void releaseShader(const std::wstring& name) = 0;
    virtual void loadFont(const std::wstring& fontFileName, float size,
                          const std::wstring& name) = 0;
    virtual void releaseFont(const std::wstring& name) = 0;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    // RGB, rows from the bottom of the window up, tightly packed.
    virtual void grabScreen(std::vector<unsigned char>& out) = 0;
    virtual void useShader(const std::wstring& name) = 0;
    virtual void setUniform(const std::wstring& uniformName, float value) = 0;
    virtual void setBlendMode(int mode) = 0;
    virtual void addCustomBlendMode(int mode, CustomBlendMode* blendMode) = 0;
    virtual void drawImage(const std::wstring& name, const TwoFloats& position,
                           const TwoFloats& scale, const ThreeFloats& colour, float alpha) = 0;
    virtual void drawRotatedImage(const std::wstring& name, const TwoFloats& position, float angle,
                                  const TwoFloats& pivot, const TwoFloats& scale,
                                  const ThreeFloats& colour, float alpha) = 0;
    virtual void drawSubImage(const std::wstring& name, const TwoFloats& position,
                              const TwoFloats& subOrigin, const TwoFloats& subSize,
                              const TwoFloats& scale, const ThreeFloats& colour, float alpha) = 0;
    virtual void drawTiledImage(const std::wstring& name, const TwoFloats& position,
                                const TwoFloats& size, const TwoFloats& texOrigin,
                                const TwoFloats& texSpan, const ThreeFloats& colour,
                                float alpha) = 0;
    virtual void drawText(const std::wstring& text, const std::wstring& fontName,
                          TextLayout& layout, const TwoFloats& position, float maxWidth,
                          int alignment, float scale, const ThreeFloats& colour, float alpha) = 0;
    virtual void drawText(const std::wstring& text, const std::wstring& fontName,
                          const TwoFloats& position, float maxWidth, int alignment, float scale,
                          const ThreeFloats& colour, float alpha) = 0;
    virtual void drawLine(const std::wstring& imageName, const TwoFloats& from, const TwoFloats& to,
                          const ThreeFloats& colour, float alpha) = 0;
    virtual void drawConnectedLine(const std::wstring& imageName,
                                   const std::vector<TwoFloats>& points,
                                   const std::vector<float>& halfWidths,
                                   const std::vector<ThreeFloats>& colours,
                                   const std::vector<float>& alphas) = 0;
    virtual void fillRect(const TwoFloats& position, const TwoFloats& size,
                          const ThreeFloats& colour, float alpha) = 0;
    virtual void fillGradientRect(const TwoFloats& position, const TwoFloats& size,
                                  const ThreeFloats& top, const ThreeFloats& bottom, float alphaTop,
                                  float alphaBottom) = 0;
    virtual void translate(const TwoFloats& offset) = 0;
    virtual void rotate(float angle, const TwoFloats& centre) = 0;
    virtual void setViewport(const TwoFloats& position, const TwoFloats& size) = 0;
    virtual void resetViewport() = 0;
    virtual void startFrameBuffer() = 0;
    virtual void stopFrameBuffer() = 0;
    virtual std::wstring getFrameBufferImageName() = 0;
    virtual bool canSupport(int feature) = 0;
    virtual const TwoFloats& getDrawingAreaSize() = 0;
    virtual const TwoFloats& getWindowSize() = 0;
    virtual const ImageInfo* getImage(const std::wstring& name) = 0;
    // The window changed size (full screen switched on or off): the drawing area stays as it
    // is and is shown as large as fits the new window, proportions kept, centred.
    virtual void windowResized(int windowWidth, int windowHeight) = 0;
    // Draws in an area of this size from now on, shown the same way: as large as fits the
    // window, proportions kept, centred. The off-screen frame buffer keeps initialise's size.
    virtual void setDrawingAreaSize(const TwoFloats& size) = 0;
};
