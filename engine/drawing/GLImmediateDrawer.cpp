#include "drawing/GLImmediateDrawer.h"

#include "AppSettings.h"
#include "drawing/DefaultLine.h"
#include "drawing/FrameBufferCalls.h"
#include "drawing/FreetypeFontAtlas.h"
#include "drawing/GlewLoader.h"
#include "helper/DebugFile.h"
#include "helper/FilePath.h"
#include "helper/Utf8.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>

namespace {
const float degreesPerRadian = 57.295776f;
}

GLImmediateDrawer::GLImmediateDrawer(bool reduced)
    : reduced(reduced), fontAtlasCreator(&FreetypeFontAtlas::creator) {
    shaders.emplace(std::wstring(), ShaderInfo{});
}

GLImmediateDrawer::~GLImmediateDrawer() {
    // The textures, programs and frame buffer go with the OpenGL context.
    images.clear();
    shaders.clear();
    fonts.clear();
    customBlendModes.clear();
}

const std::wstring& GLImmediateDrawer::defaultLineName() const {
    static const std::wstring full = L"-default-line-";
    static const std::wstring older = L"lineDefault";
    return reduced ? older : full;
}

std::wstring GLImmediateDrawer::getFrameBufferImageName() {
    return reduced ? L"frameBufferImage" : L"-frame-buffer-image-";
}

bool GLImmediateDrawer::shadersAvailable() const {
    return glUniform1fARB != nullptr && glCreateProgram != nullptr && glUseProgram != nullptr;
}

void GLImmediateDrawer::initialise(int windowWidth, int windowHeight, const AppSettings& settings) {
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Window dimensions: ", windowWidth, L"x", windowHeight);
        logEntry(L"GLImmediateDrawer: Drawing area dimensions: ", settings.drawingAreaWidth, L"x",
                 settings.drawingAreaHeight);
    }
    glewloader::initialiseOnce();
    if (glewloader::result() != GLEW_OK) {
        if (reduced) {
            logEntry(L"GLEW error: ", glewloader::errorText());
        } else {
            logEntry(L"GLImmediateDrawer: Could not initialise GLEW: ", glewloader::errorText());
        }
    } else if (reduced) {
        logEntry(L"Using GLEW version: ", glewloader::versionText());
    } else {
        logEntry(L"GLImmediateDrawer: GLEW initalised. Using version: ", glewloader::versionText());
    }
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 2048, 2048, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    GLint proxyWidth = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
    if (reduced) {
        logEntry(L"GL_MAX_TEXTURE_SIZE = ", maxTextureSize);
        logEntry(L"GL_TEXTURE_WIDTH = ", proxyWidth);
    } else {
        logEntry(L"GLImmediateDrawer: GL_MAX_TEXTURE_SIZE = ", maxTextureSize);
        logEntry(L"GLImmediateDrawer: GL_TEXTURE_WIDTH = ", proxyWidth);
    }

    const drawergeometry::ViewportSetup setup =
        drawergeometry::fitDrawingArea(windowWidth, windowHeight, settings.drawingAreaWidth,
                                       settings.drawingAreaHeight, settings.drawingAreaMode);
    windowSize = TwoFloats(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    drawingAreaSize = setup.drawingArea;
    viewport = setup.viewport;
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (setup.letterboxed) {
        logEntry(reduced ? L"GLImmediateDrawer: Setting viewport to: "
                         : L"GLImmediateDrawer: KeepRatio; setting viewport to: ",
                 viewport.x, L"x", viewport.y, L" : ", viewport.width, L"x", viewport.height);
        glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
                   static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    }

    // The fixed-function drawer has always used the EXT entry points; core ones where only
    // those exist.
    frameBufferCalls = FrameBufferCalls::find(FrameBufferCalls::Source::Ext);
    const int areaWidth = static_cast<int>(drawingAreaSize.x);
    const int areaHeight = static_cast<int>(drawingAreaSize.y);
    bool frameBufferComplete = false;
    if (frameBufferCalls.available()) {
        if (!reduced) {
            logEntry(L"GLImmediateDrawer: Frame buffer through ", frameBufferCalls.name(), L".");
        }
        const FrameBufferCalls& fb = frameBufferCalls;
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        windowFrameBuffer = static_cast<unsigned int>(bound);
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
        ImageInfo info;
        info.width = drawingAreaSize.x;
        info.height = drawingAreaSize.y;
        info.texture = colour;
        images.emplace(getFrameBufferImageName(), info);
        frameBufferComplete = fb.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindTexture(GL_TEXTURE_2D, 0);
        fb.bindFramebuffer(GL_FRAMEBUFFER, windowFrameBuffer);
    }
    if (!frameBufferComplete) {
        logEntry(L"GLImmediateDrawer: Could not create frame buffer.");
    } else if (!reduced) {
        logEntry(L"GLImmediateDrawer: Frame buffer initialised.");
    }

    // Fixed-function drawing needs no program and no vertex arrays bound, whatever ran before.
    if (shadersAvailable()) {
        glUseProgram(0);
    }
    if (glBindVertexArray != nullptr) {
        glBindVertexArray(0);
    }
    if (glBindBuffer != nullptr) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    loadProjection(drawingAreaSize.x, drawingAreaSize.y, false);
    glLoadIdentity();
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);

    if (images.find(defaultLineName()) == images.end()) {
        const LoadedImage line = loadDefaultLinePicture();
        loadSingleImage(line.pixels, line.width, line.height, defaultLineName());
    }
}

