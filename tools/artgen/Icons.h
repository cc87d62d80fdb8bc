#pragma once

#include "Raster.h"

#include <vector>

namespace artgen {

const std::vector<int>& iconSizes();
// The application icon at size x size pixels.
Canvas appIcon(int size);

} // namespace artgen
