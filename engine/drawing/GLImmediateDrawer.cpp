/*
 * Draws images, lines and rectangles as GL_QUADS between glBegin and glEnd, and leaves placement
 * to OpenGL's projection and model-view matrices. initialise has to run before any drawing: it
 * prepares window and frame buffer, clears leftover bindings, then loads a projection whose y runs
 * downwards. Named images are looked up first, and their textures go through bindTexture, which
 * skips a bind when currentTexture already holds the same one. Code that binds a texture any other
 * way must therefore update currentTexture, as submitRect does.
 */
#include "drawing/GLImmediateDrawer.h"

#include "AppSettings.h"
#include "drawing/GlewLoader.h"
#include "helper/DebugFile.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>

namespace {
// glRotatef takes degrees while angles arrive here in radians: 1.5708 * 57.295776 gives about 90.
const float degreesPerRadian = 57.295776f;
}

GLImmediateDrawer::GLImmediateDrawer(bool reduced)
    : GLDrawerBase(reduced ? Form::ImmediateReduced : Form::Immediate, __FILE__) {}

GLImmediateDrawer::~GLImmediateDrawer() = default;

// GLEW leaves a pointer null when the driver lacks the function, so each one is tested before
// shader calls are made.
bool GLImmediateDrawer::shaderEntryPoints() const {
    return glUniform1fARB != nullptr && glCreateProgram != nullptr && glUseProgram != nullptr;
}

void GLImmediateDrawer::initialise(int windowWidth, int windowHeight, const AppSettings& settings) {
    initialiseWindow(windowWidth, windowHeight, settings);
    // The fixed-function drawer has always used the EXT entry points; core ones where only
    // those exist.
    initialiseFrameBuffer(FrameBufferCalls::Source::Ext);

    // Fixed-function drawing needs no program and no vertex arrays bound, whatever ran before.
    if (shaderEntryPoints()) {
        glUseProgram(0);
    }
    if (glBindVertexArray != nullptr) {
        glBindVertexArray(0);
    }
    if (glBindBuffer != nullptr) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // loadProjection leaves the model-view stack selected, so the glLoadIdentity after it clears
    // that matrix and not the projection just loaded.
    loadProjection(drawingAreaSize.x, drawingAreaSize.y, false);
    glLoadIdentity();
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    // With the depth test off, later quads cover earlier ones, so the order of draw calls decides
    // what lies on top.
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);
    // Alpha weighs the new colour against what is there: alpha 0.25 gives a quarter of the new
    // colour and three quarters of the old.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);

    loadDefaultLine();
}

// Maps one unit to one step of the given width and height. It must end in GL_MODELVIEW, because
// translate, rotate and submitImage change whichever matrix stack is selected.
void GLImmediateDrawer::loadProjection(float width, float height, bool yUp) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (yUp) {
        gluOrtho2D(0.0, width, 0.0, height);
    } else {
        // Bottom and top are swapped against the yUp case: with height 600, y = 0 is the upper
        // edge and y = 600 the lower one.
        gluOrtho2D(0.0, width, height, 0.0);
    }
    glMatrixMode(GL_MODELVIEW);
}

// The location is -1 when the linked program has no active uniform of that name; glUniform1i
// silently ignores -1.
void GLImmediateDrawer::locateUniforms(ShaderInfo& info) {
    info.baseLocation = glGetUniformLocation(info.program, "base");
}

// An empty name selects program 0, which returns drawing to the fixed-function pipeline.
void GLImmediateDrawer::useShader(const std::wstring& name) {
    currentShader = name;
    const GLuint program = name.empty() ? 0 : shaders[name].program;
    if (shaderEntryPoints()) {
        glUseProgram(program);
    }
}

