#include "drawing/GLESDrawer.h"

#include "AppSettings.h"
#include "drawing/DefaultLine.h"
#include "drawing/FrameBufferCalls.h"
#include "drawing/FreetypeFontAtlas.h"
#include "drawing/GlewLoader.h"
#include "helper/DebugFile.h"
#include "helper/FilePath.h"
#include "helper/Utf8.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>
#include <set>

using namespace drawergeometry;

namespace {

const wchar_t* const defaultShaderName = L"-default-shader-";
const int maxConnectedLinePoints = 66;

const wchar_t* const vertexSource =
    L"#version 120\n"
    L"attribute vec4 qklVertexPosition;\t"
    L"attribute vec4 qklVertexColour;\t"
    L"uniform mat4x4 qklProjectionMatrix;\t"
    L"uniform mat4x4 qklModelviewMatrix;\t"
    L"attribute vec2 qklBaseTexCoords;\t"
    L"attribute vec2 qklSecondTexCoords;\t"
    L"varying vec2 qklFragBaseTexCoords;\t"
    L"varying vec2 qklFragSecondTexCoords;\t"
    L"varying vec4 qklFragVertexColour;\t"
    L"void main() {\t"
    L"qklFragBaseTexCoords = qklBaseTexCoords;\t"
    L"qklFragSecondTexCoords = qklSecondTexCoords;\t"
    L"qklFragVertexColour = qklVertexColour;\t"
    L"gl_Position = qklModelviewMatrix * qklVertexPosition * qklProjectionMatrix;\t"
    L"}";

const wchar_t* const fragmentSource =
    L"#version 120\n"
    L"uniform vec4 qklColour;\t"
    L"uniform sampler2D qklBaseTexture;\t"
    L"uniform sampler2D qklSecondTexture;\t"
    L"uniform float qklTextureExists;\t"
    L"uniform float qklUseVertexColour;\t"
    L"varying vec2 qklFragBaseTexCoords;\t"
    L"varying vec2 qklFragSecondTexCoords;\t"
    L"varying vec4 qklFragVertexColour;\t"
    L"void main() {\t"
    L"vec4 b = texture2D(qklBaseTexture, qklFragBaseTexCoords);\t"
    L"vec4 s = texture2D(qklSecondTexture, qklFragSecondTexCoords);\t"
    L"vec4 col = mix(qklColour, qklFragVertexColour, qklUseVertexColour);\t"
    L"gl_FragColor = mix(col, col * b, qklTextureExists);\t"
    L"}";

const float unitSquare[8] = {0, 0, 0, 1, 1, 0, 1, 1};

} // namespace

GLESDrawer::GLESDrawer()
    : projection(identityMatrix()), modelview(identityMatrix()), savedModelview(identityMatrix()),
      fontAtlasCreator(&FreetypeFontAtlas::creator) {
    shaders.emplace(std::wstring(), ShaderInfo{});
}

GLESDrawer::~GLESDrawer() {
    // Buffers, textures and programs go with the OpenGL context.
    images.clear();
    shaders.clear();
    fonts.clear();
    textCache.clear();
}

void GLESDrawer::logGlewResult() {
    if (!glewloader::initialiseOnce()) {
        return;
    }
    if (glewloader::result() != GLEW_OK) {
        logEntry(L"GLESDrawer: Could not initialise GLEW: ", glewloader::errorText());
    } else {
        logEntry(L"GLESDrawer: GLEW initalised. Using version: ", glewloader::versionText());
    }
}

bool GLESDrawer::isSupported() {
    logGlewResult();
    return GLEW_VERSION_2_0 && GLEW_ARB_vertex_array_object;
}

const std::wstring& GLESDrawer::defaultLineName() const {
    static const std::wstring name = L"-default-line-";
    return name;
}

std::wstring GLESDrawer::getFrameBufferImageName() {
    return L"-frame-buffer-image-";
}

const GLESDrawer::ShaderInfo& GLESDrawer::shader() {
    return shaders[currentShader];
}

void GLESDrawer::sendModelview() {
    const int location = shader().modelviewLocation;
    if (location >= 0) {
        glUniformMatrix4fv(location, 1, GL_FALSE, modelview.data());
    }
}

void GLESDrawer::sendProjection() {
    const int location = shader().projectionLocation;
    if (location >= 0) {
        glUniformMatrix4fv(location, 1, GL_FALSE, projection.data());
    }
}

void GLESDrawer::setFlag(int location, float value) {
    if (location >= 0) {
        glUniform1f(location, value);
    }
}

void GLESDrawer::tint(const ThreeFloats& colour, float alpha) {
    const int location = shader().colourLocation;
    if (location >= 0) {
        glUniform4f(location, colour.x, colour.y, colour.z, alpha);
    }
}

void GLESDrawer::push() {
    modelviewStack.push_back(modelview);
}

void GLESDrawer::pop() {
    if (!modelviewStack.empty()) {
        modelview = modelviewStack.back();
        modelviewStack.pop_back();
    }
    sendModelview();
}

