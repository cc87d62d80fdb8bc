#pragma once

// The shader drawer's built-in program: one program for every primitive, the texture, the
// tint and the vertex colours switched on and off by uniforms.
namespace builtinshader {

extern const wchar_t* const vertexSource;
extern const wchar_t* const fragmentSource;

} // namespace builtinshader