// With selectUnit false the texture goes to whichever unit is active; with true, unit 0 is made
// active first. Must not be called between glBegin and glEnd, where binding is an error.
void GLImmediateDrawer::bindTexture(unsigned int texture, bool selectUnit) {
    if (texture == currentTexture) {
        return;
    }
    if (selectUnit && glActiveTextureARB != nullptr) {
        glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    currentTexture = texture;
    // The sampler is pointed at unit 0. glUniform1i writes to the program in use, so this relies
    // on useShader having made currentShader's program current.
    if (!currentShader.empty() && shaderEntryPoints()) {
        glUniform1i(shaders[currentShader].baseLocation, 0);
    }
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
    // Wrap modes are stored in the texture object and glTexParameteri changes the bound one, so
    // the bind has to come first.
    if (texture != currentTexture) {
        bindTexture(texture, true);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    // Coordinates past 1 repeat the picture: origin (0, 0) with span (4, 2) shows it four times
    // across and twice down the rectangle.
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

void GLImmediateDrawer::drawLine(const std::wstring& imageName, const TwoFloats& from,
                                 const TwoFloats& to, const ThreeFloats& colour, float alpha) {
    auto found = images.find(imageName);
    if (found == images.end()) {
        // An unknown image falls back to the default line's texture; if that is absent too,
        // nothing is drawn.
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
    // Paired by index with lineQuad's corners: the first two get u = 0, the last two u = 1, so the
    // texture's width runs from one pair to the other.
    static const float texCoords[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(texCoords[i][0], texCoords[i][1]);
        glVertex2f(quad[i].x, quad[i].y);
    }
    glEnd();
}

// Draws a strip of quads through the inner points. The first and last points only supply
// directions: n points give at most n - 3 quads, so with 5 points the segments 1-2 and 2-3 are
// drawn.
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
    // prev is the normal used at a quad's start and next the one at its end. Both sides of a joint
    // use the same normal and half width, so neighbouring quads share that edge without a gap.
    TwoFloats prev = drawergeometry::segmentNormal(points[0], points[1]);
    glBegin(GL_QUADS);
    for (size_t i = 1; i + 2 < n; ++i) {
        const TwoFloats next = drawergeometry::segmentNormal(points[i + 1], points[i + 2]);
        // This is the direction of the change between the normals, from 0 to pi. Equal normals
        // give atan2(0, 0) = 0 and are drawn; prev (0, 1) and next (0, -1) give atan2(0, -2),
        // which is pi, and the quad is left out.
        const float turn = std::fabs(std::atan2(next.x - prev.x, next.y - prev.y));
        if (turn < 3.141592f) {
            vertex(i, points[i] - prev * halfWidths[i], 0.0f, 0.0f);
            vertex(i + 1, points[i + 1] - next * halfWidths[i + 1], 0.0f, 1.0f);
            vertex(i + 1, points[i + 1] + next * halfWidths[i + 1], 1.0f, 1.0f);
            vertex(i, points[i] + prev * halfWidths[i], 1.0f, 0.0f);
        }
        // Carried over even when the quad was left out, since the following one starts at this
        // quad's end point.
        prev = next;
    }
    glEnd();
}

void GLImmediateDrawer::resetModelview() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GLImmediateDrawer::frameBufferBound(bool offscreen) {
    // The draw buffer choice belongs to each frame buffer, so the window's own setting needs no
    // restoring when offscreen is false.
    if (offscreen) {
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
    }
}

// The two layouts differ: modelview is filled column by column, with its x translation at index
// 12, while projectionRows is filled row by row, with its x translation at index 3.
void GLImmediateDrawer::currentTransforms(drawergeometry::Matrix4& modelview,
                                          drawergeometry::Matrix4& projectionRows) {
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
    glGetFloatv(GL_TRANSPOSE_PROJECTION_MATRIX, projectionRows.data());
}

void GLImmediateDrawer::submitImage(const ImageInfo& image, const QuadPlacement& placement,
                                    const QuadPicture& picture, const ThreeFloats& colour,
                                    float alpha) {
    // The saved matrix keeps earlier translate and rotate calls in force for this image and brings
    // them back unchanged for the next.
    glPushMatrix();
    glTranslatef(placement.position.x, placement.position.y, 0.0f);
    // Matrix calls reach the corners in reverse order: scale, turn, move. The pivot is thus in
    // scaled units: a 100 by 50 image at scale 2 turns about its middle with offset (100, 50).
    if (placement.turned) {
        const TwoFloats& offset = placement.pivotOffset;
        glTranslatef(offset.x, offset.y, 0.0f);
        glRotatef(placement.angle * degreesPerRadian, 0.0f, 0.0f, 1.0f);
        glTranslatef(-offset.x, -offset.y, 0.0f);
    }
    glScalef(placement.scale.x, placement.scale.y, 1.0f);
    glColor4f(colour.x, colour.y, colour.z, alpha);
    bindTexture(image.texture, true);
    // subSize is a share of the image: 0.5 of a width of 64 makes the quad 32 wide before scaling.
    const TwoFloats size(picture.subSize.x * image.width, picture.subSize.y * image.height);
    const TwoFloats& from = picture.texFrom;
    const TwoFloats& to = picture.texTo;
    glBegin(GL_QUADS);
    glTexCoord2f(from.x, from.y);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(to.x, from.y);
    glVertex2f(size.x, 0.0f);
    glTexCoord2f(to.x, to.y);
    glVertex2f(size.x, size.y);
    glTexCoord2f(from.x, to.y);
    glVertex2f(0.0f, size.y);
    glEnd();
    glPopMatrix();
}

void GLImmediateDrawer::submitRect(const TwoFloats& position, const TwoFloats& size,
                                   const ThreeFloats& top, const ThreeFloats& bottom,
                                   float alphaTop, float alphaBottom, bool gradient) {
    if (glActiveTextureARB != nullptr) {
        glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Without this, bindTexture would take the previous texture as still bound and skip the next
    // bind of it.
    currentTexture = 0;
    const TwoFloats corners[4] = {position, position + TwoFloats(size.x, 0.0f), position + size,
                                  position + TwoFloats(0.0f, size.y)};
    static const float texCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glColor4f(top.x, top.y, top.z, alphaTop);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        // Corners run top-left, top-right, bottom-right, bottom-left, so index 2 is the first
        // lower one. The current colour lasts until changed, and smooth shading blends between the
        // edges.
        if (gradient && i == 2) {
            glColor4f(bottom.x, bottom.y, bottom.z, alphaBottom);
        }
        // Without a texture the coordinates change nothing; the gradient never sent them.
        if (!gradient) {
            glTexCoord2f(texCoords[i][0], texCoords[i][1]);
        }
        glVertex2f(corners[i].x, corners[i].y);
    }
    glEnd();
}

void GLImmediateDrawer::translate(const TwoFloats& offset) {
    glTranslatef(offset.x, offset.y, 0.0f);
}

// Moves centre to the origin, turns, and moves it back, so centre itself stays put. The turn adds
// to the current matrix and lasts until that is reset or restored.
void GLImmediateDrawer::rotate(float angle, const TwoFloats& centre) {
    glTranslatef(centre.x, centre.y, 0.0f);
    glRotatef(angle * degreesPerRadian, 0.0f, 0.0f, 1.0f);
    glTranslatef(-centre.x, -centre.y, 0.0f);
}

// Only Shaders depends on the loaded entry points; an unlisted feature gets false without going
// through reportSupport.
bool GLImmediateDrawer::canSupport(int feature) {
    switch (feature) {
    case Shaders:
        return reportSupport(L"Shaders", shaderEntryPoints());
    case FrameBuffer:
        return reportSupport(L"FrameBuffer", true);
    case VertexArrayObjects:
        return reportSupport(L"VertexArrayObjects", true);
    default:
        return false;
    }
}
