#pragma once

#include "drawing/Drawer.h"

#include <map>
#include <string>
#include <vector>

// One call made on a RecordingDrawer, with its arguments in the order the operation takes
// them, sorted by kind.
struct DrawCall {
    std::string operation;
    std::wstring name;             // image, font, shader, uniform or frame-buffer name
    std::wstring text;             // drawText's text, loadShader's vertex source
    std::vector<TwoFloats> points; // positions, scales, sizes, pivots, texture coordinates
    std::vector<float> numbers;    // angles, alphas, widths, sizes, values
    std::vector<int> integers;     // widths, heights, alignments, modes, features
    std::vector<ThreeFloats> colours;

    // "drawImage Blob (10, 20) (1, 1) (1, 0.5, 0) 1" style, for messages.
    std::string describe() const;
};

// A drawer that draws nothing and records every call, for fast tests of game states. Sizes
// and images are answered from values the test sets; loaded pictures and atlases also become
// images (with their sizes), and their pixel arrays are freed as a drawer would.
class RecordingDrawer : public Drawer {
public:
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
    void windowResized(int windowWidth, int windowHeight) override;
    // Not recorded: tests set the area as they set the window's size.
    void setDrawingAreaSize(const TwoFloats& size) override { drawingAreaSize = size; }

    // What the test controls.
    void setWindowSize(const TwoFloats& size) { windowSize = size; }
    void setImage(const std::wstring& name, const ImageInfo& info) { images[name] = info; }
    void setSupport(bool supported) { supportAnswer = supported; }

    // What was called, oldest first.
    std::vector<DrawCall> calls;
    // Copies of the calls to one operation (keep the vector, not references into it).
    std::vector<DrawCall> callsTo(const std::string& operation) const;
    int count(const std::string& operation) const;
    void clear() { calls.clear(); }

private:
    DrawCall& record(const char* operation);

    TwoFloats drawingAreaSize{1280.0f, 720.0f};
    TwoFloats windowSize{1280.0f, 720.0f};
    std::map<std::wstring, ImageInfo> images;
    bool supportAnswer = false;
};
