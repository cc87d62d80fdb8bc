#include "drawing/GLESDrawer.h"

#include "AppSettings.h"
#include "drawing/GlewLoader.h"
#include "helper/DebugFile.h"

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

const GLDrawerBase::Texts GLDrawerBase::shaderTexts = {
    __FILE__,
    L"GLESDrawer: ",
    L"-default-line-",
    L"-frame-buffer-image-",
    L"GLESDrawer: Could not initialise GLEW: ",
    L"GLESDrawer: GLEW initalised. Using version: ",
    L"GLESDrawer: GL_MAX_TEXTURE_SIZE = ",
    nullptr,
    L"GLESDrawer: KeepRatio; setting viewport to: ",
    {L"Could not find image <", L"> to release."},
    L" doesn't exist.",
    {L"GLESDrawer: canSupport(", L"): "},
    true,
    false,
};

GLESDrawer::GLESDrawer()
    : GLDrawerBase(shaderTexts), projection(identityMatrix()), modelview(identityMatrix()),
      savedModelview(identityMatrix()) {}

GLESDrawer::~GLESDrawer() {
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
    initialiseWindow(windowWidth, windowHeight, settings);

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

    // Sprites of the built-in program: (x, y, u, v, red, green, blue, alpha) per vertex.
    glGenVertexArrays(1, &batchVertexArray);
    bindVertexArray(batchVertexArray);
    glGenBuffers(1, &batchBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, batchBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 32, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(16));
    bindVertexArray(0);

    if (canSupport(FrameBuffer)) {
        initialiseFrameBuffer(FrameBufferCalls::Source::Core);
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

    loadDefaultLine();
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

void GLESDrawer::imagesMade(std::vector<ImageInfo>& made) {
    // One buffer for all images of one texture, four vertices (x, y, u, v) each.
    std::vector<float> vertices;
    for (const ImageInfo& r : made) {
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
    for (size_t i = 0; i < made.size(); ++i) {
        made[i].vertexArray = vertexArray;
        made[i].vertexBuffer = vertexBuffer;
        made[i].firstVertex = 4 * static_cast<int>(i);
    }
}

void GLESDrawer::imagesForgotten(unsigned int texture, const std::vector<ImageInfo>& forgotten) {
    // Regions of one atlas share their buffers: delete each once, or a name handed out again
    // meanwhile would be lost.
    std::set<unsigned int> vertexArrays;
    std::set<unsigned int> vertexBuffers;
    for (const ImageInfo& image : forgotten) {
        vertexArrays.insert(image.vertexArray);
        vertexBuffers.insert(image.vertexBuffer);
    }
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
}

bool GLESDrawer::shaderEntryPoints() const {
    return GLEW_VERSION_2_0 && glCreateProgram != nullptr;
}

void GLESDrawer::bindAttributes(unsigned int program) {
    glBindAttribLocation(program, 0, "qklVertexPosition");
    glBindAttribLocation(program, 1, "qklBaseTexCoords");
    glBindAttribLocation(program, 2, "qklVertexColour");
}

void GLESDrawer::locateUniforms(ShaderInfo& info) {
    // Every shader this drawer runs uses these names.
    info.projectionLocation = glGetUniformLocation(info.program, "qklProjectionMatrix");
    info.modelviewLocation = glGetUniformLocation(info.program, "qklModelviewMatrix");
    info.colourLocation = glGetUniformLocation(info.program, "qklColour");
    info.baseTextureLocation = glGetUniformLocation(info.program, "qklBaseTexture");
    info.textureExistsLocation = glGetUniformLocation(info.program, "qklTextureExists");
    info.useVertexColourLocation = glGetUniformLocation(info.program, "qklUseVertexColour");
}

void GLESDrawer::beginFrame() {
    flushPending();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    modelview = identityMatrix();
    sendModelview();
}

void GLESDrawer::endFrame() {
    flushPending();
    lastFrameDrawCalls = drawCalls;
    drawCalls = 0;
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

void GLESDrawer::useShader(const std::wstring& name) {
    flushPending();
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

void GLESDrawer::drawQuadFrom(const ImageInfo& image) {
    bindTexture(image.texture);
    bindVertexArray(image.vertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, image.firstVertex, 4);
    ++drawCalls;
}

bool GLESDrawer::batching() const {
    return batchVertexArray != 0 && currentShader == defaultShaderName;
}

void GLESDrawer::queueQuad(const ImageInfo& image, const Matrix4& placement, const TwoFloats& size,
                           const TwoFloats& texFrom, const TwoFloats& texTo,
                           const ThreeFloats& colour, float alpha) {
    if (image.texture != batchTexture) {
        flushPending();
        batchTexture = image.texture;
    }
    // The corners in the order a strip draws them, each with the transform the shader would
    // have applied, so that quads of one texture can go out together.
    const Matrix4 m = multiply(modelview, placement);
    const float corners[4][4] = {{0, 0, texFrom.x, texFrom.y},
                                 {0, size.y, texFrom.x, texTo.y},
                                 {size.x, 0, texTo.x, texFrom.y},
                                 {size.x, size.y, texTo.x, texTo.y}};
    // The strip's two triangles as OpenGL forms them: (0, 1, 2) and (2, 1, 3).
    for (int k : {0, 1, 2, 2, 1, 3}) {
        const float x = corners[k][0], y = corners[k][1];
        batchVertices.insert(batchVertices.end(),
                             {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13],
                              corners[k][2], corners[k][3], colour.x, colour.y, colour.z, alpha});
    }
}

void GLESDrawer::flushPending() {
    if (batchVertices.empty()) {
        return;
    }
    const Matrix4 kept = modelview;
    modelview = identityMatrix();
    sendModelview();
    bindTexture(batchTexture);
    bindVertexArray(batchVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, batchBuffer);
    const auto bytes = static_cast<GLsizeiptr>(batchVertices.size() * sizeof(float));
    if (bytes > batchBufferBytes) {
        batchBufferBytes = std::max<GLsizeiptr>(bytes, 2 * batchBufferBytes);
        glBufferData(GL_ARRAY_BUFFER, batchBufferBytes, nullptr, GL_STREAM_DRAW);
    } else {
        // A fresh store each time: the driver need not wait for the last draw from it.
        glBufferData(GL_ARRAY_BUFFER, batchBufferBytes, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, batchVertices.data());
    setFlag(shader().useVertexColourLocation, 1.0f);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batchVertices.size() / 8));
    ++drawCalls;
    setFlag(shader().useVertexColourLocation, 0.0f);
    batchVertices.clear();
    modelview = kept;
    sendModelview();
}

void GLESDrawer::drawImage(const std::wstring& name, const TwoFloats& position,
                           const TwoFloats& scale, const ThreeFloats& colour, float alpha) {
    auto found = images.find(name);
    if (found == images.end() || found->second.vertexArray == 0) {
        return;
    }
    const ImageInfo& image = found->second;
    const Matrix4 m =
        multiply(translationMatrix(position.x, position.y), scaleMatrix(scale.x, scale.y));
    if (batching()) {
        queueQuad(image, m, TwoFloats(image.width, image.height), image.texOrigin,
                  image.texOrigin + image.texSpan, colour, alpha);
        return;
    }
    push();
    place(m);
    tint(colour, alpha);
    drawQuadFrom(image);
    pop();
}

void GLESDrawer::drawRotatedImage(const std::wstring& name, const TwoFloats& position, float angle,
                                  const TwoFloats& pivot, const TwoFloats& scale,
                                  const ThreeFloats& colour, float alpha) {
    auto found = images.find(name);
    if (found == images.end() || found->second.vertexArray == 0) {
        return;
    }
    const ImageInfo& image = found->second;
    const TwoFloats offset(pivot.x * scale.x, pivot.y * scale.y);
    Matrix4 m = translationMatrix(position.x + offset.x, position.y + offset.y);
    m = multiply(m, rotationMatrix(-angle));
    m = multiply(m, translationMatrix(-offset.x, -offset.y));
    m = multiply(m, scaleMatrix(scale.x, scale.y));
    if (batching()) {
        queueQuad(image, m, TwoFloats(image.width, image.height), image.texOrigin,
                  image.texOrigin + image.texSpan, colour, alpha);
        return;
    }
    push();
    place(m);
    tint(colour, alpha);
    drawQuadFrom(image);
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
    const Matrix4 m = multiply(
        translationMatrix(position.x, position.y),
        scaleMatrix(scale.x * image.width * subSize.x, scale.y * image.height * subSize.y));
    if (batching()) {
        queueQuad(image, m, TwoFloats(1.0f, 1.0f), at(subOrigin.x, subOrigin.y),
                  at(subOrigin.x + subSize.x, subOrigin.y + subSize.y), colour, alpha);
        return;
    }
    flushPending();
    writeSubImageCoordinates(at(subOrigin.x, subOrigin.y), at(subOrigin.x, subOrigin.y + subSize.y),
                             at(subOrigin.x + subSize.x, subOrigin.y),
                             at(subOrigin.x + subSize.x, subOrigin.y + subSize.y));
    push();
    place(m);
    bindTexture(image.texture);
    bindVertexArray(subVertexArray);
    tint(colour, alpha);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++drawCalls;
    pop();
}

void GLESDrawer::drawTiledImage(const std::wstring& name, const TwoFloats& position,
                                const TwoFloats& size, const TwoFloats& texOrigin,
                                const TwoFloats& texSpan, const ThreeFloats& colour, float alpha) {
    flushPending();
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
    ++drawCalls;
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
    flushPending();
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
        ++drawCalls;
    }
    pop();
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
    const ImageInfo& image = found->second;
    if (batching()) {
        queueQuad(image, m, TwoFloats(image.width, image.height), image.texOrigin,
                  image.texOrigin + image.texSpan, colour, alpha);
        return;
    }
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
    flushPending();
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
    ++drawCalls;
    setFlag(shader().useVertexColourLocation, 0.0f);
}

void GLESDrawer::fillRect(const TwoFloats& position, const TwoFloats& size,
                          const ThreeFloats& colour, float alpha) {
    flushPending();
    if (fillVertexArray == 0) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    currentTexture = 0;
    if (alpha == 1.0f && blendMode == AlphaBlend && coversViewport(position, size)) {
        // Opaque over everything: the same pixels as drawing it, for the cost of a clear.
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
    push();
    place(multiply(translationMatrix(position.x, position.y), scaleMatrix(size.x, size.y)));
    setFlag(shader().textureExistsLocation, 0.0f);
    setFlag(shader().useVertexColourLocation, 0.0f);
    tint(colour, alpha);
    bindVertexArray(fillVertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++drawCalls;
    setFlag(shader().textureExistsLocation, 1.0f);
    pop();
}

bool GLESDrawer::coversViewport(const TwoFloats& position, const TwoFloats& size) const {
    // Only a transform that keeps the rectangle axis-aligned; then two corners decide.
    if (modelview[1] != 0.0f || modelview[4] != 0.0f) {
        return false;
    }
    const auto a = shaderTransform(modelview, projection, position.x, position.y);
    const auto b = shaderTransform(modelview, projection, position.x + size.x, position.y + size.y);
    // Within a ten-thousandth of the edges, which is well inside the outermost pixel centres.
    const float e = 1e-4f;
    return std::min(a[0], b[0]) <= -1.0f + e && std::max(a[0], b[0]) >= 1.0f - e &&
           std::min(a[1], b[1]) <= -1.0f + e && std::max(a[1], b[1]) >= 1.0f - e && a[3] == 1.0f &&
           b[3] == 1.0f;
}

void GLESDrawer::fillGradientRect(const TwoFloats& position, const TwoFloats& size,
                                  const ThreeFloats& top, const ThreeFloats& bottom, float alphaTop,
                                  float alphaBottom) {
    flushPending();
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
    ++drawCalls;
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
    flushPending();
    const IntViewport v = subViewport(viewport, drawingAreaSize, position, size);
    glViewport(v.x, v.y, v.width, v.height);
    projection = orthographicRows(0.0f, size.x, size.y, 0.0f);
    sendProjection();
}

void GLESDrawer::resetViewport() {
    flushPending();
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
               static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    projection = orthographicRows(0.0f, drawingAreaSize.x, drawingAreaSize.y, 0.0f);
    sendProjection();
}

void GLESDrawer::startFrameBuffer() {
    flushPending();
    if (frameBuffer == 0) {
        return;
    }
    bindFrameBuffer(true);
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
    flushPending();
    if (frameBuffer == 0) {
        return;
    }
    bindFrameBuffer(false);
    modelview = savedModelview;
    sendModelview();
    resetViewport();
}

bool GLESDrawer::canSupport(int feature) {
    logGlewResult();
    switch (feature) {
    case Shaders:
        return reportSupport(L"Shaders", shaderEntryPoints());
    case FrameBuffer:
        frameBufferCalls = FrameBufferCalls::find(FrameBufferCalls::Source::Core);
        return reportSupport(L"FrameBuffer", GLEW_VERSION_2_0 && frameBufferCalls.available());
    case VertexArrayObjects:
        return reportSupport(L"VertexArrayObjects", GLEW_ARB_vertex_array_object);
    default:
        return false;
    }
}
