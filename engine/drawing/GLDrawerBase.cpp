/*
 * Does the OpenGL work shared by the shader and fixed-function drawers: window and frame-buffer
 * set-up, blend modes, viewports, and turning image, text and rectangle calls into quads. Image
 * and text calls end in submitImage, rectangle fills in submitRect or a plain clear. Methods that
 * change drawing state or read pixels call flushPending first, so that pending work is drawn under
 * the state it was made for. initialiseWindow has to come first, as it loads GLEW and sets
 * drawingAreaSize and viewport. These two describe the same picture in callers' units and in
 * window pixels, so they must be kept in step.
 */
#include "drawing/GLDrawerBase.h"

#include "AppSettings.h"
#include "drawing/DefaultLine.h"
#include "drawing/FreetypeFontAtlas.h"
#include "drawing/GLDrawerLog.h"
#include "drawing/GlewLoader.h"

#include <GL/glew.h>
#include <algorithm>
#include <string>

using namespace drawergeometry;

// defaultLine is computed by byForm, which reads form, so form has to be declared before
// defaultLine in the class.
GLDrawerBase::GLDrawerBase(Form form, const char* sourceFile)
    : form(form), sourceFile(sourceFile),
      prefix(form == Form::Shader ? L"GLESDrawer: " : L"GLImmediateDrawer: "),
      fontAtlasCreator(&FreetypeFontAtlas::creator),
      defaultLine(byForm(L"-default-line-", L"-default-line-", L"lineDefault")) {
    shaders.emplace(std::wstring(), ShaderInfo{});
}

// Picks the text for this drawer's form; whatever is neither Shader nor Immediate gets the reduced
// one.
const wchar_t* GLDrawerBase::byForm(const wchar_t* shader, const wchar_t* immediate,
                                    const wchar_t* reduced) const {
    switch (form) {
    case Form::Shader:
        return shader;
    case Form::Immediate:
        return immediate;
    default:
        return reduced;
    }
}

GLDrawerBase::~GLDrawerBase() {
    // Textures, buffers, programs and the frame buffer go with the OpenGL context.
    images.clear();
    shaders.clear();
    fonts.clear();
    customBlendModes.clear();
}

