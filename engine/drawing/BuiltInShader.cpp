/*
 * Holds the GLSL 1.20 text of a general shader program and builds reduced variants of it. A
 * variant keeps the general vertex stage and swaps in a one-line fragment stage that needs no
 * flags. buildVariant compiles both stages, fixes the attribute locations through bindAttributes
 * and then links, in that order. It needs a current OpenGL context with GLEW's functions loaded.
 */
#include "drawing/BuiltInShader.h"

#include "helper/Utf8.h"

#include <GL/glew.h>
#include <string>

namespace builtinshader {

// Only the #version line ends in a newline, as a directive must; tabs join the rest into one line,
// so a // comment inside would swallow everything after it. In gl_Position the projection matrix
// stands to the right of the vector, which equals multiplying by its transpose from the left. The
// two matrices therefore follow opposite layouts, and swapping the factors would change the
// result.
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

namespace {

// The declarations of the general fragment stage, so that the variants read the same inputs.
const char* const fragmentDeclarations = "#version 120\n"
                                         "uniform vec4 qklColour;\t"
                                         "uniform sampler2D qklBaseTexture;\t"
                                         "varying vec2 qklFragBaseTexCoords;\t"
                                         "varying vec4 qklFragVertexColour;\t";

// With its flags at 0 or 1 the general stage's mix() picks one side whole, so these give the
// same bytes (the pixel tests compare them with the general program's).
const char* const variantBodies[variantCount] = {
    "void main() { gl_FragColor = qklColour * texture2D(qklBaseTexture, qklFragBaseTexCoords); }",
    "void main() { gl_FragColor = qklFragVertexColour * texture2D(qklBaseTexture, "
    "qklFragBaseTexCoords); }",
    "void main() { gl_FragColor = qklColour; }",
};

} // namespace

// Locations take effect at the next link, so this has to run before glLinkProgram.
void bindAttributes(unsigned int program) {
    glBindAttribLocation(program, 0, "qklVertexPosition");
    glBindAttribLocation(program, 1, "qklBaseTexCoords");
    glBindAttribLocation(program, 2, "qklVertexColour");
}

// Returns a linked program that the caller must delete, or 0 on failure. The variant indexes
// variantBodies directly, so it must be below variantCount.
unsigned int buildVariant(Variant variant) {
    const std::string vertex = utf8::encode(vertexSource);
    const std::string fragment = std::string(fragmentDeclarations) + variantBodies[variant];
    const GLuint program = glCreateProgram();
    if (program == 0) {
        return 0;
    }
    // The pairs hold bare pointers into vertex and fragment, which must outlive this loop.
    for (const auto& [stage, text] : {std::pair{GL_VERTEX_SHADER, vertex.c_str()},
                                      std::pair{GL_FRAGMENT_SHADER, fragment.c_str()}}) {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // Deleted once the program goes.
        glDeleteShader(shader);
    }
    bindAttributes(program);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A stage that failed to compile also makes the link fail, so this one check covers both.
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace builtinshader
