/*
 * Keeps glewInit's outcome in two file-wide variables, which the other functions read.
 */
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
    // Set before the call and whatever its result, so a failed glewInit is not tried again.
    done = true;
    status = glewInit();
    return true;
}

unsigned int result() {
    return status;
}

const char* errorText() {
    return reinterpret_cast<const char*>(glewGetErrorString(status));
}

bool loadedWithoutGlx() {
    return status == GLEW_ERROR_NO_GLX_DISPLAY && glActiveTexture != nullptr;
}

const char* versionText() {
    return reinterpret_cast<const char*>(glewGetString(GLEW_VERSION));
}

} // namespace glewloader