void GLESDrawer::place(const Matrix4& m) {
    modelview = multiply(modelview, m);
    sendModelview();
}

bool GLESDrawer::bindTexture(unsigned int texture) {
    if (texture == currentTexture) {
        return false;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    currentTexture = texture;
    setFlag(shader().textureExistsLocation, 1.0f);
    return true;
}

void GLESDrawer::bindVertexArray(unsigned int vertexArray) {
    if (vertexArray != currentVertexArray) {
        glBindVertexArray(vertexArray);
        currentVertexArray = vertexArray;
    }
}

void GLESDrawer::initialise(int windowWidth, int windowHeight, const AppSettings& settings) {
    logEntry(L"GLESDrawer: Window dimensions: ", windowWidth, L"x", windowHeight);
    logEntry(L"GLESDrawer: Drawing area dimensions: ", settings.drawingAreaWidth, L"x",
             settings.drawingAreaHeight);
    logGlewResult();
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    logEntry(L"GLESDrawer: GL_MAX_TEXTURE_SIZE = ", maxTextureSize);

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
        logEntry(L"GLESDrawer: KeepRatio; setting viewport to: ", viewport.x, L"x", viewport.y,
                 L" : ", viewport.width, L"x", viewport.height);
        glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
                   static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    }
    logEntry(L"GLESDrawer: Loading default shader.");
    if (loadShader(vertexSource, fragmentSource, defaultShaderName)) {
        logEntry(L"GLESDrawer: Default shader loaded.");
        useShader(defaultShaderName);
    } else {
        logEntry(
            L"GLESDrawer: Could not load default shader. Will not be able to draw anything :(");
    }
    if (!GLEW_VERSION_2_0 || !GLEW_ARB_vertex_array_object) {
        return; // nothing below has entry points to call
    }
    if (shader().baseTextureLocation >= 0) {
        glUniform1i(shader().baseTextureLocation, 0);
    }

    glGenVertexArrays(1, &fillVertexArray);
    bindVertexArray(fillVertexArray);
    glGenBuffers(1, &fillPositions);
    glBindBuffer(GL_ARRAY_BUFFER, fillPositions);
    glBufferData(GL_ARRAY_BUFFER, sizeof(unitSquare), unitSquare, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &fillColours);
    glBindBuffer(GL_ARRAY_BUFFER, fillColours);
    glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    logEntry(L"GLESDrawer: fillRect() VAO initialised.");

    glGenVertexArrays(1, &subVertexArray);
    bindVertexArray(subVertexArray);
    glGenBuffers(1, &subPositions);
    glBindBuffer(GL_ARRAY_BUFFER, subPositions);
    glBufferData(GL_ARRAY_BUFFER, sizeof(unitSquare), unitSquare, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &subTexCoords);
    glBindBuffer(GL_ARRAY_BUFFER, subTexCoords);
    glBufferData(GL_ARRAY_BUFFER, 8 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    logEntry(L"GLESDrawer: drawSubImage()/drawTiledImage() VAO initialised.");

    glGenVertexArrays(1, &lineVertexArray);
    bindVertexArray(lineVertexArray);
    std::vector<float> lineCoords;
    for (int i = 0; i < 32; ++i) {
        lineCoords.insert(lineCoords.end(), {0, 0, 1, 0, 0, 1, 1, 1});
    }
    glGenBuffers(1, &lineTexCoords);
    glBindBuffer(GL_ARRAY_BUFFER, lineTexCoords);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCoords.size() * sizeof(float)),
                 lineCoords.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &lineVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, lineVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, 128 * 6 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(8));
    logEntry(L"GLESDrawer: Connected line VAO initialised.");
    bindVertexArray(0);

    if (canSupport(FrameBuffer)) {
        logEntry(L"GLESDrawer: Frame buffer through ", frameBufferCalls.name(), L".");
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        windowFrameBuffer = static_cast<unsigned int>(bound);
        const int areaWidth = static_cast<int>(drawingAreaSize.x);
        const int areaHeight = static_cast<int>(drawingAreaSize.y);
        const FrameBufferCalls& fb = frameBufferCalls;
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
        // A quad of its own, so that drawImage can show it like any picture.
        makeQuadBuffer(
            {0, 0, 0, 0, 0, info.height, 0, 1, info.width, 0, 1, 0, info.width, info.height, 1, 1},
            info.vertexArray, info.vertexBuffer);
        images.emplace(getFrameBufferImageName(), info);
        if (fb.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            logEntry(L"GLESDrawer: Frame buffer initialised.");
        } else {
            logEntry(L"GLESDrawer: Could not create frame buffer.");
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        fb.bindFramebuffer(GL_FRAMEBUFFER, windowFrameBuffer);
    } else {
        logEntry(L"GLESDrawer: No frame buffer objects on this driver; drawing stays on the "
                 L"window.");
    }

    projection = orthographicRows(0.0f, drawingAreaSize.x, drawingAreaSize.y, 0.0f);
    sendProjection();
    sendModelview();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    if (images.find(defaultLineName()) == images.end()) {
        const LoadedImage line = loadDefaultLinePicture();
        loadSingleImage(line.pixels, line.width, line.height, defaultLineName());
    }
}

