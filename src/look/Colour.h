#pragma once

#include "helper/Floats.h"

// HSL to RGB as defined for CSS colours; every input and output lies in 0 to 1.
ThreeFloats hslToRgb(float hue, float saturation, float lightness);
