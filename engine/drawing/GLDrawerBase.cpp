#include "drawing/GLDrawerBase.h"

#include "AppSettings.h"
#include "drawing/DefaultLine.h"
#include "drawing/FreetypeFontAtlas.h"
#include "drawing/GlewLoader.h"
#include "helper/DebugFile.h"
#include "helper/FilePath.h"
#include "helper/Utf8.h"

#include <GL/glew.h>
#include <algorithm>

using namespace drawergeometry;

// Entries name the drawer's own file, as they did before the drawers shared this code.
#define drawerEntry(...) ::debuglog::makeEntry(texts.source, __LINE__, __VA_ARGS__)
// A line of the drawer's form that the older form does not write.
#define note(...)                                                                                  \
    do {                                                                                           \
        if (texts.verbose) {                                                                       \
            drawerEntry(texts.prefix, __VA_ARGS__);                                                \
        }                                                                                          \
    } while (false)

GLDrawerBase::GLDrawerBase(const Texts& texts)
    : texts(texts), fontAtlasCreator(&FreetypeFontAtlas::creator), defaultLine(texts.defaultLine) {
    shaders.emplace(std::wstring(), ShaderInfo{});
}

GLDrawerBase::~GLDrawerBase() {
    // Textures, buffers, programs and the frame buffer go with the OpenGL context.
    images.clear();
    shaders.clear();
    fonts.clear();
    customBlendModes.clear();
}

void GLDrawerBase::initialiseWindow(int windowWidth, int windowHeight,
                                    const AppSettings& settings) {
    note(L"Window dimensions: ", windowWidth, L"x", windowHeight);
    note(L"Drawing area dimensions: ", settings.drawingAreaWidth, L"x", settings.drawingAreaHeight);
    if (glewloader::initialiseOnce() || texts.glewEveryTime) {
        if (glewloader::result() != GLEW_OK) {
            drawerEntry(texts.glewFailed, glewloader::errorText());
        } else {
            drawerEntry(texts.glewVersion, glewloader::versionText());
        }
    }
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    drawerEntry(texts.maxTextureSize, maxTextureSize);
    if (texts.textureWidth != nullptr) {
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 2048, 2048, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        GLint proxyWidth = 0;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
        drawerEntry(texts.textureWidth, proxyWidth);
    }

    const ViewportSetup setup =
        fitDrawingArea(windowWidth, windowHeight, settings.drawingAreaWidth,
                       settings.drawingAreaHeight, settings.drawingAreaMode);
    windowSize = TwoFloats(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    drawingAreaSize = setup.drawingArea;
    viewport = setup.viewport;
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (setup.letterboxed) {
        drawerEntry(texts.viewport, viewport.x, L"x", viewport.y, L" : ", viewport.width, L"x",
                    viewport.height);
        glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
                   static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    }
}

void GLDrawerBase::initialiseFrameBuffer(FrameBufferCalls::Source preferred) {
    flushPending();
    frameBufferCalls = FrameBufferCalls::find(preferred);
    bool complete = false;
    if (frameBufferCalls.available()) {
        note(L"Frame buffer through ", frameBufferCalls.name(), L".");
        const FrameBufferCalls& fb = frameBufferCalls;
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        windowFrameBuffer = static_cast<unsigned int>(bound);
        const int areaWidth = static_cast<int>(drawingAreaSize.x);
        const int areaHeight = static_cast<int>(drawingAreaSize.y);
        fb.genFramebuffers(1, &frameBuffer);
        fb.bindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        GLuint depth = 0;
        fb.genRenderbuffers(1, &depth);
        fb.bindRenderbuffer(GL_RENDERBUFFER, depth);
        fb.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, areaWidth, areaHeight);
        fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        GLuint colour = 0;
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, areaWidth, areaHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        fb.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        std::vector<ImageInfo> made(1);
        made[0].width = drawingAreaSize.x;
        made[0].height = drawingAreaSize.y;
        made[0].texture = colour;
        storeImages(made, {getFrameBufferImageName()});
        complete = fb.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindTexture(GL_TEXTURE_2D, 0);
        fb.bindFramebuffer(GL_FRAMEBUFFER, windowFrameBuffer);
    }
    if (complete) {
        note(L"Frame buffer initialised.");
    } else {
        drawerEntry(texts.prefix, L"Could not create frame buffer.");
    }
}