void GLESDrawer::setTextureParameters(bool repeat) {
    const GLint filter = linearFiltering ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

unsigned int GLESDrawer::uploadTexture(unsigned char* pixels, int width, int height,
                                       const std::wstring& what, bool atlas, float& spanX,
                                       float& spanY) {
    if (pixels == nullptr) {
        logEntry(atlas ? L"GLESDrawer: loadTextureAtlas() could not load image << "
                       : L"GLESDrawer: loadSingleImage() could not load image << ",
                 what, L" No data passed in!");
        return 0;
    }
    if (nextPowerOfTwo(width) != width || nextPowerOfTwo(height) != height) {
        logEntry(L"GLESDrawer: Image is not power-of-two. Making it so.");
    }
    const TexturePicture picture = makePowerOfTwo(pixels, width, height);
    if (picture.enlarged) {
        logEntry(L"GLESDrawer: Updated image dimensions: ", width, L"x", height, L"(image) : ",
                 picture.textureWidth, L"x", picture.textureHeight, L"(texture)");
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    setTextureParameters(false);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.textureWidth, picture.textureHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture.pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    currentTexture = 0; // the next textured call must bind again
    delete[] picture.pixels;
    spanX = picture.spanX;
    spanY = picture.spanY;
    return texture;
}

void GLESDrawer::makeQuadBuffer(const std::vector<float>& vertices, unsigned int& vertexArray,
                                unsigned int& vertexBuffer) {
    if (glGenVertexArrays == nullptr) {
        return;
    }
    glGenVertexArrays(1, &vertexArray);
    bindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
}

void GLESDrawer::loadSingleImage(unsigned char* pixels, int width, int height,
                                 const std::wstring& name) {
    logEntry(L"GLESDrawer: Loading single image: ", name);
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
    makeQuadBuffer({0, 0, 0, 0, 0, info.height, 0, spanY, info.width, 0, spanX, 0, info.width,
                    info.height, spanX, spanY},
                   info.vertexArray, info.vertexBuffer);
    info.firstVertex = 0;
    images.emplace(name, info);
    logEntry(L"GLESDrawer: Single image ", name, L" loaded.");
}

void GLESDrawer::loadTextureAtlas(unsigned char* pixels, int width, int height,
                                  const TextureAtlas& atlas) {
    const std::wstring atlasName = atlas.regionCount > 0 ? atlas.regions[0].atlasName : L"";
    logEntry(L"GLESDrawer: Loading texture atlas: ", atlasName);
    logEntry(L"GLESDrawer: Atlas num images: ", atlas.regionCount);
    logEntry(L"GLESDrawer: Atlas dimensions: ", width, L"x", height);
    float spanX = 1.0f;
    float spanY = 1.0f;
    const unsigned int texture =
        uploadTexture(pixels, width, height, atlasName, true, spanX, spanY);
    if (texture == 0) {
        return;
    }
    std::vector<ImageInfo> regionImages = atlasImages(atlas, width, height, spanX, spanY);
    std::vector<float> vertices;
    for (const ImageInfo& r : regionImages) {
        const TwoFloats to = r.texOrigin + r.texSpan;
        vertices.insert(vertices.end(),
                        {0, 0, r.texOrigin.x, r.texOrigin.y, 0, r.height, r.texOrigin.x, to.y,
                         r.width, 0, to.x, r.texOrigin.y, r.width, r.height, to.x, to.y});
    }
    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    if (!vertices.empty()) {
        makeQuadBuffer(vertices, vertexArray, vertexBuffer);
    }
    for (int i = 0; i < atlas.regionCount; ++i) {
        ImageInfo& info = regionImages[static_cast<size_t>(i)];
        info.texture = texture;
        info.vertexArray = vertexArray;
        info.vertexBuffer = vertexBuffer;
        info.firstVertex = 4 * i;
        images.emplace(atlas.regions[i].name, info);
    }
    logEntry(L"GLESDrawer: TextureAtlas image ", atlasName, L" loaded.");
}

void GLESDrawer::forgetTexture(unsigned int texture) {
    std::set<unsigned int> vertexArrays;
    std::set<unsigned int> vertexBuffers;
    for (auto it = images.begin(); it != images.end();) {
        if (it->second.texture == texture) {
            vertexArrays.insert(it->second.vertexArray);
            vertexBuffers.insert(it->second.vertexBuffer);
            it = images.erase(it);
        } else {
            ++it;
        }
    }
    // Regions of one atlas share their buffers: delete each once, or a name handed out again
    // meanwhile would be lost.
    for (unsigned int buffer : vertexBuffers) {
        if (buffer != 0) {
            glDeleteBuffers(1, &buffer);
        }
    }
    for (unsigned int vertexArray : vertexArrays) {
        if (vertexArray != 0) {
            glDeleteVertexArrays(1, &vertexArray);
            if (currentVertexArray == vertexArray) {
                currentVertexArray = 0;
            }
        }
    }
    // Cached text drawn from this texture would draw a deleted name, or a reused one.
    for (auto it = textCache.begin(); it != textCache.end();) {
        const std::vector<Batch>& batches = it->second.batches;
        if (std::any_of(batches.begin(), batches.end(),
                        [texture](const Batch& b) { return b.texture == texture; })) {
            deleteTextGeometry(it->second);
            it = textCache.erase(it);
        } else {
            ++it;
        }
    }
    GLuint name = texture;
    glDeleteTextures(1, &name);
    if (currentTexture == texture) {
        currentTexture = 0;
    }
}

void GLESDrawer::releaseImage(const std::wstring& name) {
    logEntry(L"GLESDrawer: Releasing image ", name);
    auto found = images.find(name);
    if (found == images.end()) {
        logEntry(L"GLESDrawer: Could not find image <", name, L"> to release.");
        return;
    }
    forgetTexture(found->second.texture);
    logEntry(L"GLESDrawer: Image ", name, L" released.");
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

bool GLESDrawer::loadShader(const std::wstring& vertexText, const std::wstring& fragmentText,
                            const std::wstring& name) {
    logEntry(L"GLESDrawer: Loading shader ", name);
    if (!canSupport(Shaders)) {
        logEntry(L"GLESDrawer: System does not support shaders. Shader ", name, L" not loaded.");
        return false;
    }
    const std::string sources[2] = {utf8::encode(vertexText), utf8::encode(fragmentText)};
    GLuint stages[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    const wchar_t* stageNames[2] = {L"Vertex", L"Fragment"};
    for (int i = 0; i < 2; ++i) {
        const char* text = sources[i].c_str();
        glShaderSource(stages[i], 1, &text, nullptr);
        glCompileShader(stages[i]);
        GLint compiled = 0;
        glGetShaderiv(stages[i], GL_COMPILE_STATUS, &compiled);
        if (!compiled) {
            logEntry(L"GLESDrawer: loadShader(); Could not compile ", stageNames[i], L" shader ",
                     name);
        }
    }
    const GLuint program = glCreateProgram();
    if (program == 0) {
        logEntry(L"GLESDrawer: Could not create shader program for shader ", name);
        return false;
    }
    glAttachShader(program, stages[0]);
    glAttachShader(program, stages[1]);
    glBindAttribLocation(program, 0, "qklVertexPosition");
    glBindAttribLocation(program, 1, "qklBaseTexCoords");
    glBindAttribLocation(program, 2, "qklVertexColour");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        logEntry(L"GLESDrawer: loadShader(); Could not link shader ", name);
    }
    logInfoLog(L"Vertex shader infolog for ", name, stages[0], false);
    logInfoLog(L"Fragment shader infolog for ", name, stages[1], false);
    logInfoLog(L"Shader program infolog for ", name, program, true);
    ShaderInfo info;
    info.program = program;
    info.projectionLocation = glGetUniformLocation(program, "qklProjectionMatrix");
    info.modelviewLocation = glGetUniformLocation(program, "qklModelviewMatrix");
    info.colourLocation = glGetUniformLocation(program, "qklColour");
    info.baseTextureLocation = glGetUniformLocation(program, "qklBaseTexture");
    info.textureExistsLocation = glGetUniformLocation(program, "qklTextureExists");
    info.useVertexColourLocation = glGetUniformLocation(program, "qklUseVertexColour");
    shaders.emplace(name, info);
    logEntry(L"GLESDrawer: Shader ", name, L" loaded.");
    return true;
}

void GLESDrawer::registerUniform(const std::wstring& uniformName) {
    ShaderInfo& info = shaders[currentShader];
    info.uniforms[uniformName] =
        info.program != 0 ? glGetUniformLocation(info.program, utf8::encode(uniformName).c_str())
                          : -1;
}

void GLESDrawer::releaseShader(const std::wstring& name) {
    logEntry(L"GLESDrawer: Releasing shader ", name);
    auto found = shaders.find(name);
    if (found == shaders.end()) {
        logEntry(L"GLESDrawer: Could not find shader ", name, L" to release.");
        return;
    }
    if (found->second.program != 0) {
        glDeleteProgram(found->second.program);
    }
    shaders.erase(found);
    logEntry(L"GLESDrawer: Shader ", name, L" released.");
}

void GLESDrawer::loadFont(const std::wstring& fontFileName, float size, const std::wstring& name) {
    const std::wstring path = findFontFile(fontFileName);
    logEntry(L"GLESDrawer: Loading font face ", fontFileName, L" to ", name);
    if (path.empty() || !FilePath(path).exists()) {
        // Name what was looked for when no folder had it, or the line reads "Font file  ...".
        logEntry(L"GLESDrawer: Font file ", path.empty() ? fontFileName : path, L" doesn't exist.");
        return;
    }
    FontInfo& font = fonts[name];
    fontAtlasCreator->create(font.atlas, path, size, font.glyphs, name);
    if (font.atlas == nullptr || font.glyphs.empty()) {
        logEntry(L"GLESDrawer: Could not load font file: ", path);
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
    logEntry(L"GLESDrawer: Font ", name, L" loaded.");
}

void GLESDrawer::releaseFontTextures(const FontInfo& font) {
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

void GLESDrawer::releaseFont(const std::wstring& name) {
    logEntry(L"GLESDrawer: Releasing font ", name);
    auto found = fonts.find(name);
    if (found == fonts.end()) {
        logEntry(L"GLESDrawer: Could not find font ", name, L" to release.");
        return;
    }
    releaseFontTextures(found->second);
    fonts.erase(found);
    logEntry(L"GLESDrawer: Font ", name, L" released.");
}

void GLESDrawer::beginFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    modelview = identityMatrix();
    sendModelview();
}

void GLESDrawer::endFrame() {
    currentTexture = 0;
    modelviewStack.clear();
    for (auto it = textCache.begin(); it != textCache.end();) {
        if (++it->second.idleFrames > 1800) {
            deleteTextGeometry(it->second);
            it = textCache.erase(it);
        } else {
            ++it;
        }
    }
}

void GLESDrawer::grabScreen(std::vector<unsigned char>& out) {
    const int width = static_cast<int>(windowSize.x);
    const int height = static_cast<int>(windowSize.y);
    out.assign(static_cast<size_t>(width) * height * 3, 0);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.data());
}

void GLESDrawer::useShader(const std::wstring& name) {
    currentShader = name.empty() ? std::wstring(defaultShaderName) : name;
    const ShaderInfo& info = shaders[currentShader];
    if (glUseProgram != nullptr) {
        glUseProgram(info.program);
        // Each program keeps its own uniforms: bring the new one up to date.
        sendProjection();
        sendModelview();
        setFlag(info.textureExistsLocation, 1.0f);
        setFlag(info.useVertexColourLocation, 0.0f);
    }
}

void GLESDrawer::setUniform(const std::wstring& uniformName, float value) {
    const ShaderInfo& info = shader();
    auto found = info.uniforms.find(uniformName);
    glUniform1f(found == info.uniforms.end() ? 0 : found->second, value);
}

void GLESDrawer::setBlendMode(int mode) {
    if (mode == AlphaBlend || mode == AdditiveBlend) {
        glBlendFunc(GL_SRC_ALPHA, mode == AlphaBlend ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        glBlendEquation(GL_FUNC_ADD);
        return;
    }
    auto found = customBlendModes.find(mode);
    if (found == customBlendModes.end() || found->second == nullptr) {
        logEntry(L"GLESDrawer: Could not find custom blend mode: ", mode);
        return;
    }
    found->second->apply();
}

void GLESDrawer::addCustomBlendMode(int mode, CustomBlendMode* blendMode) {
    customBlendModes.emplace(mode, blendMode);
}

void GLESDrawer::drawQuadFrom(const ImageInfo& image) {
    bindTexture(image.texture);
    bindVertexArray(image.vertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, image.firstVertex, 4);
}

void GLESDrawer::drawImage(const std::wstring& name, const TwoFloats& position,
                           const TwoFloats& scale, const ThreeFloats& colour, float alpha) {
    auto found = images.find(name);
    if (found == images.end() || found->second.vertexArray == 0) {
        return;
    }
    push();
    place(multiply(translationMatrix(position.x, position.y), scaleMatrix(scale.x, scale.y)));
    tint(colour, alpha);
    drawQuadFrom(found->second);
    pop();
}

void GLESDrawer::drawRotatedImage(const std::wstring& name, const TwoFloats& position, float angle,
                                  const TwoFloats& pivot, const TwoFloats& scale,
                                  const ThreeFloats& colour, float alpha) {
    auto found = images.find(name);
    if (found == images.end() || found->second.vertexArray == 0) {
        return;
    }
    const TwoFloats offset(pivot.x * scale.x, pivot.y * scale.y);
    Matrix4 m = translationMatrix(position.x + offset.x, position.y + offset.y);
    m = multiply(m, rotationMatrix(-angle));
    m = multiply(m, translationMatrix(-offset.x, -offset.y));
    m = multiply(m, scaleMatrix(scale.x, scale.y));
    push();
    place(m);
    tint(colour, alpha);
    drawQuadFrom(found->second);
    pop();
}

void GLESDrawer::writeSubImageCoordinates(const TwoFloats& a, const TwoFloats& b,
                                          const TwoFloats& c, const TwoFloats& d) {
    const float coords[8] = {a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y};
    glBindBuffer(GL_ARRAY_BUFFER, subTexCoords);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(coords), coords);
}

void GLESDrawer::drawSubImage(const std::wstring& name, const TwoFloats& position,
                              const TwoFloats& subOrigin, const TwoFloats& subSize,
                              const TwoFloats& scale, const ThreeFloats& colour, float alpha) {
    auto found = images.find(name);
    if (found == images.end() || subVertexArray == 0) {
        return;
    }
    const ImageInfo& image = found->second;
    const TwoFloats& o = image.texOrigin;
    const TwoFloats& s = image.texSpan;
    auto at = [&](float u, float v) { return TwoFloats(o.x + u * s.x, o.y + v * s.y); };
    writeSubImageCoordinates(at(subOrigin.x, subOrigin.y), at(subOrigin.x, subOrigin.y + subSize.y),
                             at(subOrigin.x + subSize.x, subOrigin.y),
                             at(subOrigin.x + subSize.x, subOrigin.y + subSize.y));
    push();
    place(multiply(
        translationMatrix(position.x, position.y),
        scaleMatrix(scale.x * image.width * subSize.x, scale.y * image.height * subSize.y)));
    bindTexture(image.texture);
    bindVertexArray(subVertexArray);
    tint(colour, alpha);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    pop();
}

void GLESDrawer::drawTiledImage(const std::wstring& name, const TwoFloats& position,
                                const TwoFloats& size, const TwoFloats& texOrigin,
                                const TwoFloats& texSpan, const ThreeFloats& colour, float alpha) {
    auto found = images.find(name);
    if (found == images.end() || subVertexArray == 0) {
        return;
    }
    writeSubImageCoordinates(texOrigin, texOrigin + TwoFloats(0.0f, texSpan.y),
                             texOrigin + TwoFloats(texSpan.x, 0.0f), texOrigin + texSpan);
    push();
    place(multiply(translationMatrix(position.x, position.y), scaleMatrix(size.x, size.y)));
    if (bindTexture(found->second.texture)) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    bindVertexArray(subVertexArray);
    tint(colour, alpha);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    pop();
}

void GLESDrawer::deleteTextGeometry(TextGeometry& geometry) {
    if (geometry.vertexBuffer != 0) {
        glDeleteBuffers(1, &geometry.vertexBuffer);
    }
    if (geometry.vertexArray != 0) {
        glDeleteVertexArrays(1, &geometry.vertexArray);
        if (currentVertexArray == geometry.vertexArray) {
            currentVertexArray = 0;
        }
    }
    geometry = TextGeometry{};
}

void GLESDrawer::buildTextGeometry(TextGeometry& geometry, const TextLayout& layout, float scale) {
    deleteTextGeometry(geometry);
    std::map<unsigned int, std::vector<float>> byTexture;
    for (const PlacedGlyph& glyph : layout.glyphs) {
        auto found = images.find(glyph.imageName);
        if (found == images.end()) {
            continue;
        }
        const ImageInfo& image = found->second;
        const float x0 = glyph.x, y0 = glyph.y;
        const float x1 = x0 + image.width * scale, y1 = y0 + image.height * scale;
        const TwoFloats t0 = image.texOrigin, t1 = image.texOrigin + image.texSpan;
        // A four-vertex strip framed by its first and last vertex repeated, so that the
        // glyphs of one texture join into one strip through degenerate triangles.
        byTexture[image.texture].insert(byTexture[image.texture].end(),
                                        {x0, y0, t0.x, t0.y, x0, y0, t0.x, t0.y,
                                         x0, y1, t0.x, t1.y, x1, y0, t1.x, t0.y,
                                         x1, y1, t1.x, t1.y, x1, y1, t1.x, t1.y});
    }
    std::vector<float> vertices;
    for (const auto& [texture, groupVertices] : byTexture) {
        Batch batch;
        batch.texture = texture;
        batch.firstVertex = static_cast<int>(vertices.size() / 4);
        batch.vertexCount = static_cast<int>(groupVertices.size() / 4);
        geometry.batches.push_back(batch);
        vertices.insert(vertices.end(), groupVertices.begin(), groupVertices.end());
    }
    if (!vertices.empty()) {
        makeQuadBuffer(vertices, geometry.vertexArray, geometry.vertexBuffer);
    }
    geometry.glyphs = layout.glyphs;
    geometry.scale = scale;
}

namespace {
bool sameGlyphs(const std::vector<PlacedGlyph>& a, const std::vector<PlacedGlyph>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].imageName != b[i].imageName || a[i].x != b[i].x || a[i].y != b[i].y) {
            return false;
        }
    }
    return true;
}
} // namespace

