/*
 * Passes loading, releasing, size changes and questions straight to the drawer held in answers,
 * and keeps no state of its own besides that pointer. Whatever is loaded or resized through here
 * therefore changes the real drawer and stays in force once drawing goes back to it.
 */
#include "drawing/NullDrawer.h"

#include <utility>

// Shares ownership, so the real drawer lives at least as long as this one. The pointer must not be
// null: the forwarding methods use it unchecked.
NullDrawer::NullDrawer(std::shared_ptr<Drawer> standsInFor) : answers(std::move(standsInFor)) {}

void NullDrawer::initialise(int windowWidth, int windowHeight, const AppSettings& settings) {
    answers->initialise(windowWidth, windowHeight, settings);
}

void NullDrawer::loadSingleImage(unsigned char* pixels, int width, int height,
                                 const std::wstring& name) {
    answers->loadSingleImage(pixels, width, height, name);
}

void NullDrawer::loadTextureAtlas(unsigned char* pixels, int width, int height,
                                  const TextureAtlas& atlas) {
    answers->loadTextureAtlas(pixels, width, height, atlas);
}

void NullDrawer::releaseImage(const std::wstring& name) {
    answers->releaseImage(name);
}

bool NullDrawer::loadShader(const std::wstring& vertexSource, const std::wstring& fragmentSource,
                            const std::wstring& name) {
    return answers->loadShader(vertexSource, fragmentSource, name);
}

void NullDrawer::registerUniform(const std::wstring& uniformName) {
    answers->registerUniform(uniformName);
}

void NullDrawer::releaseShader(const std::wstring& name) {
    answers->releaseShader(name);
}

void NullDrawer::loadFont(const std::wstring& fontFileName, float size, const std::wstring& name) {
    answers->loadFont(fontFileName, size, name);
}

void NullDrawer::releaseFont(const std::wstring& name) {
    answers->releaseFont(name);
}

// The pixels come from the real drawer, so drawing calls dropped here leave no trace in them.
void NullDrawer::grabScreen(std::vector<unsigned char>& out) {
    answers->grabScreen(out);
}

void NullDrawer::addCustomBlendMode(int mode, CustomBlendMode* blendMode) {
    answers->addCustomBlendMode(mode, blendMode);
}

std::wstring NullDrawer::getFrameBufferImageName() {
    return answers->getFrameBufferImageName();
}

// Gives the real drawer's answer, so calling code takes the same branches whether or not its frame
// is shown.
bool NullDrawer::canSupport(int feature) {
    return answers->canSupport(feature);
}

// The reference is the one the real drawer returned, not a copy held here.
const TwoFloats& NullDrawer::getDrawingAreaSize() {
    return answers->getDrawingAreaSize();
}

const TwoFloats& NullDrawer::getWindowSize() {
    return answers->getWindowSize();
}

const ImageInfo* NullDrawer::getImage(const std::wstring& name) {
    return answers->getImage(name);
}

void NullDrawer::windowResized(int windowWidth, int windowHeight) {
    answers->windowResized(windowWidth, windowHeight);
}

void NullDrawer::setDrawingAreaSize(const TwoFloats& size) {
    answers->setDrawingAreaSize(size);
}
