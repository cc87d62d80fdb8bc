/*
 * Draws images, rectangles, lines and text through shader programs, shared vertex arrays and
 * cached matrices. With the default shader, image quads collect in a sprite batch that goes out
 * when the texture changes or flushPending() is called; other drawing goes straight to OpenGL. A
 * direct draw pushes the modelview, places its own matrix, calls use() to select a program and
 * send the matrices, then binds, tints, draws and pops. The texture, vertex array and program in
 * use are remembered to skip repeated binds, so these records must stay in step with OpenGL.
 */
#include "drawing/GLESDrawer.h"

#include "AppSettings.h"
#include "drawing/BuiltInShader.h"
#include "drawing/GlewLoader.h"
#include "helper/DebugFile.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>

using namespace drawergeometry;

namespace {

const wchar_t* const defaultShaderName = L"-default-shader-";
const int maxConnectedLinePoints = 66;

} // namespace

// savedModelview starts as identity so that frameBufferBound(false) has a valid matrix to restore
// even if nothing was drawn offscreen before.
GLESDrawer::GLESDrawer() : GLDrawerBase(Form::Shader, __FILE__), savedModelview(identityMatrix()) {}

GLESDrawer::~GLESDrawer() = default;

// Logs only on the call for which initialiseOnce() returns true, so isSupported() and canSupport()
// can both call it freely.
void GLESDrawer::logGlewResult() {
    if (!glewloader::initialiseOnce()) {
        return;
    }
    // Tested before the result code because this case still counts as loaded and has a version to
    // report.
    if (glewloader::loadedWithoutGlx()) {
        logEntry(L"GLESDrawer: ", glewloader::withoutGlxText, glewloader::versionText());
    } else if (glewloader::result() != GLEW_OK) {
        logEntry(L"GLESDrawer: Could not initialise GLEW: ", glewloader::errorText());
    } else {
        logEntry(L"GLESDrawer: GLEW initalised. Using version: ", glewloader::versionText());
    }
}

// GLEW's version and extension flags mean nothing until GLEW has been initialised, so
// logGlewResult() has to run before they are read.
bool GLESDrawer::isSupported() {
    logGlewResult();
    return GLEW_VERSION_2_0 && GLEW_ARB_vertex_array_object;
}

GLESDrawer::ShaderInfo& GLESDrawer::shader() {
    return activeKind < builtinshader::variantCount ? variants[activeKind] : shaders[currentShader];
}

// A cheaper form is chosen only if it is switched on, the default shader is current and that form
// was built; otherwise the current shader itself draws. Later calls to shader(), tint() and
// setFlag() refer to the program picked here, so use() must come before them.
void GLESDrawer::use(int kind) {
    const bool variant = kind < builtinshader::variantCount && cheapPrograms &&
                         currentShader == defaultShaderName && variants[kind].program != 0;
    activeKind = variant ? kind : generalProgram;
    ShaderInfo& info = shader();
    // Without entry points the pointer is null and no program is switched. The comparison skips
    // the call when the same program is drawn with repeatedly.
    if (info.program != programInUse && glUseProgram != nullptr) {
        glUseProgram(info.program);
        programInUse = info.program;
    }
    // Uniforms belong to the program in use, so the matrices go out after the switch. Each
    // ShaderInfo carries its own record of what it was sent, because changing matrices under one
    // program leaves the others with old values.
    matrices.send(info.sentProjection, info.sentModelview, info.projectionLocation,
                  info.modelviewLocation);
}

void GLESDrawer::setCheapPrograms(bool on) {
    // Queued sprites go out under the old setting; the new one takes effect at the next use().
    flushPending();
    cheapPrograms = on;
}

// A location of -1 means the program has no such active uniform, as can happen in a cheaper form,
// and the value is dropped. Otherwise it goes to the program in use, which must be the one the
// location came from.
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