void GLESDrawer::drawText(const std::wstring& text, const std::wstring& fontName,
                          TextLayout& layout, const TwoFloats& position, float maxWidth,
                          int alignment, float scale, const ThreeFloats& colour, float alpha) {
    auto font = fonts.find(fontName);
    if (font == fonts.end()) {
        return;
    }
    TextGeometry* geometry = nullptr;
    if (layout.glyphs.empty()) {
        layout.layout(text, font->second.glyphs, maxWidth, scale, alignment, fontName, this);
        geometry = &textCache[&layout];
        buildTextGeometry(*geometry, layout, scale);
    } else {
        geometry = &textCache[&layout];
        if (geometry->vertexArray == 0 || geometry->scale != scale ||
            !sameGlyphs(geometry->glyphs, layout.glyphs)) {
            buildTextGeometry(*geometry, layout, scale);
        }
    }
    geometry->idleFrames = 0;
    if (geometry->vertexArray == 0) {
        return;
    }
    push();
    place(translationMatrix(position.x, position.y));
    bindVertexArray(geometry->vertexArray);
    tint(colour, alpha);
    for (const Batch& batch : geometry->batches) {
        bindTexture(batch.texture);
        glDrawArrays(GL_TRIANGLE_STRIP, batch.firstVertex, batch.vertexCount);
    }
    pop();
}