// Loads GLEW, logs what the driver offers, fits the drawing area into the window and clears the
// window to black. The order matters: GLEW's function pointers are null until it has loaded, and
// frame-buffer set-up later uses the area found here.
void GLDrawerBase::initialiseWindow(int windowWidth, int windowHeight,
                                    const AppSettings& settings) {
    logUnlessReduced(L"Window dimensions: ", windowWidth, L"x", windowHeight);
    // The fixed-function forms log GLEW's result at every initialise, the shader drawer only
    // where it was initialised.
    if (glewloader::initialiseOnce() || form != Form::Shader) {
        // A GLEW failure is only logged and the set-up continues, so code using an optional entry
        // point has to test it, as setBlendMode does with glBlendEquation.
        if (glewloader::loadedWithoutGlx()) {
            drawerEntry(byForm(L"GLESDrawer: ", L"GLImmediateDrawer: ", L""),
                        glewloader::withoutGlxText, glewloader::versionText());
        } else if (glewloader::result() != GLEW_OK) {
            drawerEntry(byForm(L"GLESDrawer: Could not initialise GLEW: ",
                               L"GLImmediateDrawer: Could not initialise GLEW: ", L"GLEW error: "),
                        glewloader::errorText());
        } else {
            drawerEntry(byForm(L"GLESDrawer: GLEW initalised. Using version: ",
                               L"GLImmediateDrawer: GLEW initalised. Using version: ",
                               L"Using GLEW version: "),
                        glewloader::versionText());
        }
    }
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    drawerEntry(byForm(L"GLESDrawer: GL_MAX_TEXTURE_SIZE = ",
                       L"GLImmediateDrawer: GL_MAX_TEXTURE_SIZE = ", L"GL_MAX_TEXTURE_SIZE = "),
                maxTextureSize);
    // The fixed-function forms also ask how wide a 2048 x 2048 texture may be.
    if (form != Form::Shader) {
        // A proxy texture allocates nothing. The driver only checks the request, and the width
        // read back is 2048 if such a texture is possible and 0 if not.
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 2048, 2048, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        GLint proxyWidth = 0;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
        drawerEntry(
            byForm(nullptr, L"GLImmediateDrawer: GL_TEXTURE_WIDTH = ", L"GL_TEXTURE_WIDTH = "),
            proxyWidth);
    }

    const ViewportSetup setup = fitDrawingArea(windowWidth, windowHeight, settings.drawingAreaWidth,
                                               settings.drawingAreaHeight, settings.drawingAreaMode,
                                               settings.drawingAreaWidestAspect);
    windowSize = TwoFloats(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    drawingAreaSize = setup.drawingArea;
    viewport = setup.viewport;
    // What the area came to, which differs from the asked size when the window's shape does.
    logUnlessReduced(L"Drawing area dimensions: ", drawingAreaSize.x, L"x", drawingAreaSize.y);
    logDriver();
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // glClear is not limited by the viewport, so this also blackens the bars around a letterboxed
    // picture.
    glClear(GL_COLOR_BUFFER_BIT);
    if (setup.letterboxed) {
        drawerEntry(byForm(L"GLESDrawer: KeepRatio; setting viewport to: ",
                           L"GLImmediateDrawer: KeepRatio; setting viewport to: ",
                           L"GLImmediateDrawer: Setting viewport to: "),
                    viewport.x, L"x", viewport.y, L" : ", viewport.width, L"x", viewport.height);
    }
    if (viewport.width != static_cast<float>(windowWidth) ||
        viewport.height != static_cast<float>(windowHeight)) {
        glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
                   static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    }
}

void GLDrawerBase::logDriver() {
    const auto text = [](GLenum name) {
        // glGetString returns null for a name it does not know, and building a std::string from
        // null is undefined, hence the replacement text.
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value != nullptr ? value : "none");
    };
    const std::string vendor = text(GL_VENDOR);
    const std::string renderer = text(GL_RENDERER);
    const std::string version = text(GL_VERSION);
    // Before OpenGL 2.0 the name is unknown to the driver: "none", and its error cleared.
    const std::string shading = text(GL_SHADING_LANGUAGE_VERSION);
    // Each call takes one error off the driver. The limit of 8 ends the loop even where glGetError
    // keeps reporting one, as it can without a current context.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    drawerEntry(byForm(L"GLESDrawer: ", L"GLImmediateDrawer: ", L""), L"OpenGL ", version,
                L" from ", vendor, L", renderer ", renderer, L", GLSL ", shading, L".");
}

// Creates an offscreen target of the drawing area's size, with a depth buffer and a colour
// texture, and registers the texture as an image so that drawImage can show it. Without usable
// entry points nothing is created and only the failure is logged.
void GLDrawerBase::initialiseFrameBuffer(FrameBufferCalls::Source preferred) {
    flushPending();
    frameBufferCalls = FrameBufferCalls::find(preferred);
    bool complete = false;
    if (frameBufferCalls.available()) {
        logUnlessReduced(L"Frame buffer through ", frameBufferCalls.name(), L".");
        const FrameBufferCalls& fb = frameBufferCalls;
        GLint bound = 0;
        // The window's own frame buffer is not 0 on every platform, so its number is asked for
        // here, to be bound again at the end and by bindFrameBuffer.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        windowFrameBuffer = static_cast<unsigned int>(bound);
        const int areaWidth = static_cast<int>(drawingAreaSize.x);
        const int areaHeight = static_cast<int>(drawingAreaSize.y);
        fb.genFramebuffers(1, &frameBuffer);
        fb.bindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        GLuint depth = 0;
        fb.genRenderbuffers(1, &depth);
        fb.bindRenderbuffer(GL_RENDERBUFFER, depth);
        // Depth and colour share one size, because EXT_framebuffer_object treats attachments of
        // different sizes as incomplete.
        fb.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, areaWidth, areaHeight);
        fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        GLuint colour = 0;
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The default minifying filter expects mipmaps. With only level 0 present, the texture
        // would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, areaWidth, areaHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        fb.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        std::vector<ImageInfo> made(1);
        made[0].width = drawingAreaSize.x;
        made[0].height = drawingAreaSize.y;
        made[0].texture = colour;
        // No vertex array of its own: the shader drawer draws it through its shared quad.
        images.emplace(getFrameBufferImageName(), made[0]);
        complete = fb.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindTexture(GL_TEXTURE_2D, 0);
        fb.bindFramebuffer(GL_FRAMEBUFFER, windowFrameBuffer);
    }
    if (complete) {
        logUnlessReduced(L"Frame buffer initialised.");
    } else {
        logEveryForm(L"Could not create frame buffer.");
    }
}