// Returns early when the texture is already bound, without touching the texture flag. That works
// because submitRect(), which clears the flag, sets it again before it returns.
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
    // Failure is logged but does not stop initialisation. The variants are built only after
    // success, as they are forms of this same shader.
    if (loadShader(builtinshader::vertexSource, builtinshader::fragmentSource, defaultShaderName)) {
        logEntry(L"GLESDrawer: Default shader loaded.");
        useShader(defaultShaderName);
        buildVariants();
    } else {
        logEntry(
            L"GLESDrawer: Could not load default shader. Will not be able to draw anything :(");
    }
    if (!GLEW_VERSION_2_0 || !GLEW_ARB_vertex_array_object) {
        return; // nothing below has entry points to call
    }
    // Points the sampler at texture unit 0, the unit bindTexture() activates. useShader() has
    // already put the general program in use, which glUniform1i needs.
    if (shader().baseTextureLocation >= 0) {
        glUniform1i(shader().baseTextureLocation, 0);
    }
    makeSharedVertexArrays();

    if (canSupport(FrameBuffer)) {
        initialiseFrameBuffer(FrameBufferCalls::Source::Core);
    } else {
        logEntry(L"GLESDrawer: No frame buffer objects on this driver; drawing stays on the "
                 L"window.");
    }

    loadProjection(drawingAreaSize.x, drawingAreaSize.y, false);
    // With no depth test, later drawing covers earlier drawing, so queued sprites must be flushed
    // before anything that should appear on top of them.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    loadDefaultLine();
}

void GLESDrawer::makeSharedVertexArrays() {
    quads.create();
    logEntry(L"GLESDrawer: fillRect() VAO initialised.");
    logEntry(L"GLESDrawer: drawSubImage()/drawTiledImage() VAO initialised.");
    logEntry(L"GLESDrawer: Connected line VAO initialised.");
    sprites.create();
    // Unbinds whatever the creation calls left bound and resets the record to match; a stale
    // record would make bindVertexArray() skip a bind that is needed.
    glBindVertexArray(0);
    currentVertexArray = 0;
}

void GLESDrawer::imagesMade(std::vector<ImageInfo>& made) {
    giveImagesQuads(made, currentVertexArray);
}

// Text geometry refers to textures by number, and OpenGL may give a deleted number to a new
// texture, so the text cache is told along with the image quads.
void GLESDrawer::imagesForgotten(unsigned int texture, const std::vector<ImageInfo>& forgotten) {
    deleteImageQuads(forgotten, currentVertexArray);
    textCache.forgetTexture(texture);
}

bool GLESDrawer::shaderEntryPoints() const {
    return GLEW_VERSION_2_0 && glCreateProgram != nullptr;
}