void GLESDrawer::drawLaidOut(const TextLayout& layout, const TwoFloats& position, float scale,
                             const ThreeFloats& colour, float alpha) {
    for (const PlacedGlyph& glyph : layout.glyphs) {
        drawImage(glyph.imageName, position + TwoFloats(glyph.x, glyph.y), TwoFloats(scale, scale),
                  colour, alpha);
    }
}

void GLESDrawer::drawText(const std::wstring& text, const std::wstring& fontName,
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

void GLESDrawer::drawLine(const std::wstring& imageName, const TwoFloats& from, const TwoFloats& to,
                          const ThreeFloats& colour, float alpha) {
    auto found = images.find(imageName);
    if (found == images.end()) {
        found = images.find(defaultLineName());
    }
    const TwoFloats d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (found == images.end() || found->second.vertexArray == 0 || length == 0.0f) {
        return;
    }
    Matrix4 m = translationMatrix(from.x - 4.0f, from.y);
    m = multiply(m, translationMatrix(4.0f, 0.0f));
    m = multiply(m, rotationMatrix(std::atan2(d.x, d.y)));
    m = multiply(m, translationMatrix(-4.0f, 0.0f));
    m = multiply(m, scaleMatrix(1.0f, length / 8.0f));
    push();
    place(m);
    tint(colour, alpha);
    drawQuadFrom(found->second);
    pop();
}

void GLESDrawer::drawConnectedLine(const std::wstring& imageName,
                                   const std::vector<TwoFloats>& points,
                                   const std::vector<float>& halfWidths,
                                   const std::vector<ThreeFloats>& colours,
                                   const std::vector<float>& alphas) {
    // The texture coordinates cover 66 points; shorter attribute lists limit the points used.
    const size_t n = std::min({points.size(), halfWidths.size(), colours.size(), alphas.size(),
                               static_cast<size_t>(maxConnectedLinePoints)});
    if (n < 4 || lineVertexArray == 0) {
        return;
    }
    auto found = images.find(imageName);
    if (found == images.end()) {
        found = images.find(defaultLineName());
        if (found == images.end()) {
            return;
        }
    }
    bindTexture(found->second.texture);
    bindVertexArray(lineVertexArray);
    const size_t vertexCount = 2 * (n - 2);
    if (lineVertices.size() < vertexCount * 6) {
        lineVertices.resize(vertexCount * 6);
    }
    TwoFloats prev = segmentNormal(points[0], points[1]);
    float* v = lineVertices.data();
    for (size_t i = 0; i + 1 < n - 1; ++i) {
        const TwoFloats minus = points[i] - prev * halfWidths[i];
        const TwoFloats plus = points[i] + prev * halfWidths[i];
        for (const TwoFloats& p : {minus, plus}) {
            *v++ = p.x;
            *v++ = p.y;
            *v++ = colours[i].x;
            *v++ = colours[i].y;
            *v++ = colours[i].z;
            *v++ = alphas[i];
        }
        prev = segmentNormal(points[i + 1], points[i + 2]);
    }
    glBindBuffer(GL_ARRAY_BUFFER, lineVertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexCount * 6 * sizeof(float)),
                    lineVertices.data());
    setFlag(shader().useVertexColourLocation, 1.0f);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(2 * n - 4));
    setFlag(shader().useVertexColourLocation, 0.0f);
}