void GLDrawerBase::bindFrameBuffer(bool offscreen) {
    frameBufferCalls.bindFramebuffer(GL_FRAMEBUFFER, offscreen ? frameBuffer : windowFrameBuffer);
}

void GLDrawerBase::loadDefaultLine() {
    if (images.find(defaultLine) == images.end()) {
        const LoadedImage line = loadDefaultLinePicture();
        loadSingleImage(line.pixels, line.width, line.height, defaultLine);
    }
}

bool GLDrawerBase::reportSupport(const wchar_t* feature, bool answer) {
    drawerEntry(texts.canSupport[0], feature, texts.canSupport[1], answer);
    return answer;
}

void GLDrawerBase::setTextureParameters(bool repeat) {
    const GLint filter = linearFiltering ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

unsigned int GLDrawerBase::uploadTexture(unsigned char* pixels, int width, int height,
                                         const std::wstring& what, bool atlas, float& spanX,
                                         float& spanY) {
    flushPending();
    if (pixels == nullptr) {
        if (!texts.verbose) {
            drawerEntry(L"GLImmediateDrawer::loadImage(): No data passed in!");
        } else {
            drawerEntry(texts.prefix,
                        atlas ? L"loadTextureAtlas() could not load image << "
                              : L"loadSingleImage() could not load image << ",
                        what, L" No data passed in!");
        }
        return 0;
    }
    if (nextPowerOfTwo(width) != width || nextPowerOfTwo(height) != height) {
        note(L"Image is not power-of-two. Making it so.");
    }
    const TexturePicture picture = makePowerOfTwo(pixels, width, height);
    if (picture.enlarged) {
        if (texts.verbose) {
            drawerEntry(texts.prefix, L"Updated image dimensions: ", width, L"x", height,
                        L"(image) : ", picture.textureWidth, L"x", picture.textureHeight,
                        L"(texture)");
        } else {
            drawerEntry(texts.prefix, L"Image not power-of-two: ", width, L"x", height,
                        L"\tTexture: ", picture.textureWidth, L"x", picture.textureHeight);
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    setTextureParameters(false);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.textureWidth, picture.textureHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture.pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Unbinding means the next textured call must bind again.
    currentTexture = 0;
    delete[] picture.pixels;
    spanX = picture.spanX;
    spanY = picture.spanY;
    return texture;
}

void GLDrawerBase::storeImages(std::vector<ImageInfo>& made,
                               const std::vector<std::wstring>& names) {
    imagesMade(made);
    // An image of the same name already there stays.
    for (size_t i = 0; i < made.size(); ++i) {
        images.emplace(names[i], made[i]);
    }
}

void GLDrawerBase::loadSingleImage(unsigned char* pixels, int width, int height,
                                   const std::wstring& name) {
    note(L"Loading single image: ", name);
    float spanX = 1.0f;
    float spanY = 1.0f;
    const unsigned int texture = uploadTexture(pixels, width, height, name, false, spanX, spanY);
    if (texture == 0) {
        return;
    }
    std::vector<ImageInfo> made(1);
    made[0].width = static_cast<float>(width);
    made[0].height = static_cast<float>(height);
    made[0].texSpan = TwoFloats(spanX, spanY);
    made[0].texture = texture;
    storeImages(made, {name});
    note(L"Single image ", name, L" loaded.");
}

void GLDrawerBase::loadTextureAtlas(unsigned char* pixels, int width, int height,
                                    const TextureAtlas& atlas) {
    const std::wstring atlasName = atlas.regionCount > 0 ? atlas.regions[0].atlasName : L"";
    note(L"Loading texture atlas: ", atlasName);
    note(L"Atlas num images: ", atlas.regionCount);
    note(L"Atlas dimensions: ", width, L"x", height);
    float spanX = 1.0f;
    float spanY = 1.0f;
    const unsigned int texture =
        uploadTexture(pixels, width, height, atlasName, true, spanX, spanY);
    if (texture == 0) {
        return;
    }
    std::vector<ImageInfo> made = atlasImages(atlas, width, height, spanX, spanY);
    std::vector<std::wstring> names;
    for (int i = 0; i < atlas.regionCount; ++i) {
        made[static_cast<size_t>(i)].texture = texture;
        names.push_back(atlas.regions[i].name);
    }
    storeImages(made, names);
    note(L"TextureAtlas image ", atlasName, L" loaded.");
}

void GLDrawerBase::forgetTexture(unsigned int texture) {
    flushPending();
    std::vector<ImageInfo> forgotten;
    for (auto it = images.begin(); it != images.end();) {
        if (it->second.texture == texture) {
            forgotten.push_back(it->second);
            it = images.erase(it);
        } else {
            ++it;
        }
    }
    imagesForgotten(texture, forgotten);
    GLuint name = texture;
    glDeleteTextures(1, &name);
    // A new texture may be given the same number.
    if (currentTexture == texture) {
        currentTexture = 0;
    }
}

void GLDrawerBase::releaseImage(const std::wstring& name) {
    note(L"Releasing image ", name);
    auto found = images.find(name);
    if (found == images.end()) {
        drawerEntry(texts.prefix, texts.imageNotFound[0], name, texts.imageNotFound[1]);
        return;
    }
    forgetTexture(found->second.texture);
    note(L"Image ", name, L" released.");
}

namespace {

void logInfoLog(const char* source, const std::wstring& header, const std::wstring& name,
                GLuint object, bool program) {
    ::debuglog::makeEntry(source, __LINE__, header, name);
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    ::debuglog::makeEntry(source, __LINE__, L"infologLength = ", length);
    if (length > 0) {
        std::string text(static_cast<size_t>(length), '\0');
        GLsizei written = 0;
        if (program) {
            glGetProgramInfoLog(object, length, &written, text.data());
        } else {
            glGetShaderInfoLog(object, length, &written, text.data());
        }
        text.resize(static_cast<size_t>(std::max(written, 0)));
        ::debuglog::makeEntry(source, __LINE__, utf8::decode(text));
    }
}

} // namespace

bool GLDrawerBase::loadShader(const std::wstring& vertexSource, const std::wstring& fragmentSource,
                              const std::wstring& name) {
    note(L"Loading shader ", name);
    // The older form asked nothing; calling absent entry points would crash, so it only
    // stays quiet about it.
    if (texts.verbose ? !canSupport(Shaders) : !shaderEntryPoints()) {
        note(L"System does not support shaders. Shader ", name, L" not loaded.");
        return false;
    }
    const std::string sources[2] = {utf8::encode(vertexSource), utf8::encode(fragmentSource)};
    GLuint stages[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    const wchar_t* stageNames[2] = {L"Vertex", L"Fragment"};
    for (int i = 0; i < 2; ++i) {
        const char* text = sources[i].c_str();
        glShaderSource(stages[i], 1, &text, nullptr);
        glCompileShader(stages[i]);
        GLint compiled = 0;
        glGetShaderiv(stages[i], GL_COMPILE_STATUS, &compiled);
        if (!compiled) {
            drawerEntry(texts.prefix, L"loadShader(); Could not compile ", stageNames[i],
                        L" shader ", name);
        }
    }
    const GLuint program = glCreateProgram();
    if (program == 0) {
        drawerEntry(texts.prefix, L"Could not create shader program for shader ", name);
        return false;
    }
    glAttachShader(program, stages[0]);
    glAttachShader(program, stages[1]);
    bindAttributes(program);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        drawerEntry(texts.prefix, L"loadShader(); Could not link shader ", name);
    }
    logInfoLog(texts.source, L"Vertex shader infolog for ", name, stages[0], false);
    logInfoLog(texts.source, L"Fragment shader infolog for ", name, stages[1], false);
    logInfoLog(texts.source, L"Shader program infolog for ", name, program, true);
    ShaderInfo info;
    info.program = program;
    locateUniforms(info);
    shaders.emplace(name, info);
    note(L"Shader ", name, L" loaded.");
    return true;
}

void GLDrawerBase::registerUniform(const std::wstring& uniformName) {
    ShaderInfo& info = shaders[currentShader];
    info.uniforms[uniformName] =
        info.program != 0 && glGetUniformLocation != nullptr
            ? glGetUniformLocation(info.program, utf8::encode(uniformName).c_str())
            : -1;
}

void GLDrawerBase::releaseShader(const std::wstring& name) {
    flushPending();
    note(L"Releasing shader ", name);
    auto found = shaders.find(name);
    if (found == shaders.end()) {
        note(L"Could not find shader ", name, L" to release.");
        return;
    }
    if (found->second.program != 0 && glDeleteProgram != nullptr) {
        glDeleteProgram(found->second.program);
    }
    shaders.erase(found);
    note(L"Shader ", name, L" released.");
}

void GLDrawerBase::setUniform(const std::wstring& uniformName, float value) {
    flushPending();
    if (glUniform1f == nullptr) {
        return;
    }
    const ShaderInfo& info = shaders[currentShader];
    auto found = info.uniforms.find(uniformName);
    glUniform1f(found == info.uniforms.end() ? 0 : found->second, value);
}

void GLDrawerBase::loadFont(const std::wstring& fontFileName, float size,
                            const std::wstring& name) {
    const std::wstring path = findFontFile(fontFileName);
    note(L"Loading font face ", fontFileName, L" to ", name);
    if (path.empty() || !FilePath(path).exists()) {
        // Name what was looked for when no folder had it, or the line reads "Font file  ...".
        drawerEntry(texts.prefix, L"Font file ", path.empty() ? fontFileName : path,
                    texts.fontNotFoundEnd);
        return;
    }
    FontInfo& font = fonts[name];
    fontAtlasCreator->create(font.atlas, path, size, font.glyphs, name);
    if (font.atlas == nullptr || font.glyphs.empty()) {
        drawerEntry(texts.prefix, L"Could not load font file: ", path);
        fonts.erase(name);
        return;
    }
    const int side = font.atlas->getAtlasSize();
    loadTextureAtlas(font.atlas->takePixels(), side, side, *font.atlas);
    if (font.atlas->regionCount > 0) {
        auto first = images.find(font.atlas->regions[0].name);
        if (first != images.end()) {
            font.texture = first->second.texture;
            font.textures.push_back(font.texture);
        }
    }
    note(L"Font ", name, L" loaded.");
}

void GLDrawerBase::releaseFontTextures(const FontInfo& font) {
    // The first picture goes through releaseImage on its first glyph; glyphs added after it
    // was full live in further textures. The lowest character need not be in the first.
    const AtlasRegion* first =
        font.atlas != nullptr && font.atlas->regionCount > 0 ? &font.atlas->regions[0] : nullptr;
    const ImageInfo* image = first != nullptr ? getImage(first->name) : nullptr;
    for (size_t i = 0; i < font.textures.size(); ++i) {
        if (i == 0 && image != nullptr && image->texture == font.textures[0]) {
            releaseImage(first->name);
        } else {
            forgetTexture(font.textures[i]);
        }
    }
}

void GLDrawerBase::releaseFont(const std::wstring& name) {
    note(L"Releasing font ", name);
    auto found = fonts.find(name);
    if (found == fonts.end()) {
        note(L"Could not find font ", name, L" to release.");
        return;
    }
    releaseFontTextures(found->second);
    fonts.erase(found);
    note(L"Font ", name, L" released.");
}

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

void GLDrawerBase::grabScreen(std::vector<unsigned char>& out) {
    flushPending();
    const int width = static_cast<int>(windowSize.x);
    const int height = static_cast<int>(windowSize.y);
    out.assign(static_cast<size_t>(width) * height * 3, 0);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.data());
}

void GLDrawerBase::setBlendMode(int mode) {
    flushPending();
    if (mode == AlphaBlend || mode == AdditiveBlend) {
        glBlendFunc(GL_SRC_ALPHA, mode == AlphaBlend ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        if (glBlendEquation != nullptr) {
            glBlendEquation(GL_FUNC_ADD);
        }
        blendMode = mode;
        return;
    }
    auto found = customBlendModes.find(mode);
    if (found == customBlendModes.end() || found->second == nullptr) {
        drawerEntry(texts.prefix, L"Could not find custom blend mode: ", mode);
        return;
    }
    found->second->apply();
    blendMode = mode;
}

void GLDrawerBase::addCustomBlendMode(int mode, CustomBlendMode* blendMode) {
    customBlendModes.emplace(mode, blendMode);
}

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
    if (alpha == 1.0f && blendMode == AlphaBlend && plainColours() &&
        coversClipSpace(modelview, projectionRows, position, size)) {
        glBindTexture(GL_TEXTURE_2D, 0);
        currentTexture = 0;
        // The scissor keeps the clear off the bars around a letterboxed picture.
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, box);
        glEnable(GL_SCISSOR_TEST);
        glScissor(box[0], box[1], box[2], box[3]);
        glClearColor(colour.x, colour.y, colour.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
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

void GLDrawerBase::setViewport(const TwoFloats& position, const TwoFloats& size) {
    flushPending();
    const IntViewport v = subViewport(viewport, drawingAreaSize, position, size);
    glViewport(v.x, v.y, v.width, v.height);
    loadProjection(size.x, size.y, false);
}

void GLDrawerBase::resetViewport() {
    flushPending();
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
               static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    loadProjection(drawingAreaSize.x, drawingAreaSize.y, false);
}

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
    bindFrameBuffer(false);
    frameBufferBound(false);
    resetViewport();
}

void GLDrawerBase::drawLaidOut(const TextLayout& layout, const TwoFloats& position, float scale,
                               const ThreeFloats& colour, float alpha) {
    for (const PlacedGlyph& glyph : layout.glyphs) {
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
    scratchLayout.glyphs.clear();
    scratchLayout.layout(text, font->second.glyphs, maxWidth, scale, alignment, fontName, this);
    drawLaidOut(scratchLayout, position, scale, colour, alpha);
}

std::wstring GLDrawerBase::getFrameBufferImageName() {
    return texts.frameBufferImage;
}

const TwoFloats& GLDrawerBase::getDrawingAreaSize() {
    return drawingAreaSize;
}

void GLDrawerBase::windowResized(int windowWidth, int windowHeight) {
    flushPending();
    windowSize = TwoFloats(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    viewport = letterbox(windowWidth, windowHeight, drawingAreaSize);
    drawerEntry(texts.prefix, L"Window resized to ", windowWidth, L"x", windowHeight,
                L"; setting viewport to: ", viewport.x, L"x", viewport.y, L" : ", viewport.width,
                L"x", viewport.height);
    // The bars outside the new viewport start black, as every frame clears only what it draws.
    glViewport(0, 0, windowWidth, windowHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    resetViewport();
}

const TwoFloats& GLDrawerBase::getWindowSize() {
    return windowSize;
}

const ImageInfo* GLDrawerBase::getImage(const std::wstring& name) {
    auto found = images.find(name);
    return found == images.end() ? nullptr : &found->second;
}

GlyphMap::iterator GLDrawerBase::loadMissingGlyph(wchar_t character, GlyphMap& glyphs,
                                                  const std::wstring& fontName) {
    flushPending();
    FontInfo& font = fonts[fontName];
    const std::shared_ptr<FontAtlas> atlas = font.atlas;
    note(L"Loading missing glyph ", character, L" to font ", fontName);
    AtlasRegion* region = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool needNewAtlas = false;
    if (atlas != nullptr) {
        atlas->loadMissingGlyph(character, glyphs, region, pixels, width, height, needNewAtlas);
    }
    if (region == nullptr) {
        delete[] pixels;
        drawerEntry(texts.prefix, L"Could not load missing glyph: ", character, L" for font: ",
                    fontName);
        return glyphs.end();
    }
    const float side = static_cast<float>(atlas->getAtlasSize());
    std::vector<ImageInfo> made(1);
    ImageInfo& info = made[0];
    info.texOrigin = TwoFloats(region->x, region->y);
    info.texSpan = TwoFloats(region->width, region->height);
    if (needNewAtlas) {
        note(L"Need new atlas to accommodate missing glyph.");
        GLuint texture = 0;
        glGenTextures(1, &texture);
        font.texture = texture;
        font.textures.push_back(texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        setTextureParameters(false);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
        info.width = region->width * side;
        info.height = region->height * side;
        note(L"New atlas initialised.");
    } else {
        note(L"Inserting glyph into existing atlas.");
        glBindTexture(GL_TEXTURE_2D, font.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (width > 0 && height > 0) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(side * region->x),
                            static_cast<GLint>(side * region->y), width, height, GL_RGBA,
                            GL_UNSIGNED_BYTE, pixels);
        }
        setTextureParameters(false);
        info.width = static_cast<float>(width);
        info.height = static_cast<float>(height);
        note(L"Glyph inserted into existing atlas.");
    }
    info.texture = font.texture;
    storeImages(made, {region->name});
    glBindTexture(GL_TEXTURE_2D, 0);
    // Text is often laid out between draws: the next glyph must bind its texture again.
    currentTexture = 0;
    delete[] pixels;
    return glyphs.find(character);
}
