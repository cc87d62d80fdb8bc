#pragma once

#include "drawing/Drawer.h"

#include <memory>
#include <string>
#include <vector>

// A drawer that draws nothing, standing in for another one: drawing calls are dropped, while
// questions (sizes, images, features) and resources go to the drawer it stands in for. Frames
// a state must compute but nobody sees (a replay played faster than it is shown) are drawn
// into it: drawing code moves animations along, and that must still happen.
class NullDrawer : public Drawer {
public:
    explicit NullDrawer(std::shared_ptr<Drawer> standsInFor);

    const std::shared_ptr<Drawer>& standsInFor() const { return answers; }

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
    void beginFrame() override {}
    void endFrame() override {}
    void grabScreen(std::vector<unsigned char>& out) override;
    void useShader(const std::wstring& /*name*/) override {}
    void setUniform(const std::wstring& /*uniformName*/, float /*value*/) override {}
    void setBlendMode(int /*mode*/) override {}
    void addCustomBlendMode(int mode, CustomBlendMode* blendMode) override;
    void drawImage(const std::wstring& /*name*/, const TwoFloats& /*position*/,
                   const TwoFloats& /*scale*/, const ThreeFloats& /*colour*/,
                   float /*alpha*/) override {}
    void drawRotatedImage(const std::wstring& /*name*/, const TwoFloats& /*position*/,
                          float /*angle*/, const TwoFloats& /*pivot*/, const TwoFloats& /*scale*/,
                          const ThreeFloats& /*colour*/, float /*alpha*/) override {}
    void drawSubImage(const std::wstring& /*name*/, const TwoFloats& /*position*/,
                      const TwoFloats& /*subOrigin*/, const TwoFloats& /*subSize*/,
                      const TwoFloats& /*scale*/, const ThreeFloats& /*colour*/,
                      float /*alpha*/) override {}
    void drawTiledImage(const std::wstring& /*name*/, const TwoFloats& /*position*/,
                        const TwoFloats& /*size*/, const TwoFloats& /*texOrigin*/,
                        const TwoFloats& /*texSpan*/, const ThreeFloats& /*colour*/,
                        float /*alpha*/) override {}
    void drawText(const std::wstring& /*text*/, const std::wstring& /*fontName*/,
                  TextLayout& /*layout*/, const TwoFloats& /*position*/, float /*maxWidth*/,
                  int /*alignment*/, float /*scale*/, const ThreeFloats& /*colour*/,
                  float /*alpha*/) override {}
    void drawText(const std::wstring& /*text*/, const std::wstring& /*fontName*/,
                  const TwoFloats& /*position*/, float /*maxWidth*/, int /*alignment*/,
                  float /*scale*/, const ThreeFloats& /*colour*/, float /*alpha*/) override {}
    void drawLine(const std::wstring& /*imageName*/, const TwoFloats& /*from*/,
                  const TwoFloats& /*to*/, const ThreeFloats& /*colour*/,
                  float /*alpha*/) override {}
    void drawConnectedLine(const std::wstring& /*imageName*/,
                           const std::vector<TwoFloats>& /*points*/,
                           const std::vector<float>& /*halfWidths*/,
                           const std::vector<ThreeFloats>& /*colours*/,
                           const std::vector<float>& /*alphas*/) override {}
    void fillRect(const TwoFloats& /*position*/, const TwoFloats& /*size*/,
                  const ThreeFloats& /*colour*/, float /*alpha*/) override {}
    void fillGradientRect(const TwoFloats& /*position*/, const TwoFloats& /*size*/,
                          const ThreeFloats& /*top*/, const ThreeFloats& /*bottom*/,
                          float /*alphaTop*/, float /*alphaBottom*/) override {}
    void translate(const TwoFloats& /*offset*/) override {}
    void rotate(float /*angle*/, const TwoFloats& /*centre*/) override {}
    void setViewport(const TwoFloats& /*position*/, const TwoFloats& /*size*/) override {}
    void resetViewport() override {}
    void startFrameBuffer() override {}
    void stopFrameBuffer() override {}
    std::wstring getFrameBufferImageName() override;
    bool canSupport(int feature) override;
    const TwoFloats& getDrawingAreaSize() override;
    const TwoFloats& getWindowSize() override;
    const ImageInfo* getImage(const std::wstring& name) override;
    void windowResized(int windowWidth, int windowHeight) override;
    void setDrawingAreaSize(const TwoFloats& size) override;

private:
    std::shared_ptr<Drawer> answers;
};
