#include "drawing/BuiltInShader.h"

namespace builtinshader {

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

} // namespace builtinshader
