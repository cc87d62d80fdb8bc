#pragma once

// The fixed-function drawer's way to draw a held background in one pass: an
// ARB_fragment_program (assembly, no GLSL) that computes what blending the layers one by one
// into 8-bit channels gives, to the byte. Texture combiners cannot round between the layers,
// and leave pixels two levels off.
namespace faintlayers {

// Local parameters of the program: the clear colour and each layer's tint and alpha.
enum Parameter { ClearColour = 0, FirstTint = 1, SecondTint = 2 };

// The program's text.
const char* source();
// Compiles it; 0 when the driver has no ARB fragment programs or refuses this one. Leaves no
// program bound.
unsigned int build();

} // namespace faintlayers