void GLImmediateDrawer::loadProjection(float width, float height, bool yUp) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (yUp) {
        gluOrtho2D(0.0, width, 0.0, height);
    } else {
        gluOrtho2D(0.0, width, height, 0.0);
    }
    glMatrixMode(GL_MODELVIEW);
}

void GLImmediateDrawer::setTextureParameters(bool repeat) {
    const GLint filter = linearFiltering ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

unsigned int GLImmediateDrawer::uploadTexture(unsigned char* pixels, int width, int height,
                                              const std::wstring& what, bool atlas, float& spanX,
                                              float& spanY) {
    if (pixels == nullptr) {
        if (reduced) {
            logEntry(L"GLImmediateDrawer::loadImage(): No data passed in!");
        } else if (atlas) {
            logEntry(L"GLImmediateDrawer: loadTextureAtlas() could not load image << ", what,
                     L" No data passed in!");
        } else {
            logEntry(L"GLImmediateDrawer: loadSingleImage() could not load image << ", what,
                     L" No data passed in!");
        }
        return 0;
    }
    const bool needsEnlarging = drawergeometry::nextPowerOfTwo(width) != width ||
                                drawergeometry::nextPowerOfTwo(height) != height;
    if (needsEnlarging && !reduced) {
        logEntry(L"GLImmediateDrawer: Image is not power-of-two. Making it so.");
    }
    const drawergeometry::TexturePicture picture =
        drawergeometry::makePowerOfTwo(pixels, width, height);
    if (picture.enlarged) {
        if (reduced) {
            logEntry(L"GLImmediateDrawer: Image not power-of-two: ", width, L"x", height,
                     L"\tTexture: ", picture.textureWidth, L"x", picture.textureHeight);
        } else {
            logEntry(L"GLImmediateDrawer: Updated image dimensions: ", width, L"x", height,
                     L"(image) : ", picture.textureWidth, L"x", picture.textureHeight,
                     L"(texture)");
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

void GLImmediateDrawer::loadSingleImage(unsigned char* pixels, int width, int height,
                                        const std::wstring& name) {
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Loading single image: ", name);
    }
    float spanX = 1.0f;
    float spanY = 1.0f;
    const unsigned int texture = uploadTexture(pixels, width, height, name, false, spanX, spanY);
    if (texture == 0) {
        return;
    }
    ImageInfo info;
    info.width = static_cast<float>(width);
    info.height = static_cast<float>(height);
    info.texSpan = TwoFloats(spanX, spanY);
    info.texture = texture;
    images.emplace(name, info);
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Single image ", name, L" loaded.");
    }
}

void GLImmediateDrawer::loadTextureAtlas(unsigned char* pixels, int width, int height,
                                         const TextureAtlas& atlas) {
    const std::wstring atlasName = atlas.regionCount > 0 ? atlas.regions[0].atlasName : L"";
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Loading texture atlas: ", atlasName);
        logEntry(L"GLImmediateDrawer: Atlas num images: ", atlas.regionCount);
        logEntry(L"GLImmediateDrawer: Atlas dimensions: ", width, L"x", height);
    }
    float spanX = 1.0f;
    float spanY = 1.0f;
    const unsigned int texture =
        uploadTexture(pixels, width, height, atlasName, true, spanX, spanY);
    if (texture == 0) {
        return;
    }
    std::vector<ImageInfo> regionImages =
        drawergeometry::atlasImages(atlas, width, height, spanX, spanY);
    for (int i = 0; i < atlas.regionCount; ++i) {
        regionImages[i].texture = texture;
        images.emplace(atlas.regions[i].name, regionImages[i]);
    }
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: TextureAtlas image ", atlasName, L" loaded.");
    }
}