void GLESDrawer::bindAttributes(unsigned int program) {
    builtinshader::bindAttributes(program);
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

// A failed build leaves program 0 in its slot, which use() reads as a reason to fall back to the
// general program for that kind alone. The loop goes on after a failure, so the other forms stay
// usable.
void GLESDrawer::buildVariants() {
    bool all = true;
    for (int kind = 0; kind < builtinshader::variantCount; ++kind) {
        ShaderInfo& info = variants[kind];
        info.program = builtinshader::buildVariant(static_cast<builtinshader::Variant>(kind));
        if (info.program != 0) {
            locateUniforms(info);
        }
        all = all && info.program != 0;
    }
    if (!all) {
        logEntry(L"GLESDrawer: Could not build every cheaper form of the default shader; the "
                 L"default shader draws in their place.");
    }
}

void GLESDrawer::resetModelview() {
    matrices.setModelview(identityMatrix());
}

// Moves the count to lastFrameDrawCalls before clearing it, so drawCallsLastFrame() reports a
// complete frame. Clearing the stack keeps unmatched pushes from carrying over into the next
// frame.
void GLESDrawer::frameEnded() {
    lastFrameDrawCalls = drawCalls;
    drawCalls = 0;
    matrices.clearStack();
    textCache.age();
}

void GLESDrawer::useShader(const std::wstring& name) {
    // Must precede the change of currentShader: flushPending() selects its program by that name,
    // so sprites queued for the default shader would otherwise be drawn with the new one.
    flushPending();
    // An empty name selects the default shader.
    currentShader = name.empty() ? std::wstring(defaultShaderName) : name;
    if (glUseProgram != nullptr) {
        use(generalProgram);
        setFlag(shader().textureExistsLocation, 1.0f);
        setFlag(shader().useVertexColourLocation, 0.0f);
    }
}

// Queued sprites are drawn before the value changes. The general program is then selected, since
// the previous draw may have left a cheaper form in use and uniform values are held per program.
void GLESDrawer::setUniform(const std::wstring& uniformName, float value) {
    flushPending();
    use(generalProgram);
    GLDrawerBase::setUniform(uniformName, value);
}

bool GLESDrawer::plainColours() const {
    return currentShader == defaultShaderName;
}

void GLESDrawer::flushPending() {
    if (sprites.empty()) {
        return;
    }
    // The corners are transformed already.
    matrices.beginPretransformed();
    use(builtinshader::TextureTimesColour);
    bindTexture(sprites.texture());
    bindVertexArray(sprites.vertexArrayName());
    // Needed when the general program stands in for the cheaper form: it must take colours from
    // the vertices rather than the tint. The flag is cleared after the draw because uniform values
    // persist.
    setFlag(shader().useVertexColourLocation, 1.0f);
    // upload() runs while the arguments are evaluated, so the vertices are in the buffer before
    // the draw starts; its result is the vertex count.
    glDrawArrays(GL_TRIANGLES, 0, sprites.upload());
    countDrawCall();
    setFlag(shader().useVertexColourLocation, 0.0f);
    matrices.endPretransformed();
}

void GLESDrawer::submitImage(const ImageInfo& image, const QuadPlacement& placement,
                             const QuadPicture& picture, const ThreeFloats& colour, float alpha) {
    // An image without a vertex array of its own (the frame buffer's) is drawn whole through
    // the shared unit quad, as a sub-image of its full size.
    const bool ownQuad = picture.whole && image.vertexArray != 0;
    // Zero means the chosen vertex array was not created, and the image is skipped, even when it
    // would only have been queued.
    if ((ownQuad ? image.vertexArray : quads.sub) == 0) {
        return;
    }
    Matrix4 m;
    // The rightmost matrix acts first: scale, move the pivot to the origin, turn, move back. With
    // position (100, 50) and pivotOffset (16, 16), the scaled point (16, 16) goes to (0, 0), is
    // unchanged by the turn and lands on (116, 66) at any angle. The offset is therefore measured
    // after scaling.
    if (placement.turned) {
        const TwoFloats& offset = placement.pivotOffset;
        m = translationMatrix(placement.position.x + offset.x, placement.position.y + offset.y);
        m = multiply(m, rotationMatrix(-placement.angle));
        m = multiply(m, translationMatrix(-offset.x, -offset.y));
        m = multiply(m, scaleMatrix(placement.scale.x, placement.scale.y));
        if (!ownQuad) {
            m = multiply(m, scaleMatrix(image.width, image.height));
        }
    } else if (ownQuad) {
        m = multiply(translationMatrix(placement.position.x, placement.position.y),
                     scaleMatrix(placement.scale.x, placement.scale.y));
    } else {
        // The sub-image quad is the unit square.
        m = multiply(translationMatrix(placement.position.x, placement.position.y),
                     scaleMatrix(placement.scale.x * image.width * picture.subSize.x,
                                 placement.scale.y * image.height * picture.subSize.y));
    }
    if (ownQuad) {
        drawWhole(image, m, colour, alpha);
    } else if (batching()) {
        // The size is (1, 1) because m already stretches the unit square to its final size;
        // passing the image size would scale it twice.
        queue(image.texture, m, TwoFloats(1.0f, 1.0f), picture, colour, alpha);
    } else {
        // The two opposite corners give four in strip order: (0, 0) and (0.5, 1) become (0, 0),
        // (0, 1), (0.5, 0), (0.5, 1).
        const TwoFloats& a = picture.texFrom;
        const TwoFloats& d = picture.texTo;
        drawSubQuad(image.texture, m, a, TwoFloats(a.x, d.y), TwoFloats(d.x, a.y), d, colour, alpha,
                    false);
    }
}

bool GLESDrawer::batching() const {
    return sprites.ready() && currentShader == defaultShaderName;
}

void GLESDrawer::queue(unsigned int texture, const Matrix4& placement, const TwoFloats& size,
                       const QuadPicture& picture, const ThreeFloats& colour, float alpha) {
    // A batch holds one texture, so a sprite the batch will not accept forces out the earlier ones
    // first, which keeps the drawing order.
    if (!sprites.accepts(texture)) {
        flushPending();
    }
    // The modelview is applied now, so translate() and rotate() can change it later without a
    // flush. The projection is not included and takes effect when the batch is drawn.
    sprites.add(texture, multiply(matrices.modelview(), placement), size, picture.texFrom,
                picture.texTo, colour, alpha);
}

void GLESDrawer::drawWhole(const ImageInfo& image, const Matrix4& placement,
                           const ThreeFloats& colour, float alpha) {
    // When batching is off nothing is waiting: useShader() flushes before it leaves the default
    // shader, so the direct path below needs no flush.
    if (batching()) {
        queue(image.texture, placement, TwoFloats(image.width, image.height),
              {image.texOrigin, image.texOrigin + image.texSpan}, colour, alpha);
        return;
    }
    matrices.push();
    matrices.place(placement);
    use(builtinshader::TextureTimesTint);
    tint(colour, alpha);
    bindTexture(image.texture);
    bindVertexArray(image.vertexArray);
    // firstVertex selects this image's four vertices, which lets several images share one vertex
    // array.
    glDrawArrays(GL_TRIANGLE_STRIP, image.firstVertex, 4);
    countDrawCall();
    matrices.pop();
}

void GLESDrawer::drawSubQuad(unsigned int texture, const Matrix4& placement, const TwoFloats& a,
                             const TwoFloats& b, const TwoFloats& c, const TwoFloats& d,
                             const ThreeFloats& colour, float alpha, bool repeat) {
    const float coords[8] = {a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y};
    // The array buffer binding is not part of vertex array state, so the coordinates can be
    // replaced before quads.sub is bound. All sub-quads share this buffer, so each draw must
    // follow its own upload.
    glBindBuffer(GL_ARRAY_BUFFER, quads.subTexCoords);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(coords), coords);
    matrices.push();
    matrices.place(placement);
    use(builtinshader::TextureTimesTint);
    // Only when this call binds the texture does it repeat; the mode stays with the texture.
    if (bindTexture(texture) && repeat) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    bindVertexArray(quads.sub);
    tint(colour, alpha);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    countDrawCall();
    matrices.pop();
}