// Needs the entry points found by initialiseFrameBuffer. startFrameBuffer and stopFrameBuffer make
// sure of that by returning early while frameBuffer is 0.
void GLDrawerBase::bindFrameBuffer(bool offscreen) {
    frameBufferCalls.bindFramebuffer(GL_FRAMEBUFFER, offscreen ? frameBuffer : windowFrameBuffer);
}

// Can be called repeatedly, as the picture is loaded only while images has no entry under that
// name.
void GLDrawerBase::loadDefaultLine() {
    if (images.find(defaultLine) == images.end()) {
        const LoadedImage line = loadDefaultLinePicture();
        loadSingleImage(line.pixels, line.width, line.height, defaultLine);
    }
}

// Logs the answer and hands it back, so a caller can return the result directly.
bool GLDrawerBase::reportSupport(const wchar_t* feature, bool answer) {
    drawerEntry(
        byForm(L"GLESDrawer: canSupport(", L"GLImmediateDrawer: canSupport(", L"canSupport("),
        feature, byForm(L"): ", L"): ", L") => "), answer);
    return answer;
}

// Clears to black, which relies on the clear colour set in initialiseWindow being restored by
// whoever changes it, as fillRect does.
void GLDrawerBase::beginFrame() {
    flushPending();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    resetModelview();
}

void GLDrawerBase::endFrame() {
    flushPending();
    currentTexture = 0;
    frameEnded();
}

// Reads the whole window, bars included, as RGB bytes with the bottom row first. A window of 800 x
// 600 gives 1440000 bytes.
void GLDrawerBase::grabScreen(std::vector<unsigned char>& out) {
    flushPending();
    const int width = static_cast<int>(windowSize.x);
    const int height = static_cast<int>(windowSize.y);
    out.assign(static_cast<size_t>(width) * height * 3, 0);
    glFinish();
    // Rows are packed without padding to match the size of out. With the default alignment of 4, a
    // row 5 pixels wide would take 16 bytes instead of 15 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.data());
}

