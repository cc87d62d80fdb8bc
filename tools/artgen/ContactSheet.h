#pragma once

#include "Raster.h"

namespace artgen {

// One picture showing every atlas region, both background tiles and the assembled ship, enemy,
// mine and pickup as the game places them, on a dark ground.
Canvas contactSheet(const Canvas& mainAtlas, const Canvas& eventAtlas, const Canvas& tile1,
                    const Canvas& tile2);

} // namespace artgen