void GLImmediateDrawer::forgetTexture(unsigned int texture) {
    for (auto it = images.begin(); it != images.end();) {
        it = it->second.texture == texture ? images.erase(it) : std::next(it);
    }
    GLuint name = texture;
    glDeleteTextures(1, &name);
    // A new texture may be given the same number.
    if (currentTexture == texture) {
        currentTexture = 0;
    }
}

void GLImmediateDrawer::releaseImage(const std::wstring& name) {
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Releasing image ", name);
    }
    auto found = images.find(name);
    if (found == images.end()) {
        if (reduced) {
            logEntry(L"GLImmediateDrawer: Could not find image <", name, L"> to release.");
        } else {
            logEntry(L"GLImmediateDrawer: Could not find image ", name, L" to release.");
        }
        return;
    }
    forgetTexture(found->second.texture);
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Image ", name, L" released.");
    }
}

namespace {

void logInfoLog(const std::wstring& header, const std::wstring& name, GLuint object, bool program) {
    logEntry(header, name);
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    logEntry(L"infologLength = ", length);
    if (length > 0) {
        std::string text(static_cast<size_t>(length), '\0');
        GLsizei written = 0;
        if (program) {
            glGetProgramInfoLog(object, length, &written, text.data());
        } else {
            glGetShaderInfoLog(object, length, &written, text.data());
        }
        text.resize(static_cast<size_t>(std::max(written, 0)));
        logEntry(utf8::decode(text));
    }
}

} // namespace

bool GLImmediateDrawer::loadShader(const std::wstring& vertexSource,
                                   const std::wstring& fragmentSource, const std::wstring& name) {
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Loading shader ", name);
    }
    // The older form skipped this check; calling absent entry points would crash, so it only
    // stays quiet about it.
    if (reduced ? !shadersAvailable() : !canSupport(Shaders)) {
        if (!reduced) {
            logEntry(L"GLImmediateDrawer: System does not support shaders. Shader ", name,
                     L" not loaded.");
        }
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
            logEntry(L"GLImmediateDrawer: loadShader(); Could not compile ", stageNames[i],
                     L" shader ", name);
        }
    }
    const GLuint program = glCreateProgram();
    if (program == 0) {
        logEntry(L"GLImmediateDrawer: Could not create shader program for shader ", name);
        return false;
    }
    glAttachShader(program, stages[0]);
    glAttachShader(program, stages[1]);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        logEntry(L"GLImmediateDrawer: loadShader(); Could not link shader ", name);
    }
    logInfoLog(L"Vertex shader infolog for ", name, stages[0], false);
    logInfoLog(L"Fragment shader infolog for ", name, stages[1], false);
    logInfoLog(L"Shader program infolog for ", name, program, true);
    ShaderInfo info;
    info.program = program;
    info.baseLocation = glGetUniformLocation(program, "base");
    shaders.emplace(name, info);
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Shader ", name, L" loaded.");
    }
    return true;
}

void GLImmediateDrawer::registerUniform(const std::wstring& uniformName) {
    ShaderInfo& shader = shaders[currentShader];
    shader.uniforms[uniformName] =
        shadersAvailable() && shader.program != 0
            ? glGetUniformLocation(shader.program, utf8::encode(uniformName).c_str())
            : -1;
}

void GLImmediateDrawer::releaseShader(const std::wstring& name) {
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Releasing shader ", name);
    }
    auto found = shaders.find(name);
    if (found == shaders.end()) {
        if (!reduced) {
            logEntry(L"GLImmediateDrawer: Could not find shader ", name, L" to release.");
        }
        return;
    }
    if (found->second.program != 0 && shadersAvailable()) {
        glDeleteProgram(found->second.program);
    }
    shaders.erase(found);
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Shader ", name, L" released.");
    }
}

