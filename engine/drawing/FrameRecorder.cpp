/*
 * Keeps a list of drawing calls while handing each one straight to another drawer, and runs the
 * list again on request. start sets the target and rewinds the list, the drawing overrides store
 * their arguments through add and forward them, and replay sends the stored entries through draw
 * in the order they were made. Forwarding uses target unchecked, so the overrides may run only
 * between start and finish, while replay takes its own drawer and works after finish. Argument
 * slots are shared between kinds, so each override and its case in draw must change together.
 */
#include "drawing/FrameRecorder.h"

// Only the count is reset. The entries in calls stay allocated with their strings and vectors, and
// add hands them out again. The previous recording is gone from here on, so hasFrame is false
// until the first drawing call.
void FrameRecorder::start(Drawer& drawer) {
    target = &drawer;
    used = 0;
}

// Drops the link to the drawer but leaves calls and used alone, which is what lets replay and
// hasFrame work on the finished recording.
void FrameRecorder::finish() {
    target = nullptr;
}

// Walks the first used entries and not the whole vector, because those past used are leftovers of
// a longer frame: after a frame of 500 calls and then one of 300, calls still has 500 entries and
// 300 are drawn. The drawer given must not be this recorder, whose overrides would change the list
// being walked.
void FrameRecorder::replay(Drawer& drawer) const {
    for (std::size_t k = 0; k < used; ++k) {
        draw(calls[k], drawer);
    }
}

// Returns the next free entry and grows the vector by one when all are taken. The reference holds
// only until the following add, which may move the entries.
FrameRecorder::Call& FrameRecorder::add(Kind kind) {
    if (used == calls.size()) {
        calls.emplace_back();
    }
    Call& call = calls[used++];
    // Nothing but kind is set here. The other fields keep what an earlier frame left in this slot,
    // so an override must write every field that its case in draw reads.
    call.kind = kind;
    return call;
}

// Turns an entry back into the call it came from. A slot means different things per kind: f[0] is
// the value of a uniform, the angle of a rotation and the alpha of an image. The switch has no
// default, so a compiler can warn when a new kind lacks a case.
void FrameRecorder::draw(const Call& c, Drawer& d) {
    switch (c.kind) {
    case Kind::UseShader:
        d.useShader(c.name);
        break;
    case Kind::SetUniform:
        d.setUniform(c.name, c.f[0]);
        break;
    case Kind::SetBlendMode:
        d.setBlendMode(c.i);
        break;
    case Kind::DrawImage:
        d.drawImage(c.name, c.p[0], c.p[1], c.c[0], c.f[0]);
        break;
    case Kind::DrawRotatedImage:
        // Here f[1] is the angle and f[0] the alpha, the way drawRotatedImage stored them.
        d.drawRotatedImage(c.name, c.p[0], c.f[1], c.p[1], c.p[2], c.c[0], c.f[0]);
        break;
    case Kind::DrawSubImage:
        d.drawSubImage(c.name, c.p[0], c.p[1], c.p[2], c.p[3], c.c[0], c.f[0]);
        break;
    case Kind::DrawTiledImage:
        d.drawTiledImage(c.name, c.p[0], c.p[1], c.p[2], c.p[3], c.c[0], c.f[0]);
        break;
    case Kind::DrawLaidOutText:
        // The layout is read at replay time, so its glyphs are those it holds then, while the text
        // and font name are the recorded copies.
        d.drawText(c.text, c.name, *c.layout, c.p[0], c.f[1], c.i, c.f[2], c.c[0], c.f[0]);
        break;
    case Kind::DrawText:
        d.drawText(c.text, c.name, c.p[0], c.f[1], c.i, c.f[2], c.c[0], c.f[0]);
        break;
    case Kind::DrawLine:
        d.drawLine(c.name, c.p[0], c.p[1], c.c[0], c.f[0]);
        break;
    case Kind::DrawConnectedLine:
        d.drawConnectedLine(c.name, c.points, c.halfWidths, c.colours, c.alphas);
        break;
    case Kind::FillRect:
        d.fillRect(c.p[0], c.p[1], c.c[0], c.f[0]);
        break;
    case Kind::FillGradientRect:
        d.fillGradientRect(c.p[0], c.p[1], c.c[0], c.c[1], c.f[0], c.f[1]);
        break;
    case Kind::Translate:
        d.translate(c.p[0]);
        break;
    case Kind::Rotate:
        d.rotate(c.f[0], c.p[0]);
        break;
    case Kind::SetViewport:
        d.setViewport(c.p[0], c.p[1]);
        break;
    case Kind::ResetViewport:
        d.resetViewport();
        break;
    case Kind::StartFrameBuffer:
        // The switch to the frame buffer is replayed too, so a frame that drew offscreen fills the
        // buffer again before later entries use its image.
        d.startFrameBuffer();
        break;
    case Kind::StopFrameBuffer:
        d.stopFrameBuffer();
        break;
    }
}

