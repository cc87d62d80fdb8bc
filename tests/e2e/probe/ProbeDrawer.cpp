/*
 * Draws plain rectangles through fixed-function OpenGL and drops the pictures and shaders it is
 * handed. initialise needs a current GL context and must come first, since fillRect relies on the
 * projection and blending set there. The window size governs the viewport and the grabbed picture,
 * the drawing area the coordinates callers use.
 */
#include "ProbeDrawer.h"

#include "AppSettings.h"

#include <GL/gl.h>

void ProbeDrawer::initialise(int windowWidth, int windowHeight, const AppSettings& settings) {
    windowSize = TwoFloats(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    drawingAreaSize = TwoFloats(static_cast<float>(settings.drawingAreaWidth),
                                static_cast<float>(settings.drawingAreaHeight));
    const float aspectWindow = windowSize.y / windowSize.x;
    // Only the height follows the window: a 1280x720 area in a 1000x1000 window becomes 1280x1280,
    // which keeps units square.
    if (settings.drawingAreaMode == KeepWidth &&
        aspectWindow != drawingAreaSize.y / drawingAreaSize.x) {
        drawingAreaSize.y = drawingAreaSize.x * aspectWindow;
    }
    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped so that y grows downwards from the upper edge.
    glOrtho(0.0, drawingAreaSize.x, drawingAreaSize.y, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void ProbeDrawer::loadSingleImage(unsigned char* pixels, int /*width*/, int /*height*/,
                                  const std::wstring& /*name*/) {
    // Ownership comes with the call, so the unused pixels are still freed; they must come from
    // new[].
    delete[] pixels;
}

void ProbeDrawer::loadTextureAtlas(unsigned char* pixels, int /*width*/, int /*height*/,
                                   const TextureAtlas& /*atlas*/) {
    delete[] pixels;
}

bool ProbeDrawer::loadShader(const std::wstring& /*vertexSource*/,
                             const std::wstring& /*fragmentSource*/, const std::wstring& /*name*/) {
    return false;
}

void ProbeDrawer::beginFrame() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Acts on the modelview matrix, which initialise left selected, so the projection survives.
    glLoadIdentity();
}

void ProbeDrawer::endFrame() {}

void ProbeDrawer::grabScreen(std::vector<unsigned char>& out) {
    const int width = static_cast<int>(windowSize.x);
    const int height = static_cast<int>(windowSize.y);
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    glFinish();
    // With the default alignment of 4, a 1001-pixel row of 3003 bytes would be padded to 3004 and
    // overrun the buffer. Rows arrive bottom first.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.data());
}

void ProbeDrawer::fillRect(const TwoFloats& position, const TwoFloats& size,
                           const ThreeFloats& colour, float alpha) {
    glDisable(GL_TEXTURE_2D);
    glColor4f(colour.x, colour.y, colour.z, alpha);
    glBegin(GL_QUADS);
    glVertex2f(position.x, position.y);
    glVertex2f(position.x + size.x, position.y);
    glVertex2f(position.x + size.x, position.y + size.y);
    glVertex2f(position.x, position.y + size.y);
    glEnd();
}

std::wstring ProbeDrawer::getFrameBufferImageName() {
    return L"-frame-buffer-image-";
}

bool ProbeDrawer::canSupport(int /*feature*/) {
    return false;
}

const TwoFloats& ProbeDrawer::getDrawingAreaSize() {
    return drawingAreaSize;
}

void ProbeDrawer::windowResized(int windowWidth, int windowHeight) {
    // Stretched rather than letterboxed: the probe only needs its picture to fill the window.
    windowSize = TwoFloats(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    // The projection stays as it was, so drawing coordinates keep their range.
    glViewport(0, 0, windowWidth, windowHeight);
}

const TwoFloats& ProbeDrawer::getWindowSize() {
    return windowSize;
}

const ImageInfo* ProbeDrawer::getImage(const std::wstring& /*name*/) {
    return nullptr;
}