void GLImmediateDrawer::loadFont(const std::wstring& fontFileName, float size,
                                 const std::wstring& name) {
    const std::wstring path = findFontFile(fontFileName);
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Loading font face ", fontFileName, L" to ", name);
    }
    if (path.empty() || !FilePath(path).exists()) {
        // Name what was looked for when no folder had it, or the line reads "Font file  ...".
        logEntry(L"GLImmediateDrawer: Font file ", path.empty() ? fontFileName : path,
                 reduced ? L" doesn't exist" : L" doesn't exist.");
        return;
    }
    FontInfo& font = fonts[name];
    fontAtlasCreator->create(font.atlas, path, size, font.glyphs, name);
    if (font.atlas == nullptr || font.glyphs.empty()) {
        logEntry(L"GLImmediateDrawer: Could not load font file: ", path);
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
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Font ", name, L" loaded.");
    }
}

void GLImmediateDrawer::releaseFontTextures(const FontInfo& font) {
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

void GLImmediateDrawer::releaseFont(const std::wstring& name) {
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Releasing font ", name);
    }
    auto found = fonts.find(name);
    if (found == fonts.end()) {
        if (!reduced) {
            logEntry(L"GLImmediateDrawer: Could not find font ", name, L" to release.");
        }
        return;
    }
    releaseFontTextures(found->second);
    fonts.erase(found);
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Font ", name, L" released.");
    }
}

void GLImmediateDrawer::beginFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GLImmediateDrawer::endFrame() {
    currentTexture = 0;
}

void GLImmediateDrawer::grabScreen(std::vector<unsigned char>& out) {
    const int width = static_cast<int>(windowSize.x);
    const int height = static_cast<int>(windowSize.y);
    out.assign(static_cast<size_t>(width) * height * 3, 0);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.data());
}

void GLImmediateDrawer::useShader(const std::wstring& name) {
    currentShader = name;
    const GLuint program = name.empty() ? 0 : shaders[name].program;
    if (shadersAvailable()) {
        glUseProgram(program);
    }
}

void GLImmediateDrawer::setUniform(const std::wstring& uniformName, float value) {
    if (!shadersAvailable()) {
        return;
    }
    const ShaderInfo& shader = shaders[currentShader];
    auto found = shader.uniforms.find(uniformName);
    glUniform1f(found == shader.uniforms.end() ? 0 : found->second, value);
}