void GLESDrawer::drawTiledImage(const std::wstring& name, const TwoFloats& position,
                                const TwoFloats& size, const TwoFloats& texOrigin,
                                const TwoFloats& texSpan, const ThreeFloats& colour, float alpha) {
    flushPending();
    const ImageInfo* image = getImage(name);
    if (image == nullptr || quads.sub == 0) {
        return;
    }
    // Texture coordinates may exceed 1 to repeat the picture: origin (0, 0) and span (3, 1) give
    // corners (0, 0), (0, 1), (3, 0), (3, 1), three copies across.
    drawSubQuad(image->texture,
                multiply(translationMatrix(position.x, position.y), scaleMatrix(size.x, size.y)),
                texOrigin, texOrigin + TwoFloats(0.0f, texSpan.y),
                texOrigin + TwoFloats(texSpan.x, 0.0f), texOrigin + texSpan, colour, alpha, true);
}

void GLESDrawer::drawText(const std::wstring& text, const std::wstring& fontName,
                          TextLayout& layout, const TwoFloats& position, float maxWidth,
                          int alignment, float scale, const ThreeFloats& colour, float alpha) {
    flushPending();
    auto font = fonts.find(fontName);
    if (font == fonts.end()) {
        return;
    }
    // A layout that already holds glyphs is used as it is, so changes to the text, width or
    // alignment have no effect until the caller empties it. justLaidOut tells the cache that the
    // glyphs are new.
    const bool justLaidOut = layout.glyphs.empty();
    if (justLaidOut) {
        layout.layout(text, font->second.glyphs, maxWidth, scale, alignment, fontName, this);
    }
    const TextGeometryCache::Geometry& geometry =
        textCache.geometryFor(layout, scale, justLaidOut, images);
    if (geometry.vertexArray == 0) {
        return;
    }
    matrices.push();
    // Position goes into the matrix and colour into the tint, not into the cached geometry, so
    // moving or recolouring text needs no new vertices.
    matrices.place(translationMatrix(position.x, position.y));
    use(builtinshader::TextureTimesTint);
    bindVertexArray(geometry.vertexArray);
    tint(colour, alpha);
    for (const TextGeometryCache::Batch& batch : geometry.batches) {
        bindTexture(batch.texture);
        glDrawArrays(GL_TRIANGLE_STRIP, batch.firstVertex, batch.vertexCount);
        countDrawCall();
    }
    matrices.pop();
}