// Resources and questions go straight through; they are not part of a frame's picture.

void FrameRecorder::initialise(int windowWidth, int windowHeight, const AppSettings& settings) {
    target->initialise(windowWidth, windowHeight, settings);
}

void FrameRecorder::loadSingleImage(unsigned char* pixels, int width, int height,
                                    const std::wstring& name) {
    target->loadSingleImage(pixels, width, height, name);
}

void FrameRecorder::loadTextureAtlas(unsigned char* pixels, int width, int height,
                                     const TextureAtlas& atlas) {
    target->loadTextureAtlas(pixels, width, height, atlas);
}

// Entries refer to images, fonts and shaders by name only, so whatever a recording uses must still
// be loaded when it is replayed.
void FrameRecorder::releaseImage(const std::wstring& name) {
    target->releaseImage(name);
}

bool FrameRecorder::loadShader(const std::wstring& vertexSource, const std::wstring& fragmentSource,
                               const std::wstring& name) {
    return target->loadShader(vertexSource, fragmentSource, name);
}

void FrameRecorder::registerUniform(const std::wstring& uniformName) {
    target->registerUniform(uniformName);
}

void FrameRecorder::releaseShader(const std::wstring& name) {
    target->releaseShader(name);
}

void FrameRecorder::loadFont(const std::wstring& fontFileName, float size,
                             const std::wstring& name) {
    target->loadFont(fontFileName, size, name);
}

void FrameRecorder::releaseFont(const std::wstring& name) {
    target->releaseFont(name);
}

// Neither this nor endFrame is recorded, so the caller of replay has to begin and end the frame on
// the drawer itself.
void FrameRecorder::beginFrame() {
    target->beginFrame();
}

void FrameRecorder::endFrame() {
    target->endFrame();
}

void FrameRecorder::grabScreen(std::vector<unsigned char>& out) {
    target->grabScreen(out);
}

// A recording keeps just the mode number given to setBlendMode, so the drawer passed to replay
// needs the same custom mode registered.
void FrameRecorder::addCustomBlendMode(int mode, CustomBlendMode* blendMode) {
    target->addCustomBlendMode(mode, blendMode);
}

std::wstring FrameRecorder::getFrameBufferImageName() {
    return target->getFrameBufferImageName();
}

bool FrameRecorder::canSupport(int feature) {
    return target->canSupport(feature);
}

const TwoFloats& FrameRecorder::getDrawingAreaSize() {
    return target->getDrawingAreaSize();
}

const TwoFloats& FrameRecorder::getWindowSize() {
    return target->getWindowSize();
}

const ImageInfo* FrameRecorder::getImage(const std::wstring& name) {
    return target->getImage(name);
}

void FrameRecorder::windowResized(int windowWidth, int windowHeight) {
    target->windowResized(windowWidth, windowHeight);
}

void FrameRecorder::setDrawingAreaSize(const TwoFloats& size) {
    target->setDrawingAreaSize(size);
}

// Drawing calls are kept, then passed on.

