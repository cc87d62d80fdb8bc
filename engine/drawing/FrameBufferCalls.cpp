/*
 * Collects the frame buffer functions of one of two families, core or EXT, into a table, so that
 * code using the table need not care which one the driver offers. find tries the preferred family
 * and then the other; name reports the outcome for people to read. GLEW must be initialised with a
 * current context before find is called, because the tables are copied from GLEW's flags and
 * pointers.
 */
#include "drawing/FrameBufferCalls.h"

#include <GL/glew.h>

namespace {

// GLEW loads an extension's pointers only when the driver lists it, but check them anyway:
// a driver that lists a name without the functions must not crash the drawer.
FrameBufferCalls core() {
    FrameBufferCalls calls;
    // OpenGL 3.0 and the ARB extension share the same unsuffixed functions, so either will do. A
    // single null pointer turns the whole family down, and the table goes back with nothing filled
    // in rather than half usable.
    if (!(GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) || glGenFramebuffers == nullptr ||
        glBindFramebuffer == nullptr || glGenRenderbuffers == nullptr ||
        glBindRenderbuffer == nullptr || glRenderbufferStorage == nullptr ||
        glFramebufferRenderbuffer == nullptr || glFramebufferTexture2D == nullptr ||
        glCheckFramebufferStatus == nullptr) {
        return calls;
    }
    calls.source = FrameBufferCalls::Source::Core;
    calls.genFramebuffers = glGenFramebuffers;
    calls.bindFramebuffer = glBindFramebuffer;
    calls.genRenderbuffers = glGenRenderbuffers;
    calls.bindRenderbuffer = glBindRenderbuffer;
    calls.renderbufferStorage = glRenderbufferStorage;
    calls.framebufferRenderbuffer = glFramebufferRenderbuffer;
    calls.framebufferTexture2D = glFramebufferTexture2D;
    calls.checkFramebufferStatus = glCheckFramebufferStatus;
    return calls;
}

FrameBufferCalls ext() {
    FrameBufferCalls calls;
    if (!GLEW_EXT_framebuffer_object || glGenFramebuffersEXT == nullptr ||
        glBindFramebufferEXT == nullptr || glGenRenderbuffersEXT == nullptr ||
        glBindRenderbufferEXT == nullptr || glRenderbufferStorageEXT == nullptr ||
        glFramebufferRenderbufferEXT == nullptr || glFramebufferTexture2DEXT == nullptr ||
        glCheckFramebufferStatusEXT == nullptr) {
        return calls;
    }
    calls.source = FrameBufferCalls::Source::Ext;
    calls.genFramebuffers = glGenFramebuffersEXT;
    calls.bindFramebuffer = glBindFramebufferEXT;
    calls.genRenderbuffers = glGenRenderbuffersEXT;
    calls.bindRenderbuffer = glBindRenderbufferEXT;
    calls.renderbufferStorage = glRenderbufferStorageEXT;
    calls.framebufferRenderbuffer = glFramebufferRenderbufferEXT;
    calls.framebufferTexture2D = glFramebufferTexture2DEXT;
    calls.checkFramebufferStatus = glCheckFramebufferStatusEXT;
    return calls;
}

} // namespace

// The table holds functions but no constants, so callers can pass the same enum values whichever
// family was found. This stops the build if the two sets ever differed.
static_assert(GL_FRAMEBUFFER == GL_FRAMEBUFFER_EXT && GL_RENDERBUFFER == GL_RENDERBUFFER_EXT &&
              GL_COLOR_ATTACHMENT0 == GL_COLOR_ATTACHMENT0_EXT &&
              GL_DEPTH_ATTACHMENT == GL_DEPTH_ATTACHMENT_EXT &&
              GL_FRAMEBUFFER_COMPLETE == GL_FRAMEBUFFER_COMPLETE_EXT &&
              GL_FRAMEBUFFER_BINDING == GL_FRAMEBUFFER_BINDING_EXT);

const wchar_t* FrameBufferCalls::name() const {
    switch (source) {
    case Source::Core:
        return L"OpenGL 3.0 / ARB_framebuffer_object";
    case Source::Ext:
        return L"EXT_framebuffer_object";
    default:
        return L"none";
    }
}

FrameBufferCalls FrameBufferCalls::find(Source preferred) {
    // Any preference other than Ext starts with the core family.
    const FrameBufferCalls first = preferred == Source::Ext ? ext() : core();
    if (first.available()) {
        return first;
    }
    // The second choice is returned without a check, so the caller must ask available() before
    // using the pointers.
    return preferred == Source::Ext ? core() : ext();
}