void GLESDrawer::drawLine(const std::wstring& imageName, const TwoFloats& from, const TwoFloats& to,
                          const ThreeFloats& colour, float alpha) {
    const ImageInfo* image = getImage(imageName);
    if (image == nullptr) {
        image = getImage(defaultLineName());
    }
    const TwoFloats d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A line of zero length has no direction and would scale the picture to nothing.
    if (image == nullptr || image->vertexArray == 0 || length == 0.0f) {
        return;
    }
    // Treats the picture as 8 by 8 with the line running down its middle, x = 4. From (10, 20) to
    // (13, 24), d is (3, 4) and length 5, so the picture's (4, 8) scales to (4, 5), shifts to (0,
    // 5), turns about the origin and moves by (10, 20). atan2(d.x, d.y) measures the angle from
    // the y axis, along which the picture runs.
    Matrix4 m = translationMatrix(from.x - 4.0f, from.y);
    m = multiply(m, translationMatrix(4.0f, 0.0f));
    m = multiply(m, rotationMatrix(std::atan2(d.x, d.y)));
    m = multiply(m, translationMatrix(-4.0f, 0.0f));
    m = multiply(m, scaleMatrix(1.0f, length / 8.0f));
    drawWhole(*image, m, colour, alpha);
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
    if (n < 4 || quads.line == 0) {
        return;
    }
    const ImageInfo* image = getImage(imageName);
    if (image == nullptr && (image = getImage(defaultLineName())) == nullptr) {
        return;
    }
    // Comes before bindTexture(), which sets the texture flag in whichever program is in use.
    use(generalProgram);
    bindTexture(image->texture);
    bindVertexArray(quads.line);
    const size_t vertexCount =
        connectedLineStrip(points, halfWidths, colours, alphas, n, lineVertices);
    glBindBuffer(GL_ARRAY_BUFFER, quads.lineVertices);
    // Each vertex takes 6 floats, and only the part of the buffer this line needs is replaced.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexCount * 6 * sizeof(float)),
                    lineVertices.data());
    setFlag(shader().useVertexColourLocation, 1.0f);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(2 * n - 4));
    countDrawCall();
    setFlag(shader().useVertexColourLocation, 0.0f);
}