void FrameRecorder::useShader(const std::wstring& name) {
    // State changes are recorded along with the pictures, because the entries after them depend on
    // the shader, uniform or blend mode in force.
    add(Kind::UseShader).name = name;
    target->useShader(name);
}

void FrameRecorder::setUniform(const std::wstring& uniformName, float value) {
    Call& c = add(Kind::SetUniform);
    c.name = uniformName;
    c.f[0] = value;
    target->setUniform(uniformName, value);
}

void FrameRecorder::setBlendMode(int mode) {
    add(Kind::SetBlendMode).i = mode;
    target->setBlendMode(mode);
}

void FrameRecorder::drawImage(const std::wstring& name, const TwoFloats& position,
                              const TwoFloats& scale, const ThreeFloats& colour, float alpha) {
    Call& c = add(Kind::DrawImage);
    c.name = name;
    c.p[0] = position;
    c.p[1] = scale;
    c.c[0] = colour;
    c.f[0] = alpha;
    target->drawImage(name, position, scale, colour, alpha);
}

void FrameRecorder::drawRotatedImage(const std::wstring& name, const TwoFloats& position,
                                     float angle, const TwoFloats& pivot, const TwoFloats& scale,
                                     const ThreeFloats& colour, float alpha) {
    Call& c = add(Kind::DrawRotatedImage);
    c.name = name;
    c.p[0] = position;
    c.p[1] = pivot;
    c.p[2] = scale;
    c.c[0] = colour;
    c.f[0] = alpha;
    c.f[1] = angle;
    target->drawRotatedImage(name, position, angle, pivot, scale, colour, alpha);
}

void FrameRecorder::drawSubImage(const std::wstring& name, const TwoFloats& position,
                                 const TwoFloats& subOrigin, const TwoFloats& subSize,
                                 const TwoFloats& scale, const ThreeFloats& colour, float alpha) {
    Call& c = add(Kind::DrawSubImage);
    c.name = name;
    c.p[0] = position;
    c.p[1] = subOrigin;
    c.p[2] = subSize;
    c.p[3] = scale;
    c.c[0] = colour;
    c.f[0] = alpha;
    target->drawSubImage(name, position, subOrigin, subSize, scale, colour, alpha);
}

void FrameRecorder::drawTiledImage(const std::wstring& name, const TwoFloats& position,
                                   const TwoFloats& size, const TwoFloats& texOrigin,
                                   const TwoFloats& texSpan, const ThreeFloats& colour,
                                   float alpha) {
    // Like drawSubImage this fills all four p slots, so a kind with a fifth point would need a
    // larger array in Call.
    Call& c = add(Kind::DrawTiledImage);
    c.name = name;
    c.p[0] = position;
    c.p[1] = size;
    c.p[2] = texOrigin;
    c.p[3] = texSpan;
    c.c[0] = colour;
    c.f[0] = alpha;
    target->drawTiledImage(name, position, size, texOrigin, texSpan, colour, alpha);
}

void FrameRecorder::drawText(const std::wstring& text, const std::wstring& fontName,
                             TextLayout& layout, const TwoFloats& position, float maxWidth,
                             int alignment, float scale, const ThreeFloats& colour, float alpha) {
    Call& c = add(Kind::DrawLaidOutText);
    c.text = text;
    c.name = fontName;
    // The address is stored before the target sees the layout. A target that fills an empty layout
    // while drawing therefore leaves it filled for the replay, which need not lay out the text
    // again.
    c.layout = &layout;
    c.p[0] = position;
    c.f[0] = alpha;
    c.f[1] = maxWidth;
    c.f[2] = scale;
    c.i = alignment;
    c.c[0] = colour;
    target->drawText(text, fontName, layout, position, maxWidth, alignment, scale, colour, alpha);
}