void GLESDrawer::fillRect(const TwoFloats& position, const TwoFloats& size,
                          const ThreeFloats& colour, float alpha) {
    if (fillVertexArray == 0) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    currentTexture = 0;
    push();
    place(multiply(translationMatrix(position.x, position.y), scaleMatrix(size.x, size.y)));
    setFlag(shader().textureExistsLocation, 0.0f);
    setFlag(shader().useVertexColourLocation, 0.0f);
    tint(colour, alpha);
    bindVertexArray(fillVertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    setFlag(shader().textureExistsLocation, 1.0f);
    pop();
}

void GLESDrawer::fillGradientRect(const TwoFloats& position, const TwoFloats& size,
                                  const ThreeFloats& top, const ThreeFloats& bottom, float alphaTop,
                                  float alphaBottom) {
    if (fillVertexArray == 0) {
        return;
    }
    // Vertex order (0, 0), (0, 1), (1, 0), (1, 1): top, bottom, top, bottom.
    const float colours[16] = {top.x,    top.y,       top.z,    alphaTop,   bottom.x, bottom.y,
                               bottom.z, alphaBottom, top.x,    top.y,      top.z,    alphaTop,
                               bottom.x, bottom.y,    bottom.z, alphaBottom};
    glBindBuffer(GL_ARRAY_BUFFER, fillColours);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(colours), colours);
    push();
    place(multiply(translationMatrix(position.x, position.y), scaleMatrix(size.x, size.y)));
    setFlag(shader().textureExistsLocation, 0.0f);
    setFlag(shader().useVertexColourLocation, 1.0f);
    bindVertexArray(fillVertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    setFlag(shader().useVertexColourLocation, 0.0f);
    setFlag(shader().textureExistsLocation, 1.0f);
    pop();
}

void GLESDrawer::translate(const TwoFloats& offset) {
    place(translationMatrix(offset.x, offset.y));
}

void GLESDrawer::rotate(float angle, const TwoFloats& centre) {
    Matrix4 m = translationMatrix(centre.x, centre.y);
    m = multiply(m, rotationMatrix(-angle));
    m = multiply(m, translationMatrix(-centre.x, -centre.y));
    place(m);
}

void GLESDrawer::setViewport(const TwoFloats& position, const TwoFloats& size) {
    const IntViewport v = subViewport(viewport, drawingAreaSize, position, size);
    glViewport(v.x, v.y, v.width, v.height);
    projection = orthographicRows(0.0f, size.x, size.y, 0.0f);
    sendProjection();
}

void GLESDrawer::resetViewport() {
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
               static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    projection = orthographicRows(0.0f, drawingAreaSize.x, drawingAreaSize.y, 0.0f);
    sendProjection();
}

void GLESDrawer::startFrameBuffer() {
    if (frameBuffer == 0) {
        return;
    }
    frameBufferCalls.bindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    savedModelview = modelview;
    modelview = identityMatrix();
    sendModelview();
    glViewport(0, 0, static_cast<GLsizei>(drawingAreaSize.x),
               static_cast<GLsizei>(drawingAreaSize.y));
    // y up, as the fixed-function drawer does, so the texture shows upright with drawImage.
    projection = orthographicRows(0.0f, drawingAreaSize.x, 0.0f, drawingAreaSize.y);
    sendProjection();
}

void GLESDrawer::stopFrameBuffer() {
    if (frameBuffer == 0) {
        return;
    }
    frameBufferCalls.bindFramebuffer(GL_FRAMEBUFFER, windowFrameBuffer);
    modelview = savedModelview;
    sendModelview();
    resetViewport();
}

bool GLESDrawer::canSupport(int feature) {
    logGlewResult();
    bool answer = false;
    switch (feature) {
    case Shaders:
        answer = GLEW_VERSION_2_0 && glCreateProgram != nullptr;
        logEntry(L"GLESDrawer: canSupport(Shaders): ", answer);
        break;
    case FrameBuffer:
        frameBufferCalls = FrameBufferCalls::find(FrameBufferCalls::Source::Core);
        answer = GLEW_VERSION_2_0 && frameBufferCalls.available();
        logEntry(L"GLESDrawer: canSupport(FrameBuffer): ", answer);
        break;
    case VertexArrayObjects:
        answer = GLEW_ARB_vertex_array_object;
        logEntry(L"GLESDrawer: canSupport(VertexArrayObjects): ", answer);
        break;
    default:
        return false;
    }
    return answer;
}

const TwoFloats& GLESDrawer::getDrawingAreaSize() {
    return drawingAreaSize;
}

const TwoFloats& GLESDrawer::getWindowSize() {
    return windowSize;
}

const ImageInfo* GLESDrawer::getImage(const std::wstring& name) {
    auto found = images.find(name);
    return found == images.end() ? nullptr : &found->second;
}

GlyphMap::iterator GLESDrawer::loadMissingGlyph(wchar_t character, GlyphMap& glyphs,
                                                const std::wstring& fontName) {
    FontInfo& font = fonts[fontName];
    const std::shared_ptr<FontAtlas> atlas = font.atlas;
    logEntry(L"GLESDrawer: Loading missing glyph ", character, L" to font ", fontName);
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
        logEntry(L"GLESDrawer: Could not load missing glyph: ", character, L" for font: ",
                 fontName);
        return glyphs.end();
    }
    const float side = static_cast<float>(atlas->getAtlasSize());
    ImageInfo info;
    info.texOrigin = TwoFloats(region->x, region->y);
    info.texSpan = TwoFloats(region->width, region->height);
    if (needNewAtlas) {
        logEntry(L"GLESDrawer: Need new atlas to accommodate missing glyph.");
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
        logEntry(L"GLESDrawer: New atlas initialised.");
    } else {
        logEntry(L"GLESDrawer: Inserting glyph into existing atlas.");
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
        logEntry(L"GLESDrawer: Glyph inserted into existing atlas.");
    }
    info.texture = font.texture;
    // drawImage needs a quad in a buffer, like every other picture.
    const TwoFloats to = info.texOrigin + info.texSpan;
    makeQuadBuffer({0, 0, info.texOrigin.x, info.texOrigin.y, 0, info.height, info.texOrigin.x,
                    to.y, info.width, 0, to.x, info.texOrigin.y, info.width, info.height, to.x,
                    to.y},
                   info.vertexArray, info.vertexBuffer);
    images.emplace(region->name, info);
    glBindTexture(GL_TEXTURE_2D, 0);
    currentTexture = 0;
    delete[] pixels;
    return glyphs.find(character);
}
