#pragma once

#include "drawing/Drawer.h"

#include <string>
#include <vector>

// A drawer that passes every call on to another drawer and keeps the drawing calls of the
// last frame drawn through it, so that exactly that picture can be drawn again later without
// running any of the code that made it (a paused run shows its last frame this way). Entries
// are reused from frame to frame, so recording a frame of the usual size allocates nothing.
// Text drawn with a layout keeps a pointer to that layout: it must outlive the recording.
class FrameRecorder : public Drawer {
public:
    // Starts a new recording whose calls go to target until finish.
    void start(Drawer& target);
    void finish();
    // Draws the recorded frame again into target; nothing when no frame was recorded.
    void replay(Drawer& target) const;
    bool hasFrame() const { return used > 0; }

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
    void setDrawingAreaSize(const TwoFloats& size) override;

private:
    enum class Kind {
        UseShader,
        SetUniform,
        SetBlendMode,
        DrawImage,
        DrawRotatedImage,
        DrawSubImage,
        DrawTiledImage,
        DrawLaidOutText,
        DrawText,
        DrawLine,
        DrawConnectedLine,
        FillRect,
        FillGradientRect,
        Translate,
        Rotate,
        SetViewport,
        ResetViewport,
        StartFrameBuffer,
        StopFrameBuffer,
    };

    // One drawing call; each kind uses the fields its operation needs, in argument order.
    struct Call {
        Kind kind = Kind::ResetViewport;
        std::wstring name;
        std::wstring text;
        TextLayout* layout = nullptr;
        TwoFloats p[4];
        ThreeFloats c[2];
        float f[3] = {};
        int i = 0;
        std::vector<TwoFloats> points;
        std::vector<float> halfWidths;
        std::vector<ThreeFloats> colours;
        std::vector<float> alphas;
    };

    Call& add(Kind kind);
    static void draw(const Call& call, Drawer& target);

    Drawer* target = nullptr;
    std::vector<Call> calls;
    std::size_t used = 0;
};