void FrameRecorder::drawText(const std::wstring& text, const std::wstring& fontName,
                             const TwoFloats& position, float maxWidth, int alignment, float scale,
                             const ThreeFloats& colour, float alpha) {
    // No layout is written, so c.layout may still hold a pointer from an earlier frame. The
    // DrawText case in draw does not read it.
    Call& c = add(Kind::DrawText);
    c.text = text;
    c.name = fontName;
    c.p[0] = position;
    c.f[0] = alpha;
    c.f[1] = maxWidth;
    c.f[2] = scale;
    c.i = alignment;
    c.c[0] = colour;
    target->drawText(text, fontName, position, maxWidth, alignment, scale, colour, alpha);
}

void FrameRecorder::drawLine(const std::wstring& imageName, const TwoFloats& from,
                             const TwoFloats& to, const ThreeFloats& colour, float alpha) {
    Call& c = add(Kind::DrawLine);
    c.name = imageName;
    c.p[0] = from;
    c.p[1] = to;
    c.c[0] = colour;
    c.f[0] = alpha;
    target->drawLine(imageName, from, to, colour, alpha);
}

void FrameRecorder::drawConnectedLine(const std::wstring& imageName,
                                      const std::vector<TwoFloats>& points,
                                      const std::vector<float>& halfWidths,
                                      const std::vector<ThreeFloats>& colours,
                                      const std::vector<float>& alphas) {
    Call& c = add(Kind::DrawConnectedLine);
    c.name = imageName;
    // The lists are copied, so the caller may change its own afterwards. Assignment reuses the
    // slot's capacity where it is large enough, which works best when frames make their calls in
    // the same order.
    c.points = points;
    c.halfWidths = halfWidths;
    c.colours = colours;
    c.alphas = alphas;
    target->drawConnectedLine(imageName, points, halfWidths, colours, alphas);
}

void FrameRecorder::fillRect(const TwoFloats& position, const TwoFloats& size,
                             const ThreeFloats& colour, float alpha) {
    Call& c = add(Kind::FillRect);
    c.p[0] = position;
    c.p[1] = size;
    c.c[0] = colour;
    c.f[0] = alpha;
    target->fillRect(position, size, colour, alpha);
}

void FrameRecorder::fillGradientRect(const TwoFloats& position, const TwoFloats& size,
                                     const ThreeFloats& top, const ThreeFloats& bottom,
                                     float alphaTop, float alphaBottom) {
    Call& c = add(Kind::FillGradientRect);
    c.p[0] = position;
    c.p[1] = size;
    c.c[0] = top;
    c.c[1] = bottom;
    c.f[0] = alphaTop;
    // A gradient has two alphas, and the bottom one takes f[1], where other kinds keep an angle or
    // a text width.
    c.f[1] = alphaBottom;
    target->fillGradientRect(position, size, top, bottom, alphaTop, alphaBottom);
}

void FrameRecorder::translate(const TwoFloats& offset) {
    // Positions are recorded as the caller gave them, before any translation or rotation, so the
    // transforms must be replayed in their places among the pictures.
    add(Kind::Translate).p[0] = offset;
    target->translate(offset);
}

void FrameRecorder::rotate(float angle, const TwoFloats& centre) {
    Call& c = add(Kind::Rotate);
    c.f[0] = angle;
    c.p[0] = centre;
    target->rotate(angle, centre);
}

void FrameRecorder::setViewport(const TwoFloats& position, const TwoFloats& size) {
    // Position and size are kept in the caller's units, not in window pixels, so the drawer that
    // replays them applies the viewport it has at that time.
    Call& c = add(Kind::SetViewport);
    c.p[0] = position;
    c.p[1] = size;
    target->setViewport(position, size);
}

void FrameRecorder::resetViewport() {
    // A call without arguments needs only its kind and its place in the order.
    add(Kind::ResetViewport);
    target->resetViewport();
}

void FrameRecorder::startFrameBuffer() {
    add(Kind::StartFrameBuffer);
    target->startFrameBuffer();
}

void FrameRecorder::stopFrameBuffer() {
    add(Kind::StopFrameBuffer);
    target->stopFrameBuffer();
}
