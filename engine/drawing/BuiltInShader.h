#pragma once

// The shader drawer's built-in program: one program for every primitive, the texture, the
// tint and the vertex colours switched on and off by uniforms. The general fragment stage
// costs about a fifth more per pixel than one that does only what a draw needs, so the
// combinations the game draws most also have programs of their own, with the same vertex stage
// and the same output.
namespace builtinshader {

extern const wchar_t* const vertexSource;
extern const wchar_t* const fragmentSource;

enum Variant {
    TextureTimesTint,   // images of the caller's own geometry, tiles, kept text
    TextureTimesColour, // the sprite batch: the tint is in the vertices
    TintOnly,           // rectangles
    variantCount
};

// Attribute locations every program of the drawer relies on.
void bindAttributes(unsigned int program);
// Compiles and links a variant without a word in the log; 0 when the driver refused it.
unsigned int buildVariant(Variant variant);

} // namespace builtinshader
