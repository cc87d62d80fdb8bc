#include "drawing/GlewLoader.h"

#include <GL/glew.h>

namespace glewloader {
namespace {
bool done = false;
GLenum status = GLEW_OK;
} // namespace

bool initialiseOnce() {
    if (done) {
        return false;
    }
    done = true;
    // Without a GLX display (SDL's offscreen driver) glewInit reports an error after it has
    // already loaded the core and extension entry points, so drawing goes on either way.
    status = glewInit();
    return true;
}

unsigned int result() {
    return status;
}

const char* errorText() {
    return reinterpret_cast<const char*>(glewGetErrorString(status));
}

const char* versionText() {
    return reinterpret_cast<const char*>(glewGetString(GLEW_VERSION));
}

} // namespace glewloader
