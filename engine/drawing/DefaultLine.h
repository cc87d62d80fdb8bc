#pragma once

#include "SDL1.2Backend/SDL1.2ImageLoader.h"

// The 8 x 8 picture that lines are drawn with when no picture of their own is given: white,
// with a soft alpha profile across x (2, 33, 192, 255, 255, 192, 33, 2), constant along y.
// Decoded from the compiled-in PNG when the program has one, else built directly.
LoadedImage loadDefaultLinePicture();

// The profile itself, new[] RGBA 8 x 8.
unsigned char* makeDefaultLinePixels();