void GLESDrawer::submitRect(const TwoFloats& position, const TwoFloats& size,
                            const ThreeFloats& top, const ThreeFloats& bottom, float alphaTop,
                            float alphaBottom, bool gradient) {
    if (quads.fill == 0) {
        return;
    }
    if (gradient) {
        // Vertex order (0, 0), (0, 1), (1, 0), (1, 1): top, bottom, top, bottom.
        const float colours[16] = {top.x,    top.y,       top.z,    alphaTop,   bottom.x, bottom.y,
                                   bottom.z, alphaBottom, top.x,    top.y,      top.z,    alphaTop,
                                   bottom.x, bottom.y,    bottom.z, alphaBottom};
        glBindBuffer(GL_ARRAY_BUFFER, quads.fillColours);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(colours), colours);
    } else {
        // Bound directly because bindTexture() would set the texture flag to 1. The record is
        // cleared too, so the next image binds its texture again.
        glBindTexture(GL_TEXTURE_2D, 0);
        currentTexture = 0;
    }
    matrices.push();
    matrices.place(
        multiply(translationMatrix(position.x, position.y), scaleMatrix(size.x, size.y)));
    // A plain rectangle uses only top and alphaTop as its tint; a gradient needs colours per
    // vertex, which TintOnly does not serve.
    use(gradient ? generalProgram : builtinshader::TintOnly);
    setFlag(shader().textureExistsLocation, 0.0f);
    setFlag(shader().useVertexColourLocation, gradient ? 1.0f : 0.0f);
    if (!gradient) {
        tint(top, alphaTop);
    }
    bindVertexArray(quads.fill);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    countDrawCall();
    // Restores the values other draws expect: colour from the tint, and a texture present. Both
    // must be set before another use() changes the program.
    setFlag(shader().useVertexColourLocation, 0.0f);
    setFlag(shader().textureExistsLocation, 1.0f);
    matrices.pop();
}

void GLESDrawer::translate(const TwoFloats& offset) {
    matrices.place(translationMatrix(offset.x, offset.y));
}

// Moves centre to the origin, turns, and moves back, so centre itself stays put. The angle is
// negated as in submitImage(), so both turn the same way.
void GLESDrawer::rotate(float angle, const TwoFloats& centre) {
    Matrix4 m = translationMatrix(centre.x, centre.y);
    m = multiply(m, rotationMatrix(-angle));
    m = multiply(m, translationMatrix(-centre.x, -centre.y));
    matrices.place(m);
}

// Swapping the last two bounds flips the y axis: with yUp false, y = 0 is the top edge and y =
// height the bottom. The matrix is only stored here; programs receive it at their next use().
void GLESDrawer::loadProjection(float width, float height, bool yUp) {
    matrices.setProjection(yUp ? orthographicRows(0.0f, width, 0.0f, height)
                               : orthographicRows(0.0f, width, height, 0.0f));
}

// Offscreen drawing starts from identity, and returning to the window restores the saved matrix.
// There is room for one saved matrix, so the calls must alternate: a second offscreen call in a
// row would overwrite it.
void GLESDrawer::frameBufferBound(bool offscreen) {
    if (offscreen) {
        savedModelview = matrices.modelview();
    }
    matrices.setModelview(offscreen ? identityMatrix() : savedModelview);
}

void GLESDrawer::currentTransforms(Matrix4& modelviewNow, Matrix4& projectionRows) {
    modelviewNow = matrices.modelview();
    projectionRows = matrices.projection();
}

bool GLESDrawer::canSupport(int feature) {
    logGlewResult();
    switch (feature) {
    case Shaders:
        return reportSupport(L"Shaders", shaderEntryPoints());
    case FrameBuffer:
        // Asking about frame buffers also stores the entry points found, so this query changes the
        // drawer's state.
        frameBufferCalls = FrameBufferCalls::find(FrameBufferCalls::Source::Core);
        return reportSupport(L"FrameBuffer", GLEW_VERSION_2_0 && frameBufferCalls.available());
    case VertexArrayObjects:
        return reportSupport(L"VertexArrayObjects", GLEW_ARB_vertex_array_object);
    default:
        return false;
    }
}