void GLImmediateDrawer::setBlendMode(int mode) {
    if (mode == AlphaBlend || mode == AdditiveBlend) {
        glBlendFunc(GL_SRC_ALPHA, mode == AlphaBlend ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        if (glBlendEquation != nullptr) {
            glBlendEquation(GL_FUNC_ADD);
        }
        return;
    }
    auto found = customBlendModes.find(mode);
    if (found == customBlendModes.end() || found->second == nullptr) {
        logEntry(L"GLImmediateDrawer: Could not find custom blend mode: ", mode);
        return;
    }
    found->second->apply();
}

void GLImmediateDrawer::addCustomBlendMode(int mode, CustomBlendMode* blendMode) {
    customBlendModes.emplace(mode, blendMode);
}

void GLImmediateDrawer::bindTexture(unsigned int texture, bool selectUnit) {
    if (texture == currentTexture) {
        return;
    }
    if (selectUnit && glActiveTextureARB != nullptr) {
        glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    currentTexture = texture;
    if (!currentShader.empty() && shadersAvailable()) {
        glUniform1i(shaders[currentShader].baseLocation, 0);
    }
}

void GLImmediateDrawer::drawTexturedQuad(const ImageInfo& image, const TwoFloats& size,
                                         const TwoFloats& texFrom, const TwoFloats& texTo) {
    bindTexture(image.texture, true);
    glBegin(GL_QUADS);
    glTexCoord2f(texFrom.x, texFrom.y);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(texTo.x, texFrom.y);
    glVertex2f(size.x, 0.0f);
    glTexCoord2f(texTo.x, texTo.y);
    glVertex2f(size.x, size.y);
    glTexCoord2f(texFrom.x, texTo.y);
    glVertex2f(0.0f, size.y);
    glEnd();
}

void GLImmediateDrawer::drawImage(const std::wstring& name, const TwoFloats& position,
                                  const TwoFloats& scale, const ThreeFloats& colour, float alpha) {
    auto found = images.find(name);
    if (found == images.end()) {
        return;
    }
    const ImageInfo& image = found->second;
    glPushMatrix();
    glTranslatef(position.x, position.y, 0.0f);
    glScalef(scale.x, scale.y, 1.0f);
    glColor4f(colour.x, colour.y, colour.z, alpha);
    drawTexturedQuad(image, TwoFloats(image.width, image.height), image.texOrigin,
                     image.texOrigin + image.texSpan);
    glPopMatrix();
}

void GLImmediateDrawer::drawRotatedImage(const std::wstring& name, const TwoFloats& position,
                                         float angle, const TwoFloats& pivot,
                                         const TwoFloats& scale, const ThreeFloats& colour,
                                         float alpha) {
    auto found = images.find(name);
    if (found == images.end()) {
        return;
    }
    const ImageInfo& image = found->second;
    const TwoFloats offset(pivot.x * scale.x, pivot.y * scale.y);
    glPushMatrix();
    glTranslatef(position.x, position.y, 0.0f);
    glTranslatef(offset.x, offset.y, 0.0f);
    glRotatef(angle * degreesPerRadian, 0.0f, 0.0f, 1.0f);
    glTranslatef(-offset.x, -offset.y, 0.0f);
    glScalef(scale.x, scale.y, 1.0f);
    glColor4f(colour.x, colour.y, colour.z, alpha);
    drawTexturedQuad(image, TwoFloats(image.width, image.height), image.texOrigin,
                     image.texOrigin + image.texSpan);
    glPopMatrix();
}

void GLImmediateDrawer::drawSubImage(const std::wstring& name, const TwoFloats& position,
                                     const TwoFloats& subOrigin, const TwoFloats& subSize,
                                     const TwoFloats& scale, const ThreeFloats& colour,
                                     float alpha) {
    auto found = images.find(name);
    if (found == images.end()) {
        return;
    }
    const ImageInfo& image = found->second;
    const TwoFloats& o = image.texOrigin;
    const TwoFloats& s = image.texSpan;
    const TwoFloats texFrom(o.x + subOrigin.x * s.x, o.y + subOrigin.y * s.y);
    const TwoFloats texTo(o.x + (subOrigin.x + subSize.x) * s.x,
                          o.y + (subOrigin.y + subSize.y) * s.y);
    glPushMatrix();
    glTranslatef(position.x, position.y, 0.0f);
    glScalef(scale.x, scale.y, 1.0f);
    glColor4f(colour.x, colour.y, colour.z, alpha);
    drawTexturedQuad(image, TwoFloats(subSize.x * image.width, subSize.y * image.height), texFrom,
                     texTo);
    glPopMatrix();
}

void GLImmediateDrawer::drawTiledImage(const std::wstring& name, const TwoFloats& position,
                                       const TwoFloats& size, const TwoFloats& texOrigin,
                                       const TwoFloats& texSpan, const ThreeFloats& colour,
                                       float alpha) {
    auto found = images.find(name);
    if (found == images.end()) {
        return;
    }
    const unsigned int texture = found->second.texture;
    if (texture != currentTexture) {
        bindTexture(texture, true);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    const TwoFloats texTo = texOrigin + texSpan;
    glColor4f(colour.x, colour.y, colour.z, alpha);
    glBegin(GL_QUADS);
    glTexCoord2f(texOrigin.x, texOrigin.y);
    glVertex2f(position.x, position.y);
    glTexCoord2f(texTo.x, texOrigin.y);
    glVertex2f(position.x + size.x, position.y);
    glTexCoord2f(texTo.x, texTo.y);
    glVertex2f(position.x + size.x, position.y + size.y);
    glTexCoord2f(texOrigin.x, texTo.y);
    glVertex2f(position.x, position.y + size.y);
    glEnd();
}

void GLImmediateDrawer::drawLaidOut(const TextLayout& layout, const TwoFloats& position,
                                    float scale, const ThreeFloats& colour, float alpha) {
    for (const PlacedGlyph& glyph : layout.glyphs) {
        drawImage(glyph.imageName, position + TwoFloats(glyph.x, glyph.y), TwoFloats(scale, scale),
                  colour, alpha);
    }
}

void GLImmediateDrawer::drawText(const std::wstring& text, const std::wstring& fontName,
                                 TextLayout& layout, const TwoFloats& position, float maxWidth,
                                 int alignment, float scale, const ThreeFloats& colour,
                                 float alpha) {
    auto font = fonts.find(fontName);
    if (font == fonts.end()) {
        return;
    }
    if (layout.glyphs.empty()) {
        layout.layout(text, font->second.glyphs, maxWidth, scale, alignment, fontName, this);
    }
    drawLaidOut(layout, position, scale, colour, alpha);
}

void GLImmediateDrawer::drawText(const std::wstring& text, const std::wstring& fontName,
                                 const TwoFloats& position, float maxWidth, int alignment,
                                 float scale, const ThreeFloats& colour, float alpha) {
    auto font = fonts.find(fontName);
    if (font == fonts.end()) {
        return;
    }
    scratchLayout.glyphs.clear();
    scratchLayout.layout(text, font->second.glyphs, maxWidth, scale, alignment, fontName, this);
    drawLaidOut(scratchLayout, position, scale, colour, alpha);
}

void GLImmediateDrawer::drawLine(const std::wstring& imageName, const TwoFloats& from,
                                 const TwoFloats& to, const ThreeFloats& colour, float alpha) {
    auto found = images.find(imageName);
    if (found == images.end()) {
        found = images.find(defaultLineName());
        if (found == images.end()) {
            return;
        }
    }
    const std::vector<TwoFloats> quad = drawergeometry::lineQuad(from, to);
    if (quad.empty()) {
        return;
    }
    bindTexture(found->second.texture, false);
    glColor4f(colour.x, colour.y, colour.z, alpha);
    static const float texCoords[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(texCoords[i][0], texCoords[i][1]);
        glVertex2f(quad[i].x, quad[i].y);
    }
    glEnd();
}

void GLImmediateDrawer::drawConnectedLine(const std::wstring& imageName,
                                          const std::vector<TwoFloats>& points,
                                          const std::vector<float>& halfWidths,
                                          const std::vector<ThreeFloats>& colours,
                                          const std::vector<float>& alphas) {
    // Shorter attribute lists than points would be read past their end: use what all have.
    const size_t n = std::min({points.size(), halfWidths.size(), colours.size(), alphas.size()});
    if (n < 4) {
        return;
    }
    auto found = images.find(imageName);
    if (found == images.end()) {
        found = images.find(defaultLineName());
        if (found == images.end()) {
            return;
        }
    }
    bindTexture(found->second.texture, false);
    auto vertex = [&](size_t i, const TwoFloats& p, float u, float v) {
        glColor4f(colours[i].x, colours[i].y, colours[i].z, alphas[i]);
        glTexCoord2f(u, v);
        glVertex2f(p.x, p.y);
    };
    TwoFloats prev = drawergeometry::segmentNormal(points[0], points[1]);
    glBegin(GL_QUADS);
    for (size_t i = 1; i + 2 < n; ++i) {
        const TwoFloats next = drawergeometry::segmentNormal(points[i + 1], points[i + 2]);
        const float turn = std::fabs(std::atan2(next.x - prev.x, next.y - prev.y));
        if (turn < 3.141592f) {
            vertex(i, points[i] - prev * halfWidths[i], 0.0f, 0.0f);
            vertex(i + 1, points[i + 1] - next * halfWidths[i + 1], 0.0f, 1.0f);
            vertex(i + 1, points[i + 1] + next * halfWidths[i + 1], 1.0f, 1.0f);
            vertex(i, points[i] + prev * halfWidths[i], 1.0f, 0.0f);
        }
        prev = next;
    }
    glEnd();
}

void GLImmediateDrawer::fillRect(const TwoFloats& position, const TwoFloats& size,
                                 const ThreeFloats& colour, float alpha) {
    if (glActiveTextureARB != nullptr) {
        glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    currentTexture = 0;
    glColor4f(colour.x, colour.y, colour.z, alpha);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(position.x, position.y);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(position.x + size.x, position.y);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(position.x + size.x, position.y + size.y);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(position.x, position.y + size.y);
    glEnd();
}

void GLImmediateDrawer::fillGradientRect(const TwoFloats& position, const TwoFloats& size,
                                         const ThreeFloats& top, const ThreeFloats& bottom,
                                         float alphaTop, float alphaBottom) {
    if (glActiveTextureARB != nullptr) {
        glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    currentTexture = 0;
    glBegin(GL_QUADS);
    glColor4f(top.x, top.y, top.z, alphaTop);
    glVertex2f(position.x, position.y);
    glVertex2f(position.x + size.x, position.y);
    glColor4f(bottom.x, bottom.y, bottom.z, alphaBottom);
    glVertex2f(position.x + size.x, position.y + size.y);
    glVertex2f(position.x, position.y + size.y);
    glEnd();
}

void GLImmediateDrawer::translate(const TwoFloats& offset) {
    glTranslatef(offset.x, offset.y, 0.0f);
}

void GLImmediateDrawer::rotate(float angle, const TwoFloats& centre) {
    glTranslatef(centre.x, centre.y, 0.0f);
    glRotatef(angle * degreesPerRadian, 0.0f, 0.0f, 1.0f);
    glTranslatef(-centre.x, -centre.y, 0.0f);
}

void GLImmediateDrawer::setViewport(const TwoFloats& position, const TwoFloats& size) {
    const drawergeometry::IntViewport v =
        drawergeometry::subViewport(viewport, drawingAreaSize, position, size);
    glViewport(v.x, v.y, v.width, v.height);
    loadProjection(size.x, size.y, false);
}

void GLImmediateDrawer::resetViewport() {
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
               static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    loadProjection(drawingAreaSize.x, drawingAreaSize.y, false);
}

void GLImmediateDrawer::startFrameBuffer() {
    if (frameBuffer == 0) {
        return;
    }
    frameBufferCalls.bindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, static_cast<GLsizei>(drawingAreaSize.x),
               static_cast<GLsizei>(drawingAreaSize.y));
    // y up, so that the texture drawn with drawImage comes out upright.
    loadProjection(drawingAreaSize.x, drawingAreaSize.y, true);
}

void GLImmediateDrawer::stopFrameBuffer() {
    if (frameBuffer == 0) {
        return;
    }
    frameBufferCalls.bindFramebuffer(GL_FRAMEBUFFER, windowFrameBuffer);
    resetViewport();
}

bool GLImmediateDrawer::canSupport(int feature) {
    bool answer = false;
    const wchar_t* name = nullptr;
    switch (feature) {
    case Shaders:
        answer = shadersAvailable();
        name = L"Shaders";
        break;
    case FrameBuffer:
        answer = true;
        name = L"FrameBuffer";
        break;
    case VertexArrayObjects:
        answer = true;
        name = L"VertexArrayObjects";
        break;
    default:
        return false;
    }
    if (reduced) {
        logEntry(L"canSupport(", name, L") => ", answer);
    } else {
        logEntry(L"GLImmediateDrawer: canSupport(", name, L"): ", answer);
    }
    return answer;
}

const TwoFloats& GLImmediateDrawer::getDrawingAreaSize() {
    return drawingAreaSize;
}

const TwoFloats& GLImmediateDrawer::getWindowSize() {
    return windowSize;
}

const ImageInfo* GLImmediateDrawer::getImage(const std::wstring& name) {
    auto found = images.find(name);
    return found == images.end() ? nullptr : &found->second;
}

GlyphMap::iterator GLImmediateDrawer::loadMissingGlyph(wchar_t character, GlyphMap& glyphs,
                                                       const std::wstring& fontName) {
    FontInfo& font = fonts[fontName];
    const std::shared_ptr<FontAtlas> atlas = font.atlas;
    if (!reduced) {
        logEntry(L"GLImmediateDrawer: Loading missing glyph ", character, L" to font ", fontName);
    }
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
        logEntry(L"GLImmediateDrawer: Could not load missing glyph: ", character, L" for font: ",
                 fontName);
        return glyphs.end();
    }
    const float side = static_cast<float>(atlas->getAtlasSize());
    ImageInfo info;
    info.texOrigin = TwoFloats(region->x, region->y);
    info.texSpan = TwoFloats(region->width, region->height);
    if (needNewAtlas) {
        if (!reduced) {
            logEntry(L"GLImmediateDrawer: Need new atlas to accommodate missing glyph.");
        }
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
        if (!reduced) {
            logEntry(L"GLImmediateDrawer: New atlas initialised.");
        }
    } else {
        if (!reduced) {
            logEntry(L"GLImmediateDrawer: Inserting glyph into existing atlas.");
        }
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
        if (!reduced) {
            logEntry(L"GLImmediateDrawer: Glyph inserted into existing atlas.");
        }
    }
    info.texture = font.texture;
    images.emplace(region->name, info);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Text is often laid out between draws: the next glyph must bind its texture again.
    currentTexture = 0;
    delete[] pixels;
    return glyphs.find(character);
}