// Switches blending and records the mode, which fillRect consults. An unknown or null custom mode
// is logged and leaves both the GL state and blendMode as they were.
void GLDrawerBase::setBlendMode(int mode) {
    flushPending();
    if (mode == AlphaBlend || mode == AdditiveBlend) {
        // Alpha blending of 0.8 at alpha 0.5 over 0.4 gives 0.4 + 0.2 = 0.6; additive blending
        // keeps the whole background and gives 0.8.
        glBlendFunc(GL_SRC_ALPHA, mode == AlphaBlend ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        // Old drivers may lack this function. Where it exists the equation is set back to adding,
        // since a custom mode may have chosen another.
        if (glBlendEquation != nullptr) {
            glBlendEquation(GL_FUNC_ADD);
        }
        blendMode = mode;
        return;
    }
    auto found = customBlendModes.find(mode);
    if (found == customBlendModes.end() || found->second == nullptr) {
        logEveryForm(L"Could not find custom blend mode: ", mode);
        return;
    }
    found->second->apply();
    blendMode = mode;
}

// emplace keeps the first entry, so registering a mode number twice has no effect. A mode
// registered under AlphaBlend or AdditiveBlend is not reached, because setBlendMode tests those
// first.
void GLDrawerBase::addCustomBlendMode(int mode, CustomBlendMode* blendMode) {
    customBlendModes.emplace(mode, blendMode);
}

// A name that is not in images draws nothing and logs nothing, which the other image calls here
// share.
void GLDrawerBase::drawImage(const std::wstring& name, const TwoFloats& position,
                             const TwoFloats& scale, const ThreeFloats& colour, float alpha) {
    const ImageInfo* image = getImage(name);
    if (image != nullptr) {
        QuadPlacement placement;
        placement.position = position;
        placement.scale = scale;
        submitImage(*image, placement, {image->texOrigin, image->texOrigin + image->texSpan},
                    colour, alpha);
    }
}

void GLDrawerBase::drawRotatedImage(const std::wstring& name, const TwoFloats& position,
                                    float angle, const TwoFloats& pivot, const TwoFloats& scale,
                                    const ThreeFloats& colour, float alpha) {
    const ImageInfo* image = getImage(name);
    if (image != nullptr) {
        // The pivot is given in unscaled image units and scaled here: (10, 4) at scale 2 becomes
        // (20, 8), so the picture turns about the same spot at any scale.
        const QuadPlacement placement{position, scale, true, angle,
                                      TwoFloats(pivot.x * scale.x, pivot.y * scale.y)};
        submitImage(*image, placement, {image->texOrigin, image->texOrigin + image->texSpan},
                    colour, alpha);
    }
}

void GLDrawerBase::drawSubImage(const std::wstring& name, const TwoFloats& position,
                                const TwoFloats& subOrigin, const TwoFloats& subSize,
                                const TwoFloats& scale, const ThreeFloats& colour, float alpha) {
    const ImageInfo* image = getImage(name);
    if (image == nullptr) {
        return;
    }
    const TwoFloats& o = image->texOrigin;
    const TwoFloats& s = image->texSpan;
    const QuadPicture picture{
        TwoFloats(o.x + subOrigin.x * s.x, o.y + subOrigin.y * s.y),
        TwoFloats(o.x + (subOrigin.x + subSize.x) * s.x, o.y + (subOrigin.y + subSize.y) * s.y),
        subSize, false};
    QuadPlacement placement;
    placement.position = position;
    placement.scale = scale;
    submitImage(*image, placement, picture, colour, alpha);
}

void GLDrawerBase::fillRect(const TwoFloats& position, const TwoFloats& size,
                            const ThreeFloats& colour, float alpha) {
    flushPending();
    Matrix4 modelview{};
    Matrix4 projectionRows{};
    currentTransforms(modelview, projectionRows);
    // A clear replaces the quad only where the outcome is the same: opaque, alpha blended, in
    // plain colours and covering everything visible. An additive fill, for one, depends on what
    // lies beneath it.
    if (alpha == 1.0f && blendMode == AlphaBlend && plainColours() &&
        coversClipSpace(modelview, projectionRows, position, size)) {
        // The binding and currentTexture are reset together so that the record agrees with what GL
        // has bound.
        glBindTexture(GL_TEXTURE_2D, 0);
        currentTexture = 0;
        // The scissor keeps the clear off the bars around a letterboxed picture.
        GLint box[4] = {0, 0, 0, 0};
        // The box is read from GL because setViewport or startFrameBuffer may have set another
        // area than the viewport member holds.
        glGetIntegerv(GL_VIEWPORT, box);
        glEnable(GL_SCISSOR_TEST);
        glScissor(box[0], box[1], box[2], box[3]);
        glClearColor(colour.x, colour.y, colour.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Black goes back at once, since beginFrame and windowResized clear without setting a
        // colour.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    submitRect(position, size, colour, colour, alpha, alpha, false);
}

void GLDrawerBase::fillGradientRect(const TwoFloats& position, const TwoFloats& size,
                                    const ThreeFloats& top, const ThreeFloats& bottom,
                                    float alphaTop, float alphaBottom) {
    flushPending();
    submitRect(position, size, top, bottom, alphaTop, alphaBottom, true);
}

// Position and size are in drawing-area units. The projection then spans just size, so coordinates
// inside the sub-area start at its own corner.
void GLDrawerBase::setViewport(const TwoFloats& position, const TwoFloats& size) {
    flushPending();
    const IntViewport v = subViewport(viewport, drawingAreaSize, position, size);
    glViewport(v.x, v.y, v.width, v.height);
    loadProjection(size.x, size.y, false);
}

// Uses viewport and drawingAreaSize as they stand, so windowResized and setDrawingAreaSize update
// those before calling it.
void GLDrawerBase::resetViewport() {
    flushPending();
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
               static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    loadProjection(drawingAreaSize.x, drawingAreaSize.y, false);
}

// Sends the drawing that follows into the offscreen texture until stopFrameBuffer. Without a frame
// buffer it does nothing and drawing goes on to the window. The texture is not cleared here.
void GLDrawerBase::startFrameBuffer() {
    flushPending();
    if (frameBuffer == 0) {
        return;
    }
    bindFrameBuffer(true);
    frameBufferBound(true);
    glViewport(0, 0, static_cast<GLsizei>(drawingAreaSize.x),
               static_cast<GLsizei>(drawingAreaSize.y));
    // y up, so that the texture drawn with drawImage comes out upright.
    loadProjection(drawingAreaSize.x, drawingAreaSize.y, true);
}

void GLDrawerBase::stopFrameBuffer() {
    flushPending();
    if (frameBuffer == 0) {
        return;
    }
    // The window's buffer is bound before resetViewport brings back the letterboxed viewport and
    // the y-down projection that startFrameBuffer replaced.
    bindFrameBuffer(false);
    frameBufferBound(false);
    resetViewport();
}

void GLDrawerBase::drawLaidOut(const TextLayout& layout, const TwoFloats& position, float scale,
                               const ThreeFloats& colour, float alpha) {
    for (const PlacedGlyph& glyph : layout.glyphs) {
        // Glyph offsets are added unscaled because the layout was computed with the scale already.
        // A layout must therefore be drawn at the scale it was made for.
        drawImage(glyph.imageName, position + TwoFloats(glyph.x, glyph.y), TwoFloats(scale, scale),
                  colour, alpha);
    }
}

void GLDrawerBase::drawText(const std::wstring& text, const std::wstring& fontName,
                            TextLayout& layout, const TwoFloats& position, float maxWidth,
                            int alignment, float scale, const ThreeFloats& colour, float alpha) {
    auto font = fonts.find(fontName);
    if (font == fonts.end()) {
        return;
    }
    // Only an empty layout is computed. After that, changes to text, width, alignment or scale do
    // not move the glyphs until the caller empties the layout. An unknown font draws nothing.
    if (layout.glyphs.empty()) {
        layout.layout(text, font->second.glyphs, maxWidth, scale, alignment, fontName, this);
    }
    drawLaidOut(layout, position, scale, colour, alpha);
}

void GLDrawerBase::drawText(const std::wstring& text, const std::wstring& fontName,
                            const TwoFloats& position, float maxWidth, int alignment, float scale,
                            const ThreeFloats& colour, float alpha) {
    auto font = fonts.find(fontName);
    if (font == fonts.end()) {
        return;
    }
    // One shared layout serves every call without its own, so it is emptied and computed afresh
    // each time. Text that stays the same is cheaper through the other overload.
    scratchLayout.glyphs.clear();
    scratchLayout.layout(text, font->second.glyphs, maxWidth, scale, alignment, fontName, this);
    drawLaidOut(scratchLayout, position, scale, colour, alpha);
}

std::wstring GLDrawerBase::getFrameBufferImageName() {
    return byForm(L"-frame-buffer-image-", L"-frame-buffer-image-", L"frameBufferImage");
}

const TwoFloats& GLDrawerBase::getDrawingAreaSize() {
    return drawingAreaSize;
}

// The drawing area keeps its size and only the viewport is fitted anew, so callers' coordinates
// stay valid across a resize.
void GLDrawerBase::windowResized(int windowWidth, int windowHeight) {
    flushPending();
    windowSize = TwoFloats(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    viewport = letterbox(windowWidth, windowHeight, drawingAreaSize);
    logEveryForm(L"Window resized to ", windowWidth, L"x", windowHeight, L"; setting viewport to: ",
                 viewport.x, L"x", viewport.y, L" : ", viewport.width, L"x", viewport.height);
    // The bars outside the new viewport start black, as every frame clears only what it draws.
    glViewport(0, 0, windowWidth, windowHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    resetViewport();
}

// The reverse of windowResized: the window keeps its size while the area changes, and the viewport
// is fitted to the new shape.
void GLDrawerBase::setDrawingAreaSize(const TwoFloats& size) {
    flushPending();
    drawingAreaSize = size;
    viewport = letterbox(static_cast<int>(windowSize.x), static_cast<int>(windowSize.y), size);
    logEveryForm(L"Drawing area set to ", size.x, L"x", size.y, L"; setting viewport to: ",
                 viewport.x, L"x", viewport.y, L" : ", viewport.width, L"x", viewport.height);
    resetViewport();
}

const TwoFloats& GLDrawerBase::getWindowSize() {
    return windowSize;
}

// Returns null for an unknown name. The pointer leads into images, so it must not be kept beyond
// the removal of that entry.
const ImageInfo* GLDrawerBase::getImage(const std::wstring& name) {
    auto found = images.find(name);
    return found == images.end() ? nullptr : &found->second;
}
